/*
 * Checks how history entries become JSON text and how Settings keeps them as a list of such texts.
 * The record tests use encode and tryDecode alone; the store tests write and read through Settings
 * and look at the file itself through a copy. The store keeps the first fifty entries, both on
 * writing and on reading. HOME and TARNWICK_PROFILE have to be in place before Settings::load is
 * called.
 */
#include "history.h"
#include "settings.h"

#include "support/qt_print.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tarnwick {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Times are given in microseconds although the encoded record holds milliseconds, so tests can
// probe the rounding; those that compare entries after a round trip use multiples of 1000.
HistoryEntry entry(const QString& name, std::int64_t micros, int found = 0,
                   HistoryStatus status = HistoryStatus::done) {
    return {name, TimePoint(microseconds(micros)), found, status};
}

TEST(HistoryRecord, EncodesCompactMembersInOrder) {
    // 1'700'000'000'123'999 microseconds is 1700000000123 milliseconds with 999 microseconds left
    // over, which are dropped.
    EXPECT_EQ(entry("Alice", 1'700'000'000'123'999, 3, HistoryStatus::stopped).encode(),
              R"({"username":"Alice","checkedAt":1700000000123,"found":3,"status":"stopped"})");
    // Milliseconds round towards minus infinity, also before the epoch.
    EXPECT_EQ(entry("b", -1, 0, HistoryStatus::failed).encode(),
              R"({"username":"b","checkedAt":-1,"found":0,"status":"failed"})");
    // Exactly -1 ms, so no rounding takes place; the case above, -1 microsecond, reaches the same
    // value by rounding down, where truncation towards zero would give 0.
    EXPECT_EQ(entry("b", -1000).encode(),
              R"({"username":"b","checkedAt":-1,"found":0,"status":"done"})");
    // Non-ASCII and JSON-special characters survive a round trip.
    const HistoryEntry odd = entry("名前\"\\,x", 5'000, 1);
    EXPECT_EQ(HistoryEntry::tryDecode(odd.encode()), odd);
}

TEST(HistoryRecord, DecodingRules) {
    struct Case {
        const char* text;
        std::optional<HistoryEntry> expected;
    };
    const auto at = [](std::int64_t ms) { return TimePoint(milliseconds(ms)); };
    // A missing or wrongly typed username or checkedAt rejects the whole record, as does an empty
    // username or a time beyond 8640000000000000 ms either side of zero. The other two members are
    // forgiving: a negative, quoted or fractional found becomes 0, 99999999999 is capped at
    // 2147483647, and an absent or unknown status reads as done. The time must be written as an
    // integer, so 10.0 fails where 10 passes.
    const std::vector<Case> cases = {
        {R"({"username":"a","checkedAt":10,"found":2,"status":"stopped"})",
         HistoryEntry{"a", at(10), 2, HistoryStatus::stopped}},
        // Members in another order and extra members are fine.
        {R"({"status":"failed","extra":[1],"checkedAt":-10,"username":"a"})",
         HistoryEntry{"a", at(-10), 0, HistoryStatus::failed}},
        {R"({"username":"a","checkedAt":10,"found":-3})",
         HistoryEntry{"a", at(10), 0, HistoryStatus::done}},
        {R"({"username":"a","checkedAt":10,"found":"7","status":"Done"})",
         HistoryEntry{"a", at(10), 0, HistoryStatus::done}},
        {R"({"username":"a","checkedAt":10,"found":2.5,"status":3})",
         HistoryEntry{"a", at(10), 0, HistoryStatus::done}},
        {R"({"username":"a","checkedAt":10,"found":99999999999})",
         HistoryEntry{"a", at(10), 2147483647, HistoryStatus::done}},
        {R"({"username":"a","checkedAt":8640000000000000})",
         HistoryEntry{"a", at(8640000000000000), 0, HistoryStatus::done}},
        {R"({"username":"a","checkedAt":-8640000000000000})",
         HistoryEntry{"a", at(-8640000000000000), 0, HistoryStatus::done}},
        {R"({"username":"a","checkedAt":8640000000000001})", std::nullopt},
        {R"({"username":"a","checkedAt":-8640000000000001})", std::nullopt},
        {R"({"username":"a","checkedAt":18446744073709551615})", std::nullopt},
        {R"({"username":"a","checkedAt":"10"})", std::nullopt},
        {R"({"username":"a","checkedAt":10.0})", std::nullopt},
        {R"({"username":"a"})", std::nullopt},
        {R"({"username":"","checkedAt":10})", std::nullopt},
        {R"({"username":7,"checkedAt":10})", std::nullopt},
        {R"({"checkedAt":10})", std::nullopt},
        {R"(["a",10])", std::nullopt},
        {R"("a")", std::nullopt},
        {"not json", std::nullopt},
        {R"({"username":"a","checkedAt":10)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HistoryEntry::tryDecode(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// A fresh HOME per test: the store lives below it.
class HistoryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        settings = Settings::load();
    }

    QString confPath() const { return home.path() + "/.config/Brackenfold/Tarnwick.conf"; }
    // What another process would read from the disk right now. Read from a copy: settings
    // objects of one process on the same file share what they have not yet written.
    QVariant onDisk() const {
        const QString copy = home.filePath("disk-copy.conf");
        // QFile::copy refuses to overwrite, so the copy left by an earlier call has to go first.
        QFile::remove(copy);
        if (!QFile::copy(confPath(), copy)) {
            // No file yet looks the same to callers as a file without the key: an invalid
            // QVariant.
            return {};
        }
        QSettings disk(copy, QSettings::IniFormat);
        return disk.value("tarnwick.handleHistory");
    }

    // Declared before settings, so it is built first and destroyed last; the settings object never
    // outlives its home.
    test::TempHome home;
    std::unique_ptr<Settings> settings;
};

TEST_F(HistoryStoreTest, RoundTripKeepsOrderAndLimit) {
    EXPECT_TRUE(settings->handleHistory().empty());
    std::vector<HistoryEntry> many;
    // Sixty entries, ten over the limit. Times are whole milliseconds, and i % 3 and i % 4 vary
    // status and count so that a mixed-up record would show.
    for (int i = 0; i < 60; ++i) {
        many.push_back(entry(QStringLiteral("user%1").arg(i), i * 1000, i % 4,
                             static_cast<HistoryStatus>(i % 3)));
    }
    settings->replaceHandleHistory(many);
    const auto stored = settings->handleHistory();
    ASSERT_EQ(stored.size(), 50u);
    EXPECT_EQ(stored, std::vector<HistoryEntry>(many.begin(), many.begin() + 50));
    EXPECT_EQ(onDisk().toStringList().size(), 50);

    // A single record, with characters the store has to quote, reads back as itself.
    const std::vector<HistoryEntry> one = {entry("a,b \"c\"", 7000, 1)};
    settings->replaceHandleHistory(one);
    EXPECT_EQ(settings->handleHistory(), one);
    EXPECT_EQ(Settings::load()->handleHistory(), one);
}

TEST_F(HistoryStoreTest, ReadingSkipsBadRecordsAndKeepsTheFirstFiftyValid) {
    QStringList texts = {"not json", R"({"username":"","checkedAt":1})",
                         R"({"username":"x","checkedAt":"1"})"};
    for (int i = 0; i < 60; ++i) {
        texts << entry(QStringLiteral("u%1").arg(i), i * 1000).encode();
        if (i == 10) {
            texts << "{}";
        }
    }
    // Stored as raw text, since replaceHandleHistory takes entries and could not produce the bad
    // records.
    settings->store("handleHistory", QVariant(texts));
    const auto stored = settings->handleHistory();
    // Bad records do not use up the limit. Cutting the 64 texts to fifty first would lose four
    // places to bad ones and end at u45, with 46 entries.
    ASSERT_EQ(stored.size(), 50u);
    EXPECT_EQ(stored.front().handle, "u0");
    EXPECT_EQ(stored[11].handle, "u11");
    EXPECT_EQ(stored.back().handle, "u49");
}

TEST_F(HistoryStoreTest, ListenersAreToldAfterTheStoreHasTheWrite) {
    std::vector<QVariant> seen;
    settings->addListener([&] { seen.push_back(onDisk()); });

    const std::vector<HistoryEntry> two = {entry("a", 1000), entry("b", 2000)};
    settings->replaceHandleHistory(two);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].toStringList(), QStringList({two[0].encode(), two[1].encode()}));

    // An empty history removes the key rather than storing an empty list.
    settings->replaceHandleHistory({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].isValid());
    EXPECT_FALSE(settings->storedList("handleHistory").has_value());
    EXPECT_TRUE(settings->handleHistory().empty());
}

TEST_F(HistoryStoreTest, ProfilesKeepSeparateHistories) {
    settings->replaceHandleHistory({entry("plain", 1000)});
    qputenv("TARNWICK_PROFILE", "work");
    auto work = Settings::load();
    EXPECT_TRUE(work->handleHistory().empty());
    work->replaceHandleHistory({entry("worker", 2000)});
    // Cleared before the ASSERT below, which may leave the test early and would otherwise pass the
    // profile on to later tests.
    qunsetenv("TARNWICK_PROFILE");
    ASSERT_EQ(Settings::load()->handleHistory().size(), 1u);
    EXPECT_EQ(Settings::load()->handleHistory()[0].handle, "plain");
    // This object was loaded while the profile was set and stays with it after the variable is
    // gone.
    EXPECT_EQ(work->handleHistory()[0].handle, "worker");
}

}  // namespace
}  // namespace tarnwick
