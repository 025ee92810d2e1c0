#include "controls/segment.h"

#include "controls/focus_ring.h"
#include "controls/hover.h"
#include "controls/press.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QKeyEvent>
#include <QPainter>

namespace tarnwick {

namespace {

constexpr int segHeight = 26;
constexpr int segPadding = 10;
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

QSize Segment::sizeHint() const {
    int width = QFontMetrics(segFont(true)).horizontalAdvance(_label) + 2 * segPadding;
    if (_count) {
        width += segGap + QFontMetrics(segFont(false)).horizontalAdvance(QString::number(*_count));
    }
    return {width, segHeight};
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
    QRect text = rect().adjusted(segPadding, 0, -segPadding, 0);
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
