#pragma once

#include <QLabel>

namespace tarnwick {

// A one-line label that cuts its text with an ellipsis when it does not fit, keeping its
// horizontal alignment; its text (what assistive technology reads) stays whole.
class ElidedText : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarnwick
