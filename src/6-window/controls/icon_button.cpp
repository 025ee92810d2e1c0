/*
 * A button whose enabled state follows whether it has an action. Setting the action enables or
 * disables the widget, and the resulting change event switches the cursor and repaints. Mouse
 * clicks and accepted keys both end in the clicked signal, which runs the action. Hover reports
 * the pointer and triggers repaints, while painting reads the enabled, hover and focus states
 * afresh.
 */
#include "controls/icon_button.h"

#include "controls/focus_ring.h"
#include "controls/hover.h"
#include "controls/press.h"
#include "theme/palette.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace tarnwick {

IconButton::IconButton(Glyph glyph, const QString& tooltip, int size, const QColor& color,
                       QWidget* parent)
    : QAbstractButton(parent),
      _glyph(glyph),
      _size(size),
      _color(color),
      _hover(new Hover(this, [this](bool) { update(); })) {
    setToolTip(tooltip);
    setFixedSize(size, size);
    setFocusPolicy(Qt::TabFocus);
    // Starts disabled because no action is set yet; setOnTap enables it.
    setEnabled(false);
    _hover->setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_action) {
            _action();
        }
    });
}

void IconButton::setOnTap(std::function<void()> action) {
    _action = std::move(action);
    // Swapping one action for another leaves the enabled state alone, so no change event follows
    // and none is needed.
    setEnabled(bool(_action));
}

void IconButton::setGlyph(Glyph glyph) {
    _glyph = glyph;
    update();
}

void IconButton::setColor(const QColor& color) {
    _color = color;
    update();
}

void IconButton::setSide(int size) {
    _size = size;
    setFixedSize(size, size);
}

bool IconButton::hovering() const {
    return _hover->hovering();
}

QColor IconButton::shownGlyphColor() const {
    return isEnabled() ? _color : paletteColor(PaletteRole::faint);
}

bool IconButton::showsHoverBackground() const {
    return isEnabled() && hovering();
}

bool IconButton::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            // Qt passes a disabled widget's pointer moves on to its parent, which would then
            // own the tooltip; keeping them here lets the tooltip show while disabled.
            if (!isEnabled()) {
                event->accept();
                return true;
            }
            break;
        case QEvent::ToolTip:
            // An empty tooltip falls through to the base class.
            if (!toolTip().isEmpty()) {
                const auto* help = static_cast<QHelpEvent*>(event);
                QToolTip::showText(help->globalPos(), toolTip(), this, rect());
                return true;
            }
            break;
        default:
            break;
    }
    return QAbstractButton::event(event);
}

void IconButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        _hover->setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QAbstractButton::changeEvent(event);
}

void IconButton::keyPressEvent(QKeyEvent* event) {
    // Return or Space clicks at once, on the key's press. Ctrl+Return is taken but left ignored,
    // so it travels on to the parents; other keys, such as the arrows, reach the base class.
    if (!takeButtonKey(*event, [this] { click(); })) {
        QAbstractButton::keyPressEvent(event);
    }
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (showsHoverBackground()) {
        p.setPen(Qt::NoPen);
        p.setBrush(paletteColor(PaletteRole::raised));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    // Half the side, centred: a size of 28 gives a glyph of 14 at (7, 7).
    const qreal glyph = _size / 2.0;
    paintGlyph(p, _glyph, QRectF((_size - glyph) / 2, (_size - glyph) / 2, glyph, glyph),
               shownGlyphColor());
    // Drawn last so that neither background nor glyph covers the ring.
    if (hasFocus()) {
        paintFocusRing(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
    }
}

}  // namespace tarnwick
