#include "controls/hover.h"

#include <QEvent>
#include <QWidget>

namespace tarnwick {

Hover::Hover(QWidget* target, std::function<void(bool)> onChange)
    : QObject(target), _target(target), _onChange(std::move(onChange)) {
    target->installEventFilter(this);
}

void Hover::setCursor(Qt::CursorShape shape) {
    _target->setCursor(shape);
}

bool Hover::eventFilter(QObject* watched, QEvent* event) {
    // While the widget is being destroyed Qt still sends it a leave (and a hide); its own
    // class is gone by then and its metaObject() is a base class's, so `onChange`, which
    // usually reaches into that class, must not run.
    if (watched == _target && event->type() == QEvent::Enter && _type == nullptr) {
        _type = watched->metaObject();
    }
    if (watched == _target && _type != nullptr && watched->metaObject() == _type) {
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
