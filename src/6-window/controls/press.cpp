#include "controls/press.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tarnwick {

Press::Press(QWidget* target, std::function<void()> onPress)
    : QObject(target), _target(target), _onPress(std::move(onPress)) {
    target->installEventFilter(this);
}

bool Press::eventFilter(QObject* watched, QEvent* event) {
    bool pressed = false;
    if (watched == _target && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        pressed = mouse->button() == Qt::LeftButton &&
                  _target->rect().contains(mouse->position().toPoint());
    } else if (watched == _target && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        pressed = key == Qt::Key_Space || key == Qt::Key_Return;
    }
    if (!pressed) {
        return QObject::eventFilter(watched, event);
    }
    // The press may remove the widget, and this filter with it: run a copy.
    const std::function<void()> onPress = _onPress;
    onPress();
    return true;
}

}  // namespace tarnwick
