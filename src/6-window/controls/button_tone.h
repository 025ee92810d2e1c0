#pragma once

#include <QColor>

namespace tarnwick {

// The looks of a text button, in this order.
enum class ButtonTone { primary, outline, ghost, danger };

struct ButtonToneColors {
    QColor label;       // label and icon
    QColor background;  // at rest
    QColor hover;       // background under the pointer
    QColor border;      // one pixel
};

ButtonToneColors buttonToneColors(ButtonTone tone);

// What a button of that tone paints in the given state. A disabled button draws its background
// at alpha 0.25, its border at alpha 0.4 (transparent thus becomes black at that opacity) and
// its label faint.
struct ButtonLook {
    QColor background;
    QColor border;
    QColor label;
};
ButtonLook buttonLook(ButtonTone tone, bool enabled, bool hovering);

}  // namespace tarnwick
