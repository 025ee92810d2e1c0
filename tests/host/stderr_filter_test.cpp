/*
 * Checks at three levels how marked toolkit lines are kept off standard error. run() feeds
 * LineDropper directly with input cut at chosen places, the HostLog test passes the formatter's
 * output through the same dropper, and StderrFilterProcess installs the whole filter in a child
 * process and reads back the file it wrote. In the children redirectStderr() comes before
 * install(), so that the filter's output ends up in that file. A further test covers the choice of
 * command-line mode.
 */
#include "stderr_filter.h"
#include "cli_mode.h"
#include "host_log.h"

#include "support/qt_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tarnwick {
namespace {

using StderrFilter::dropped;
using StderrFilter::LineDropper;

// A std::string, so that the inputs below can be joined with +.
const std::string P(dropped);

// Feeds the chunks one after another and ends the input.
std::string run(const std::vector<std::string>& chunks) {
    LineDropper dropper;
    std::string out;
    for (const std::string& chunk : chunks) {
        out += dropper.feed(chunk);
    }
    // feed() returns what can be passed on at once; finish() adds bytes still held because the
    // input ended before they could be judged.
    return out + dropper.finish();
}

TEST(StderrFilter, PrefixIsTheFixedNineteenBytes) {
    // Spelled out here, so that changing the prefix fails this test. The space at the end belongs
    // to it and is the nineteenth byte.
    EXPECT_EQ(dropped, "[tarnwick:toolkit] ");
    EXPECT_EQ(dropped.size(), 19u);
}

TEST(StderrFilter, DropsWholePrefixedLinesOnly) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // A dropped line takes its own line feed along and no other: in "empty lines" two stand before
    // the prefix and two after it, and three remain. A prefix counts only from the first byte of a
    // line, so "[tarn[tarnwick:toolkit] z" stays whole; the match does not start again after it
    // fails. An incomplete prefix at the end of input is given back, while a complete one is
    // dropped even without a line feed.
    const std::vector<Case> cases = {
        {"plain lines", "one\ntwo\n", "one\ntwo\n"},
        {"a prefixed line with its line feed", "a\n" + P + "qt.core: x\nb\n", "a\nb\n"},
        {"first and consecutive lines", P + "1\n" + P + "2\n" + "keep\n" + P + "3\n", "keep\n"},
        {"prefix later in a line", "x " + P + "y\n", "x " + P + "y\n"},
        {"a shorter part of the prefix", "[tarnwick:tool\n[tarnwick:toolkit]x\n",
         "[tarnwick:tool\n[tarnwick:toolkit]x\n"},
        {"the prefix differing in its last byte", "[tarnwick:toolkit]\n", "[tarnwick:toolkit]\n"},
        {"empty lines", "\n\n" + P + "\n\n", "\n\n\n"},
        {"no final line feed", "a\npartial", "a\npartial"},
        {"a partial prefix at the end", "a\n[tarnwick:to", "a\n[tarnwick:to"},
        {"a dropped line without final line feed", "a\n" + P + "never ends", "a\n"},
        {"the prefix alone at the end", "a\n" + P, "a\n"},
        {"a prefix after a partial one", "[tarn[tarnwick:toolkit] z\n",
         "[tarn[tarnwick:toolkit] z\n"},
        {"bytes that are not text", std::string("\0\xff\n", 3) + P + "\xfe\n",
         std::string("\0\xff\n", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run({c.input}), c.expected) << c.name;
        // However the stream is cut into reads, the result is the same.
        for (std::size_t cut = 1; cut < c.input.size(); ++cut) {
            EXPECT_EQ(run({c.input.substr(0, cut), c.input.substr(cut)}), c.expected)
                << c.name << ", cut at " << cut;
        }
        // One byte per chunk means a prefix has to be recognised across nineteen separate calls,
        // with the state kept between them.
        std::vector<std::string> bytes;
        for (char b : c.input) {
            bytes.emplace_back(1, b);
        }
        EXPECT_EQ(run(bytes), c.expected) << c.name << ", byte by byte";
    }
}

TEST(StderrFilter, HoldsBackOnlyWhatMayStillBeAPrefix) {
    LineDropper dropper;
    // The finished line leaves at once; only the nine bytes that match the prefix so far are kept.
    EXPECT_EQ(dropper.feed("progress 1/3\n[tarnwick"), "progress 1/3\n");
    // The held bytes leave with the first byte that rules the prefix out.
    EXPECT_EQ(dropper.feed(":tool"), "");
    // The "b" stands where the prefix has "k", its fifteenth byte, so the fourteen held bytes come
    // out ahead of it.
    EXPECT_EQ(dropper.feed("box\n"), "[tarnwick:toolbox\n");
    // Mid-line, nothing is held.
    EXPECT_EQ(dropper.feed("ab"), "ab");
    // The line began with "ab", so a complete prefix is ordinary text here.
    EXPECT_EQ(dropper.feed("[tarnwick:toolkit] c\n"), "[tarnwick:toolkit] c\n");
    EXPECT_EQ(dropper.finish(), "");
}

TEST(HostLog, EveryLineOfAToolkitMessageCarriesThePrefix) {
    EXPECT_EQ(HostLog::formatCliLines("qt.core: one", false).toStdString(), P + "qt.core: one\n");
    // The filter judges each line by itself, so a second line without the prefix would get
    // through.
    EXPECT_EQ(HostLog::formatCliLines("first\nsecond", false).toStdString(),
              P + "first\n" + P + "second\n");
    EXPECT_EQ(HostLog::formatCliLines("first\nsecond", true).toStdString(), "first\nsecond\n");
    // What the handler writes is exactly what the filter removes.
    EXPECT_EQ(run({HostLog::formatCliLines("a\n\nb", false).toStdString()}), "");
}

TEST(CliMode, OnlyAsTheFirstArgument) {
    struct Case {
        std::vector<const char*> argv;
        bool active;
    };
    // Only an argv[1] that equals "--cli" exactly turns the mode on; arguments after it do not
    // matter.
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
    EXPECT_FALSE(CliMode::decide(0, nullptr));
}

// The real filter, in a fresh process each: the child points its standard error at a file,
// installs the filter, writes, and exits through exit(), whose handler must drain the pipe.
// The parent then reads the file. The file's path reaches the re-executed child through the
// environment.
class StderrFilterProcess : public ::testing::Test {
protected:
    // In this style the child starts the test binary anew and runs the test up to its EXPECT_EXIT,
    // so SetUp() and the code before that statement run in both processes.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    void SetUp() override {
        // The parent finds the variable empty, builds a path from its process id and exports it.
        // The child has another id, so it must take the inherited path or the two would use
        // different files. The variable stays set, so later tests in the same process reuse the
        // path.
        QByteArray path = qgetenv("TARNWICK_FILTER_TEST_OUT");
        if (path.isEmpty()) {
            path = QDir::temp()
                       .filePath(QStringLiteral("tarnwick-filter-%1.txt")
                                     .arg(QCoreApplication::applicationPid()))
                       .toUtf8();
            qputenv("TARNWICK_FILTER_TEST_OUT", path);
            QFile::remove(QString::fromUtf8(path));
        }
        outPath = path.toStdString();
    }
    void TearDown() override { QFile::remove(QString::fromStdString(outPath)); }

    // In the child: descriptor 2 becomes the output file.
    void redirectStderr() const {
        // Truncating gives each child an empty file even though the path is reused.
        const int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Each kind of setup failure has its own exit code from 96 to 99, so a failed EXPECT_EXIT
        // tells which step went wrong. _Exit() skips the exit handlers, so no teardown runs on the
        // way out.
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) {
            std::_Exit(99);
        }
        ::close(fd);
    }
    static void say(const std::string& bytes) {
        // Writes straight to the descriptor, with no buffer that could merge or delay the pieces;
        // a short write counts as a failure.
        if (::write(STDERR_FILENO, bytes.data(), bytes.size()) !=
            static_cast<ssize_t>(bytes.size())) {
            std::_Exit(98);
        }
    }
    std::string written() const {
        QFile file(QString::fromStdString(outPath));
        if (!file.open(QIODevice::ReadOnly)) {
            // Cannot equal any expected text, so a missing file shows up as such in the failed
            // comparison.
            return "(no file)";
        }
        return file.readAll().toStdString();
    }

    std::string outPath;
};

TEST_F(StderrFilterProcess, FiltersUntilExitAndDrainsEverything) {
    // More than a pipe holds, so the reader must run while the writer writes.
    std::string expected;
    // Built apart from the child's loop because nothing the child stores in memory reaches the
    // parent.
    for (int i = 0; i < 3000; ++i) {
        expected += "line " + std::to_string(i) + " of the program's own output\n";
    }
    // Dropped and kept lines alternate, then a prefixed line and a near-prefix are each split
    // between two writes. The last line has no line feed, so it arrives only if the exit handler
    // drains the pipe. The empty pattern accepts any captured output, as the real output goes to
    // the file.
    EXPECT_EXIT(
        {
            redirectStderr();
            StderrFilter::install();
            if (!StderrFilter::active()) {
                std::_Exit(97);
            }
            for (int i = 0; i < 3000; ++i) {
                say(P + "qt.noise: " + std::to_string(i) + "\n");
                say("line " + std::to_string(i) + " of the program's own output\n");
            }
            say(P + "split");
            say(" across writes\n[tarnwick:tool");
            say("box stays\nno final line feed");
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
    expected += "[tarnwick:toolbox stays\nno final line feed";
    const std::string got = written();
    // Stops at the end of the shorter text, so for output that was cut off the reported position
    // is its length.
    const auto diverge = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    EXPECT_TRUE(got == expected) << "first difference at byte " << (diverge.first - got.begin())
                                 << " of " << got.size() << ", expected " << expected.size()
                                 << " bytes; the output ends with: "
                                 << got.substr(got.size() > 80 ? got.size() - 80 : 0);
}

TEST_F(StderrFilterProcess, TeardownRestoresStandardErrorAndRunsOnce) {
    // The first teardown comes in the middle of a line. Everything written before it must reach
    // the file first, since later writes go there directly and would otherwise overtake it.
    EXPECT_EXIT(
        {
            redirectStderr();
            StderrFilter::install();
            say("before\n" + P + "dropped\n" + "held " + P.substr(0, 4));
            StderrFilter::finish();
            if (StderrFilter::active()) {
                std::_Exit(97);
            }
            // Unfiltered from here on; a second teardown changes nothing.
            say("\n" + P + "after\n");
            StderrFilter::finish();
            say("end\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    // The line feed written after the teardown ends "held [tar", and the prefix now stays because
    // no filter reads it.
    EXPECT_EQ(written(), "before\nheld [tar\n" + P + "after\nend\n");
}

TEST_F(StderrFilterProcess, WithoutAPipeStandardErrorStaysAsItIs) {
    // dup() returns the lowest free number, so every descriptor below it is in use. Making that
    // number the limit leaves none to hand out: if it is 5, only 0 to 4 are allowed and all are
    // taken. The redirection has to come first, as it opens a file itself. Only the soft limit is
    // lowered, so it can be raised again afterwards.
    EXPECT_EXIT(
        {
            redirectStderr();
            // No descriptor left for a pipe.
            const int lowest = ::dup(STDIN_FILENO);
            ::close(lowest);
            rlimit before;
            ::getrlimit(RLIMIT_NOFILE, &before);
            rlimit limit = before;
            limit.rlim_cur = static_cast<rlim_t>(lowest);
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                std::_Exit(96);
            }
            StderrFilter::install();
            // The rest of the process (sanitizers, the test framework) needs descriptors.
            ::setrlimit(RLIMIT_NOFILE, &before);
            if (StderrFilter::active()) {
                std::_Exit(97);
            }
            say(P + "shown\nplain\n");
            std::exit(5);
        },
        ::testing::ExitedWithCode(5), "");
    // The prefix in the file shows that the failed install left descriptor 2 pointing there.
    EXPECT_EQ(written(), P + "shown\nplain\n");
}

}  // namespace
}  // namespace tarnwick
