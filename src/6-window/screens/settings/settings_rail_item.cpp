/*
 * Paints one entry of the page rail by hand and turns a press into a call of the stored action.
 * The setters store a changed value and ask for a repaint; painting then works out colors, weight
 * and background from that state. A press does not select the entry by itself: the selection
 * changes through setSelected alone.
 */
#include "screens/settings/settings_rail_item.h"

#include "controls/focus_ring.h"
#include "controls/hover.h"
#include "controls/press.h"
#include "theme/text_styles.h"

#include <QPainter>

namespace tarnwick {

SettingsRailItem::SettingsRailItem(Glyph glyph, std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      _glyph(glyph),
      _action(std::move(action)),
      _hover(new Hover(this, [this](bool) { update(); })) {
    // The height is fixed at the hint's 34 pixels, while the width is left to the layout.
    setFixedHeight(sizeHint().height());
    // Tab reaches the entry, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    _hover->setCursor(Qt::PointingHandCursor);
    new Press(this, [this] { press(); });
}

void SettingsRailItem::setCaption(const QString& caption) {
    if (caption != _caption) {
        _caption = caption;
        setAccessibleName(caption);
        update();
    }
}

void SettingsRailItem::setSelected(bool selected) {
    if (selected != _selected) {
        _selected = selected;
        update();
    }
}

void SettingsRailItem::press() {
    if (_action) {
        _action();
    }
}

void SettingsRailItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(paletteColor(PaletteRole::raised));
        painter.drawRoundedRect(box, 6, 6);
        // The bar stops 7 pixels short of both ends: 20 pixels tall in a row of 34.
        painter.fillRect(QRectF(0, 7, 2, height() - 14), paletteColor(PaletteRole::accent));
    } else if (_hover->hovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(paletteColor(PaletteRole::raised, 0.55));
        painter.drawRoundedRect(box, 6, 6);
    }
    const QRectF glyphBox(12, (height() - 14) / 2.0, 14, 14);
    paintGlyph(painter, _glyph, glyphBox,
               paletteColor(_selected ? PaletteRole::accent : PaletteRole::faint));
    const TextStyle style =
        sans(13, paletteColor(_selected ? PaletteRole::text : PaletteRole::muted),
             _selected ? 600 : 400);
    painter.setFont(style.font);
    painter.setPen(style.color);
    // The caption starts 10 pixels after the glyph, which ends at 26, and keeps 8 free on the
    // right: at a width of 160 it has 116 pixels before it is elided.
    const QRect textRect(36, 0, width() - 44, height());
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(style.font).elidedText(_caption, Qt::ElideRight, textRect.width()));
    if (hasFocus()) {
        paintFocusRing(painter, box.adjusted(0.5, 0.5, -0.5, -0.5), 6);
    }
}

}  // namespace tarnwick
