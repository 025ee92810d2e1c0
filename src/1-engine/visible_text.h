#pragma once

#include <QString>

namespace tarnwick {

// The text with every control character (C0, DEL, C1), bidirectional control and line or
// paragraph separator written as a visible escape such as \x1b or \u202e: a catalogue name or a
// file name cannot move a terminal's cursor, forge or reorder a line, or break one where it is
// shown.
QString visibleControls(const QString& text);

}  // namespace tarnwick
