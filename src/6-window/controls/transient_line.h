#pragma once

#include <QLabel>
#include <QTimer>

namespace tarnwick {

// A short message floating above the bottom of its parent for a few seconds ("Saved to …"). It
// is a label while it shows and hidden otherwise, so assistive technology reads it only then.
// A text wider than the parent is cut in the middle, so that a path keeps its start and its
// file name; the label's text stays whole.
class TransientLine : public QLabel {
    Q_OBJECT
public:
    static constexpr int showMs = 4000;

    explicit TransientLine(QWidget* parent);

    void showText(const QString& text);
    // Where it floats: centred, this far above the parent's bottom edge.
    void place(int bottomOffset);
    // What is painted: the text, or the text cut in the middle when it does not fit.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer _hide;
    int _bottomOffset = 0;
};

}  // namespace tarnwick
