/*
 * Makes the rail's widgets known to Qt's accessibility layer. Tabs, scope choices and the check
 * mark each get a spec, a role with optional functions, registered under their meta-object. Rows
 * are built by a factory instead, because their description needs an overridden text method.
 * Pressing through assistive technology calls the widget's own press or recheck.
 */
#include "screens/rail_accessible.h"

#include "accessibility/accessible_controls.h"
#include "accessibility/accessible_painted.h"
#include "screens/choice_chip.h"
#include "screens/entry_row.h"
#include "screens/glyph_mark.h"
#include "screens/history_row.h"

namespace tarnwick {

namespace {

// A row: its name is "@handle", its description the status line under it.
class RowAccessible : public AccessiblePainted {
public:
    using AccessiblePainted::AccessiblePainted;

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            // Read from the widget at each request, so nothing has to be copied here when the
            // row's line changes.
            return widget()->accessibleDescription();
        }
        return AccessiblePainted::text(t);
    }
};

AccessibleSpec rowSpec(std::function<bool(const QWidget*)> selected,
                       std::function<void(QWidget*)> press) {
    AccessibleSpec spec;
    spec.role = QAccessible::ListItem;
    spec.selected = std::move(selected);
    spec.press = std::move(press);
    return spec;
}

// Installed as a plain function pointer, so it can hold no state. It answers for the two row
// classes; null leaves other objects to the rest of Qt's lookup. The widget check must come before
// the cast, as Qt can ask about objects that are not widgets.
QAccessibleInterface* rowFactory(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(EntryRow::staticMetaObject.className())) {
        return new RowAccessible(
            widget,
            rowSpec([](const QWidget* w) { return static_cast<const EntryRow*>(w)->selected(); },
                    [](QWidget* w) { static_cast<EntryRow*>(w)->press(); }));
    }
    if (className == QLatin1String(HistoryRow::staticMetaObject.className())) {
        // Without a selected function the spec gives the row no such state; only the press is
        // wired.
        return new RowAccessible(
            widget, rowSpec({}, [](QWidget* w) { static_cast<HistoryRow*>(w)->recheck(); }));
    }
    return nullptr;
}

// Serves tabs and scope choices alike, with the role as the one difference. Both must derive from
// ChoiceChip, since the casts are not checked.
AccessibleSpec chipSpec(QAccessible::Role role) {
    AccessibleSpec spec;
    spec.role = role;
    spec.selected = [](const QWidget* w) { return static_cast<const ChoiceChip*>(w)->selected(); };
    spec.press = [](QWidget* w) { static_cast<ChoiceChip*>(w)->press(); };
    return spec;
}

AccessibleSpec graphicSpec() {
    AccessibleSpec spec;
    spec.role = QAccessible::Graphic;
    return spec;
}

}  // namespace

void registerRailAccessibility() {
    // A static's initializer runs once even with several threads calling, so a second call
    // registers nothing.
    static const bool registered = [] {
        registerAccessible(RailTabButton::staticMetaObject, chipSpec(QAccessible::PageTab));
        registerAccessible(ScopeChoice::staticMetaObject, chipSpec(QAccessible::RadioButton));
        registerAccessible(GlyphMark::staticMetaObject, graphicSpec());
        QAccessible::installFactory(&rowFactory);
        return true;
    }();
    (void)registered;
}

}  // namespace tarnwick
