/*
 * Derives the result lists and counts the screens show from the batch, and holds the setters for
 * the selection and the filters. The lists are built afresh on each call, in batch order and then
 * in each entry's own order, so nothing here has to be invalidated when results arrive. The
 * setters store the new value first and notify afterwards, so a listener that reads a list back
 * already gets the new state. The conditions for a visible row are combined in visibleTest alone.
 */
#include "app_state.h"

#include "settings.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace tarnwick {

namespace {

// Goes through the filter's own rule, so issueCount and the issues filter cannot disagree.
bool isIssue(Verdict verdict) {
    return resultFilterPasses(ResultFilter::issues, verdict);
}

}  // namespace

// Sent on every call of a filter setter, even when the value did not change.
void AppState::_notifyFilters() {
    StateChange change;
    change.filters = true;
    _notify(change);
}

std::vector<ScanResult> AppState::allResults() const {
    std::size_t count = 0;
    for (const BatchEntry& entry : _batch) {
        count += entry.results.size();
    }
    std::vector<ScanResult> results;
    results.reserve(count);
    for (const BatchEntry& entry : _batch) {
        results.insert(results.end(), entry.results.begin(), entry.results.end());
    }
    return results;
}

// The selected handle narrows the list, the filters do not. A selected handle that matches no
// entry gives an empty list, not the whole batch.
std::vector<ScanResult> AppState::baseResults() const {
    if (!_selectedUsername) {
        return allResults();
    }
    std::size_t count = 0;
    for (const BatchEntry& entry : _batch) {
        count += entry.handle == *_selectedUsername ? entry.results.size() : 0;
    }
    std::vector<ScanResult> results;
    results.reserve(count);
    for (const BatchEntry& entry : _batch) {
        if (entry.handle == *_selectedUsername) {
            results.insert(results.end(), entry.results.begin(), entry.results.end());
        }
    }
    return results;
}

AppState::VisibleTest AppState::visibleTest() const {
    // The site conditions depend on the site alone: decided once per site for the life of the
    // test.
    auto sitePasses = std::make_shared<std::unordered_map<const Site*, bool>>();
    // The captures are copies, so a test keeps the filters as they were when it was made; ask for
    // a new one after a change. The cache sits behind a shared pointer because the lambda cannot
    // modify what it holds by value.
    return [sitePasses, filter = _resultFilter, category = _categoryFilter, coreOnly = _coreOnly,
            query = _siteQuery.trimmed().toLower(),
            handle = _selectedUsername](const BatchEntry& entry, const ScanResult& result) {
        // Handle and verdict differ from row to row, so they are decided before the cache and stay
        // out of it.
        if ((handle && entry.handle != *handle) || !resultFilterPasses(filter, result.verdict)) {
            return false;
        }
        // The key is the address of the site, so a result needs a site, and the sites must live as
        // long as the test.
        const Site* site = result.site.get();
        const auto known = sitePasses->find(site);
        if (known != sitePasses->end()) {
            return known->second;
        }
        // An unset condition passes. With the query " Foto ", trimmed and lowered to "foto", a
        // site named "MyFoto" passes by its name.
        const bool passes = (!category || site->category() == *category) &&
                            (!coreOnly || site->core()) &&
                            (query.isEmpty() || site->name().toLower().contains(query) ||
                             site->id().toLower().contains(query));
        sitePasses->emplace(site, passes);
        return passes;
    };
}

std::vector<ScanResult> AppState::visibleResults() const {
    const VisibleTest visible = visibleTest();
    // Counted first so the list is allocated once: growing it row by row costs far more, in
    // fresh pages, than the rows themselves.
    std::size_t count = 0;
    // Both passes use one test, so the second finds the site answers already cached.
    for (const BatchEntry& entry : _batch) {
        for (const ScanResult& result : entry.results) {
            count += visible(entry, result) ? 1 : 0;
        }
    }
    std::vector<ScanResult> results;
    results.reserve(count);
    for (const BatchEntry& entry : _batch) {
        for (const ScanResult& result : entry.results) {
            if (visible(entry, result)) {
                results.push_back(result);
            }
        }
    }
    return results;
}

// Covers the whole batch, whatever handle or filter is chosen.
int AppState::issueCount() const {
    int count = 0;
    for (const BatchEntry& entry : _batch) {
        for (const ScanResult& result : entry.results) {
            count += isIssue(result.verdict) ? 1 : 0;
        }
    }
    return count;
}

HandleSummary AppState::summary() const {
    return HandleSummary::of(baseResults());
}

// The selected result goes too, since it may belong to another handle. None selects the whole
// batch.
void AppState::selectUsername(const std::optional<QString>& handle) {
    _selectedUsername = handle;
    _selectedResult.reset();
    StateChange change;
    change.handleSelection = true;
    change.resultSelection = true;
    _notify(change);
}

void AppState::selectResult(const std::optional<ScanResult>& result) {
    _selectedResult = result;
    StateChange change;
    change.resultSelection = true;
    _notify(change);
}

void AppState::setResultFilter(ResultFilter filter) {
    _resultFilter = filter;
    _notifyFilters();
}

void AppState::setCategoryFilter(const std::optional<QString>& category) {
    _categoryFilter = category;
    _notifyFilters();
}

void AppState::setCoreOnly(bool value) {
    _coreOnly = value;
    _notifyFilters();
}

// Kept as typed; visibleTest trims it, so a text of blanks alone filters nothing.
void AppState::setSiteQuery(const QString& text) {
    _siteQuery = text;
    _notifyFilters();
}

}  // namespace tarnwick
