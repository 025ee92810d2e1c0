#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace tarnwick {

// Hover tracking for a widget: follows the pointer entering and leaving it (also while it is
// disabled), calls `onChange` with the new flag and sets the cursor shown over it.
//
//     auto* hover = new Hover(row, [row](bool) { row->update(); });
//     hover->setCursor(Qt::PointingHandCursor);
//     ... paintEvent: if (hover->hovering()) draw the light background
//
// Owned by the widget it tracks; starts with hovering() false until the pointer enters.
// `onChange` is not called while the widget is being destroyed (Qt still sends a leave then),
// provided the widget's class carries Q_OBJECT: that is how Hover tells a widget being
// destroyed from a living one.
class Hover : public QObject {
public:
    explicit Hover(QWidget* target, std::function<void(bool hovering)> onChange = {});

    bool hovering() const { return _hovering; }
    void setCursor(Qt::CursorShape shape);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _set(bool hovering);

    QWidget* _target;
    std::function<void(bool)> _onChange;
    bool _hovering = false;
    // The target's class, taken once it is fully built (at the first enter).
    const QMetaObject* _type = nullptr;
};

}  // namespace tarnwick
