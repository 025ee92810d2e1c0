// The batch's policy once for both faces: handle order, results held back until their turn,
// stop (nothing asked for after it), site health and manual rows.
#include "batch_scan.h"
#include "engine_fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>

namespace tarnwick::test {
namespace {

// A stream the case drives by hand; it writes to the log when it is opened and cancelled.
class ScriptedStream : public ScanStream {
public:
    // Inside the initializer list the outer name is the member and the inner one the parameter.
    // The log is held by reference, so the test's list must outlive the stream.
    ScriptedStream(QString handle, QStringList& log) : handle(std::move(handle)), log(log) {}

    // Only stores the callbacks, so nothing arrives until a step of the case asks for it. It has
    // to run before deliver, which calls the stored callback.
    void listen(ResultCallback result, DoneCallback done) override {
        onResult = std::move(result);
        onDone = std::move(done);
    }
    // Drops results once the stream is cancelled, so a late step such as "c0+" after "stop" leaves
    // no line in the log.
    void deliver(ScanResult result) {
        if (!cancelled) {
            onResult(std::move(result));
        }
    }
    // Logs the first call only; a repeated cancel would otherwise add a line and break the exact
    // comparison of the log.
    void cancel() override {
        if (!cancelled) {
            cancelled = true;
            log << "cancel " + handle;
        }
    }

    QString handle;
    QStringList& log;
    ResultCallback onResult;
    DoneCallback onDone;
    bool cancelled = false;
};

// The order matters: the digit in a step is an index into these sites, 0 for alpha and 1 for
// bravo. The excluded entry is what appears as the manual row "+fb".
SiteCatalog twoSites() {
    return SiteCatalog::decode(QByteArray(R"({
  "categories": [{"id": "developer", "name": "Developer", "nameZh": "开发者"}],
  "sites": [
    {"id": "alpha", "name": "Alpha", "category": "developer", "url": "http://127.0.0.1:9/a/{}",
     "errorType": "status_code"},
    {"id": "bravo", "name": "Bravo", "category": "developer", "url": "http://127.0.0.1:9/b/{}",
     "errorType": "status_code"}
  ],
  "excluded": [{"id": "fb", "name": "Facebook", "url": "https://www.facebook.com/{}"}]
})"));
}

struct Case {
    const char* name;
    QStringList handles;
    // Steps, in order: "b0+" (b's stream answers site 0 found), "b1-" (site 1 not found),
    // "b." (b's stream ends), "stop", "loop" (the event loop runs until it is idle).
    QStringList steps;
    // Stop from inside this handle's start.
    QString stopOnStart;
    // Bravo's self-check caught a false positive: a found answer there is unclear.
    bool bravoDistrusted = false;
    bool manualRows = true;
    QStringList expected;
};

// clang-format off
const Case kCases[] = {
    {"one handle, answers in any order",
     {"a"}, {"a1-", "a0+", "a.", "loop"}, {}, false, true,
     {"start a", "open a", "a bravo:notFound", "a alpha:found", "done a +fb", "end"}},
    {"later handles run ahead, their answers held until their turn",
     {"a", "b", "c"}, {"b1+", "c.", "a0-", "b0-", "a.", "loop", "b.", "loop"}, {}, false, false,
     {"start a", "open a", "open b", "open c", "a alpha:notFound", "done a",
      "start b bravo:found alpha:notFound", "done b", "start c", "done c", "end"}},
    {"a stop cuts the current handle short and asks for nothing more",
     {"a", "b", "c", "d"}, {"a.", "loop", "b0+", "stop", "b1+", "c0+", "loop"}, {}, false, true,
     {"start a", "open a", "open b", "open c", "done a +fb", "start b", "open d",
      "b alpha:found", "cancel c", "cancel d", "cancel b", "stopped b +fb", "end"}},
    {"a stop as a handle starts: no stream for it",
     {"a", "b"}, {"loop"}, "a", false, true,
     {"start a", "stopped a +fb", "end"}},
    {"a stop after the stream ended keeps the handle done",
     {"a", "b"}, {"a0+", "a.", "stop", "loop"}, {}, false, false,
     {"start a", "open a", "open b", "a alpha:found", "cancel b", "done a", "end"}},
    {"site health applies to live and held answers alike",
     {"a", "b"}, {"b1+", "a1+", "a0+", "a.", "loop", "b.", "loop"}, {}, true, false,
     {"start a", "open a", "open b", "a bravo:unclear", "a alpha:found", "done a",
      "start b bravo:unclear", "done b", "end"}},
};
// clang-format on

class BatchScanTable : public ::testing::TestWithParam<Case> {};

QString verdictOf(Verdict verdict) {
    return verdictName(verdict);
}

TEST_P(BatchScanTable, DeliversInHandleOrder) {
    const Case& c = GetParam();
    const SiteCatalog catalog = twoSites();
    SiteHealthBook book;
    // The entry carries the fingerprint of bravo's present rule and the present time, so it
    // describes the very rule that is being scanned.
    if (c.bravoDistrusted) {
        SiteHealthEntry entry;
        entry.siteId = QStringLiteral("bravo");
        entry.health = SiteHealth::falsePositive;
        entry.checkedAt = nowMicros();
        entry.fingerprint = ruleFingerprint(*catalog.sites[1]);
        book[entry.siteId] = entry;
    }
    QStringList log;
    // Shares ownership of the streams, so a step can still address one that the scan has
    // cancelled.
    std::map<QString, std::shared_ptr<ScriptedStream>> streams;
    // Declared ahead of the callbacks because the started event captures it by reference. It is
    // assigned before start() runs, so a stop from inside that event finds a scan.
    std::shared_ptr<BatchScan> scan;

    BatchScanOptions options;
    options.open = [&](const QString& handle) {
        log << "open " + handle;
        auto stream = std::make_shared<ScriptedStream>(handle, log);
        streams[handle] = stream;
        return stream;
    };
    // Two handles may run ahead of the current one. With a, b, c and d, the first three open at
    // once and d opens only after a is done and b has started.
    options.ahead = 2;
    options.manualRowsFrom = c.manualRows ? &catalog : nullptr;
    // The return type is spelled out because a lambda would otherwise return a copy of the book
    // instead of a reference to it.
    options.health = [&]() -> const SiteHealthBook& { return book; };
    BatchScanEvents events;
    // Answers held back are joined to the start line in the order they arrived: "b1+" then "b0-"
    // gives "start b bravo:found alpha:notFound". Later answers get lines of their own through the
    // result event.
    events.started = [&](const QString& handle, std::vector<ScanResult> early) {
        QString line = "start " + handle;
        for (const ScanResult& r : early) {
            line += " " + r.site->id() + ":" + verdictOf(r.verdict);
        }
        log << line;
        if (handle == c.stopOnStart) {
            scan->stop();
        }
    };
    events.result = [&](ScanResult r) {
        log << r.handle + " " + r.site->id() + ":" + verdictOf(r.verdict);
    };
    events.finished = [&](HandleScanned scanned) {
        QString line = (scanned.stopped ? "stopped " : "done ") + scanned.handle;
        for (const ScanResult& row : scanned.manualRows) {
            EXPECT_EQ(row.verdict, Verdict::manual);
            line += " +" + row.site->id();
        }
        log << line;
    };
    events.ended = [&] { log << "end"; };
    scan = BatchScan::create(options, events);
    for (const QString& handle : c.handles) {
        scan->add(handle);
    }
    scan->start();

    // Handling one event may post another, so several rounds are run. The number is fixed, which
    // keeps the wait bounded.
    const auto idle = [] {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
        }
    };
    for (const QString& step : c.steps) {
        if (step == "loop") {
            idle();
        } else if (step == "stop") {
            scan->stop();
        } else {
            // The first letter names the handle. at() throws if that handle was never opened, so a
            // wrongly written case fails instead of passing unnoticed.
            const auto stream = streams.at(step.left(1));
            if (step.endsWith('.')) {
                stream->onDone();
            } else {
                const SitePtr site = catalog.sites.at(step.mid(1, 1).toUInt());
                ScanResult r;
                r.handle = stream->handle;
                r.site = site;
                r.verdict = step.endsWith('+') ? Verdict::found : Verdict::notFound;
                r.rule = DetectionRule::claimedStatus;
                stream->deliver(r);
            }
        }
    }
    // Lets anything still queued reach the log, so an event too many fails the comparison too.
    idle();
    EXPECT_EQ(log, c.expected);
}

// Tests are numbered because test names allow no spaces, which the case names contain.
INSTANTIATE_TEST_SUITE_P(Cases, BatchScanTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace tarnwick::test
