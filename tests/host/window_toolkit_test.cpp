#include "support/cli_runner.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::CliHarness;
using test::CliRun;

// Libraries of the window toolkit and of what it pulls in (X11, GL, fonts).
const QRegularExpression toolkit(
    QStringLiteral(R"(Qt6Gui|Qt6Widgets|Qt6OpenGL|Qt6XcbQpa|libX11|libxcb|libGL|libEGL|libOpenGL|)"
                   R"(libGLX|libfontconfig|libfreetype|libxkbcommon|libwayland|tarnwick-window)"));

QString libraryDir() {
    return QDir::cleanPath(QFileInfo(QStringLiteral(TARNWICK_HOST_PATH)).absolutePath() +
                           QStringLiteral("/../../lib"));
}

// The NEEDED entries of an ELF file, as readelf lists them.
QStringList needed(const QString& file) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral("-W"), file});
    if (!readelf.waitForFinished(30000) || readelf.exitCode() != 0) {
        ADD_FAILURE() << "readelf failed on " << file.toStdString();
        return {};
    }
    static const QRegularExpression entry(QStringLiteral(R"(\(NEEDED\).*\[([^\]]+)\])"));
    QStringList names;
    const QString output = QString::fromUtf8(readelf.readAllStandardOutput());
    for (auto it = entry.globalMatch(output); it.hasNext();) {
        names << it.next().captured(1);
    }
    return names;
}

// The host and every library of the project it needs, directly or through another.
TEST(WindowToolkit, HostAndCommandLineLibrariesNeedNoneOfIt) {
    QStringList pending{QStringLiteral(TARNWICK_HOST_PATH)};
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString file = pending.takeFirst();
        if (seen.contains(file)) {
            continue;
        }
        seen.insert(file);
        const QStringList names = needed(file);
        EXPECT_FALSE(names.isEmpty()) << file.toStdString();
        for (const QString& name : names) {
            EXPECT_FALSE(toolkit.match(name).hasMatch())
                << file.toStdString() << " needs " << name.toStdString();
            if (name.startsWith(QStringLiteral("libtarnwick-"))) {
                pending << libraryDir() + QLatin1Char('/') + name;
            }
        }
    }
    // The walk did reach the command line's library and the engine below it.
    EXPECT_TRUE(seen.contains(libraryDir() + QStringLiteral("/libtarnwick-cli.so")));
    EXPECT_TRUE(seen.contains(libraryDir() + QStringLiteral("/libtarnwick-engine.so")));
}

// The dynamic loader's own record of every object the process loaded, opened late ones included.
TEST(WindowToolkit, CommandLineProcessLoadsNoneOfIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CliHarness cli;
    cli.setEnv(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    cli.setEnv(QStringLiteral("LD_DEBUG_OUTPUT"), dir.filePath(QStringLiteral("ld")));
    // A display is there, so nothing but the mode keeps the toolkit out.
    cli.setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const CliRun run = cli.run({QStringLiteral("sites")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    QStringList loaded;
    static const QRegularExpression file(QStringLiteral(R"(\bfile=(\S+))"));
    const QStringList logs = QDir(dir.path()).entryList({QStringLiteral("ld.*")}, QDir::Files);
    ASSERT_FALSE(logs.isEmpty());
    for (const QString& name : logs) {
        QFile log(dir.filePath(name));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        for (auto it = file.globalMatch(text); it.hasNext();) {
            loaded << it.next().captured(1);
        }
    }
    EXPECT_TRUE(loaded.filter(QStringLiteral("libQt6Core")).size() > 0) << loaded.join(' ');
    EXPECT_TRUE(loaded.filter(QStringLiteral("libtarnwick-cli")).size() > 0) << loaded.join(' ');
    for (const QString& name : loaded) {
        EXPECT_FALSE(toolkit.match(name).hasMatch()) << "loaded " << name.toStdString();
    }
}

// Without a display the window mode says so in one line instead of the toolkit's abort.
TEST(WindowToolkit, WindowModeWithoutDisplayExplainsAndFails) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("HOME"), home.path());
    process.setProcessEnvironment(env);
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("sites")}}) {
        process.start(QStringLiteral(TARNWICK_HOST_PATH), args);
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.startsWith(QStringLiteral("tarnwick: the window needs a display")))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("tarnwick --cli"))) << err.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    }
}

}  // namespace
}  // namespace tarnwick
