#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tarnwick::test {

// A fresh HOME for one test, so the settings store and the support folder start empty. The
// variables that would move them elsewhere are cleared.
class TempHome {
public:
    TempHome() {
        if (_dir.isValid()) {
            qputenv("HOME", _dir.path().toUtf8());
        }
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("TARNWICK_PROFILE");
    }

    bool isValid() const { return _dir.isValid(); }
    QString path() const { return _dir.path(); }
    QString filePath(const QString& name) const { return _dir.filePath(name); }

private:
    QTemporaryDir _dir;
};

}  // namespace tarnwick::test
