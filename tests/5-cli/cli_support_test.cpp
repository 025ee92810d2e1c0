/*
 * Pins down the small conversions between command-line text and values: durations for display,
 * bounded whole numbers, and the report format taken from a path. Each test runs a table of inputs
 * through one function. Bad input has to end in a CliError with exit code 2 and one fixed message,
 * whatever was wrong with it.
 */
#include "cli_support.h"
#include "cli.h"
#include "report_format.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tarnwick {
namespace {

using namespace std::chrono;

TEST(ShortDuration, TenthsThenSecondsThenMinutes) {
    // Below 10 seconds the text has tenths, rounded half up from whole milliseconds: 449999 us is
    // cut to 449 ms and gives 0.4s, while 450 ms gives 0.5s. Printing the double 0.15 with one
    // decimal would give 0.1, not the 0.2s expected for 150 ms. From 10 seconds on the rest is cut
    // off, so 59999 ms is 59s. Minutes never turn into hours: 3760 s is 62 * 60 + 40.
    const std::vector<std::pair<microseconds, QString>> cases = {
        {microseconds{0}, "0.0s"},
        {milliseconds{412}, "0.4s"},
        // Sub-millisecond parts are cut before rounding.
        {microseconds{449999}, "0.4s"},
        {milliseconds{450}, "0.5s"},
        {milliseconds{150}, "0.2s"},
        {milliseconds{9949}, "9.9s"},
        {milliseconds{9950}, "10.0s"},
        {milliseconds{9999}, "10.0s"},
        {milliseconds{10000}, "10s"},
        {milliseconds{12480}, "12s"},
        {milliseconds{59999}, "59s"},
        {milliseconds{60000}, "1m 00s"},
        {milliseconds{65000}, "1m 05s"},
        {milliseconds{3760000}, "62m 40s"},
    };
    for (const auto& [duration, text] : cases) {
        EXPECT_EQ(shortDuration(duration), text) << duration.count() << " us";
    }
}

TEST(BoundedInt, AcceptsIntegerLiteralsWithinBounds) {
    // No text at all gives the default of 12. Outer white space, a plus sign and hexadecimal are
    // accepted, so "+0x20" is 32.
    const std::vector<std::pair<std::optional<QString>, int>> cases = {
        {std::nullopt, 12}, {"1", 1},     {"120", 120},  {" 7 ", 7}, {"+30", 30},
        {"0x10", 16},       {"0X1f", 31}, {"+0x20", 32}, {"007", 7}, {"\t45\n", 45},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(boundedInt(text, "timeout", 120), value) << text.value_or("(none)").toStdString();
    }
}

TEST(BoundedInt, RejectsEverythingElseWithTheBoundsInTheMessage) {
    // "0x79" is well formed but means 121, one above the bound. The last text does not fit in 64
    // bits and must be refused like the others, not wrapped round into the range.
    const QStringList bad = {"",    "0",   "-1",   "121", "-0x5",
                             "0x",  "1.5", "ten",  "1e2", "12s",
                             "1 2", "- 3", "0x79", "+",   "99999999999999999999999"};
    for (const QString& text : bad) {
        try {
            boundedInt(text, "timeout", 120);
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const CliError& error) {
            EXPECT_EQ(error.code, "usage");
            EXPECT_EQ(error.exitCode, 2);
            EXPECT_EQ(error.message, "--timeout must be a whole number from 1 to 120");
        }
    }
    // The upper bound itself is allowed, and both it and the option's name find their way into the
    // message.
    EXPECT_EQ(boundedInt(QStringLiteral("32"), "concurrency", 32), 32);
    try {
        boundedInt(QStringLiteral("33"), "concurrency", 32);
        ADD_FAILURE() << "accepted 33";
    } catch (const CliError& error) {
        EXPECT_EQ(error.message, "--concurrency must be a whole number from 1 to 32");
    }
}

TEST(ExportFormatFromPath, ExtensionOfTheLastComponentWithoutCase) {
    // The case of the extension does not matter, and .htm and .markdown work although the message
    // below does not list them. "..csv" passes because a dot stands before the extension; a bare
    // ".csv" is refused.
    const std::vector<std::pair<QString, ExportFormat>> good = {
        {"r.csv", ExportFormat::csv},         {"dir.d/r.JSON", ExportFormat::json},
        {"/tmp/r.html", ExportFormat::html},  {"R.HTM", ExportFormat::html},
        {"-x.csv", ExportFormat::csv},        {"..csv", ExportFormat::csv},
        {"a.b.json", ExportFormat::json},     {"r.xlsx", ExportFormat::xlsx},
        {"notes.MD", ExportFormat::markdown}, {"n.markdown", ExportFormat::markdown},
    };
    for (const auto& [path, format] : good) {
        EXPECT_EQ(exportFormat(path), format) << path.toStdString();
    }
    // Just the text after the last dot of the last path component counts, which rules out
    // "r.csv.bak" and "dir.csv/report". A trailing slash leaves no file name to look at.
    const QStringList bad = {"report",    ".csv",     "dir/.json", "r.txt",
                             "r.csv.bak", "out.csv/", "r.",        "dir.csv/report"};
    for (const QString& path : bad) {
        try {
            exportFormat(path);
            ADD_FAILURE() << "accepted " << path.toStdString();
        } catch (const CliError& error) {
            EXPECT_EQ(error.exitCode, 2);
            EXPECT_EQ(error.message, "--out needs a .csv, .json, .html, .xlsx or .md file");
        }
    }
}

}  // namespace
}  // namespace tarnwick
