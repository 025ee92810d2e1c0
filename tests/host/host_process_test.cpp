#include "support/cli_runner.h"
#include "support/qt_print.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::CliHarness;
using test::CliRun;

// With the toolkit logging from the start, the command's output and exit code stay exactly as
// they are without it, and no toolkit line reaches the terminal unless the debug log is on.
TEST(HostProcess, ToolkitLinesNeverReachStandardError) {
    CliHarness plain;
    CliHarness noisy;
    noisy.setEnv("QT_LOGGING_RULES", "*.debug=true");
    CliHarness debug;
    debug.setEnv("QT_LOGGING_RULES", "*.debug=true");
    debug.setEnv("TARNWICK_DEBUG", "1");
    for (const QStringList& args :
         {QStringList{"sites"}, QStringList{"sites", "--json"}, QStringList{"sites", "--bogus"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun quiet = plain.run(args);
        ASSERT_TRUE(quiet.finished);

        const CliRun logged = noisy.run(args);
        ASSERT_TRUE(logged.finished);
        EXPECT_EQ(logged.exitCode, quiet.exitCode);
        EXPECT_EQ(logged.out, quiet.out);
        EXPECT_EQ(logged.err, quiet.err);

        // In debug mode the same lines are shown, plainly.
        const CliRun shown = debug.run(args);
        ASSERT_TRUE(shown.finished);
        EXPECT_EQ(shown.exitCode, quiet.exitCode);
        EXPECT_EQ(shown.out, quiet.out);
        EXPECT_TRUE(shown.err.contains("tarnwick.host: command-line mode\n"))
            << shown.err.toStdString();
    }
    const CliRun ok = plain.run({"sites", "--json"});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_TRUE(ok.out.startsWith(R"({"type":"sites")")) << ok.out.left(200).toStdString();
    EXPECT_EQ(ok.err, "");
    const CliRun bad = plain.run({"sites", "--bogus"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_TRUE(bad.err.startsWith("tarnwick: unknown option '--bogus'")) << bad.err.toStdString();
}

// Runs a program with arguments and returns its exit code, output and errors.
CliRun runProgram(const QString& program, const QStringList& args, const QString& home) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.remove("TARNWICK_DEBUG");
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.closeWriteChannel();
    CliRun run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(HostProcess, LauncherPassesArgumentsAndExitCodeThrough) {
    CliHarness cli;
    const CliRun version = cli.run({"--version"}, 60000, true);
    ASSERT_TRUE(version.finished);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, cli.run({"--version"}).out);
    EXPECT_TRUE(version.out.startsWith("tarnwick 1.1.0")) << version.out.toStdString();

    // Spaces, tabs, glob characters and quotes arrive as one argument, unchanged.
    const QString odd = "a  b\t*'\"$HOME";
    const CliRun usage = cli.run({"help", odd}, 60000, true);
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.err, cli.run({"help", odd}).err);
    // The message shows the tab escaped, as it shows every control character.
    const QString shown = "a  b\\x09*'\"$HOME";
    EXPECT_TRUE(usage.err.contains("'" + shown + "'")) << usage.err.toStdString();

    // Through a symbolic link placed elsewhere, the launcher still finds its program.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString link = elsewhere.filePath("tarnwick");
    ASSERT_TRUE(QFile::link(TARNWICK_LAUNCHER_PATH, link));
    const CliRun linked = runProgram(link, {"help", odd}, cli.home());
    EXPECT_EQ(linked.exitCode, 2);
    EXPECT_EQ(linked.err, usage.err);
    const CliRun linkedVersion = runProgram(link, {"--version"}, cli.home());
    EXPECT_EQ(linkedVersion.exitCode, 0);
    EXPECT_EQ(linkedVersion.out, version.out);
}

}  // namespace
}  // namespace tarnwick
