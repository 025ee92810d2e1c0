#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace tarnwick {

// An on/off switch: a rounded track with a round knob, accent and knob right when on, line
// colour and knob left when off; both move over 120 ms. A click hands the opposite of the shown
// value to the action; the switch then shows whatever value it is given next.
class ToggleSwitch : public QWidget {
    Q_OBJECT
public:
    static constexpr int animationMs = 120;
    using Action = std::function<void(bool)>;

    explicit ToggleSwitch(QWidget* parent = nullptr);

    bool value() const { return _value; }
    // Animates to the value when it differs from the one shown.
    void setValue(bool value);
    void setAction(Action action) { _action = std::move(action); }
    // 0 with the knob at the left end, 1 at the right end; between while it moves.
    qreal position() const { return _position; }
    bool animating() const { return _animation.state() == QAbstractAnimation::Running; }
    // Hands the opposite of the shown value to the action, as a click does.
    void press();

    QSize sizeHint() const override { return {36, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool _value = false;
    qreal _position = 0;
    QVariantAnimation _animation;
    Action _action;
};

}  // namespace tarnwick
