#pragma once

#include <QColor>
#include <QRgb>

namespace tarnwick {

// The colours of the interface, by what they are for. Screens name a role, never a value, so
// the one table below is the whole palette.
enum class PaletteRole {
    background,   // window, top bar, consent gate; dark text on accent-coloured controls
    surface,      // bottom bar, side panels, dialogs
    raised,       // text-field boxes, selected segments, tooltips, transient messages
    separator,    // row separators, progress tracks
    line,         // hairlines, borders, scroll-bar thumbs, the mark of empty areas
    text,         // main text
    muted,        // secondary text, unselected labels
    faint,        // hints, counts, tertiary text
    accent,       // the lime accent: logo mark, cursor, found counts, progress, primary buttons
    accentHover,  // primary button under the pointer
    accentDim,    // focused field border, the mark while scanning, numbered points
    amber,        // issues; the verdict blocked
    red,          // errors, failed entries, danger buttons
    lavender,     // manual-check notes; the verdict manual
    blue,         // the verdict unclear
};

// ARGB of a role.
QRgb paletteArgb(PaletteRole role);
// The colour of a role, optionally with its alpha replaced (0..1).
QColor paletteColor(PaletteRole role);
QColor paletteColor(PaletteRole role, qreal alpha);

// The colour with its alpha set to `alpha` (0..1), whatever it was; a transparent colour keeps
// its RGB, so transparent black becomes black at that opacity.
QColor withAlpha(QColor color, qreal alpha);

}  // namespace tarnwick
