#pragma once

#include <QAccessible>
#include <QMetaObject>
#include <QString>

#include <functional>

class QWidget;

namespace tarnwick {

// Painted widgets described to assistive technology (AT-SPI on Linux, QAccessible in tests).
//
// Qt describes its own widgets. A widget that paints itself needs a description, registered
// once per class; the class must carry Q_OBJECT, because its class name is the key:
//
//     class Seg : public QAbstractButton { Q_OBJECT ... };
//
//     AccessibleTraits traits;
//     traits.role = QAccessible::PageTab;
//     traits.name = [](const QWidget* w) { return static_cast<const Seg*>(w)->caption(); };
//     traits.selected = [](const QWidget* w) { return static_cast<const Seg*>(w)->isChecked(); };
//     registerAccessible(Seg::staticMetaObject, traits);
//
// Every field may stay empty:
// - name: what a person sees on it, with any count ("All 10"). Empty: the widget's
//   accessibleName, else a QAbstractButton's text, else its tooltip (icon buttons).
// - checked / selected: given for choices, so the state carries checkable+checked or
//   selectable+selected (segments, tabs, scope and language choices: selected; a toggle:
//   checked). Without `checked`, a checkable QAbstractButton reports its own checked state.
// - press: what the Press action does. Empty: QAbstractButton::click() for buttons, no action
//   for other widgets. The action is queued on the event loop and never blocks the caller; a
//   disabled widget ignores it.
// A disabled widget reports the disabled state by itself (QWidget::isEnabled).
//
// Registering is process-wide and may happen before or after installAccessibility(); register
// from the control's constructor through a function-local static, or at start-up.
struct AccessibleTraits {
    QAccessible::Role role = QAccessible::Button;
    std::function<QString(const QWidget*)> name;
    std::function<bool(const QWidget*)> checked;
    std::function<bool(const QWidget*)> selected;
    std::function<void(QWidget*)> press;
};

void registerAccessible(const QMetaObject& type, AccessibleTraits traits);

// Installs the factory that answers for the registered classes (PushButton and IconButton are
// registered here). Once, at start-up; later calls do nothing.
void installAccessibility();

}  // namespace tarnwick
