#include "controls/press.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tarnwick {

ButtonKey buttonKey(const QKeyEvent& event) {
    const int key = event.key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        return ButtonKey::other;
    }
    // Shift and the keypad flag change nothing; the keys that make a shortcut do.
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return (event.modifiers() & chord) ? ButtonKey::passOn : ButtonKey::press;
}

bool takeButtonKey(QKeyEvent& event, const std::function<void()>& onPress) {
    switch (buttonKey(event)) {
        case ButtonKey::press:
            event.accept();
            onPress();
            return true;
        case ButtonKey::passOn:
            event.ignore();
            return true;
        case ButtonKey::other:
            break;
    }
    return false;
}

Press::Press(QWidget* target, std::function<void()> onPress)
    : QObject(target), _target(target), _onPress(std::move(onPress)) {
    target->installEventFilter(this);
}

bool Press::eventFilter(QObject* watched, QEvent* event) {
    // The press may remove the widget, and this filter with it: run a copy.
    const auto press = [this] {
        const std::function<void()> onPress = _onPress;
        onPress();
    };
    if (watched == _target && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            _target->rect().contains(mouse->position().toPoint())) {
            press();
            return true;
        }
    } else if (watched == _target && event->type() == QEvent::KeyPress) {
        // A key that goes on returns unhandled, so that Qt hands it to the parents.
        if (takeButtonKey(*static_cast<QKeyEvent*>(event), press)) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarnwick
