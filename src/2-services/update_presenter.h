#pragma once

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

// Where the host's updater shows the answer of a check: the window's own dialog, or a test's
// record. The host knows only this; the dialog lives in the window library.
class UpdatePresenter {
public:
    virtual ~UpdatePresenter() = default;
    virtual void show(const UpdateCheckResult& result) = 0;
};

}  // namespace tarnwick
