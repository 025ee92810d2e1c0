/*
 * Drives the batch queue of an AppState through adding, scanning, stopping and removing entries,
 * with a fake scanner in place of the network. A run asks the scanner for a stream per entry; the
 * test delivers verdicts into it by site index and closes it, or sets autoplay and lets the
 * scanner answer by itself. The queue finishes an entry, writes its history record and moves on
 * from the Qt event loop, so a test has to wait with waitForStream or waitIdle before it checks
 * what follows a close. Many tests reset the shared notifications counter and compare it exactly,
 * so a change in how often listeners are told shows up here as a failure.
 */
#include "state_fixture.h"

#include "history.h"

#include <stdexcept>

namespace tarnwick {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// EntryStatus and not in the test namespace below. With it a failed status comparison prints names
// instead of raw bytes.
inline void PrintTo(EntryStatus status, std::ostream* os) {
    *os << entryStatusName(status).toStdString();
}

namespace test {
namespace {

using S = EntryStatus;

// Delivers one result per site of the stream (verdict `found` for the first, `notFound` for
// the rest) and closes it.
void finish(FakeStream& stream) {
    // The index is the position in the stream's own site list, so with the five catalog sites an
    // entry finished this way gets five results, exactly one of them found.
    for (std::size_t i = 0; i < stream.sites.size(); ++i) {
        stream.deliver(i, i == 0 ? Verdict::found : Verdict::notFound);
    }
    stream.close();
}

// Waits until the queue has asked for the stream of the n-th entry (1-based).
bool waitForStream(const FakeScanner& scanner, std::size_t n) {
    // qWaitFor keeps processing events while it waits, which is what lets the queue reach its next
    // entry. It gives false after five seconds, so callers assert on it before they index
    // streams[n - 1]; otherwise a queue that got stuck would turn into an out-of-range access.
    return QTest::qWaitFor([&] { return scanner.streams.size() >= n; }, 5000);
}

// The outcome sorts the input into three lists: accepted, invalid and repeated. Adding makes a
// selection where there was none, but never moves an existing one.
TEST_F(StateTest, AddingHandlesAppendsSelectsTheFirstAndNeverScans) {
    auto state = makeState();
    const AddOutcome first = state->queue().addHandles(QStringLiteral("a, b"));
    EXPECT_EQ(first, (AddOutcome{{"a", "b"}, {}, {}}));
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("a"));
    EXPECT_EQ(notifications, 1);

    // Repeats are found without regard to case and also within one input: "A" repeats the "a"
    // already queued, the first "c" is accepted, the second repeats it, and both repeats are
    // reported as they were typed. "bad!" is refused without spoiling its neighbours.
    const AddOutcome second = state->queue().addHandles(QStringLiteral("A;c;bad!;c"));
    EXPECT_EQ(second.added, QStringList{"c"});
    EXPECT_EQ(second.invalid, QStringList{"bad!"});
    EXPECT_EQ(second.repeated, (QStringList{"A", "c"}));
    EXPECT_EQ(handlesOf(*state), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("a"));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::queued, S::queued, S::queued}));

    // Nothing accepted still notifies, and leaves an empty selection empty.
    state->selection().selectHandle(std::nullopt);
    notifications = 0;
    EXPECT_TRUE(state->queue().addHandles(QStringLiteral("a")).added.isEmpty());
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(state->selection().selectedHandle(), std::nullopt);
    EXPECT_FALSE(state->queue().scanning());
    EXPECT_TRUE(scanner.streams.empty());
}

// The callback has to run even when there is nothing to scan, or a caller waiting for the end of
// the run would wait for ever.
TEST_F(StateTest, ScanQueueWithNothingQueuedChangesNothingAndTellsNobody) {
    auto state = makeState();
    int runs = 0;
    state->queue().scanQueue([&](std::exception_ptr failure) {
        EXPECT_FALSE(failure);
        ++runs;
    });
    // No events were processed since the call, so the callback must have run inside scanQueue
    // itself.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(notifications, 0);

    scanner.autoplay = [](const QString&, const Site&) { return Verdict::notFound; };
    state->queue().addHandles(QStringLiteral("a"));
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state));
    ASSERT_EQ(statusesOf(*state), std::vector<S>{S::done});

    // Only finished entries: again nothing.
    notifications = 0;
    state->queue().scanQueue([&](std::exception_ptr) { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(notifications, 0);
    // The one stream is that of the real run above; a done entry is not scanned again.
    EXPECT_EQ(scanner.streams.size(), 1u);
}

// Follows a single entry from start to history record and pins the number of notifications at each
// stage. The counts are running totals from the reset below, so an extra or a missing one shifts
// all later checks.
TEST_F(StateTest, OneEntryNotifiesAtEachStepOfItsRun) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a"));
    notifications = 0;

    // The first entry starts inside this call: its stream has been asked for and is being listened
    // to before any event is processed, which is why the checks below need no wait.
    state->queue().scanQueue();
    EXPECT_TRUE(state->queue().scanning());
    // Run started, entry started.
    EXPECT_EQ(notifications, 2);
    ASSERT_EQ(scanner.streams.size(), 1u);
    FakeStream& stream = *scanner.last();
    EXPECT_TRUE(stream.listened);
    EXPECT_EQ(stream.handle, QStringLiteral("a"));
    EXPECT_EQ(stream.sites, catalog.sites);
    ASSERT_NE(state->queue().runningEntry(), nullptr);
    EXPECT_TRUE(state->queue().runningEntry()->startedAt.has_value());
    EXPECT_EQ(state->queue().scannedSites(), 0);

    stream.deliver(0, Verdict::found);
    stream.deliver(1, Verdict::notFound);
    EXPECT_EQ(notifications, 4);
    EXPECT_EQ(state->queue().scannedSites(), 2);
    // Progress is the share of the catalog's five sites that have answered; the manual platforms
    // are not in the divisor.
    EXPECT_DOUBLE_EQ(state->queue().scanProgress(), 2.0 / 5.0);

    // The stream closes after three of its five sites. The entry still ends as done, with just the
    // rows that came, since it is the close that ends it and not a full count.
    stream.deliver(2, Verdict::blocked);
    stream.close();
    ASSERT_TRUE(waitIdle(*state));
    // Three results, the history write (through the settings), the finished entry, the run end.
    EXPECT_EQ(notifications, 4 + 1 + 1 + 1 + 1);

    const BatchEntry& entry = state->queue().batch().front();
    EXPECT_EQ(entry.status, S::done);
    ASSERT_TRUE(entry.finishedAt.has_value());
    EXPECT_GE(*entry.finishedAt, *entry.startedAt);
    // Results in arrival order, then one manual row per distinct manual platform.
    ASSERT_EQ(entry.results.size(), 3u + 2u);
    EXPECT_EQ(entry.results[0].site->id(), QStringLiteral("alpha"));
    EXPECT_EQ(entry.results[3].site->id(), QStringLiteral("fb"));
    EXPECT_EQ(entry.results[4].site->id(), QStringLiteral("vk"));
    EXPECT_EQ(entry.results[3].verdict, Verdict::manual);
    EXPECT_EQ(entry.results[3].rule, DetectionRule::manualCheck);
    // The manual rows are made together when the entry ends and share one time. No request stands
    // behind them, hence the zero duration and the missing code and detail.
    EXPECT_EQ(entry.results[3].checkedAt, entry.results[4].checkedAt);
    EXPECT_EQ(entry.results[3].elapsed.count(), 0);
    EXPECT_FALSE(entry.results[3].code.has_value());
    EXPECT_FALSE(entry.results[3].detail.has_value());
    EXPECT_EQ(entry.found(), 1);

    EXPECT_EQ(state->queue().runningEntry(), nullptr);
    EXPECT_EQ(state->queue().scannedSites(), 5);
    // Progress belongs to the running entry, so it falls back to zero once there is none.
    EXPECT_EQ(state->queue().scanProgress(), 0.0);
    ASSERT_EQ(state->history().entries().size(), 1u);
    EXPECT_EQ(state->history().entries()[0].handle, QStringLiteral("a"));
    EXPECT_EQ(state->history().entries()[0].found, 1);
    EXPECT_EQ(state->history().entries()[0].status, HistoryStatus::done);
    // The stored copy keeps whole milliseconds.
    const std::vector<HistoryEntry> stored = settings->handleHistory();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].handle, QStringLiteral("a"));
    // finishedAt may be finer than the stored time, so it is rounded down before comparing; a
    // plain comparison would fail on the lost fraction.
    EXPECT_EQ(stored[0].checkedAt,
              std::chrono::floor<std::chrono::milliseconds>(*entry.finishedAt));
}

// A stop acts on the running entry alone: finished ones keep their status, the stopped one keeps
// what it had, and those not yet started stay queued for a later run.
TEST_F(StateTest, StoppingTheThirdOfFiveKeepsItsRowsAndLeavesTheRestQueued) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("one, two, three, four, five"));
    int runs = 0;
    state->queue().scanQueue([&](std::exception_ptr failure) {
        EXPECT_FALSE(failure);
        ++runs;
    });
    for (std::size_t n = 1; n <= 2; ++n) {
        ASSERT_TRUE(waitForStream(scanner, n));
        finish(*scanner.streams[n - 1]);
    }
    ASSERT_TRUE(waitForStream(scanner, 3));
    FakeStream& third = *scanner.streams[2];
    third.deliver(0, Verdict::found);
    third.deliver(3, Verdict::notFound);

    // Status, cancelled stream and the single notification are checked before events are
    // processed, so stop itself has to bring them about. The history record and the callback are
    // checked after waitIdle.
    notifications = 0;
    state->queue().stop();
    EXPECT_TRUE(third.cancelled);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(state->queue().batch()[2].status, S::stopped);
    // Results that come after the stop are lost.
    third.deliver(1, Verdict::found);
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(runs, 1);

    EXPECT_EQ(statusesOf(*state),
              (std::vector<S>{S::done, S::done, S::stopped, S::queued, S::queued}));
    const BatchEntry& stopped = state->queue().batch()[2];
    // Two results came before the stop and two manual rows were added at the end. The late result
    // for site 1 would make it five, and would also raise the found count in the history from 1 to
    // 2.
    ASSERT_EQ(stopped.results.size(), 2u + 2u);
    EXPECT_EQ(stopped.results[2].verdict, Verdict::manual);
    EXPECT_TRUE(stopped.finishedAt.has_value());
    EXPECT_EQ(scanner.streams.size(), 3u);

    // History runs newest first, so the stopped entry leads and "two" comes after it.
    const std::vector<HistoryEntry> history = state->history().entries();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].handle, QStringLiteral("three"));
    EXPECT_EQ(history[0].status, HistoryStatus::stopped);
    EXPECT_EQ(history[0].found, 1);
    EXPECT_EQ(history[1].handle, QStringLiteral("two"));

    // The next run starts with entry four.
    scanner.autoplay = [](const QString&, const Site&) { return Verdict::notFound; };
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state));
    // Three streams from the first run and one each for "four" and "five". The stopped entry is
    // not taken up again, which is why the fourth stream belongs to "four".
    ASSERT_EQ(scanner.streams.size(), 5u);
    EXPECT_EQ(scanner.streams[3]->handle, QStringLiteral("four"));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done, S::stopped, S::done, S::done}));
}

// Covers the gap between the end of a stream and the moment the queue handles it. A stop that
// falls there comes too late for the entry, whose results are complete, but still keeps the next
// one from starting.
TEST_F(StateTest, AStopAfterTheStreamEndedKeepsTheEntryDoneAndEndsTheRun) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a, b"));
    state->queue().scanQueue();
    ASSERT_TRUE(waitForStream(scanner, 1));
    // The stream has ended; the entry is finished from the loop, after the stop.
    finish(*scanner.streams[0]);
    // No events may be processed between the close above and this call. A wait here would let the
    // queue finish "a" and start "b", and the stop would then hit "b" instead.
    state->queue().stop();
    EXPECT_FALSE(scanner.streams[0]->cancelled);
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::queued}));
    EXPECT_EQ(state->queue().batch()[0].results.size(), 5u + 2u);
    EXPECT_EQ(state->history().entries().at(0).status, HistoryStatus::done);
    EXPECT_EQ(scanner.streams.size(), 1u);
}

// An exception from a listener must not escape into the event loop or leave the queue marked as
// scanning. It ends the run and is handed to the callback as an exception_ptr.
TEST_F(StateTest, AFailingStepEndsTheRunAndReachesTheCaller) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a, b"));
    // A listener that fails once, when the first entry has been remembered.
    bool thrown = false;
    state->addListener([&](const StateChange&) {
        // The flag is set before the throw so that later notifications pass, among them those of
        // the second run. The history condition delays the failure until "a" has been recorded, so
        // "a" is already done and "b" has not been touched.
        if (!thrown && !state->history().entries().empty()) {
            thrown = true;
            throw std::runtime_error("redraw failed");
        }
    });
    // Both variables are captured by reference and written when the run ends, so they have to live
    // until waitIdle has returned.
    std::exception_ptr failure;
    int runs = 0;
    state->queue().scanQueue([&](std::exception_ptr error) {
        failure = error;
        ++runs;
    });
    ASSERT_TRUE(waitForStream(scanner, 1));
    finish(*scanner.streams[0]);
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::queued}));
    EXPECT_EQ(scanner.streams.size(), 1u);

    // The flags were reset: the next run takes the second entry.
    scanner.autoplay = [](const QString&, const Site&) { return Verdict::notFound; };
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done}));
}

// A listener may call back into the queue while it is being told that an entry started. The queue
// has to look for a stop after that notification and before it asks for the stream; without that
// check a request would go out for an entry already stopped.
TEST_F(StateTest, AStopFromTheStartNotificationRequestsNothing) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a, b"));
    state->addListener([&](const StateChange&) {
        const BatchEntry* running = state->queue().runningEntry();
        if (running && running->results.empty()) {
            state->queue().stop();
        }
    });
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_TRUE(scanner.streams.empty());
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::stopped, S::queued}));
    // With no stream there are no scanned rows, so the two manual rows are all the entry holds. It
    // is still recorded in the history as stopped.
    EXPECT_EQ(state->queue().batch()[0].results.size(), 2u);
    EXPECT_EQ(state->history().entries().at(0).status, HistoryStatus::stopped);
}

// An idle stop must leave no mark. If the request were kept, the run started below would end at
// once and leave "a" stopped or queued instead of done.
TEST_F(StateTest, StopWithoutARunDoesNothing) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a"));
    notifications = 0;
    state->queue().stop();
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(statusesOf(*state), std::vector<S>{S::queued});
    // Nor does the next run remember a stop that was never asked for.
    scanner.autoplay = [](const QString&, const Site&) { return Verdict::found; };
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(statusesOf(*state), std::vector<S>{S::done});
}

// The run looks for its next queued entry each time one ends and does not work from a list taken
// at the start. "c" arrives while "a" runs and "d" while "b" runs, and both are scanned before the
// single callback.
TEST_F(StateTest, HandlesAddedDuringARunAreScannedInTheSameRun) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a, b"));
    int runs = 0;
    state->queue().scanQueue([&](std::exception_ptr) { ++runs; });
    ASSERT_TRUE(waitForStream(scanner, 1));
    state->queue().addHandles(QStringLiteral("c"));
    finish(*scanner.streams[0]);
    ASSERT_TRUE(waitForStream(scanner, 2));
    state->queue().addHandles(QStringLiteral("d"));
    finish(*scanner.streams[1]);
    for (std::size_t n = 3; n <= 4; ++n) {
        ASSERT_TRUE(waitForStream(scanner, n));
        finish(*scanner.streams[n - 1]);
    }
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(runs, 1);
    QStringList order;
    for (const auto& stream : scanner.streams) {
        order << stream->handle;
    }
    EXPECT_EQ(order, (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done, S::done, S::done}));
}

// The second call neither joins the run nor waits for it: its own callback runs at once, inside
// the call, while the first callback is kept for the real end.
TEST_F(StateTest, ASecondScanQueueWhileOneRunsReturnsAtOnce) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a, b"));
    int firstRuns = 0;
    int secondRuns = 0;
    state->queue().scanQueue([&](std::exception_ptr) { ++firstRuns; });
    ASSERT_TRUE(waitForStream(scanner, 1));
    notifications = 0;
    state->queue().scanQueue([&](std::exception_ptr) { ++secondRuns; });
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(scanner.streams.size(), 1u);
    EXPECT_TRUE(state->queue().scanning());

    finish(*scanner.streams[0]);
    ASSERT_TRUE(waitForStream(scanner, 2));
    finish(*scanner.streams[1]);
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(firstRuns, 1);
    // Two entries, two streams: the second call started nothing of its own.
    EXPECT_EQ(scanner.streams.size(), 2u);
}

// A scan function that throws and one that returns null are both taken as a stream that ended
// without results. Unlike a listener's exception, this does not end the run: "nothing" is still
// tried after "broken", and the callback gets no failure.
TEST_F(StateTest, AStreamThatFailsAtOnceEndsItsEntryDoneWithOnlyManualRows) {
    // Declared before the state, because the scan function holds a reference to it and must not
    // outlive it.
    int calls = 0;
    AppState state(
        catalog, *settings, nullptr,
        BatchRun::ScanFunction([&](const QString& handle, SiteList) -> std::shared_ptr<ScanStream> {
            ++calls;
            if (handle == QStringLiteral("broken")) {
                throw std::runtime_error("no client");
            }
            return nullptr;
        }));
    state.queue().addHandles(QStringLiteral("broken, nothing"));
    std::exception_ptr failure;
    state.queue().scanQueue([&](std::exception_ptr error) { failure = error; });
    ASSERT_TRUE(waitIdle(state));
    EXPECT_FALSE(failure);
    EXPECT_EQ(calls, 2);
    for (const BatchEntry& entry : state.queue().batch()) {
        EXPECT_EQ(entry.status, S::done) << entry.handle;
        ASSERT_EQ(entry.results.size(), 2u) << entry.handle;
        EXPECT_EQ(entry.results[0].verdict, Verdict::manual);
        EXPECT_EQ(entry.results[1].verdict, Verdict::manual);
    }
    EXPECT_EQ(state.history().entries().size(), 2u);
}

// Calls addManualRows directly on an entry outside the batch. Platforms that already have a manual
// row are passed over, so the call can be repeated without doubling rows.
TEST_F(StateTest, ManualRowsAreOnePerPlatformAndSkipThoseAlreadyThere) {
    auto state = makeState();
    BatchEntry entry;
    entry.handle = QStringLiteral("x");
    // The stream already answered vk as a manual platform.
    entry.results.push_back(
        resultOn(QStringLiteral("x"), catalog.manualSites()[1], Verdict::manual));
    state->queue().addManualRows(entry);
    ASSERT_EQ(entry.results.size(), 2u);
    EXPECT_EQ(entry.results[1].site->id(), QStringLiteral("fb"));
    EXPECT_EQ(entry.results[1].site->name(), QStringLiteral("Facebook"));
    EXPECT_EQ(entry.results[1].handle, QStringLiteral("x"));
    // A second call adds nothing.
    state->queue().addManualRows(entry);
    EXPECT_EQ(entry.results.size(), 2u);
}

// While a run is on, changes to the batch or to the set of sites are dropped without a
// notification and are not made up for later; the test has to ask again once the queue is idle.
TEST_F(StateTest, RemovingClearingAndTheScopeWaitForTheQueue) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a, b, c"));
    state->queue().setScanCore(true);
    state->queue().scanQueue();
    ASSERT_TRUE(waitForStream(scanner, 1));
    // The choice of core sites was made before the run, so the stream was asked for with that
    // shorter list.
    EXPECT_EQ(scanner.last()->sites, catalog.coreSites());
    EXPECT_EQ(state->queue().scanSites(), catalog.coreSites());

    notifications = 0;
    state->queue().removeEntry(QStringLiteral("b"));
    state->queue().clearBatch();
    state->queue().setScanCore(false);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(handlesOf(*state), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(state->queue().scanCore());

    // Selection and filters stay open during a run.
    state->selection().setResultFilter(ResultFilter::found);
    state->selection().selectHandle(QStringLiteral("c"));
    EXPECT_EQ(notifications, 2);
    state->queue().stop();
    // stop alone is not enough here: the run ends from the event loop, and until then the calls
    // below would be ignored like those above.
    ASSERT_TRUE(waitIdle(*state));

    state->queue().setScanCore(false);
    EXPECT_FALSE(state->queue().scanCore());
    state->queue().removeEntry(QStringLiteral("b"));
    EXPECT_EQ(handlesOf(*state), (QStringList{"a", "c"}));
    state->queue().clearBatch();
    EXPECT_TRUE(state->queue().batch().empty());
    EXPECT_EQ(state->selection().selectedHandle(), std::nullopt);
}

// The selection must not point at an entry that is gone. Removing "b" selects "a", the first of
// the list, and drops the shown result, which belonged to "b".
TEST_F(StateTest, RemovingTheSelectedHandleSelectsTheFirstRemaining) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a, b, c"));
    state->selection().selectHandle(QStringLiteral("b"));
    ScanResult shown = resultOn(QStringLiteral("b"), catalog.sites[0], Verdict::found);
    state->selection().selectResult(shown);

    // An exact comparison: "B" names no entry.
    state->queue().removeEntry(QStringLiteral("B"));
    EXPECT_EQ(handlesOf(*state), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(state->selection().selectedResult().has_value());

    state->queue().removeEntry(QStringLiteral("b"));
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("a"));
    EXPECT_FALSE(state->selection().selectedResult().has_value());

    // Removing another handle keeps the selection.
    state->queue().removeEntry(QStringLiteral("c"));
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("a"));
    state->queue().removeEntry(QStringLiteral("a"));
    EXPECT_TRUE(state->queue().batch().empty());
    EXPECT_EQ(state->selection().selectedHandle(), std::nullopt);
}

// A start fills an empty selection but leaves the user's choice alone, even though "a" runs before
// the selected "b".
TEST_F(StateTest, StartingTheQueueSelectsOnlyWhenNothingIsSelected) {
    scanner.autoplay = [](const QString&, const Site&) { return Verdict::notFound; };
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a, b"));
    state->selection().selectHandle(QStringLiteral("b"));
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("b"));

    state->queue().addHandles(QStringLiteral("c"));
    // The order matters: adding to an empty selection would itself select "c", and the test would
    // no longer show that the start does it. The choice falls on the entry being started, not on
    // "a", the first in the list.
    state->selection().selectHandle(std::nullopt);
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("c"));
}

// The settings outlive the state, so the state has to detach from them when it is destroyed;
// otherwise the last setLanguage would call into a dead object.
TEST_F(StateTest, SettingsChangesReachTheStateListenersAndDestructionCancelsTheStream) {
    auto state = makeState();
    notifications = 0;
    settings->setLanguage(QStringLiteral("zh"));
    settings->setAcceptedUse(true);
    EXPECT_EQ(notifications, 2);

    state->queue().addHandles(QStringLiteral("a"));
    state->queue().scanQueue();
    ASSERT_TRUE(waitForStream(scanner, 1));
    // This shared pointer keeps the stream alive past the state, so its cancelled flag can still
    // be read after the reset.
    const std::shared_ptr<FakeStream> stream = scanner.last();
    state.reset();
    EXPECT_TRUE(stream->cancelled);
    notifications = 0;
    settings->setLanguage(QStringLiteral("en"));
    EXPECT_EQ(notifications, 0);
    // Nothing left behind runs later on a dead state.
    QTest::qWait(20);
}

// The first listener removes the one that would come after it in the same round. The loop that
// calls listeners has to notice this, or it would call a function its owner has already given up.
TEST_F(StateTest, AListenerRemovedDuringARoundIsNotCalled) {
    auto state = makeState();
    int second = 0;
    // Declared ahead of the first listener, which captures it by reference, and filled in only
    // when the second one is added. In the second round the same token is removed again, which
    // must do no harm.
    int secondToken = 0;
    state->addListener([&](const StateChange&) { state->removeListener(secondToken); });
    secondToken = state->addListener([&](const StateChange&) { ++second; });
    state->queue().addHandles(QStringLiteral("a"));
    state->queue().addHandles(QStringLiteral("b"));
    EXPECT_EQ(second, 0);
    EXPECT_EQ(notifications, 2);
}

// With look-ahead, the streams of later entries run before their turn. What they deliver is held
// back from the batch and from listeners until the entry starts, and a stop throws it away.
TEST_F(StateTest, LaterEntriesListenedToEarlyAreShownInTurnAndDroppedByAStop) {
    // Two entries ahead of the running one, as over a scanner.
    auto state = std::make_unique<AppState>(catalog, *settings, nullptr, scanner.function(), 2);
    state->addListener([this](const StateChange&) { ++notifications; });
    state->queue().addHandles(QStringLiteral("a, b, c, d"));
    std::vector<StateChange> changes;
    state->addListener([&](const StateChange& change) { changes.push_back(change); });
    state->queue().scanQueue();
    ASSERT_TRUE(waitForStream(scanner, 3));
    EXPECT_EQ(scanner.streams.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(scanner.streams[i]->listened);
        EXPECT_EQ(scanner.streams[i]->handle, QString(QChar('a' + int(i))));
    }

    // b's stream ends before its turn: nobody is told, nothing shows.
    notifications = 0;
    // The reference is to the stream itself and not to the slot in the vector, so it stays good
    // when further streams are appended.
    FakeStream& b = *scanner.streams[1];
    b.deliver(2, Verdict::found);
    b.deliver(0, Verdict::notFound);
    b.close();
    scanner.streams[2]->deliver(4, Verdict::found);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(state->queue().batch()[1].status, S::queued);
    EXPECT_TRUE(state->queue().batch()[1].results.empty());

    // When a ends, b starts with what it found, in the order found, and ends at once; d is
    // listened to as b takes its turn.
    changes.clear();
    finish(*scanner.streams[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->queue().batch()[1].status == S::done; }, 5000));
    // b is at index 1 of the batch. The change sought has to carry both its new status and its
    // waiting rows, so that a listener never draws b as started but empty.
    const auto bStart = std::find_if(changes.begin(), changes.end(), [](const StateChange& c) {
        return c.entryStatus == 1 && c.appended;
    });
    ASSERT_NE(bStart, changes.end());
    EXPECT_EQ(bStart->appended, (AppendedResults{1, 0, 2}));
    const BatchEntry& bEntry = state->queue().batch()[1];
    ASSERT_EQ(bEntry.results.size(), 2u + 2u);
    // Site 2 answered before site 0, and the rows keep that order rather than the catalog's.
    EXPECT_EQ(bEntry.results[0].site, catalog.sites[2]);
    EXPECT_EQ(bEntry.results[1].site, catalog.sites[0]);
    EXPECT_EQ(bEntry.results[2].verdict, Verdict::manual);
    EXPECT_NE(bEntry.results[0].serial, 0u);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->queue().batch()[2].status == S::running; }, 5000));
    // The window moves along by one entry: a, b and c at first, then d when b takes its turn. The
    // one result c delivered early now shows as its first row.
    ASSERT_EQ(scanner.streams.size(), 4u);
    EXPECT_EQ(scanner.streams[3]->handle, QStringLiteral("d"));
    EXPECT_EQ(state->queue().batch()[2].results.size(), 1u);
    EXPECT_EQ(state->queue().scannedSites(), 1);

    // A stop ends c and cancels d, whose entry stays queued with nothing.
    FakeStream& d = *scanner.streams[3];
    d.deliver(1, Verdict::found);
    state->queue().stop();
    EXPECT_TRUE(scanner.streams[2]->cancelled);
    EXPECT_TRUE(d.cancelled);
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done, S::stopped, S::queued}));
    EXPECT_TRUE(state->queue().batch()[3].results.empty());
    // One record per finished entry, newest first.
    QStringList remembered;
    for (const HistoryEntry& entry : state->history().entries()) {
        remembered << entry.handle;
    }
    EXPECT_EQ(remembered, (QStringList{"c", "b", "a"}));

    // The next run asks for d anew.
    scanner.autoplay = [](const QString&, const Site&) { return Verdict::notFound; };
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state));
    ASSERT_EQ(scanner.streams.size(), 5u);
    EXPECT_EQ(scanner.streams[4]->handle, QStringLiteral("d"));
    // Five fresh results and two manual rows. A count of zero found shows that the verdict
    // delivered to d before the stop is gone, since the scanner now answers notFound for all
    // sites.
    EXPECT_EQ(state->queue().batch()[3].results.size(), 5u + 2u);
    EXPECT_EQ(state->queue().batch()[3].found(), 0);
}

}  // namespace
}  // namespace test
}  // namespace tarnwick
