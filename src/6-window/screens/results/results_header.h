#pragma once

#include <QWidget>

class QLabel;

namespace tarnwick {

class AppState;
class PushButton;
class CategoryMenu;
class ElidedText;
class Segment;
class SiteSearch;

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
    PushButton* _allHandles;
    QLabel* _found;
    QLabel* _summary;
    QLabel* _manual;
    QList<Segment*> _filters;  // in the order of ResultFilter
    Segment* _core;
    SiteSearch* _search;
    CategoryMenu* _categories;
};

}  // namespace tarnwick
