/*
 * Describes one self-painted widget to assistive technology by combining its class's
 * AccessibleTraits with what QAccessibleWidget reports. Name, checked state and press each use the
 * trait when it is given and otherwise fall back to the widget, with QAbstractButton as a special
 * case. Names and states are worked out at each call, so a change in the widget needs no refresh
 * here.
 */
#include "accessibility/accessible_painted.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

namespace tarnwick {

namespace {

QString defaultName(const QWidget* widget) {
    if (!widget->accessibleName().isEmpty()) {
        return widget->accessibleName();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        QString text = button->text();
        // In a button's text '&' marks the shortcut letter: "&Save" is announced as "Save".
        text.remove(QLatin1Char('&'));
        if (!text.isEmpty()) {
            return text;
        }
    }
    return widget->toolTip();
}

}  // namespace

// The base class is initialised before the members, so traits.role is read before the traits are
// moved from.
AccessiblePainted::AccessiblePainted(QWidget* widget, AccessibleTraits traits)
    : QAccessibleWidget(widget, traits.role), _traits(std::move(traits)) {}

QString AccessiblePainted::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            return _traits.name ? _traits.name(widget()) : defaultName(widget());
        case QAccessible::Description: {
            // The tooltip, unless it already is the name.
            const QString tip = widget()->toolTip();
            // Avoids saying the same thing twice: an icon button named by its tooltip gets no
            // description.
            return tip == text(QAccessible::Name) ? QString() : tip;
        }
        default:
            return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessiblePainted::state() const {
    QAccessible::State st = QAccessibleWidget::state();
    if (_traits.checked) {
        st.checkable = true;
        st.checked = _traits.checked(widget());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget());
               button && button->isCheckable()) {
        st.checkable = true;
        st.checked = button->isChecked();
    }
    // Independent of the checked state above: a widget may report both.
    if (_traits.selected) {
        st.selectable = true;
        st.selected = _traits.selected(widget());
    }
    return st;
}

bool AccessiblePainted::_hasPress() const {
    // Any QAbstractButton can be pressed through click(), so only other widgets need the trait.
    return _traits.press || qobject_cast<QAbstractButton*>(widget()) != nullptr;
}

QStringList AccessiblePainted::actionNames() const {
    QStringList names;
    if (_hasPress()) {
        names << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void AccessiblePainted::doAction(const QString& actionName) {
    if (actionName != pressAction() || !_hasPress()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // The queued call carries a guarded pointer and a copy of the press function instead of
    // `this`, because this interface may be gone by the time it runs.
    QWidget* target = widget();
    // Queued: assistive technology calls in from its own dispatch and must not wait for what
    // the click starts (a dialog, a scan).
    QMetaObject::invokeMethod(
        target,
        [target = QPointer<QWidget>(target), press = _traits.press] {
            // The widget may have been deleted or disabled while the call was waiting; a deleted
            // one makes the QPointer null.
            if (!target || !target->isEnabled()) {
                return;
            }
            if (press) {
                press(target);
            } else if (auto* button = qobject_cast<QAbstractButton*>(target.data())) {
                button->click();
            }
        },
        Qt::QueuedConnection);
}

QStringList AccessiblePainted::keyBindingsForAction(const QString& actionName) const {
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

}  // namespace tarnwick
