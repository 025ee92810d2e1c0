/*
 * Shows a caption as upper-case plain text, so markup characters in it appear literally, in a
 * small, bold, spaced style.
 */
#include "controls/section_label.h"

#include "theme/text_styles.h"

namespace tarnwick {

SectionLabel::SectionLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    applyTextStyle(this, sans(11, paletteColor(PaletteRole::faint), QFont::Bold, 1.2));
    setTextFormat(Qt::PlainText);
    setCaption(text);
}

void SectionLabel::setCaption(const QString& text) {
    setText(text.toUpper());
}

}  // namespace tarnwick
