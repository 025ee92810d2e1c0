#pragma once

#include <QProcessEnvironment>

namespace tarnwick {

class Settings;

// The environment's overrides of the window start-up, stored so that they outlast the
// variables: TARNWICK_LANG exactly one of the interface languages ("en", "zh") becomes the language
// setting, TARNWICK_ACCEPT exactly "1" accepts the terms of use. Any other value is ignored.
void applyStartupOverrides(Settings& settings, const QProcessEnvironment& environment);

}  // namespace tarnwick
