/*
 * Stores checked handles as a list of JSON texts in the settings and reads them back. HistoryEntry
 * converts a single record in both directions; the Settings methods decode the list, leave out
 * records that do not parse, let a change function edit the vector and write it back cut to
 * historyLimit. The decoding and the edit both happen inside _apply(), on the values it hands
 * over, and listeners are notified afterwards.
 */
#include "history.h"

#include "settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <exception>

namespace tarnwick {

namespace {

const QString historyKey = QStringLiteral("handleHistory");

// The widest span a date can have here: 100,000,000 days either side of the epoch.
constexpr std::int64_t maxEpochMillis = 8'640'000'000'000'000;

}  // namespace

QString historyStatusName(HistoryStatus status) {
    switch (status) {
        case HistoryStatus::done:
            return QStringLiteral("done");
        case HistoryStatus::stopped:
            return QStringLiteral("stopped");
        case HistoryStatus::failed:
            return QStringLiteral("failed");
    }
    // Reached only for a value outside the enumeration; tryDecode() falls back to the same status
    // for a name it does not know.
    return QStringLiteral("done");
}

// Searches through historyStatusName(), so the names are kept in one place. The match is exact,
// including case.
std::optional<HistoryStatus> historyStatusFromName(const QString& name) {
    for (HistoryStatus status :
         {HistoryStatus::done, HistoryStatus::stopped, HistoryStatus::failed}) {
        if (historyStatusName(status) == name) {
            return status;
        }
    }
    return std::nullopt;
}

// With the floor, a time 1.5 ms before the epoch is stored as -2, where truncation would give -1.
QString HistoryEntry::encode() const {
    using namespace std::chrono;
    // Floor, not truncation: a time before the epoch must not move forward.
    const std::int64_t millis = floor<milliseconds>(checkedAt.time_since_epoch()).count();
    // The ordered variant writes the keys in the order they are added; plain nlohmann::json would
    // sort them.
    nlohmann::ordered_json record;
    record["username"] = handle.toStdString();
    record["checkedAt"] = millis;
    record["found"] = found;
    record["status"] = historyStatusName(status).toStdString();
    // A handle that is not valid Unicode still gives a record rather than an exception.
    return QString::fromStdString(
        record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<HistoryEntry> HistoryEntry::tryDecode(const QString& text) {
    try {
        // With exceptions switched off, malformed text gives a discarded value instead of a throw;
        // the try block covers whatever else may throw further down.
        const auto record = nlohmann::json::parse(text.toStdString(), nullptr, false);
        if (record.is_discarded() || !record.is_object()) {
            return std::nullopt;
        }
        // The handle and the time are required, and a record without them is refused. A missing or
        // unusable count or status only leaves the default, 0 or done.
        const auto stored = record.find("username");
        if (stored == record.end() || !stored->is_string() ||
            stored->get_ref<const std::string&>().empty()) {
            return std::nullopt;
        }
        const auto checkedAt = record.find("checkedAt");
        if (checkedAt == record.end() || !checkedAt->is_number_integer()) {
            return std::nullopt;
        }
        std::int64_t millis = 0;
        // The parser keeps non-negative integers as unsigned. They are compared before the cast,
        // because a value such as 2^64 - 1 would turn into -1 and pass the range check below.
        if (checkedAt->is_number_unsigned()) {
            const auto value = checkedAt->get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(maxEpochMillis)) {
                return std::nullopt;
            }
            millis = static_cast<std::int64_t>(value);
        } else {
            millis = checkedAt->get<std::int64_t>();
        }
        if (millis > maxEpochMillis || millis < -maxEpochMillis) {
            return std::nullopt;
        }

        HistoryEntry entry;
        entry.handle = QString::fromStdString(stored->get<std::string>());
        entry.checkedAt = TimePoint(std::chrono::milliseconds(millis));

        const auto found = record.find("found");
        // A number with a fraction part, even 3.0, is not an integer here and leaves the count at
        // 0.
        if (found != record.end() && found->is_number_integer()) {
            if (found->is_number_unsigned()) {
                // Out-of-range counts are clamped, not refused: 3,000,000,000 becomes
                // 2,147,483,647, and a negative count becomes 0 in the other branch.
                entry.found = static_cast<int>(std::min<std::uint64_t>(
                    found->get<std::uint64_t>(), static_cast<std::uint64_t>(INT_MAX)));
            } else {
                entry.found = static_cast<int>(
                    std::clamp<std::int64_t>(found->get<std::int64_t>(), 0, INT_MAX));
            }
        }

        const auto status = record.find("status");
        if (status != record.end() && status->is_string()) {
            entry.status = historyStatusFromName(QString::fromStdString(status->get<std::string>()))
                               .value_or(HistoryStatus::done);
        }
        return entry;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

std::vector<HistoryEntry> decodeHistory(const QStringList& stored) {
    std::vector<HistoryEntry> entries;
    for (const QString& text : stored) {
        // The limit counts decoded entries, not stored texts: if 5 of the first 55 texts are
        // damaged, the other 50 are still returned.
        if (static_cast<int>(entries.size()) == historyLimit) {
            break;
        }
        if (auto entry = HistoryEntry::tryDecode(text)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

}  // namespace

std::vector<HistoryEntry> Settings::handleHistory() const {
    return decodeHistory(storedList(historyKey).value_or(QStringList()));
}

std::vector<HistoryEntry> Settings::changeHandleHistory(const HistoryChange& change) {
    const QString key = _prefix + historyKey;
    _apply([&key, &change](QVariantMap& values) {
        std::vector<HistoryEntry> entries = decodeHistory(values.value(key).toStringList());
        change(entries);
        QStringList texts;
        // The front of the vector is kept. If a change leaves 51 entries the last one is lost, so
        // an entry that must survive belongs near the start.
        const auto count = std::min<std::size_t>(entries.size(), historyLimit);
        for (std::size_t i = 0; i < count; ++i) {
            texts << entries[i].encode();
        }
        // An empty history removes the key; handleHistory() reads a missing key as an empty list.
        if (texts.isEmpty()) {
            values.remove(key);
        } else {
            values.insert(key, texts);
        }
    });
    notifyListeners();
    // Read back from the settings instead of returning the edited vector, so the caller gets the
    // list as stored, with the limit applied.
    return handleHistory();
}

void Settings::replaceHandleHistory(const std::vector<HistoryEntry>& entries) {
    changeHandleHistory([&entries](std::vector<HistoryEntry>& stored) { stored = entries; });
}

}  // namespace tarnwick
