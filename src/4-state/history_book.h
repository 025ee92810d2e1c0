#pragma once

#include "batch_entry.h"
#include "history.h"
#include "state_context.h"

#include <vector>

namespace tarnwick {

class BatchRun;
class Selection;

// The handles checked before, newest first, as the settings store them, and what can be done
// with them: forget one or all, or put one back into the batch.
class HistoryBook {
public:
    HistoryBook(StateContext& context, BatchRun& run, Selection& selection);

    const std::vector<HistoryEntry>& entries() const { return _entries; }

    // Forgets every record of the handle, whatever the case of its letters.
    void remove(const QString& handle);
    void clear();
    // Adds the handle to the batch and selects its entry (also when it was there already).
    AddOutcome addFromHistory(const HistoryEntry& entry);

    // Records an entry that has ended (done, stopped or failed after it started) in place of
    // any earlier record of its handle; answers whether the history changed. Notifies nobody:
    // the caller's own notification carries it.
    bool remember(const BatchEntry& entry);
    // Takes the stored history, which another window may have changed; answers whether it
    // differs from the one held.
    bool reload();

private:
    void _notify();

    StateContext& _context;
    BatchRun& _run;
    Selection& _selection;
    std::vector<HistoryEntry> _entries;
};

}  // namespace tarnwick
