/*
 * Paints a small pressable chip with a caption and an optional count, usable only while it has an
 * action. setAction turns the widget, its cursor and its hover look on or off, and the Press
 * helper leads to press(), which runs the action. The setters store their value and call update(),
 * and paintEvent draws from that state. sizeHint and paintEvent measure with the same fonts,
 * padding and gap, so a change to one must be matched in the other.
 */
#include "controls/choice_chip.h"

#include "controls/focus_ring.h"
#include "controls/press.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>

namespace tarnwick {

namespace {

constexpr int padding = 10;
constexpr int gap = 6;

QFont captionFont() {
    return sans(11, paletteColor(PaletteRole::text), 700, 0.6).font;
}

QFont countFont() {
    return mono(11).font;
}

}  // namespace

ChoiceChip::ChoiceChip(Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), _alignment(alignment) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    // There is no action yet; setAction enables the chip when one arrives.
    setEnabled(false);
    new Press(this, [this] { press(); });
}

void ChoiceChip::setCaption(const QString& caption, const QString& count) {
    if (caption == _caption && count == _count) {
        return;
    }
    _caption = caption;
    _count = count;
    // The chip paints its own text, so the accessible name has to carry it, as in "All 10".
    setAccessibleName(count.isEmpty() ? caption : caption + QLatin1Char(' ') + count);
    updateGeometry();
    update();
}

void ChoiceChip::setSelected(bool selected) {
    if (selected != _selected) {
        _selected = selected;
        update();
    }
}

void ChoiceChip::setAction(Action action) {
    // Only a change between having and lacking an action touches the widget's state; swapping one
    // action for another leaves cursor and hover as they are.
    const bool wasActive = active();
    _action = std::move(action);
    if (wasActive != active()) {
        setCursor(active() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setEnabled(active());
        // Cleared so that a later action does not bring back a highlight from before.
        if (!active()) {
            _hovered = false;
        }
        update();
    }
}

void ChoiceChip::press() {
    if (_action) {
        // The action may lead to this chip's removal; keep a copy alive while it runs.
        const Action action = _action;
        action();
    }
}

QSize ChoiceChip::sizeHint() const {
    const QFontMetrics caption(captionFont());
    // A little slack: eliding measures letter-spaced text slightly wider than the advance.
    int width = padding * 2 + caption.horizontalAdvance(_caption) + 2;
    // A caption 40 wide with a count 14 wide gives 20 + 40 + 2 + 6 + 14 = 82.
    if (!_count.isEmpty()) {
        width += gap + QFontMetrics(countFont()).horizontalAdvance(_count);
    }
    return {width, 28};
}

// Room for the padding alone, so a layout may squeeze the chip and the caption is then elided.
QSize ChoiceChip::minimumSizeHint() const {
    return {padding * 2, 28};
}

void ChoiceChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a one-pixel pen on pixel centres, which keeps the border sharp
    // with antialiasing: a chip 100 wide gets a box from 0.5 to 99.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Selected wins over hovered, here and in the caption's colour.
    if (_selected) {
        painter.setPen(QPen(paletteColor(PaletteRole::accent), 1));
        painter.setBrush(paletteColor(PaletteRole::accent, 0.06));
        painter.drawRoundedRect(box, 6, 6);
    } else if (_hovered && active()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(paletteColor(PaletteRole::raised));
        painter.drawRoundedRect(box, 6, 6);
    }

    const QColor captionColor = paletteColor(_selected                ? PaletteRole::accent
                                             : (_hovered && active()) ? PaletteRole::text
                                                                      : PaletteRole::faint);
    const QColor countColor =
        _selected ? paletteColor(PaletteRole::accent) : paletteColor(PaletteRole::faint);
    const QFontMetrics captionMetrics(captionFont());
    const QFontMetrics countMetrics(countFont());
    // The count takes its space first and the caption is elided to the rest: at width 60 the room
    // is 40, and a count needing 20 with its gap leaves 20. The lower bound of 0 covers a chip too
    // narrow for the count.
    const int countWidth = _count.isEmpty() ? 0 : gap + countMetrics.horizontalAdvance(_count);
    const int room = width() - padding * 2;
    const QString caption =
        captionMetrics.elidedText(_caption, Qt::ElideRight, std::max(0, room - countWidth));
    // Measured after eliding, so centring goes by what is painted: at width 100, content 60 wide
    // starts at 20.
    const int contentWidth = captionMetrics.horizontalAdvance(caption) + countWidth;
    int x = padding;
    if (_alignment & Qt::AlignHCenter) {
        x = (width() - contentWidth) / 2;
    }
    painter.setFont(captionFont());
    painter.setPen(captionColor);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    if (!_count.isEmpty()) {
        painter.setFont(countFont());
        painter.setPen(countColor);
        const int countX = x + captionMetrics.horizontalAdvance(caption) + gap;
        painter.drawText(QRect(countX, 0, width() - countX, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, _count);
    }
    // Drawn last so that the ring lies over the fill and the text.
    if (hasFocus()) {
        paintFocusRing(painter, box, 6);
    }
}

void ChoiceChip::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QWidget::enterEvent(event);
}

void ChoiceChip::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace tarnwick
