#pragma once

#include "batch_entry.h"
#include "report.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tarnwick {

// The per-verdict counts of the batch's results, kept per entry and brought up to date by
// counting only the rows that arrived since the last call, so a redraw during a long batch
// does not walk every row again. Rows are only ever appended to an entry; an entry that was
// replaced (its last counted row is no longer there) is counted afresh.
class ResultTally {
public:
    // The counts of the entries whose handle is `handle` exactly, or of all entries for none:
    // the same as HandleSummary::of over the matching rows.
    HandleSummary summary(const std::deque<BatchEntry>& batch,
                          const std::optional<QString>& handle);

private:
    struct Counted {
        QString handle;
        std::size_t rows = 0;
        std::uint64_t lastSerial = 0;
        HandleSummary summary;
    };

    void _update(const std::deque<BatchEntry>& batch);

    std::vector<Counted> _entries;
};

}  // namespace tarnwick
