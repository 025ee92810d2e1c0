/*
 * Checks two decisions of the host without starting a process: what text the command-line log
 * handler produces for a message, and whether the arguments select command-line mode. Both tests
 * walk a table of cases and call a function that returns its answer, so nothing is written to the
 * terminal.
 */
#include "host_log.h"
#include "cli_mode.h"
#include "debug_log.h"

#include "support/qt_print.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick {
namespace {

// Defines toolkitLog(), whose category name differs from the program's own, so its lines must come
// out with that name in front.
Q_LOGGING_CATEGORY(toolkitLog, "qt.core.test")

// What the command-line handler writes for each kind of message, with and without the debug
// switch. Qt's default format names the category; the program's debug log is written bare.
TEST(HostLog, DropsEverythingUnlessDebugThenQtsLinesNameTheirCategory) {
    struct Case {
        const char* name;
        QtMsgType type;
        // May be null, as in the last case; such a message is written bare, like one in the
        // "default" category.
        const char* category;
        QString message;
        QByteArray debugText;
    };
    const std::vector<Case> cases = {
        {"debug log", QtDebugMsg, debugLog().categoryName(), "Cli: 4 sites", "Cli: 4 sites\n"},
        {"debug log warning", QtWarningMsg, debugLog().categoryName(), "Updates: no feed",
         "Updates: no feed\n"},
        {"Qt debug line", QtDebugMsg, toolkitLog().categoryName(), "loaded",
         "qt.core.test: loaded\n"},
        {"Qt warning", QtWarningMsg, toolkitLog().categoryName(), "two\nlines",
         "qt.core.test: two\nlines\n"},
        {"plain qDebug", QtDebugMsg, "default", "plain", "plain\n"},
        {"no category", QtInfoMsg, nullptr, "bare", "bare\n"},
    };
    for (const Case& c : cases) {
        const QMessageLogContext context("file.cpp", 1, "function", c.category);
        // With the debug switch off even warnings give no text, so the message type makes no
        // difference here.
        EXPECT_EQ(HostLog::cliLogText(c.type, context, c.message, false), QByteArray()) << c.name;
        EXPECT_EQ(HostLog::cliLogText(c.type, context, c.message, true), c.debugText) << c.name;
    }
}

TEST(CliMode, OnlyAsTheFirstArgument) {
    struct Case {
        std::vector<const char*> argv;
        bool active;
    };
    // The match is exact and looks at argv[1] alone: another case, a trailing "=", a single dash
    // or a later position all leave the mode off.
    const std::vector<Case> cases = {
        {{"tarnwick"}, false},
        {{"tarnwick", "--cli"}, true},
        {{"tarnwick", "--cli", "scan", "alice"}, true},
        {{"tarnwick", "scan", "--cli"}, false},
        {{"tarnwick", "--CLI"}, false},
        {{"tarnwick", "--cli="}, false},
        {{"tarnwick", "-cli"}, false},
        {{"tarnwick", ""}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CliMode::decide(static_cast<int>(c.argv.size()), c.argv.data()), c.active)
            << (c.argv.size() > 1 ? c.argv[1] : "(none)");
    }
    // With a count of zero the answer must come without reading argv, which is null here.
    EXPECT_FALSE(CliMode::decide(0, nullptr));
}

}  // namespace
}  // namespace tarnwick
