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
    return QStringLiteral("queued");
}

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
            return verdict == Verdict::found;
        case ResultFilter::notFound:
            return verdict == Verdict::notFound;
        case ResultFilter::issues:
            return verdict == Verdict::blocked || verdict == Verdict::unclear ||
                   verdict == Verdict::failed;
    }
    return false;
}

}  // namespace tarnwick
