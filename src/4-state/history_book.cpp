/*
 * Keeps a copy of the stored history and writes each change back through the settings. Edits run
 * on the list that changeHandleHistory() passes in, and its answer becomes the new copy. remove()
 * and clear() change the copy, notify, and then store, whereas remember() and reload() report a
 * change through their return value. addFromHistory() leaves the history alone and works on the
 * run and the selection.
 */
#include "history_book.h"

#include "batch_run.h"
#include "selection.h"
#include "settings.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Removes every record of the handle, whatever the case of its letters; answers how many went.
std::size_t forget(std::vector<HistoryEntry>& history, const QString& handle) {
    const QString key = handle.toLower();
    return std::erase_if(
        history, [&key](const HistoryEntry& entry) { return entry.handle.toLower() == key; });
}

}  // namespace

HistoryBook::HistoryBook(StateContext& context, BatchRun& run, Selection& selection)
    : _context(context),
      _run(run),
      _selection(selection),
      _entries(context.settings.handleHistory()) {}

void HistoryBook::_notify() {
    StateChange change;
    change.history = true;
    _context.notify(change);
}

bool HistoryBook::reload() {
    std::vector<HistoryEntry> stored = _context.settings.handleHistory();
    if (stored == _entries) {
        return false;
    }
    _entries = std::move(stored);
    return true;
}

bool HistoryBook::remember(const BatchEntry& entry) {
    // Without a start time nothing was checked, and a queued or running entry has no outcome to
    // record yet.
    if (!entry.startedAt) {
        return false;
    }
    HistoryStatus status = HistoryStatus::done;
    switch (entry.status) {
        case EntryStatus::queued:
        case EntryStatus::running:
            return false;
        case EntryStatus::done:
            status = HistoryStatus::done;
            break;
        case EntryStatus::stopped:
            status = HistoryStatus::stopped;
            break;
        case EntryStatus::failed:
            status = HistoryStatus::failed;
            break;
    }
    HistoryEntry record;
    record.handle = entry.handle;
    record.checkedAt = entry.finishedAt.value_or(_context.clock());
    record.found = entry.found();
    record.status = status;
    // Compared with the list that comes back, so the answer is also true when the stored history
    // brought in differences besides this record.
    const std::vector<HistoryEntry> before = _entries;
    // Applied to the history as stored now, which another window may have changed since this
    // one last read it.
    _entries = _context.settings.changeHandleHistory([&record](std::vector<HistoryEntry>& history) {
        forget(history, record.handle);
        // The list is newest first: the new record goes to the front and the cut at the limit
        // drops the oldest.
        history.insert(history.begin(), record);
        if (history.size() > std::size_t(historyLimit)) {
            history.resize(historyLimit);
        }
    });
    return _entries != before;
}

void HistoryBook::remove(const QString& handle) {
    if (forget(_entries, handle) == 0) {
        return;
    }
    // Listeners already see the shortened list here, before the settings are changed.
    _notify();
    _entries = _context.settings.changeHandleHistory(
        [&handle](std::vector<HistoryEntry>& history) { forget(history, handle); });
}

void HistoryBook::clear() {
    if (_entries.empty()) {
        return;
    }
    _entries.clear();
    _notify();
    _entries = _context.settings.changeHandleHistory(
        [](std::vector<HistoryEntry>& history) { history.clear(); });
}

AddOutcome HistoryBook::addFromHistory(const HistoryEntry& entry) {
    // The run decides whether the handle is new or a repeat; when it reports neither, the
    // selection stays as it was.
    const AddOutcome outcome = _run.addHandles(entry.handle);
    QString chosen;
    if (!outcome.added.isEmpty()) {
        chosen = outcome.added.first();
    } else if (!outcome.repeated.isEmpty()) {
        chosen = entry.handle;
    } else {
        return outcome;
    }
    // Found without regard to case but selected in the batch's own spelling, since Selection
    // compares handles exactly: "Fox" from the history selects an entry named "fox".
    const QString key = chosen.toLower();
    const std::deque<BatchEntry>& batch = _run.batch();
    const auto match = std::find_if(batch.begin(), batch.end(), [&key](const BatchEntry& item) {
        return item.handle.toLower() == key;
    });
    if (match != batch.end()) {
        _selection.selectHandle(match->handle);
    }
    return outcome;
}

}  // namespace tarnwick
