#pragma once

#include "batch_entry.h"
#include "report.h"
#include "result_tally.h"
#include "state_context.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace tarnwick {

class BatchRun;

// What is being looked at: the selected handle and result, and the filters over the results,
// with the counts the screens show of them.
class Selection {
public:
    // Whether one result of one entry is visible under the filters and the handle selection of
    // the moment it was made.
    using VisibleTest = std::function<bool(const BatchEntry&, const ScanResult&)>;

    // `batch` is the batch the run keeps; it must outlive the selection.
    Selection(StateContext& context, const std::deque<BatchEntry>& batch);

    const std::optional<QString>& selectedHandle() const { return _selectedHandle; }
    const std::optional<ScanResult>& selectedResult() const { return _selectedResult; }
    // Whether the selected result is this very result (the same `serial`), not one with equal
    // fields. A result that the state never kept is never selected.
    bool isSelected(const ScanResult& result) const;
    ResultFilter resultFilter() const { return _resultFilter; }
    const std::optional<QString>& categoryFilter() const { return _categoryFilter; }
    bool coreOnly() const { return _coreOnly; }
    const QString& siteQuery() const { return _siteQuery; }

    void selectHandle(const std::optional<QString>& handle);
    void selectResult(const std::optional<ScanResult>& result);
    void setResultFilter(ResultFilter filter);
    void setCategoryFilter(const std::optional<QString>& category);
    void setCoreOnly(bool value);
    void setSiteQuery(const QString& text);

    // True exactly for the results shown under the selected handle and the filters, for
    // screens that follow the batch by its changes; ask again after the filters or the
    // selected handle change.
    VisibleTest visibleTest() const;
    // The counts of the selected handle's results (of every entry when none is selected),
    // whatever the filters; brought up to date by counting only the rows that arrived since
    // the last call.
    HandleSummary summary() const;
    // The counts of the whole batch, whatever is selected.
    HandleSummary batchSummary() const;
    // The whole batch's issues (blocked, unclear, failed), whatever is selected or filtered.
    int issueCount() const { return batchSummary().issues(); }

private:
    // The run changes the selection inside its own notifications.
    friend class BatchRun;
    // Selects the handle when none is; answers whether it did.
    bool _adoptIfNone(const QString& handle);
    // Selects the handle (or none) and drops the selected result, without telling anyone.
    void _replace(const std::optional<QString>& handle);
    void _notifyFilters();

    StateContext& _context;
    const std::deque<BatchEntry>& _batch;
    std::optional<QString> _selectedHandle;
    std::optional<ScanResult> _selectedResult;
    ResultFilter _resultFilter = ResultFilter::all;
    std::optional<QString> _categoryFilter;
    bool _coreOnly = false;
    QString _siteQuery;
    mutable ResultTally _tally;
};

}  // namespace tarnwick
