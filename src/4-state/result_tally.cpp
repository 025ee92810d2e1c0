/*
 * Sums verdict counts from one cached record per batch position. summary() first lets _update()
 * bring the records level with the batch, then adds those that match the handle.
 */
#include "result_tally.h"

namespace tarnwick {

void ResultTally::_update(const std::deque<BatchEntry>& batch) {
    _entries.resize(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const BatchEntry& entry = batch[i];
        Counted& counted = _entries[i];
        // With 3 rows counted and lastSerial 12, an entry of 5 rows whose third still has serial
        // 12 gets only its last two counted. The size test must come first, as it keeps the index
        // in range; zero counted rows have no serial to compare.
        const bool same =
            counted.handle == entry.handle && counted.rows <= entry.results.size() &&
            (counted.rows == 0 || entry.results[counted.rows - 1].serial == counted.lastSerial);
        if (!same) {
            counted = Counted{entry.handle, 0, 0, {}};
        }
        if (counted.rows == entry.results.size()) {
            continue;
        }
        std::vector<const ScanResult*> arrived;
        arrived.reserve(entry.results.size() - counted.rows);
        for (std::size_t row = counted.rows; row < entry.results.size(); ++row) {
            arrived.push_back(&entry.results[row]);
        }
        counted.summary += HandleSummary::of(arrived);
        counted.rows = entry.results.size();
        counted.lastSerial = entry.results.back().serial;
    }
}

HandleSummary ResultTally::summary(const std::deque<BatchEntry>& batch,
                                   const std::optional<QString>& handle) {
    _update(batch);
    HandleSummary total;
    for (const Counted& counted : _entries) {
        if (!handle || counted.handle == *handle) {
            total += counted.summary;
        }
    }
    return total;
}

}  // namespace tarnwick
