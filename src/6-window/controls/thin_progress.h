#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace tarnwick {

// A thin progress bar: the accent over a separator-coloured track. Progress 0 shows a moving
// segment instead (minimum == maximum, so assistive technology reads it as indeterminate).
class ThinProgress : public QProgressBar {
    Q_OBJECT
public:
    static constexpr int steps = 1000;

    explicit ThinProgress(QWidget* parent = nullptr);

    // 0..1; exactly 0 means no value yet.
    void setProgress(double progress);
    bool indeterminate() const { return maximum() <= minimum(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _animate();

    QTimer _tick;
    QElapsedTimer _clock;
};

}  // namespace tarnwick
