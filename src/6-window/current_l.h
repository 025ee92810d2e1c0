#pragma once

#include "app_localizations.h"
#include "app_state.h"

#include <QLocale>

namespace tarnwick {

// The interface's texts now: the language setting, or the platform's preferred language when
// the setting is "system". Screens ask at every redraw, so a change of the setting shows at once.
inline const L& currentL(const AppState& state) {
    return state._isChinese() ? L::zh() : L::en();
}

// The same for a window that has no state to ask (the update framework's answer window): the
// interface root keeps the language in force as the default locale.
inline const L& defaultLocaleL() {
    return QLocale().language() == QLocale::Chinese ? L::zh() : L::en();
}

}  // namespace tarnwick
