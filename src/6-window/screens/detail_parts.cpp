/*
 * Builds small widgets for a detail view: a label beside its wrapping value, a selectable text as
 * tall as its content, and a box with a coloured bar. The constructors fix layout and style once;
 * the setters then change only the content. The selectable text measures itself again on each
 * setText() and each resize, because its height follows from its width.
 */
#include "screens/detail_parts.h"

#include "theme/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace tarnwick {

_Meta::_Meta(bool monospaced, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _label = new QLabel(this);
    applyTextStyle(_label, sans(12, paletteColor(PaletteRole::faint)));
    _label->setFixedWidth(labelWidth);
    _label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _value = new QLabel(this);
    applyTextStyle(_value, monospaced ? mono(12) : sans(12));
    _value->setWordWrap(true);
    _value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text keeps QLabel from detecting markup: a value such as "<b>x</b>" would otherwise
    // lose its tags on screen.
    _label->setTextFormat(Qt::PlainText);
    _value->setTextFormat(Qt::PlainText);
    layout->addWidget(_label, 0, Qt::AlignTop);
    layout->addWidget(_value, 1);
}

void _Meta::set(const QString& label, const QString& value) {
    _label->setText(label);
    _value->setText(value);
    _value->setAccessibleDescription(label);
}

QString _Meta::label() const {
    return _label->text();
}

QString _Meta::value() const {
    return _value->text();
}

_SelectableText::_SelectableText(const TextStyle& style, QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    applyTextStyle(this, style);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    viewport()->setAutoFillBackground(false);
}

void _SelectableText::setText(const QString& text) {
    // Setting the same text again would drop the user's selection, so an unchanged text leaves the
    // document alone.
    if (toPlainText() != text) {
        setPlainText(text);
    }
    _fit();
}

QSize _SelectableText::sizeHint() const {
    // Width 0 leaves the width to the parent's layout; the height is the one _fit() has fixed.
    return {0, height()};
}

QSize _SelectableText::minimumSizeHint() const {
    return {0, height()};
}

void _SelectableText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    _fit();
}

// Wraps the document at the viewport's width and takes the height that results, rounded up so that
// the last line isn't cut: 33.2 becomes 34. setFixedHeight() leads back here through
// resizeEvent(); the comparison ends that loop, since the same width gives the same height.
void _SelectableText::_fit() {
    document()->setTextWidth(viewport()->width());
    const int height = int(std::ceil(document()->size().height())) + 2 * frameWidth();
    if (height != this->height()) {
        setFixedHeight(height);
    }
}

_ExplainBox::_ExplainBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 12, 12);
    _text = new QLabel(this);
    applyTextStyle(_text, sans(13, paletteColor(PaletteRole::muted)));
    _text->setWordWrap(true);
    _text->setTextFormat(Qt::PlainText);
    layout->addWidget(_text);
}

void _ExplainBox::set(const QString& text, const QColor& bar) {
    _text->setText(text);
    _bar = bar;
    update();
}

void _ExplainBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paletteColor(PaletteRole::raised));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    // The bar is the same rounded shape in another colour, clipped to the left 3 pixels, so it
    // follows the box's corners.
    painter.setClipRect(QRect(0, 0, 3, height()));
    painter.setBrush(_bar);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

}  // namespace tarnwick
