#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace tarnwick {

// Pressing a painted widget as people do with a button: a left click released inside it, or
// Space or Return while it has the keyboard focus, calls `onPress`.
//
//     new Press(row, [row] { row->activate(); });
//
// Owned by the widget it watches, like Hover.
class Press : public QObject {
public:
    Press(QWidget* target, std::function<void()> onPress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _target;
    std::function<void()> _onPress;
};

}  // namespace tarnwick
