#pragma once

#include <QLabel>

namespace tarnwick {

// A label that cuts its text with an ellipsis when it does not fit; its text (and so what
// assistive technology reads) stays whole.
class _ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarnwick
