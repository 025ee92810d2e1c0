#include "controls/segment.h"

#include "controls/focus_ring.h"
#include "controls/hover.h"
#include "controls/press.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int segHeight = 26;
constexpr int segPadding = 10;
// Where the row is short of room (longer words, a narrow window) the segments give up padding
// down to this, before any caption is cut.
constexpr int segLeastPadding = 4;
constexpr int segGap = 6;

QFont segFont(bool bold) {
    return sans(12, paletteColor(PaletteRole::text), bold ? 700 : 500).font;
}

}  // namespace

Segment::Segment(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    // Reached with Tab and pressed with Space; the filters are a radio group, moved through
    // with the arrow keys.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(segHeight);
    // May be squeezed down to its minimum size hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _hover = new Hover(this, [this](bool) { update(); });
    _hover->setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_action) {
            _action();
        }
    });
}

void Segment::set(const QString& label, std::optional<int> count, bool selected) {
    if (_label == label && _count == count && isChecked() == selected) {
        return;
    }
    _label = label;
    _count = count;
    setText(label);
    // A caption shown with a count is named with it.
    setAccessibleName(count ? label + QLatin1Char(' ') + QString::number(*count) : QString());
    setChecked(selected);
    updateGeometry();
    update();
}

void Segment::nextCheckState() {
    // The state decides what is selected; refresh() shows it.
}

int Segment::_contentWidth() const {
    // Measured bold, as when selected, so that selecting a segment never widens it.
    int width = QFontMetrics(segFont(true)).horizontalAdvance(_label);
    if (_count) {
        width += segGap + QFontMetrics(segFont(false)).horizontalAdvance(QString::number(*_count));
    }
    return width;
}

QSize Segment::sizeHint() const {
    return {_contentWidth() + 2 * segPadding, segHeight};
}

QSize Segment::minimumSizeHint() const {
    return {_contentWidth() + 2 * segLeastPadding, segHeight};
}

void Segment::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool selected = isChecked();
    if (selected) {
        painter.setBrush(paletteColor(PaletteRole::raised));
        painter.setPen(QPen(paletteColor(PaletteRole::line), 1));
        painter.drawRoundedRect(box, 5, 5);
    } else if (_hover->hovering()) {
        painter.setBrush(paletteColor(PaletteRole::raised, 0.5));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(box, 5, 5);
    }
    const int padding = std::clamp((width() - _contentWidth()) / 2, segLeastPadding, segPadding);
    QRect text = rect().adjusted(padding, 0, -padding, 0);
    painter.setFont(segFont(selected));
    painter.setPen(paletteColor(selected ? PaletteRole::text : PaletteRole::muted));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, _label);
    if (_count) {
        text.setLeft(text.left() + painter.fontMetrics().horizontalAdvance(_label) + segGap);
        painter.setFont(segFont(false));
        painter.setPen(paletteColor(PaletteRole::faint));
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QString::number(*_count));
    }
    if (hasFocus()) {
        paintFocusRing(painter, box, 5);
    }
}

void Segment::keyPressEvent(QKeyEvent* event) {
    if (!takeButtonKey(*event, [this] { click(); })) {
        QAbstractButton::keyPressEvent(event);
    }
}

}  // namespace tarnwick
