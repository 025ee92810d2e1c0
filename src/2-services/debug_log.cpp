#include "debug_log.h"

namespace tarnwick {

Q_LOGGING_CATEGORY(debugLog, "tarnwick")

}  // namespace tarnwick
