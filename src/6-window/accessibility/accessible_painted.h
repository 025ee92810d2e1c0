#pragma once

#include "accessibility/accessible_controls.h"

#include <QAccessibleWidget>

namespace tarnwick {

// The description of one painted widget, after its class's AccessibleSpec.
class AccessiblePainted : public QAccessibleWidget {
public:
    AccessiblePainted(QWidget* widget, AccessibleSpec spec);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    bool _hasPress() const;

    AccessibleSpec _spec;
};

}  // namespace tarnwick
