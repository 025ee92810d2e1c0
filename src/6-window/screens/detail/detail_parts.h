#pragma once

#include "theme/text_styles.h"

#include <QColor>
#include <QTextEdit>
#include <QWidget>

class QLabel;

namespace tarnwick {

// One labelled value line of the detail pane: the label in a fixed-width column, faint; the
// value wrapping in the rest, monospaced or in the ordinary style, its first line on the
// label's baseline. Both are labels that assistive technology reads; the value's description is
// its label.
class DetailLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int labelWidth = 96;

    DetailLine(bool monospaced, QWidget* parent = nullptr);
    void set(const QString& label, const QString& value);
    QString label() const;
    QString value() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _alignBaselines();

    QLabel* _label;
    QLabel* _value;
};

// Text the user can select and copy that wraps anywhere (an address has no spaces to wrap at),
// as tall as its text.
class SelectableText : public QTextEdit {
    Q_OBJECT
public:
    SelectableText(const TextStyle& style, QWidget* parent = nullptr);
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fit();
};

// A raised box with a bar in the verdict's colour along its left edge, holding the verdict's
// sentence.
class ExplainBox : public QWidget {
    Q_OBJECT
public:
    explicit ExplainBox(QWidget* parent = nullptr);
    void set(const QString& text, const QColor& bar);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _text;
    QColor _bar;
};

}  // namespace tarnwick
