#pragma once

#include "scan_result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarnwick {

// Declaration order; the rail switches on it.
enum class EntryStatus { queued, running, done, stopped, failed };

QString entryStatusName(EntryStatus status);

// One handle of the batch.
struct BatchEntry {
    QString handle;  // as the parser accepted it, case kept; unique in the batch ignoring case
    EntryStatus status = EntryStatus::queued;
    // Arrival order, then the manual rows. Rows are never changed once added.
    std::vector<ScanResult> results;
    std::optional<TimePoint> startedAt;
    std::optional<TimePoint> finishedAt;

    int found() const;
};

// The answer of adding typed handles to the batch.
struct AddOutcome {
    QStringList added;     // appended to the batch, in input order
    QStringList invalid;   // rejected by the handle parser
    QStringList repeated;  // already in the batch, or given twice in the input

    bool operator==(const AddOutcome&) const = default;
};

// Declaration order is the order of the header's segments.
enum class ResultFilter { all, found, notFound, issues };

// Whether a verdict passes the filter: skipped and manual rows pass only under `all`.
bool resultFilterPasses(ResultFilter filter, Verdict verdict);

}  // namespace tarnwick
