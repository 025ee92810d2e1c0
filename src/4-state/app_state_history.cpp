/*
 * Keeps the list of checked handles in step between memory and the settings. Each change runs as a
 * function on the stored list, and what the settings give back replaces the copy in memory.
 * Handles are compared without regard to case throughout.
 */
#include "app_state.h"

#include "settings.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Removes every record of the handle, whatever the case of its letters; answers how many went.
std::size_t forget(std::vector<HistoryEntry>& history, const QString& username) {
    const QString key = username.toLower();
    return std::erase_if(
        history, [&key](const HistoryEntry& entry) { return entry.username.toLower() == key; });
}

}  // namespace

void AppState::_notifyHistory() {
    StateChange change;
    change.history = true;
    _notify(change);
}

// Sends no notification itself: _finishEntry compares the history before and after this call and
// reports it along with the entry's other changes.
void AppState::_remember(const BatchEntry& entry) {
    // An entry without a start time never had its turn, so there is no check to record.
    if (!entry.startedAt) {
        return;
    }
    HistoryStatus status = HistoryStatus::done;
    switch (entry.status) {
        case EntryStatus::queued:
        case EntryStatus::running:
            return;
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
    record.username = entry.handle;
    record.checkedAt = entry.finishedAt.value_or(_clock());
    record.found = entry.found();
    record.status = status;
    // Applied to the history as stored now, which another window may have changed since this
    // one last read it.
    _history = _settings.changeHandleHistory([&record](std::vector<HistoryEntry>& history) {
        // Removing the old record first keeps one record per handle and moves a repeated one to
        // the front. A new handle in a full list makes it one too long, and the resize then drops
        // the last, oldest record.
        forget(history, record.username);
        history.insert(history.begin(), record);
        if (history.size() > std::size_t(historyLimit)) {
            history.resize(historyLimit);
        }
    });
}

void AppState::removeHistory(const QString& username) {
    // A handle that is not in the copy in memory ends the call here, without a notification or a
    // write.
    if (forget(_history, username) == 0) {
        return;
    }
    _notifyHistory();
    _history = _settings.changeHandleHistory(
        [&username](std::vector<HistoryEntry>& history) { forget(history, username); });
}

void AppState::clearHistory() {
    if (_history.empty()) {
        return;
    }
    _history.clear();
    _notifyHistory();
    _history =
        _settings.changeHandleHistory([](std::vector<HistoryEntry>& history) { history.clear(); });
}

// Selects the handle whether it was just added or already in the batch; if it was neither, the
// selection stays as it is.
AddOutcome AppState::addFromHistory(const HistoryEntry& entry) {
    const AddOutcome outcome = addHandles(entry.username);
    QString chosen;
    if (!outcome.added.isEmpty()) {
        chosen = outcome.added.first();
    } else if (!outcome.repeated.isEmpty()) {
        chosen = entry.username;
    } else {
        return outcome;
    }
    const QString key = chosen.toLower();
    const auto match = std::find_if(_batch.begin(), _batch.end(), [&key](const BatchEntry& item) {
        return item.handle.toLower() == key;
    });
    if (match != _batch.end()) {
        // Passes on the batch's own spelling: a record "Ravelin" selects an entry "ravelin".
        selectUsername(match->handle);
    }
    return outcome;
}

}  // namespace tarnwick
