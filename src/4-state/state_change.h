#pragma once

#include <cstddef>
#include <optional>

namespace tarnwick {

// Rows appended to one entry's results: batch()[entry].results[first, first + count).
struct AppendedResults {
    int entry = 0;
    std::size_t first = 0;
    std::size_t count = 0;

    bool operator==(const AppendedResults&) const = default;
};

// What one notification of the state is about, so that a screen can follow a change instead of
// rebuilding from the whole batch. One notification may carry several parts: an entry that ends
// gets its status, its manual rows and its history record in one. Entry indices are positions in
// the run's batch() at the moment of the notification. A change with no part set tells of nothing
// that a screen shows (adding handles that were all refused still notifies).
struct StateChange {
    std::optional<AppendedResults> appended;
    // The entry whose status (and start or end time) changed.
    std::optional<int> entryStatus;
    // Entries were added, removed or cleared: indices and rows of earlier changes are void.
    bool batch = false;
    // The queue started or ended a run (`scanning`).
    bool run = false;
    bool scanScope = false;
    // `selectedHandle`; the selected result is cleared with it.
    bool handleSelection = false;
    bool resultSelection = false;
    // Any of the result filter, the category filter, the core switch and the site query.
    bool filters = false;
    bool history = false;
    // The sites' self-check started, moved on or ended, or its kept outcome changed.
    bool siteCheck = false;
    // A notification of the settings, passed on (language, consent, history writes).
    bool settings = false;

    bool operator==(const StateChange&) const = default;
};

}  // namespace tarnwick
