#include "controls/hover.h"

#include <QEvent>
#include <QWidget>

namespace tarnwick {

Hover::Hover(QWidget* target, std::function<void(bool)> onChange)
    : QObject(target), _target(target), _onChange(std::move(onChange)) {
    _hovering = target->underMouse();
    target->installEventFilter(this);
}

void Hover::setCursor(Qt::CursorShape shape) {
    _target->setCursor(shape);
}

bool Hover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _target) {
        switch (event->type()) {
            case QEvent::Enter:
                _set(true);
                break;
            case QEvent::Leave:
            case QEvent::Hide:
                _set(false);
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Hover::_set(bool hovering) {
    if (hovering == _hovering) {
        return;
    }
    _hovering = hovering;
    if (_onChange) {
        _onChange(hovering);
    }
}

}  // namespace tarnwick
