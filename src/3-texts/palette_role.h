#pragma once

namespace tarnwick {

// The colours of the interface, by what they are for. Screens and the tables of verdicts and
// site health name a role, never a value: the window's theme (theme/palette.cpp) holds the one
// table of values.
enum class PaletteRole {
    background,   // window, top bar, consent gate; dark text on accent-coloured controls
    surface,      // bottom bar, side panels, dialogs
    raised,       // text-field boxes, selected segments, tooltips, transient messages
    separator,    // row separators, progress tracks
    line,         // hairlines, borders, scroll-bar thumbs, the mark of empty areas
    text,         // main text
    muted,        // secondary text, unselected labels; the verdict not found
    faint,        // hints, counts, tertiary text; the verdict skipped
    accent,       // the lime accent: logo mark, cursor, found counts, progress, primary buttons
    accentHover,  // primary button under the pointer
    accentDim,    // focused field border, the mark while scanning, numbered points
    amber,        // issues; the verdict blocked
    red,          // errors, failed entries, danger buttons; the verdict failed
    lavender,     // manual-check notes; the verdict manual
    blue,         // the verdict unclear
};

}  // namespace tarnwick
