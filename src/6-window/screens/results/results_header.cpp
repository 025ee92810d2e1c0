/*
 * Builds the header's widgets once and afterwards only refills them from the application state. A
 * press changes the state's selection and updates no widget itself, so the new texts, counts and
 * checked segments appear when refresh() runs next. That makes refresh() the one place where state
 * turns into display, and it passes the call on to the site search and the category menu, which
 * work on the same state.
 */
#include "screens/results/results_header.h"

#include "app_localizations.h"
#include "app_state.h"
#include "controls/elided_text.h"
#include "controls/push_button.h"
#include "controls/segment.h"
#include "screens/results/category_menu.h"
#include "screens/results/site_search.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace tarnwick {

namespace {

// This order is also the index into _filters and into the labels and counts in refresh(); a change
// here has to be made in those two arrays as well.
constexpr std::array<ResultFilter, 4> filterOrder = {ResultFilter::all, ResultFilter::found,
                                                     ResultFilter::notFound, ResultFilter::issues};

}  // namespace

// The widgets are created without their texts, which refresh() supplies at the end. Each is a
// child of this widget or of the filter group, so Qt deletes them with it.
ResultsHeader::ResultsHeader(AppState& state, QWidget* parent) : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("resultsHeader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 16, 22, 12);
    layout->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    _title = new ElidedText(this);
    _title->setObjectName(QStringLiteral("title"));
    applyTextStyle(_title, display(24));
    _allHandles = new PushButton(QString(), ButtonTone::ghost, this);
    _allHandles->setObjectName(QStringLiteral("allHandles"));
    _allHandles->setCompact(true);
    // No selected handle stands for all of them, which is also how refresh() chooses the title.
    _allHandles->setOnPressed([this] { _state.selection().selectHandle(std::nullopt); });
    _found = new QLabel(this);
    _found->setObjectName(QStringLiteral("foundCount"));
    applyTextStyle(_found, mono(13, paletteColor(PaletteRole::accent)));
    // "All handles" follows the title, however long it is; the found count sits at the end.
    titleRow->addWidget(_title);
    titleRow->addWidget(_allHandles);
    titleRow->addStretch(1);
    titleRow->addSpacing(10);
    titleRow->addWidget(_found);
    layout->addLayout(titleRow);
    layout->addSpacing(6);

    _summary = new QLabel(this);
    _summary->setObjectName(QStringLiteral("summary"));
    applyTextStyle(_summary, sans(13, paletteColor(PaletteRole::muted)));
    layout->addWidget(_summary);
    _manual = new QLabel(this);
    _manual->setObjectName(QStringLiteral("manualNote"));
    applyTextStyle(_manual, sans(12, paletteColor(PaletteRole::lavender)));
    layout->addSpacing(3);
    layout->addWidget(_manual);
    layout->addSpacing(12);

    auto* segments = new QHBoxLayout;
    segments->setSpacing(4);
    // Auto-exclusive buttons exclude their siblings under the same parent. The filters get a
    // parent of their own so that the core segment, a child of the header, can be on together with
    // one of them.
    auto* filterGroup = new QWidget(this);
    auto* filterLayout = new QHBoxLayout(filterGroup);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(4);
    for (const ResultFilter filter : filterOrder) {
        auto* seg = new Segment(filterGroup);
        seg->setAutoExclusive(true);
        // The filter is captured by value, since the loop variable is gone by the time the segment
        // is pressed.
        seg->setAction([this, filter] { _state.selection().setResultFilter(filter); });
        filterLayout->addWidget(seg);
        _filters << seg;
    }
    _core = new Segment(this);
    _core->setObjectName(QStringLiteral("coreSegment"));
    // A toggle that reads the state at the moment of the press, so it does not depend on what the
    // segment last showed.
    _core->setAction([this] { _state.selection().setCoreOnly(!_state.selection().coreOnly()); });
    segments->addWidget(filterGroup);
    segments->addStretch(1);
    segments->addWidget(_core);
    layout->addLayout(segments);
    layout->addSpacing(10);

    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(8);
    _search = new SiteSearch(state, this);
    _categories = new CategoryMenu(state, this);
    filterRow->addWidget(_search, 1);
    filterRow->addWidget(_categories);
    layout->addLayout(filterRow);

    // Has to come last: refresh() uses every widget created above.
    refresh();
}

// Takes everything anew from the state, so it can be called after any change and repeated without
// harm.
void ResultsHeader::refresh() {
    const ShellTexts texts;
    const std::optional<QString>& selected = _state.selection().selectedHandle();

    // The counts of the selected handle's rows.
    const HandleSummary summary = _state.selection().summary();
    const int issues = summary.issues();

    const QString title = selected ? texts.handleTitle(*selected) : texts.allHandles();
    // An unchanged title is not set again, so a refresh that only brings new counts leaves that
    // widget alone.
    if (_title->text() != title) {
        _title->setText(title);
    }
    _allHandles->setText(texts.allHandles());
    // The way back to all handles is offered only where it leads somewhere: one handle is selected
    // and the batch holds others.
    _allHandles->setVisible(selected && _state.queue().batch().size() > 1);
    _found->setText(texts.foundCount(summary.count(Verdict::found)));
    // With nothing found the label is hidden rather than showing a zero; the manual note below
    // follows the same rule.
    _found->setVisible(summary.count(Verdict::found) > 0);

    _summary->setText(texts.summary(summary.checkable(), summary.count(Verdict::found),
                                    static_cast<int>(summary.categories.size())));
    _manual->setText(texts.manualNote(summary.count(Verdict::manual)));
    _manual->setVisible(summary.count(Verdict::manual) > 0);

    const std::array<QString, 4> labels = {texts.segAll(), texts.segFound(), texts.segNotFound(),
                                           texts.segIssues()};
    const std::array<int, 4> counts = {summary.total, summary.count(Verdict::found),
                                       summary.count(Verdict::notFound), issues};
    // Position i means the same filter in all four lists. With notFound set in the state, only i =
    // 2 is marked as the current one.
    for (int i = 0; i < int(filterOrder.size()); ++i) {
        _filters[i]->set(labels[i], counts[i], _state.selection().resultFilter() == filterOrder[i]);
    }
    // The core segment carries no count, unlike the filters.
    _core->set(texts.segCore(), std::nullopt, _state.selection().coreOnly());

    _search->refresh();
    _categories->refresh();
}

}  // namespace tarnwick
