/*
 * Maps a button's tone and state to the colours it paints. buttonToneColors picks a row from a
 * fixed table, and buttonLook takes the rest or hover background from that row and fades it for a
 * disabled button.
 */
#include "controls/button_tone.h"

#include "theme/palette.h"

#include <array>

namespace tarnwick {

ButtonToneColors buttonToneColors(ButtonTone tone) {
    using R = PaletteRole;
    // The tone's value is the index, so the rows must follow the order of ButtonTone. The table is
    // filled on the first call and kept, so colours that paletteColor returned later would not
    // reach it.
    static const std::array<ButtonToneColors, 4> table{{
        {paletteColor(R::background), paletteColor(R::accent), paletteColor(R::accentHover),
         Qt::transparent},
        {paletteColor(R::text), Qt::transparent, paletteColor(R::raised), paletteColor(R::line)},
        {paletteColor(R::muted), Qt::transparent, paletteColor(R::raised), Qt::transparent},
        {paletteColor(R::red), Qt::transparent, paletteColor(R::red, 0.1),
         paletteColor(R::red, 0.55)},
    }};
    return table[std::size_t(tone)];
}

ButtonLook buttonLook(ButtonTone tone, bool enabled, bool hovering) {
    const ButtonToneColors colors = buttonToneColors(tone);
    const QColor background = hovering ? colors.hover : colors.background;
    if (enabled) {
        return {background, colors.border, colors.label};
    }
    return {withAlpha(background, 0.25), withAlpha(colors.border, 0.4),
            paletteColor(PaletteRole::faint)};
}

}  // namespace tarnwick
