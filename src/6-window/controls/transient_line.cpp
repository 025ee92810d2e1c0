/*
 * Floats a message over its parent and hides it again by a timer. showText sets the text before
 * calling place, because the size is worked out from it; place remembers its offset, so the next
 * message appears at the same height.
 */
#include "controls/transient_line.h"

#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QPainter>

namespace tarnwick {

namespace {

constexpr int edge = 12;

}  // namespace

TransientLine::TransientLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("transientLine"));
    applyTextStyle(this, sans(12));
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setContentsMargins(14, 8, 14, 8);
    // Without a filled background the widgets underneath would show through the message.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, paletteColor(PaletteRole::raised));
    setPalette(p);
    hide();
    _hide.setSingleShot(true);
    _hide.setInterval(showMs);
    connect(&_hide, &QTimer::timeout, this, &QWidget::hide);
}

void TransientLine::showText(const QString& text) {
    setText(text);
    show();
    raise();
    place(_bottomOffset);
    // Starting again restarts the interval, so a second message gets its full 4000 ms.
    _hide.start();
}

void TransientLine::place(int bottomOffset) {
    _bottomOffset = bottomOffset;
    const QWidget* parent = parentWidget();
    if (!parent) {
        return;
    }
    // Keeps 12 px free on each side: a parent 400 wide allows at most 376.
    const int width = std::min(sizeHint().width(), parent->width() - 2 * edge);
    // heightForWidth is negative when the label's height does not depend on its width; the size
    // hint serves then.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((parent->width() - width) / 2, parent->height() - bottomOffset - edge - height,
                width, height);
}

QString TransientLine::shownText() const {
    const int room = contentsRect().width();
    if (fontMetrics().horizontalAdvance(text()) <= room) {
        return text();
    }
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, room);
}

void TransientLine::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    if (shown == text()) {
        // Whole, it stays selectable.
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

}  // namespace tarnwick
