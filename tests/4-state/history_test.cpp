#include "state_fixture.h"

#include "history.h"

#include <chrono>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

const TimePoint t0 = TimePoint(std::chrono::seconds(1'741'168'800));  // 2025-03-05 10:00 UTC

BatchEntry finished(const QString& handle, EntryStatus status, int found,
                    std::optional<TimePoint> finishedAt = t0) {
    BatchEntry entry;
    entry.handle = handle;
    entry.status = status;
    entry.startedAt = t0 - 5s;
    entry.finishedAt = finishedAt;
    for (int i = 0; i < found; ++i) {
        entry.results.push_back(resultOn(handle, nullptr, Verdict::found));
    }
    entry.results.push_back(resultOn(handle, nullptr, Verdict::notFound));
    return entry;
}

bool storedKeyPresent(const Settings& settings) {
    return settings.storedList(QStringLiteral("handleHistory")).has_value();
}

TEST_F(StateTest, RememberingMapsTheEntryAndIgnoresUnfinishedOnes) {
    auto state = makeState();
    state->setClock([] { return t0 + 1h; });

    BatchEntry neverStarted = finished("a", EntryStatus::done, 1);
    neverStarted.startedAt.reset();
    state->history().remember(neverStarted);
    state->history().remember(finished("b", EntryStatus::queued, 0));
    state->history().remember(finished("c", EntryStatus::running, 0));
    EXPECT_TRUE(state->history().entries().empty());
    EXPECT_FALSE(storedKeyPresent(*settings));

    struct Case {
        EntryStatus entry;
        HistoryStatus stored;
    };
    for (const Case& c : {Case{EntryStatus::done, HistoryStatus::done},
                          Case{EntryStatus::stopped, HistoryStatus::stopped},
                          Case{EntryStatus::failed, HistoryStatus::failed}}) {
        state->history().remember(finished("h", c.entry, 2));
        ASSERT_EQ(state->history().entries().size(), 1u);
        EXPECT_EQ(state->history().entries()[0].status, c.stored);
        EXPECT_EQ(state->history().entries()[0].found, 2);
        EXPECT_EQ(state->history().entries()[0].checkedAt, t0);
    }
    // Without an end time the record takes the present time.
    state->history().remember(finished("h", EntryStatus::done, 0, std::nullopt));
    EXPECT_EQ(state->history().entries()[0].checkedAt, t0 + 1h);
    EXPECT_EQ(settings->handleHistory(), state->history().entries());
}

TEST_F(StateTest, AHandleStandsOnceAtItsLatestCheckWhateverItsCase) {
    auto state = makeState();
    state->history().remember(finished("alice", EntryStatus::done, 0, t0));
    state->history().remember(finished("bob", EntryStatus::done, 1, t0 + 1s));
    state->history().remember(finished("Alice", EntryStatus::stopped, 3, t0 + 2s));

    const std::vector<HistoryEntry> history = state->history().entries();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0], (HistoryEntry{"Alice", t0 + 2s, 3, HistoryStatus::stopped}));
    EXPECT_EQ(history[1].handle, QStringLiteral("bob"));
    EXPECT_EQ(settings->handleHistory(), history);

    // The next start reads it back.
    AppState again(catalog, *settings, nullptr, scanner.function());
    EXPECT_EQ(again.history().entries(), history);
}

TEST_F(StateTest, TheFiftyFirstHandlePushesTheOldestOut) {
    auto state = makeState();
    for (int i = 0; i < 51; ++i) {
        state->history().remember(
            finished(QStringLiteral("h%1").arg(i), EntryStatus::done, 0, t0 + i * 1s));
    }
    const std::vector<HistoryEntry> history = state->history().entries();
    ASSERT_EQ(history.size(), 50u);
    EXPECT_EQ(history.front().handle, QStringLiteral("h50"));
    EXPECT_EQ(history.back().handle, QStringLiteral("h1"));
    EXPECT_EQ(settings->storedList(QStringLiteral("handleHistory"))->size(), 50);
}

TEST_F(StateTest, TheStoredHistoryIsReadAtConstructionAndFollowed) {
    QStringList stored;
    stored << QStringLiteral("not json")
           << QStringLiteral(R"({"username":"","checkedAt":1,"found":0,"status":"done"})")
           << QStringLiteral(R"({"username":"x","checkedAt":"1","found":0,"status":"done"})");
    for (int i = 0; i < 60; ++i) {
        stored << HistoryEntry{QStringLiteral("u%1").arg(i), t0, i, HistoryStatus::done}.encode();
    }
    settings->store(QStringLiteral("handleHistory"), QVariant(stored));
    auto state = makeState();
    const std::vector<HistoryEntry> history = state->history().entries();
    ASSERT_EQ(history.size(), 50u);
    EXPECT_EQ(history.front().handle, QStringLiteral("u0"));
    EXPECT_EQ(history.back().handle, QStringLiteral("u49"));

    // The stored list is the truth: a later change of the key from outside the state (another
    // window's) is followed.
    settings->store(QStringLiteral("handleHistory"), std::nullopt);
    EXPECT_TRUE(state->history().entries().empty());
}

TEST_F(StateTest, RemovingAndClearing) {
    auto state = makeState();
    state->history().remember(finished("Ann", EntryStatus::done, 0, t0));
    state->history().remember(finished("bob", EntryStatus::done, 0, t0 + 1s));
    state->history().remember(finished("cy", EntryStatus::done, 0, t0 + 2s));

    // Nothing of that name: nothing happens.
    notifications = 0;
    state->history().remove(QStringLiteral("dora"));
    EXPECT_EQ(notifications, 0);

    // Case is ignored; the state tells its listeners, then the settings write tells them again.
    state->history().remove(QStringLiteral("ANN"));
    EXPECT_EQ(notifications, 2);
    ASSERT_EQ(state->history().entries().size(), 2u);
    EXPECT_EQ(settings->handleHistory(), state->history().entries());

    notifications = 0;
    state->history().clear();
    EXPECT_EQ(notifications, 2);
    EXPECT_TRUE(state->history().entries().empty());
    EXPECT_FALSE(storedKeyPresent(*settings));

    // Clearing an empty history writes nothing.
    settings->store(QStringLiteral("handleHistory"), QVariant(QStringList{"kept"}));
    notifications = 0;
    state->history().clear();
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(storedKeyPresent(*settings));
}

TEST_F(StateTest, CheckingARememberedHandleAgain) {
    auto state = makeState();
    state->queue().addHandles(QStringLiteral("Alice, bob"));
    state->selection().selectHandle(QStringLiteral("bob"));

    // Already in the batch under another case: nothing added, the existing entry selected.
    notifications = 0;
    AddOutcome outcome = state->history().addFromHistory({"alice", t0, 0, HistoryStatus::done});
    EXPECT_TRUE(outcome.added.isEmpty());
    EXPECT_EQ(outcome.repeated, QStringList{"alice"});
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("Alice"));
    EXPECT_EQ(notifications, 2);

    // New: queued at the end and selected, never scanned.
    outcome = state->history().addFromHistory({"carol", t0, 0, HistoryStatus::done});
    EXPECT_EQ(outcome.added, QStringList{"carol"});
    EXPECT_EQ(handlesOf(*state), (QStringList{"Alice", "bob", "carol"}));
    EXPECT_EQ(state->queue().batch().back().status, EntryStatus::queued);
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("carol"));
    EXPECT_FALSE(state->queue().scanning());

    // No longer a valid handle: nothing added, the selection stays.
    notifications = 0;
    outcome = state->history().addFromHistory({"not valid!", t0, 0, HistoryStatus::done});
    EXPECT_TRUE(outcome.added.isEmpty());
    EXPECT_EQ(outcome.invalid.size(), 1);
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("carol"));
    EXPECT_EQ(notifications, 1);
}

std::vector<QString> namesOf(const std::vector<HistoryEntry>& history) {
    std::vector<QString> names;
    for (const HistoryEntry& entry : history) {
        names.push_back(entry.handle);
    }
    return names;
}

// Two windows of one account: each change goes to the history as stored, so neither drops the
// other's records, a clear in one is not undone by the other's older list, and a window that
// looks again follows what the other did.
TEST_F(StateTest, TwoWindowsOnOneAccountShareOneHistory) {
    auto first = makeState();
    std::unique_ptr<Settings> otherSettings = Settings::load();
    AppState second(catalog, *otherSettings, nullptr, scanner.function());
    std::vector<StateChange> told;
    first->addListener([&told](const StateChange& change) { told.push_back(change); });

    first->history().remember(finished("alice", EntryStatus::done, 1, t0));
    second.history().remember(finished("bob", EntryStatus::done, 0, t0 + 1s));
    EXPECT_EQ(namesOf(second.history().entries()), (std::vector<QString>{"bob", "alice"}));
    EXPECT_EQ(namesOf(otherSettings->handleHistory()), (std::vector<QString>{"bob", "alice"}));

    // The first window has not looked yet; when it does, its list and its screens follow.
    EXPECT_EQ(namesOf(first->history().entries()), (std::vector<QString>{"alice"}));
    told.clear();
    EXPECT_TRUE(settings->refresh());
    EXPECT_EQ(namesOf(first->history().entries()), (std::vector<QString>{"bob", "alice"}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].history);
    EXPECT_FALSE(settings->refresh());

    // Cleared in the first window; the second still shows both and checks carol.
    first->history().clear();
    EXPECT_EQ(namesOf(second.history().entries()), (std::vector<QString>{"bob", "alice"}));
    second.history().remember(finished("carol", EntryStatus::done, 0, t0 + 2s));
    EXPECT_EQ(namesOf(second.history().entries()), (std::vector<QString>{"carol"}));
    EXPECT_TRUE(settings->refresh());
    EXPECT_EQ(namesOf(first->history().entries()), (std::vector<QString>{"carol"}));
    // A removal in the second reaches the stored list and nothing else comes back.
    second.history().remove("carol");
    EXPECT_TRUE(second.history().entries().empty());
    EXPECT_TRUE(settings->refresh());
    EXPECT_TRUE(first->history().entries().empty());
    EXPECT_FALSE(storedKeyPresent(*settings));
}

}  // namespace
}  // namespace tarnwick::test
