/*
 * Gives Qt's accessibility layer a description of the rail's own widgets. Tabs, scope choices and
 * the check mark are registered by their meta-object with a set of traits, while rows go through a
 * factory, since they need a class of their own to answer with a description. The traits hold
 * small functions that cast the widget back to its type and call its public methods, so assistive
 * technology takes the same path as a click.
 */
#include "screens/rail/rail_accessible.h"

#include "accessibility/accessible_controls.h"
#include "accessibility/accessible_painted.h"
#include "controls/choice_chip.h"
#include "controls/glyph_mark.h"
#include "screens/rail/entry_row.h"
#include "screens/rail/history_row.h"

namespace tarnwick {

namespace {

// A row: its name is "@handle", its description the status line under it.
class RowAccessible : public AccessiblePainted {
public:
    using AccessiblePainted::AccessiblePainted;

    QString text(QAccessible::Text t) const override {
        // The rows set this description whenever their painted line changes, so the spoken and the
        // shown text agree.
        if (t == QAccessible::Description) {
            return widget()->accessibleDescription();
        }
        return AccessiblePainted::text(t);
    }
};

AccessibleTraits rowTraits(std::function<bool(const QWidget*)> selected,
                           std::function<void(QWidget*)> press) {
    AccessibleTraits traits;
    traits.role = QAccessible::ListItem;
    traits.selected = std::move(selected);
    traits.press = std::move(press);
    return traits;
}

// Qt passes the name of a class in the object's inheritance chain, so a match also proves the cast
// below. Null means "not mine" and lets Qt go on to other factories or base classes. A returned
// interface is handed over to Qt.
QAccessibleInterface* rowFactory(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // The name is taken from the meta-object because it includes the namespace; a plain "EntryRow"
    // would not match.
    if (className == QLatin1String(EntryRow::staticMetaObject.className())) {
        return new RowAccessible(
            widget,
            rowTraits([](const QWidget* w) { return static_cast<const EntryRow*>(w)->selected(); },
                      [](QWidget* w) { static_cast<EntryRow*>(w)->press(); }));
    }
    if (className == QLatin1String(HistoryRow::staticMetaObject.className())) {
        // The selected function is left empty: a history row has no selected state and is painted
        // as unselected.
        return new RowAccessible(
            widget, rowTraits({}, [](QWidget* w) { static_cast<HistoryRow*>(w)->recheck(); }));
    }
    return nullptr;
}

// A tab is selected; a radio choice is checked, which is what screen readers announce for it.
AccessibleTraits chipTraits(QAccessible::Role role) {
    AccessibleTraits traits;
    traits.role = role;
    // The cast is unchecked, so these traits fit only classes derived from ChoiceChip.
    auto chosen = [](const QWidget* w) { return static_cast<const ChoiceChip*>(w)->selected(); };
    if (role == QAccessible::RadioButton) {
        traits.checked = chosen;
    } else {
        traits.selected = chosen;
    }
    traits.press = [](QWidget* w) { static_cast<ChoiceChip*>(w)->press(); };
    return traits;
}

AccessibleTraits graphicTraits() {
    AccessibleTraits traits;
    traits.role = QAccessible::Graphic;
    return traits;
}

}  // namespace

void registerRailAccessibility() {
    static const bool registered = [] {
        registerAccessible(RailTabButton::staticMetaObject, chipTraits(QAccessible::PageTab));
        registerAccessible(ScopeChoice::staticMetaObject, chipTraits(QAccessible::RadioButton));
        registerAccessible(GlyphMark::staticMetaObject, graphicTraits());
        QAccessible::installFactory(&rowFactory);
        return true;
    }();
    (void)registered;
}

}  // namespace tarnwick
