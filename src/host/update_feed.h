#pragma once

#include <QByteArray>
#include <QString>

namespace tarnwick {

// The update feed, a small JSON document served at the feed address:
//   {"version": "1.2.0", "build": 3, "downloadURL": "https://example.org/Tarnwick-1.2.0.tar.gz"}
// `build` is the integer the program compares with its own build number; `version` is shown.
struct UpdateCheckResult {
    enum class Kind { updateAvailable, upToDate, failed };

    Kind kind = Kind::failed;
    QString version;      // the feed's newest version (updateAvailable, upToDate)
    int build = 0;        // its build number
    QString downloadURL;  // updateAvailable: where to get it (http or https only)
    QString error;        // failed: why, in a line
};

namespace UpdateFeed {

inline constexpr const char* currentVersion = "1.1.0";
inline constexpr int currentBuild = 2;

// Reads a feed document and compares it with the given build. Never throws.
UpdateCheckResult evaluate(const QByteArray& document, int runningBuild = currentBuild);

}  // namespace UpdateFeed

}  // namespace tarnwick
