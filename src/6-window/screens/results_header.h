#pragma once

#include <QWidget>

class QLabel;

namespace tarnwick {

class AppState;
class TWButton;
class _CategoryMenu;
class ElidedText;
class _Seg;
class _SiteSearch;

// The results area's header: the title with the found count, the summary line, the manual-check
// note, the filter segments, the site filter and the category menu. Its counts follow the
// selected handle and ignore the filters.
class ResultsHeader : public QWidget {
    Q_OBJECT
public:
    explicit ResultsHeader(AppState& state, QWidget* parent = nullptr);
    void refresh();

private:
    AppState& _state;
    ElidedText* _title;
    TWButton* _allHandles;
    QLabel* _found;
    QLabel* _summary;
    QLabel* _manual;
    QList<_Seg*> _filters;  // in the order of ResultFilter
    _Seg* _core;
    _SiteSearch* _search;
    _CategoryMenu* _categories;
};

}  // namespace tarnwick
