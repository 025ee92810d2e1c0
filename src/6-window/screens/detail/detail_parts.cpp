/*
 * Provides the small pieces of a details page: a caption with a value beside it, a text field as
 * high as its text, and a rounded box with a coloured edge. The first two depend on their width,
 * since a new width breaks lines elsewhere, so they measure again on a resize as well as on a new
 * text. DetailLine compares two first lines and pushes one down; SelectableText fixes its own
 * height and reports it in its size hints, which lets the surrounding layout follow.
 */
#include "screens/detail/detail_parts.h"

#include "theme/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include <cmath>

namespace tarnwick {

namespace {

// How far below the top of a label's contents its first line has its baseline. The line is as
// high as the tallest font it uses, and a Chinese character's fallback font stands taller than
// the Latin font, so the label's own font metrics are not enough.
int firstBaseline(const QLabel* label) {
    // Lays out just the first line, at the label's own width and wrapping, so a tall character
    // that wraps to the second line does not count.
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    const int width = label->contentsRect().width();
    if (line.isValid() && width > 0) {
        line.setLineWidth(width);
    }
    layout.endLayout();
    return line.isValid() ? qRound(line.ascent()) : label->fontMetrics().ascent();
}

}  // namespace

DetailLine::DetailLine(bool monospaced, QWidget* parent) : QWidget(parent) {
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
    _label->setTextFormat(Qt::PlainText);
    _value->setTextFormat(Qt::PlainText);
    layout->addWidget(_label, 0, Qt::AlignTop);
    layout->addWidget(_value, 1);
}

void DetailLine::set(const QString& label, const QString& value) {
    _label->setText(label);
    _value->setText(value);
    _value->setAccessibleDescription(label);
    _alignBaselines();
}

void DetailLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The value's first line may break elsewhere at the new width.
    _alignBaselines();
}

// Both sit at the top of the line; the one whose baseline is higher moves down to the other's.
void DetailLine::_alignBaselines() {
    // With first baselines at 11 and 14 the label gets a top margin of 3 and the value 0. Margins
    // from an earlier call do not disturb the measurement: they are at the top only, and
    // firstBaseline uses the width of the contents.
    const int label = firstBaseline(_label);
    const int value = firstBaseline(_value);
    _label->setContentsMargins(0, std::max(0, value - label), 0, 0);
    _value->setContentsMargins(0, std::max(0, label - value), 0, 0);
}

QString DetailLine::label() const {
    return _label->text();
}

QString DetailLine::value() const {
    return _value->text();
}

SelectableText::SelectableText(const TextStyle& style, QWidget* parent) : QTextEdit(parent) {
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

void SelectableText::setText(const QString& text) {
    // Replacing the text would drop the reader's selection, so an unchanged text is left alone;
    // _fit runs either way.
    if (toPlainText() != text) {
        setPlainText(text);
    }
    _fit();
}

// Width 0 keeps a long address from widening the column; the height is the one _fit has set.
QSize SelectableText::sizeHint() const {
    return {0, height()};
}

QSize SelectableText::minimumSizeHint() const {
    return {0, height()};
}

void SelectableText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    _fit();
}

void SelectableText::_fit() {
    document()->setTextWidth(viewport()->width());
    // Rounded up so that a fraction does not cut the last line: 29.3 becomes 30. Setting a new
    // height causes a resize, which calls _fit again; the comparison below ends that loop once the
    // height is right.
    const int height = int(std::ceil(document()->size().height())) + 2 * frameWidth();
    if (height != this->height()) {
        setFixedHeight(height);
    }
}

ExplainBox::ExplainBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 12, 12);
    _text = new QLabel(this);
    applyTextStyle(_text, sans(13, paletteColor(PaletteRole::muted)));
    _text->setWordWrap(true);
    _text->setTextFormat(Qt::PlainText);
    layout->addWidget(_text);
}

void ExplainBox::set(const QString& text, const QColor& bar) {
    _text->setText(text);
    _bar = bar;
    update();
}

void ExplainBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paletteColor(PaletteRole::raised));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    // The same rounded rectangle is painted a second time, clipped to the leftmost 3 pixels, so
    // the bar follows the box's rounded corners.
    painter.setClipRect(QRect(0, 0, 3, height()));
    painter.setBrush(_bar);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

}  // namespace tarnwick
