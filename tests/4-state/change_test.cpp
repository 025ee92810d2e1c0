/*
 * Checks that AppState tells its listeners exactly what changed, and that a selected result is
 * known by identity and not by equal fields. A recording listener collects each StateChange, and
 * the tests compare the collected list with an expected one, so a missing, extra or reordered
 * notification fails. Scans run against a fake scanner whose streams a test feeds by hand, or
 * which answers by itself through autoplay. Since scanning moves on in the event loop, tests wait
 * for a new stream or for an idle state before comparing.
 */
#include "state_fixture.h"

#include <optional>
#include <ostream>
#include <set>

namespace tarnwick {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StateChange. It prints only what is set: a change with entry status 0 and history reads "{
// entryStatus(0) history }", and an empty one "{ }".
inline void PrintTo(const StateChange& change, std::ostream* os) {
    *os << "{";
    if (change.appended) {
        *os << " appended(entry " << change.appended->entry << ", first " << change.appended->first
            << ", count " << change.appended->count << ")";
    }
    if (change.entryStatus) {
        *os << " entryStatus(" << *change.entryStatus << ")";
    }
    // A flag that is compared but not listed here would make two unequal changes print alike in a
    // failure message.
    const std::pair<bool, const char*> flags[] = {
        {change.batch, "batch"},
        {change.run, "run"},
        {change.scanScope, "scanScope"},
        {change.handleSelection, "handleSelection"},
        {change.resultSelection, "resultSelection"},
        {change.filters, "filters"},
        {change.history, "history"},
        {change.settings, "settings"},
    };
    for (const auto& [set, name] : flags) {
        if (set) {
            *os << " " << name;
        }
    }
    *os << " }";
}

namespace test {
namespace {

// The range is given as a first row and a count, so appended(0, 1, 1) means the second row of
// entry 0.
StateChange appended(int entry, std::size_t first, std::size_t count) {
    StateChange change;
    change.appended = AppendedResults{entry, first, count};
    return change;
}

StateChange entryStatus(int entry) {
    StateChange change;
    change.entryStatus = entry;
    return change;
}

// The same change marks the start and the end of a run; only its place in the list tells which.
StateChange runChange() {
    StateChange change;
    change.run = true;
    return change;
}

class ChangeTest : public StateTest {
protected:
    // A state whose change listener records every change but the forwarded settings ones.
    std::unique_ptr<AppState> makeRecordingState() {
        auto state = makeState();
        // The listener captures the fixture, which outlives the state because the tests hold the
        // state in a local variable.
        state->addListener([this](const StateChange& change) {
            // A history write also comes back as a settings notification. Counting those apart
            // keeps them out of the exact lists of changes.
            if (!change.settings) {
                changes.push_back(change);
            } else {
                ++settingsChanges;
            }
        });
        return state;
    }

    std::vector<StateChange> changes;
    int settingsChanges = 0;
};

TEST_F(ChangeTest, AScanTellsWhichEntryGotWhichRows) {
    auto state = makeRecordingState();
    // One manual row per distinct manual platform (the small catalogue lists one twice).
    std::set<QString> manualIds;
    for (const SitePtr& site : catalog.manualSites()) {
        manualIds.insert(site->id());
    }
    const std::size_t manual = manualIds.size();
    // With no manual platforms the ranges expected below would be empty and prove nothing.
    ASSERT_GT(manual, 0u);

    state->queue().addHandles(QStringLiteral("a, b"));
    // Two handles are added in one call, and one change covers both along with the selection of a
    // handle.
    StateChange added;
    added.batch = true;
    added.handleSelection = true;
    EXPECT_EQ(changes, std::vector<StateChange>{added});

    changes.clear();
    state->queue().scanQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.streams.size() == 1; }, 5000));
    scanner.streams[0]->deliver(0, Verdict::found);
    scanner.streams[0]->deliver(3, Verdict::notFound);
    scanner.streams[0]->close();
    // The second stream opens only after the first entry has ended, so by now all changes of entry
    // 0 have been recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.streams.size() == 2; }, 5000));

    // The end of an entry is one change with three parts: status, manual rows and history. The
    // rows 0 and 1 were delivered, so the manual rows start at 2.
    StateChange firstEnds = entryStatus(0);
    firstEnds.appended = AppendedResults{0, 2, manual};
    firstEnds.history = true;
    // In order: the run starts, entry 0 begins, its two rows arrive one by one, it ends, and entry
    // 1 begins.
    EXPECT_EQ(changes, (std::vector<StateChange>{runChange(), entryStatus(0), appended(0, 0, 1),
                                                 appended(0, 1, 1), firstEnds, entryStatus(1)}));
    // The history write reached the settings, whose notification the state passed on.
    EXPECT_GE(settingsChanges, 1);

    // The second entry: its index, then a stop that keeps the one result it had.
    changes.clear();
    scanner.streams[1]->deliver(4, Verdict::blocked);
    state->queue().stop();
    ASSERT_TRUE(waitIdle(*state));
    // Only one row was delivered before the stop, so the manual rows start at 1. A stopped entry
    // still gets them and is still written to the history.
    StateChange secondEnds = entryStatus(1);
    secondEnds.appended = AppendedResults{1, 1, manual};
    secondEnds.history = true;
    // The stop first announces a status change of its own; the closing change of the entry
    // follows, and then the end of the run.
    EXPECT_EQ(changes, (std::vector<StateChange>{appended(1, 0, 1), entryStatus(1), secondEnds,
                                                 runChange()}));

    // Every appended range names rows that are in the entry.
    for (const BatchEntry& entry : state->queue().batch()) {
        // Comparing addresses tells the first entry, which has 2 delivered rows, from the second,
        // which has 1.
        EXPECT_EQ(entry.results.size(), (&entry == &state->queue().batch()[0] ? 2u : 1u) + manual);
    }
}

TEST_F(ChangeTest, EveryOperationNamesWhatItChanged) {
    struct Case {
        const char* name;
        std::function<void(AppState&)> operation;
        // Sets the expected flags on a blank change. The comparison is exact, so a flag too many
        // fails just like a missing one.
        std::function<void(StateChange&)> expect;
    };
    // A refused addHandles still sends one notification, with nothing set in it. Selecting no
    // result is also told, although none was selected before. Removing the selected entry clears
    // the result selection too, while removing another entry touches only the batch.
    const std::vector<Case> cases = {
        {"selectHandle", [](AppState& s) { s.selection().selectHandle(QStringLiteral("b")); },
         [](StateChange& c) { c.handleSelection = c.resultSelection = true; }},
        {"selectResult", [](AppState& s) { s.selection().selectResult(std::nullopt); },
         [](StateChange& c) { c.resultSelection = true; }},
        {"setResultFilter",
         [](AppState& s) { s.selection().setResultFilter(ResultFilter::issues); },
         [](StateChange& c) { c.filters = true; }},
        {"setCategoryFilter",
         [](AppState& s) { s.selection().setCategoryFilter(QStringLiteral("social")); },
         [](StateChange& c) { c.filters = true; }},
        {"setCoreOnly", [](AppState& s) { s.selection().setCoreOnly(true); },
         [](StateChange& c) { c.filters = true; }},
        {"setSiteQuery", [](AppState& s) { s.selection().setSiteQuery(QStringLiteral("al")); },
         [](StateChange& c) { c.filters = true; }},
        {"setScanCore", [](AppState& s) { s.queue().setScanCore(true); },
         [](StateChange& c) { c.scanScope = true; }},
        {"addHandles refused", [](AppState& s) { s.queue().addHandles(QStringLiteral("a, bad!")); },
         [](StateChange&) {}},
        {"removeEntry unselected", [](AppState& s) { s.queue().removeEntry(QStringLiteral("b")); },
         [](StateChange& c) { c.batch = true; }},
        {"removeEntry selected", [](AppState& s) { s.queue().removeEntry(QStringLiteral("a")); },
         [](StateChange& c) { c.batch = c.handleSelection = c.resultSelection = true; }},
        {"clearBatch", [](AppState& s) { s.queue().clearBatch(); },
         [](StateChange& c) { c.batch = c.handleSelection = c.resultSelection = true; }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A new state for each case, so that a removal or filter from one case does not carry over
        // to the next.
        auto state = makeRecordingState();
        state->queue().addHandles(QStringLiteral("a, b"));
        // Drops the change that addHandles itself caused, leaving only the operation under test.
        changes.clear();
        item.operation(*state);
        StateChange expected;
        item.expect(expected);
        EXPECT_EQ(changes, std::vector<StateChange>{expected});
    }
}

TEST_F(ChangeTest, HistoryOperationsAndSettingsAreTold) {
    // Answers each site at once, so the scan runs to its end without a test feeding the stream.
    scanner.autoplay = [](const QString&, const Site&) { return Verdict::notFound; };
    auto state = makeRecordingState();
    state->queue().addHandles(QStringLiteral("a"));
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state));

    changes.clear();
    settingsChanges = 0;
    // The scan recorded "a"; removing it as "A" must still be told as a history change.
    state->history().remove(QStringLiteral("A"));
    StateChange history;
    history.history = true;
    EXPECT_EQ(changes, std::vector<StateChange>{history});
    EXPECT_EQ(settingsChanges, 1);

    changes.clear();
    settingsChanges = 0;
    settings->setLanguage(QStringLiteral("zh"));
    // A change of language reaches the listener with the settings flag set, so it is counted and
    // not recorded.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(settingsChanges, 1);
}

TEST_F(ChangeTest, BothKindsOfListenerShareOneOrder) {
    auto state = makeState();
    QStringList calls;
    state->addListener([&](const StateChange&) { calls << QStringLiteral("plain 1"); });
    // The token is what removeListener needs later. The labels only mark the order of
    // registration, which is the order of calls expected below.
    const int token =
        state->addListener([&](const StateChange&) { calls << QStringLiteral("change"); });
    state->addListener([&](const StateChange&) { calls << QStringLiteral("plain 2"); });
    state->selection().setCoreOnly(true);
    EXPECT_EQ(calls, (QStringList{"plain 1", "change", "plain 2"}));

    calls.clear();
    state->removeListener(token);
    // Sets the opposite value, so this is a real change and the two remaining listeners must hear
    // of it.
    state->selection().setCoreOnly(false);
    EXPECT_EQ(calls, (QStringList{"plain 1", "plain 2"}));
}

TEST_F(ChangeTest, TheSelectedResultIsThisVeryResultNotAnEqualOne) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("a"));
    state->queue().scanQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scanner.streams.empty(); }, 5000));
    // The same answer delivered twice: two results whose fields are all equal.
    const ScanResult twin = resultOn(QStringLiteral("a"), catalog.sites[1], Verdict::found);
    scanner.streams[0]->onResult(twin);
    scanner.streams[0]->onResult(twin);
    scanner.streams[0]->close();
    ASSERT_TRUE(waitIdle(*state));

    const std::vector<ScanResult>& results = state->queue().batch()[0].results;
    // The two delivered twins plus at least one manual row.
    ASSERT_GE(results.size(), 3u);
    // References into the entry's own vector: they stay valid because nothing below changes the
    // batch.
    const ScanResult& first = results[0];
    const ScanResult& second = results[1];
    EXPECT_EQ(first.site, second.site);
    EXPECT_EQ(first.checkedAt, second.checkedAt);
    // Site and time are equal, so the serial is the only thing that can tell the two apart.
    EXPECT_NE(first.serial, second.serial);
    // Every kept result, manual rows included, has its own serial.
    std::set<std::uint64_t> serials;
    for (const ScanResult& result : results) {
        // Zero must stay unused by kept results, so that it can mean a result without a serial.
        EXPECT_NE(result.serial, 0u);
        serials.insert(result.serial);
    }
    // The set drops repeats, so equal sizes mean that no serial was given twice.
    EXPECT_EQ(serials.size(), results.size());

    state->selection().selectResult(second);
    EXPECT_FALSE(state->selection().isSelected(first));
    EXPECT_TRUE(state->selection().isSelected(second));
    // A filter that hides it leaves it selected; another handle's selection clears it.
    state->selection().setResultFilter(ResultFilter::notFound);
    EXPECT_TRUE(state->selection().isSelected(second));
    state->selection().selectHandle(std::nullopt);
    EXPECT_FALSE(state->selection().isSelected(second));

    // A result the state never kept has no identity: it is never the selected one.
    state->selection().selectResult(twin);
    EXPECT_FALSE(state->selection().isSelected(twin));
    // The twin has the same fields as the first result, so a comparison by value would wrongly
    // mark that row as selected.
    EXPECT_FALSE(state->selection().isSelected(first));
}

}  // namespace
}  // namespace test
}  // namespace tarnwick
