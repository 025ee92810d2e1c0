/*
 * Draws a small selection ring, with a dot in its centre while selected.
 */
#include "controls/radio_dot.h"

#include "theme/palette.h"

#include <QPainter>

namespace tarnwick {

RadioDot::RadioDot(bool selected, QWidget* parent) : QWidget(parent), _selected(selected) {
    setFixedSize(side, side);
    // Mouse events pass through to the widget beneath, which handles the choice.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RadioDot::setSelected(bool selected) {
    if (selected != _selected) {
        _selected = selected;
        update();
    }
}

void RadioDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring = paletteColor(_selected ? PaletteRole::accent : PaletteRole::line);
    p.setPen(QPen(ring, 1.5));
    p.setBrush(Qt::NoBrush);
    // Half of the 1.5 px pen falls outside the ellipse, so the inset of 1 keeps it unclipped.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(paletteColor(PaletteRole::accent));
        p.drawEllipse(QRectF(rect()).center(), 3.5, 3.5);
    }
}

}  // namespace tarnwick
