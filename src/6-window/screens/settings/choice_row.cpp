/*
 * Paints a selectable row with a caption next to a child radio dot and runs a callback when
 * pressed. Pressing does not mark the row as chosen: the owner's action has to lead to a call of
 * setChosen, which updates the dot and the caption's colour together.
 */
#include "screens/settings/choice_row.h"

#include "controls/focus_ring.h"
#include "controls/hover.h"
#include "controls/press.h"
#include "controls/radio_dot.h"
#include "theme/text_styles.h"

#include <QPainter>

namespace tarnwick {

namespace {

constexpr int dotLeft = 12;
constexpr int textLeft = dotLeft + RadioDot::side + 12;

}  // namespace

ChoiceRow::ChoiceRow(std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      _action(std::move(action)),
      _dot(new RadioDot(false, this)),
      _hover(new Hover(this, [this](bool) { update(); })) {
    // The height must be fixed before the dot is moved below, because its vertical position is
    // computed from height().
    setFixedHeight(sizeHint().height());
    // Tab reaches the row but a click does not focus it, so a mouse press alone brings up no focus
    // ring.
    setFocusPolicy(Qt::TabFocus);
    _hover->setCursor(Qt::PointingHandCursor);
    new Press(this, [this] { press(); });
    _dot->move(dotLeft, (height() - RadioDot::side) / 2);
}

void ChoiceRow::setCaption(const QString& caption) {
    if (caption != _caption) {
        _caption = caption;
        setAccessibleName(caption);
        update();
    }
}

void ChoiceRow::setChosen(bool chosen) {
    // Passed on even when nothing changed; only the row's own repaint depends on a change.
    _dot->setSelected(chosen);
    if (chosen != _chosen) {
        _chosen = chosen;
        update();
    }
}

void ChoiceRow::press() {
    // An empty std::function would throw when called.
    if (_action) {
        _action();
    }
}

void ChoiceRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_hover->hovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(paletteColor(PaletteRole::raised, 0.7));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const TextStyle style =
        sans(13, paletteColor(_chosen ? PaletteRole::text : PaletteRole::muted));
    painter.setFont(style.font);
    painter.setPen(style.color);
    const QRect textRect(textLeft, 0, width() - textLeft - 8, height());
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(style.font).elidedText(_caption, Qt::ElideRight, textRect.width()));
    if (hasFocus()) {
        paintFocusRing(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
    }
}

}  // namespace tarnwick
