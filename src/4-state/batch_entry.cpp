/*
 * Gives entry statuses their names, counts an entry's found results and decides which verdicts
 * each result filter lets through.
 */
#include "batch_entry.h"

#include <algorithm>

namespace tarnwick {

QString entryStatusName(EntryStatus status) {
    switch (status) {
        case EntryStatus::queued:
            return QStringLiteral("queued");
        case EntryStatus::running:
            return QStringLiteral("running");
        case EntryStatus::done:
            return QStringLiteral("done");
        case EntryStatus::stopped:
            return QStringLiteral("stopped");
        case EntryStatus::failed:
            return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new status lacks its case.
    return QStringLiteral("queued");
}

// Counts the one verdict, while the found filter goes by the verdict's group. The rows are walked
// on each call.
int BatchEntry::found() const {
    return int(std::count_if(results.begin(), results.end(), [](const ScanResult& result) {
        return result.verdict == Verdict::found;
    }));
}

bool resultFilterPasses(ResultFilter filter, Verdict verdict) {
    switch (filter) {
        case ResultFilter::all:
            return true;
        case ResultFilter::found:
            return traitsOf(verdict).group == VerdictGroup::found;
        case ResultFilter::notFound:
            return traitsOf(verdict).group == VerdictGroup::notFound;
        case ResultFilter::issues:
            return traitsOf(verdict).group == VerdictGroup::issue;
    }
    return false;
}

}  // namespace tarnwick
