#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::test {

// Permission bits bind every account but root. Programs that must meet them run as an ordinary
// account: the tests' own when it is not root, otherwise a user id that has no entry in the user
// database (and so no home there either).
inline bool testsRunAsRoot() {
    return ::geteuid() == 0;
}

inline constexpr int strangerId = 54321;

// For CliHarness::setShellScript: runs the program as that ordinary account.
inline QString asOrdinaryAccount() {
    if (!testsRunAsRoot()) {
        return QStringLiteral("exec \"$@\"");
    }
    return QStringLiteral("exec setpriv --reuid=%1 --regid=%1 --clear-groups \"$@\"")
        .arg(strangerId);
}

// Lets the ordinary account into a folder that a temporary folder of root's made private.
inline bool openToAll(const QString& path, mode_t mode = 0755) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

}  // namespace tarnwick::test
