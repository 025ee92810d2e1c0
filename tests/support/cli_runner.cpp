#include "support/cli_runner.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace tarnwick::test {

CliHarness::CliHarness() = default;

QString CliHarness::writeSites(const QByteArray& json) {
    const QString path = _home.filePath(QStringLiteral("sites-under-test.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(json);
    }
    _sitesFile = path;
    return path;
}

void CliHarness::_start(QProcess& process, const QStringList& args, bool launcher,
                        const QString& workingDir) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TARNWICK_PROFILE", "TARNWICK_DEBUG",
          "TARNWICK_SITES", "TARNWICK_LANG", "TARNWICK_ACCEPT"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("HOME"), _home.path());
    if (!_sitesFile.isEmpty()) {
        env.insert(QStringLiteral("TARNWICK_SITES"), _sitesFile);
    }
    for (auto it = _env.begin(); it != _env.end(); ++it) {
        env.insert(it.key(), it.value());
    }
    for (const QString& name : _unset) {
        env.remove(name);
    }

    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDir.isEmpty() ? _home.path() : workingDir);
    QStringList fullArgs = args;
    QString program;
    if (launcher) {
        program = QStringLiteral(TARNWICK_LAUNCHER_PATH);
    } else {
        program = QStringLiteral(TARNWICK_HOST_PATH);
        fullArgs.prepend(QStringLiteral("--cli"));
    }
    if (!_shellScript.isEmpty()) {
        fullArgs = QStringList{QStringLiteral("-c"), _shellScript, QStringLiteral("sh"), program} +
                   fullArgs;
        program = QStringLiteral("/bin/sh");
    }
    process.start(program, fullArgs);
    process.closeWriteChannel();
}

CliRun CliHarness::run(const QStringList& args, int timeoutMs, bool launcher,
                       const QString& workingDir) const {
    QProcess process;
    _start(process, args, launcher, workingDir);
    CliRun result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

CliRun CliHarness::runAsync(const QStringList& args, int timeoutMs,
                            const QString& workingDir) const {
    QProcess process;
    _start(process, args, false, workingDir);
    CliRun result;
    result.finished =
        QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList linesOf(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

}  // namespace tarnwick::test
