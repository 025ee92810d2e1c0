#pragma once

#include <QLoggingCategory>

namespace tarnwick {

// The program's debug log. Services write short prefixed lines ("Updates: ..."); under the
// command line they reach standard error only when TARNWICK_DEBUG is "1".
Q_DECLARE_LOGGING_CATEGORY(debugLog)

}  // namespace tarnwick
