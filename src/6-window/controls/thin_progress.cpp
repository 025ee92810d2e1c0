/*
 * Draws a thin bar that either fills by value or runs a sliding segment. setProgress picks the
 * mode through the range, and _animate runs the repaint timer only while the segment is wanted and
 * the widget is visible. The segment's place comes from the elapsed clock rather than from counted
 * ticks, so late ticks do not slow it.
 */
#include "controls/thin_progress.h"

#include "theme/palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

constexpr int thickness = 3;
constexpr double cycleMs = 1400.0;
constexpr double segment = 0.3;  // of the width

}  // namespace

ThinProgress::ThinProgress(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setRange(0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _tick.setInterval(16);
    connect(&_tick, &QTimer::timeout, this, [this] { update(); });
    _clock.start();
}

void ThinProgress::setProgress(double progress) {
    if (progress <= 0) {
        setRange(0, 0);
    } else {
        setRange(0, steps);
        // Progress is kept in whole steps: 0.256 becomes 256, and anything above 1 is held at
        // 1000.
        setValue(int(std::lround(std::clamp(progress, 0.0, 1.0) * steps)));
    }
    _animate();
    update();
}

QSize ThinProgress::sizeHint() const {
    return {200, thickness};
}

QSize ThinProgress::minimumSizeHint() const {
    return {20, thickness};
}

void ThinProgress::_animate() {
    if (indeterminate() && isVisible()) {
        // Starting an active timer would restart its interval, so frequent calls could hold back
        // the next repaint.
        if (!_tick.isActive()) {
            _tick.start();
        }
    } else {
        _tick.stop();
    }
}

void ThinProgress::showEvent(QShowEvent* event) {
    QProgressBar::showEvent(event);
    _animate();
}

void ThinProgress::hideEvent(QHideEvent* event) {
    QProgressBar::hideEvent(event);
    _tick.stop();
}

void ThinProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF track(0, (height() - thickness) / 2.0, width(), thickness);
    painter.fillRect(track, paletteColor(PaletteRole::separator));
    const QColor accent = paletteColor(PaletteRole::accent);
    if (indeterminate()) {
        // A segment sliding in from the left and out at the right.
        const double phase = std::fmod(double(_clock.elapsed()), cycleMs) / cycleMs;
        // Runs from -0.3 of the width to 1.0, fully outside at both ends, so the wrap is not seen;
        // at 700 ms the phase is 0.5 and the segment covers 35% to 65%.
        const double left = (phase * (1 + segment) - segment) * width();
        const QRectF moving(left, track.top(), segment * width(), thickness);
        painter.fillRect(moving.intersected(track), accent);
        return;
    }
    // The return above leaves only maximum > minimum here, so the divisor is not zero.
    const double share = double(value() - minimum()) / double(maximum() - minimum());
    painter.fillRect(QRectF(track.left(), track.top(), share * width(), thickness), accent);
}

}  // namespace tarnwick
