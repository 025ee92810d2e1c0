#pragma once

#include <QLabel>
#include <QTimer>

namespace tarnwick {

// A short message floating above the bottom of its parent for a few seconds ("Saved to …"). It
// is a label while it shows and hidden otherwise, so assistive technology reads it only then.
class TransientLine : public QLabel {
    Q_OBJECT
public:
    static constexpr int showMs = 4000;

    explicit TransientLine(QWidget* parent);

    void showText(const QString& text);
    // Where it floats: centred, this far above the parent's bottom edge.
    void place(int bottomOffset);

private:
    QTimer _hide;
    int _bottomOffset = 0;
};

}  // namespace tarnwick
