#pragma once

namespace tarnwick {

// Describes the rail's painted parts to assistive technology: tab buttons as page tabs and
// scope choices as radio choices (both with their selected state), rows as list items named
// "@handle" whose description is their status line, the check mark by its tooltip. Once per
// process; later calls do nothing.
void registerRailAccessibility();

}  // namespace tarnwick
