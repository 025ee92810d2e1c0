/*
 * Declares the interface that the factory creates for a registered widget; Qt calls the public
 * overrides, which consult the stored traits and the live widget.
 */
#pragma once

#include "accessibility/accessible_controls.h"

#include <QAccessibleWidget>

namespace tarnwick {

// The description of one painted widget, after its class's AccessibleTraits.
class AccessiblePainted : public QAccessibleWidget {
public:
    AccessiblePainted(QWidget* widget, AccessibleTraits traits);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    // Asked by both actionNames and doAction, so the Press action that is offered is also the one
    // carried out.
    bool _hasPress() const;

    // A copy of its own, so registering the class again does not change an existing interface.
    AccessibleTraits _traits;
};

}  // namespace tarnwick
