#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/qt_print.h"

namespace tarnwick::test {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
    bool finished = false;
};

// Runs the built host as a subprocess in a clean environment: HOME is a fresh temporary folder
// (kept for the life of this object), no XDG variables, no profile, no debug.
class CliHarness {
public:
    CliHarness();

    // TARNWICK_SITES for the following runs; empty means the built-in catalogue.
    void setSitesFile(const QString& path) { _sitesFile = path; }
    // Writes a catalogue document into the home folder and uses it.
    QString writeSites(const QByteArray& json);
    void setEnv(const QString& name, const QString& value) { _env[name] = value; }
    void unsetEnv(const QString& name) {
        _env.remove(name);
        _unset << name;
    }
    QString home() const { return _home.path(); }
    // Runs the program through `/bin/sh -c script`, where "$@" is the whole command: for
    // redirections, pipes and limits (`exec "$@" >/dev/full`). Empty runs it directly.
    void setShellScript(const QString& script) { _shellScript = script; }

    // Runs `tarnwick --cli args...` (or, with launcher true, the launcher without "--cli").
    CliRun run(const QStringList& args, int timeoutMs = 60000, bool launcher = false,
               const QString& workingDir = {}) const;
    // The same, but this thread's event loop keeps running meanwhile, so that a test server
    // living in it can answer the program.
    CliRun runAsync(const QStringList& args, int timeoutMs = 60000,
                    const QString& workingDir = {}) const;

private:
    void _start(QProcess& process, const QStringList& args, bool launcher,
                const QString& workingDir) const;

    QTemporaryDir _home;
    QString _sitesFile;
    QString _shellScript;
    QMap<QString, QString> _env;
    QStringList _unset;
};

// The lines of a text, without the empty piece after a final line break.
QStringList linesOf(const QString& text);

}  // namespace tarnwick::test
