/*
 * Builds the results area as a stack of four pages and decides which one is on top. A click in the
 * list goes to the state's selection and comes back through the listener, which updates the
 * model's rows and repaints. The page and the texts change only in refresh(), so whoever changes
 * the batch, the filters or the language has to call it afterwards.
 */
#include "screens/results/results_table.h"

#include "app_localizations.h"
#include "app_state.h"
#include "screens/results/placeholders.h"
#include "screens/results/results_model.h"
#include "screens/results/results_view.h"

#include <QHeaderView>
#include <QStackedLayout>

namespace tarnwick {

ResultsTable::ResultsTable(AppState& state, QWidget* parent) : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("resultsTable"));
    _model = new ResultsModel(state, this);
    _view = new ResultsView(state, *_model, this);
    _view->setOnSelect([this](const std::optional<ScanResult>& result) {
        _state.selection().selectResult(result);
    });
    _view->setOnOpen([this](const ScanResult& result) { _open(result); });
    _intro = new IntroPlaceholder(state, this);
    _scanning = new ScanningPlaceholder(state, this);
    _noMatches = new NoMatchesPlaceholder(state, this);

    _stack = new QStackedLayout(this);
    _stack->addWidget(_view);
    _stack->addWidget(_intro);
    _stack->addWidget(_scanning);
    _stack->addWidget(_noMatches);

    // The rows follow every change at once; what else shows waits for refresh().
    _listener = _state.addListener([this](const StateChange& change) {
        _model->apply(change);
        if (change.resultSelection) {
            _view->viewport()->update();
        }
    });
    // Without this first call the stack would show the list, the first widget added, even for an
    // empty batch.
    refresh();
}

ResultsTable::~ResultsTable() {
    // The listener captures this, so it must go before the base destructor deletes the model and
    // view it uses.
    _state.removeListener(_listener);
}

// Ignores every filter but the handle: if the selected handle has no results and another has five,
// the answer is false.
bool ResultsTable::_baseHasResults() const {
    const std::optional<QString>& handle = _state.selection().selectedHandle();
    for (const BatchEntry& entry : _state.queue().batch()) {
        if ((!handle || entry.handle == *handle) && !entry.results.empty()) {
            return true;
        }
    }
    return false;
}

int ResultsTable::leastWidth() const {
    return _view->leastWidth();
}

ResultsTable::Page ResultsTable::page() const {
    const QWidget* shown = _stack->currentWidget();
    if (shown == _intro) {
        return Page::intro;
    }
    if (shown == _scanning) {
        return Page::scanning;
    }
    if (shown == _noMatches) {
        return Page::noMatches;
    }
    return Page::table;
}

void ResultsTable::refresh() {
    _view->setOpenTooltip(TableTexts().openProfile());
    _view->setAccessibleName(TableTexts().tableName());
    // The titles are read from the model while painting, so a repaint is enough to change their
    // language.
    _view->horizontalHeader()->viewport()->update();
    // The status column fits the longest verdict label of the language shown.
    _view->layColumns();

    QWidget* wanted = _view;
    if (_state.queue().batch().empty()) {
        wanted = _intro;
        _intro->refresh();
    } else if (_baseHasResults()) {
        // Results exist but the filters hide them all, so this is no match even during a scan.
        if (_model->visibleCount() == 0) {
            wanted = _noMatches;
        }
    } else {
        wanted = _state.queue().scanning() ? static_cast<QWidget*>(_scanning) : _noMatches;
    }
    if (wanted == _scanning) {
        _scanning->refresh();
    } else if (wanted == _noMatches) {
        _noMatches->refresh();
    }
    _stack->setCurrentWidget(wanted);
}

void ResultsTable::_open(const ScanResult& result) {
    QString address;
    try {
        address = result.site->profileUri(result.handle).toString();
    } catch (const CatalogError&) {
        // A template that does not make an address has nothing to open.
        return;
    }
    openExternally(this, address, {}, _opener);
}

}  // namespace tarnwick
