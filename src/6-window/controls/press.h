#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace tarnwick {

// What a key does to a focused painted button, as to QPushButton in a dialog: Space, Return and
// Enter (the keypad's too) press it; with Ctrl, Alt or Meta held they press nothing and the key
// goes on, to the window's shortcuts (Ctrl+Return scans); any other key is not the button's.
enum class ButtonKey { press, passOn, other };
ButtonKey buttonKey(const QKeyEvent& event);
// For a button's keyPressEvent: runs `onPress` for a pressing key, marks a key that goes on as
// unhandled, and answers whether the key was one of those (else the base class has it).
bool takeButtonKey(QKeyEvent& event, const std::function<void()>& onPress);

// Pressing a painted widget as people do with a button: a left click released inside it, or a
// key that presses a button (buttonKey) while it has the keyboard focus, calls `onPress`.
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
