/*
 * Holds the selected handle, the selected result and the filters, and derives a row test and
 * counts from them. The public setters store their value before notifying, so listeners read the
 * new state, and they notify even if the value is unchanged. The handle narrows both visibleTest()
 * and summary(); the filters narrow only the test.
 */
#include "selection.h"

#include <memory>
#include <unordered_map>

namespace tarnwick {

Selection::Selection(StateContext& context, const std::deque<BatchEntry>& batch)
    : _context(context), _batch(batch) {}

bool Selection::isSelected(const ScanResult& result) const {
    // Without the zero test, two results that both have serial 0 would pass for the same one.
    return _selectedResult && result.serial != 0 && _selectedResult->serial == result.serial;
}

// The filters are captured by value, so later setter calls do not reach a test already made.
// Copies of the test share one map through the shared_ptr.
Selection::VisibleTest Selection::visibleTest() const {
    // The site conditions depend on the site alone: decided once per site for the life of the
    // test.
    auto sitePasses = std::make_shared<std::unordered_map<const Site*, bool>>();
    return [sitePasses, filter = _resultFilter, category = _categoryFilter, coreOnly = _coreOnly,
            query = _siteQuery.trimmed().toLower(),
            handle = _selectedHandle](const BatchEntry& entry, const ScanResult& result) {
        // Handle and verdict vary between rows of the same site, so they are checked before the
        // map and never stored in it.
        if ((handle && entry.handle != *handle) || !resultFilterPasses(filter, result.verdict)) {
            return false;
        }
        const Site* site = result.site.get();
        const auto known = sitePasses->find(site);
        if (known != sitePasses->end()) {
            return known->second;
        }
        // An unset condition passes. The query may match name or id: " Forum " is trimmed and
        // lowered to "forum" and finds a site named "MyForum".
        const bool passes = (!category || site->category() == *category) &&
                            (!coreOnly || site->core()) &&
                            (query.isEmpty() || site->name().toLower().contains(query) ||
                             site->id().toLower().contains(query));
        sitePasses->emplace(site, passes);
        return passes;
    };
}

HandleSummary Selection::summary() const {
    return _tally.summary(_batch, _selectedHandle);
}

HandleSummary Selection::batchSummary() const {
    return _tally.summary(_batch, std::nullopt);
}

void Selection::selectHandle(const std::optional<QString>& handle) {
    // Drops the selected result too, hence both flags below.
    _replace(handle);
    StateChange change;
    change.handleSelection = true;
    change.resultSelection = true;
    _context.notify(change);
}

void Selection::selectResult(const std::optional<ScanResult>& result) {
    _selectedResult = result;
    StateChange change;
    change.resultSelection = true;
    _context.notify(change);
}

void Selection::setResultFilter(ResultFilter filter) {
    _resultFilter = filter;
    _notifyFilters();
}

void Selection::setCategoryFilter(const std::optional<QString>& category) {
    _categoryFilter = category;
    _notifyFilters();
}

void Selection::setCoreOnly(bool value) {
    _coreOnly = value;
    _notifyFilters();
}

void Selection::setSiteQuery(const QString& text) {
    _siteQuery = text;
    _notifyFilters();
}

// Tells no listener; the answer lets the caller include the change in its own notification.
bool Selection::_adoptIfNone(const QString& handle) {
    if (_selectedHandle) {
        return false;
    }
    _selectedHandle = handle;
    return true;
}

void Selection::_replace(const std::optional<QString>& handle) {
    _selectedHandle = handle;
    _selectedResult.reset();
}

void Selection::_notifyFilters() {
    StateChange change;
    change.filters = true;
    _context.notify(change);
}

}  // namespace tarnwick
