/*
 * Keeps a process-wide table from class name to AccessibleTraits and gives Qt a factory that wraps
 * widgets of those classes in AccessiblePainted. The table is read at each request, so a class may
 * register before or after the factory is installed. Registering a class again replaces its entry
 * for interfaces made later.
 */
#include "accessibility/accessible_controls.h"

#include "accessibility/accessible_painted.h"
#include "controls/icon_button.h"
#include "controls/push_button.h"

#include <QHash>
#include <QWidget>

namespace tarnwick {

namespace {

// The descriptions by class name; the accessibility factory is process-wide in Qt, so this is.
QHash<QString, AccessibleTraits>& registry() {
    static QHash<QString, AccessibleTraits> traits;
    return traits;
}

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    // Null leaves the object to Qt's other factories. The widget test is also what makes the
    // static_cast below valid.
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    const auto it = registry().constFind(className);
    if (it == registry().constEnd()) {
        return nullptr;
    }
    return new AccessiblePainted(static_cast<QWidget*>(object), *it);
}

}  // namespace

void registerAccessible(const QMetaObject& type, AccessibleTraits traits) {
    registry().insert(QString::fromLatin1(type.className()), std::move(traits));
}

void installAccessibility() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    registerAccessible(PushButton::staticMetaObject, {});
    registerAccessible(IconButton::staticMetaObject, {});
    QAccessible::installFactory(&accessibleFactory);
}

}  // namespace tarnwick
