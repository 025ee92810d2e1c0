#pragma once

#include <QLabel>

namespace tarnwick {

// A small upper-case heading in the faint colour ("HISTORY"); Chinese text shows unchanged.
// A QLabel, so assistive technology reads the text it shows. Set the text with setCaption
// (setText would skip the upper-casing).
class SectionLabel : public QLabel {
    Q_OBJECT
public:
    explicit SectionLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setCaption(const QString& text);
};

}  // namespace tarnwick
