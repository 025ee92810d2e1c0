#pragma once

#include "app_version.h"
#include "update_presenter.h"

#include <QByteArray>
#include <QString>

namespace tarnwick {

namespace UpdateFeed {

inline constexpr const char* currentVersion = appVersion;
inline constexpr int currentBuild = appBuild;

// Reads a feed document and compares it with the given build. Never throws.
UpdateCheckResult evaluate(const QByteArray& document, int runningBuild = currentBuild);

}  // namespace UpdateFeed

}  // namespace tarnwick
