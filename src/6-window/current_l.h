#pragma once

#include "app_localizations.h"
#include "app_state.h"

namespace tarnwick {

// The interface's texts now: the language setting, or the platform's preferred language when
// the setting is "system". Screens ask at every redraw, so a change of the setting shows at once.
inline const L& currentL(const AppState& state) {
    return state._isChinese() ? L::zh() : L::en();
}

}  // namespace tarnwick
