/*
 * Provides the common base of the rail's rows: input handling and the painting of background,
 * hairline and two text lines. Hover and press are handled by helpers that call back into the
 * virtual hooks, so a derived row supplies only its action and its reaction to the pointer.
 * Derived rows call paintRow from their own paint event with their own margins.
 */
#include "screens/rail/rail_row.h"

#include "controls/hover.h"
#include "controls/press.h"
#include "theme/text_styles.h"

#include <QFontMetrics>
#include <QPainter>

namespace tarnwick {

RailRow::RailRow(const QString& handle, QWidget* parent)
    : QWidget(parent), _hover(new Hover(this, [this](bool) {
          // The hook runs first, so that the repaint sees whatever the derived row changed in it.
          hoverChanged();
          update();
      })) {
    setFixedHeight(height);
    setFocusPolicy(Qt::TabFocus);
    _hover->setCursor(Qt::PointingHandCursor);
    setAccessibleName(QLatin1Char('@') + handle);
    new Press(this, [this] { activate(); });
}

bool RailRow::hovering() const {
    return _hover->hovering();
}

void RailRow::paintRow(QPainter& painter, bool selected, int left, int textWidth,
                       const QString& line) {
    // Selection wins over hover; the two backgrounds are not layered.
    if (selected) {
        painter.fillRect(rect(), paletteColor(PaletteRole::raised));
        painter.fillRect(QRect(0, 0, 2, height), paletteColor(PaletteRole::accent));
    } else if (hovering()) {
        painter.fillRect(rect(), paletteColor(PaletteRole::raised, 0.55));
    }
    // Drawn after the background, which would otherwise cover it.
    painter.fillRect(QRect(0, height - 1, width(), 1), paletteColor(PaletteRole::separator));

    const TextStyle handleStyle = mono(12.5);
    const TextStyle lineStyle = sans(11, paletteColor(PaletteRole::faint));
    painter.setFont(handleStyle.font);
    painter.setPen(handleStyle.color);
    // The accessible name doubles as the painted handle, so changing it changes the row's text.
    // This line takes y 8 to 26, the next 27 to 43, within the 50 of the row.
    painter.drawText(
        QRect(left, 8, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(handleStyle.font).elidedText(accessibleName(), Qt::ElideRight, textWidth));
    painter.setFont(lineStyle.font);
    painter.setPen(lineStyle.color);
    painter.drawText(QRect(left, 27, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(lineStyle.font).elidedText(line, Qt::ElideRight, textWidth));
}

}  // namespace tarnwick
