/*
 * Builds fonts with an ordered list of fallback families and puts them on widgets together with a
 * colour. mono and sans each choose a family list and share makeFont; display is sans with the
 * weight and line height fixed. The line height only travels in the returned style, as
 * applyTextStyle uses just the font and the colour.
 */
#include "theme/text_styles.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace tarnwick {

namespace {

// Installed by fonts-noto-cjk, which setup installs.
const QString cjkSans = QStringLiteral("Noto Sans CJK SC");
const QString cjkMono = QStringLiteral("Noto Sans Mono CJK SC");

// The size is rounded to whole pixels, so 12.5 becomes 13, and is raised to at least 1 because Qt
// rejects a pixel size of zero or less.
QFont makeFont(const QStringList& families, QFont::StyleHint hint, qreal size, int weight) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    // Sizes are logical pixels, independent of the screen's reported resolution.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

}  // namespace

QStringList monoFamilies() {
    return {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
            QStringLiteral("Liberation Mono"), cjkMono, cjkSans};
}

QStringList sansFamilies() {
    QStringList families;
    const QString platform = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!platform.isEmpty()) {
        families << platform;
    }
    // The platform's family may be one of these, so each name is kept once, at its first place:
    // with DejaVu Sans as platform font the list is DejaVu Sans, Noto Sans, Noto Sans CJK SC.
    for (const QString& family :
         {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), cjkSans}) {
        if (!families.contains(family)) {
            families << family;
        }
    }
    return families;
}

TextStyle mono(qreal size, const QColor& color, qreal lineHeight) {
    return {makeFont(monoFamilies(), QFont::Monospace, size, QFont::Normal), color, lineHeight};
}

TextStyle sans(qreal size, const QColor& color, int weight, std::optional<qreal> letterSpacing,
               qreal lineHeight) {
    QFont font = makeFont(sansFamilies(), QFont::SansSerif, size, weight);
    if (letterSpacing) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    }
    return {font, color, lineHeight};
}

TextStyle display(qreal size, const QColor& color, qreal letterSpacing) {
    return sans(size, color, QFont::Bold, letterSpacing, 1.1);
}

void applyTextStyle(QWidget* widget, const TextStyle& style) {
    widget->setFont(style.font);
    // Starting from the widget's own palette keeps its other roles. Labels draw with WindowText
    // and line edits with Text, so both are set.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, style.color);
    palette.setColor(QPalette::Text, style.color);
    widget->setPalette(palette);
}

}  // namespace tarnwick
