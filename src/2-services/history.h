#pragma once

#include "scan_result.h"

#include <QString>

#include <optional>

namespace tarnwick {

// Declaration order; the stored form uses the names.
enum class HistoryStatus { done, stopped, failed };

QString historyStatusName(HistoryStatus status);
std::optional<HistoryStatus> historyStatusFromName(const QString& name);

// A remembered checked handle and how its check ended.
struct HistoryEntry {
    QString handle;  // stored under the key "username"
    TimePoint checkedAt{};
    int found = 0;
    HistoryStatus status = HistoryStatus::done;

    // Compact JSON: username, checkedAt (ms since the epoch), found, status.
    QString encode() const;
    // None when the text is not a valid record; never throws.
    static std::optional<HistoryEntry> tryDecode(const QString& text);

    bool operator==(const HistoryEntry&) const = default;
};

inline constexpr int historyLimit = 50;

}  // namespace tarnwick
