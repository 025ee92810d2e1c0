#pragma once

#include "dialogs/open_externally.h"

#include <QWidget>

class QStackedLayout;

namespace tarnwick {

class AppState;
class ResultsModel;
class ResultsView;
struct ScanResult;
class IntroPlaceholder;
class NoMatchesPlaceholder;
class ScanningPlaceholder;

// The middle of the main window: the visible results grouped by category, or the introduction,
// the scanning notice or the no-match notice in their place. The rows follow the state's
// changes as they happen (results that arrive are inserted in their sorted place); refresh()
// chooses what shows and takes the texts of the interface language.
class ResultsTable : public QWidget {
    Q_OBJECT
public:
    enum class Page { table, intro, scanning, noMatches };

    explicit ResultsTable(AppState& state, QWidget* parent = nullptr);
    ~ResultsTable() override;

    void refresh();

    Page page() const;
    ResultsModel& model() const { return *_model; }
    ResultsView& view() const { return *_view; }
    // The narrowest the table can be with every column at its least width, rows or not.
    int leastWidth() const;
    // Tests open addresses through their own opener.
    void setOpener(UrlOpener opener) { _opener = std::move(opener); }

private:
    void _open(const ScanResult& result);
    bool _baseHasResults() const;

    AppState& _state;
    int _listener = 0;
    ResultsModel* _model;
    ResultsView* _view;
    QStackedLayout* _stack;
    IntroPlaceholder* _intro;
    ScanningPlaceholder* _scanning;
    NoMatchesPlaceholder* _noMatches;
    UrlOpener _opener = desktopOpener;
};

}  // namespace tarnwick
