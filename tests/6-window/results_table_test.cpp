#include "results_fixture.h"
#include "screenshot.h"

#include "controls/elided_text.h"
#include "controls/icon_button.h"
#include "controls/push_button.h"
#include "controls/segment.h"
#include "screens/detail/detail_pane.h"
#include "screens/results/results_delegate.h"
#include "screens/results/results_model.h"
#include "screens/results/results_table.h"
#include "screens/results/results_view.h"
#include "screens/shell/shell.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrl>

#include <stdexcept>

namespace tarnwick::test {
namespace {

using Page = ResultsTable::Page;

// The rows as text: "# Developer 4" for a heading, "zeta Found" for a line.
QStringList rowsOf(const ResultsModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.isHeading(row)) {
            rows << QStringLiteral("# %1 %2")
                        .arg(model.headingName(row))
                        .arg(model.headingCount(row));
        } else {
            const ScanResult* result = model.resultAt(row);
            rows << result->site->name() + QLatin1Char(' ') + verdictName(result->verdict);
        }
    }
    return rows;
}

class ResultsTableTest : public WindowStateTest {
protected:
    void SetUp() override {
        WindowStateTest::SetUp();
        catalog = mixedCaseCatalog();
    }

    void TearDown() override {
        table.reset();
        state.reset();
    }

    // The state and its table, redrawn on every notification as the main window does (which
    // gathers them per frame).
    void build(QSize size = {900, 480}) {
        state = makeState();
        table = std::make_unique<ResultsTable>(*state);
        table->setOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        state->addListener([this](const StateChange&) { table->refresh(); });
        table->resize(size);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }

    ResultsModel& model() const { return table->model(); }
    ResultsView& view() const { return table->view(); }

    // The centre of a row's cell in the site column, in viewport coordinates.
    QPoint pointOf(int row) const {
        return view()
            .visualRect(model().index(row, model().columnOf(ResultsModel::Column::site)))
            .center();
    }

    // The scan of "ravelin" with results in an order unlike the table's.
    void scanMixed() {
        state->queue().addHandles(QStringLiteral("ravelin"));
        const auto stream = startScan(*state);
        ASSERT_NE(stream, nullptr);
        deliver(*stream, QStringLiteral("alpha"), Verdict::skipped);
        deliver(*stream, QStringLiteral("ringo"), Verdict::notFound);
        deliver(*stream, QStringLiteral("gamma"), Verdict::failed);
        deliver(*stream, QStringLiteral("zeta"), Verdict::found);
        deliver(*stream, QStringLiteral("kilo"), Verdict::notFound);
        deliver(*stream, QStringLiteral("beta"), Verdict::failed);
        ASSERT_TRUE(finish(*state, *stream));
    }

    std::unique_ptr<AppState> state;
    std::unique_ptr<ResultsTable> table;
    QStringList opened;
};

const QStringList mixedRows = {
    "# Developer 4", "zeta found", "beta failed",   "Gamma failed",
    "Alpha skipped", "# Social 2", "kilo notFound", "Ringo notFound",
};

TEST_F(ResultsTableTest, PlaceholdersFollowTheBatchTheScanAndTheFilters) {
    build();
    // An empty batch shows the introduction, even with filters set.
    state->selection().setResultFilter(ResultFilter::found);
    state->selection().setSiteQuery(QStringLiteral("nothing like it"));
    EXPECT_EQ(table->page(), Page::intro);
    test::saveScreenshot(*table, QStringLiteral("results-intro-en"));
    language("zh");
    test::saveScreenshot(*table, QStringLiteral("results-intro-zh"));
    language("en");
    state->selection().setResultFilter(ResultFilter::all);
    state->selection().setSiteQuery(QString());

    // A handle without results: no match while idle, the scanning notice while the queue runs.
    state->queue().addHandles(QStringLiteral("ravelin, osterby"));
    EXPECT_EQ(table->page(), Page::noMatches);
    const auto stream = startScan(*state);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(table->page(), Page::scanning);
    test::saveScreenshot(*table, QStringLiteral("results-scanning-en"));
    language("zh");
    test::saveScreenshot(*table, QStringLiteral("results-scanning-zh"));
    language("en");

    deliver(*stream, QStringLiteral("zeta"), Verdict::found);
    EXPECT_EQ(table->page(), Page::table);

    // The other handle has no result yet: it shows the scanning notice while the scan runs.
    state->selection().selectHandle(QStringLiteral("osterby"));
    EXPECT_EQ(table->page(), Page::scanning);
    state->selection().selectHandle(QStringLiteral("ravelin"));

    // Filters that hide every result of the selection.
    state->selection().setResultFilter(ResultFilter::issues);
    EXPECT_EQ(table->page(), Page::noMatches);
    test::saveScreenshot(*table, QStringLiteral("results-no-matches-en"));
    language("zh");
    test::saveScreenshot(*table, QStringLiteral("results-no-matches-zh"));
    language("en");
    state->selection().setResultFilter(ResultFilter::all);
    EXPECT_EQ(table->page(), Page::table);

    state->queue().stop();
    ASSERT_TRUE(waitIdle(*state));
    state->selection().selectHandle(QStringLiteral("osterby"));
    EXPECT_EQ(table->page(), Page::noMatches);
}

TEST_F(ResultsTableTest, LinesAreGroupedByCategoryAndSortedByRankThenNameIgnoringCase) {
    build();
    scanMixed();
    EXPECT_EQ(rowsOf(model()), mixedRows);
    EXPECT_EQ(table->page(), Page::table);

    // A category filter and the core switch leave only the rows that pass, with their counts.
    state->selection().setCoreOnly(true);
    EXPECT_EQ(rowsOf(model()),
              (QStringList{"# Developer 1", "Alpha skipped", "# Social 1", "Ringo notFound"}));
    state->selection().setCategoryFilter(QStringLiteral("social"));
    EXPECT_EQ(rowsOf(model()), (QStringList{"# Social 1", "Ringo notFound"}));
    state->selection().setCoreOnly(false);
    state->selection().setCategoryFilter(std::nullopt);
    state->selection().setResultFilter(ResultFilter::issues);
    EXPECT_EQ(rowsOf(model()), (QStringList{"# Developer 2", "beta failed", "Gamma failed"}));
}

TEST_F(ResultsTableTest, ArrivingResultsAreInsertedInPlaceNotLaidOutAgain) {
    build();
    state->queue().addHandles(QStringLiteral("ravelin"));
    const auto stream = startScan(*state);
    ASSERT_NE(stream, nullptr);
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model(), &QAbstractItemModel::rowsInserted);

    const std::vector<std::pair<QString, Verdict>> arrivals = {
        {"alpha", Verdict::skipped}, {"ringo", Verdict::notFound}, {"gamma", Verdict::failed},
        {"zeta", Verdict::found},    {"kilo", Verdict::notFound},  {"beta", Verdict::failed},
        {"mu", Verdict::blocked}};
    for (const auto& [id, verdict] : arrivals) {
        deliver(*stream, id, verdict);
        // After every arrival the rows are those a fresh layout of the same state gives.
        const ResultsModel fresh(*state);
        ASSERT_EQ(rowsOf(model()), rowsOf(fresh)) << "after " << id.toStdString();
    }
    EXPECT_EQ(resets.count(), 0);
    // One insertion per result; the first result of a category brings its heading along.
    EXPECT_EQ(inserted.count(), int(arrivals.size()));
    EXPECT_EQ(rowsOf(model()).last(), QStringLiteral("Mu blocked"));
}

TEST_F(ResultsTableTest, InsertionsAboveTheFirstLineInViewKeepWhatTheUserReads) {
    // Sixty sites in one category: more lines than the view shows.
    std::vector<SiteEntry> sites;
    for (int i = 0; i < 60; ++i) {
        sites.push_back({QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')),
                         QStringLiteral("Site %1").arg(i, 2, 10, QLatin1Char('0')),
                         QStringLiteral("dev")});
    }
    catalog = catalogOf(sites);
    build({900, 300});
    state->queue().addHandles(QStringLiteral("ravelin"));
    const auto stream = startScan(*state);
    ASSERT_NE(stream, nullptr);
    for (int i = 20; i < 55; ++i) {
        stream->deliver(std::size_t(i), Verdict::notFound);
    }
    QApplication::processEvents();
    QScrollBar* bar = view().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10 * resultsMetrics::rowHeight);
    bar->setValue(10 * resultsMetrics::rowHeight);
    const ScanResult* top = model().resultAt(view().rowAt(0));
    ASSERT_NE(top, nullptr);
    const std::uint64_t topSerial = top->serial;
    const int value = bar->value();

    // Five results that sort above every line in view, then five that sort below.
    for (int i = 0; i < 5; ++i) {
        stream->deliver(std::size_t(i), Verdict::notFound);
    }
    EXPECT_EQ(bar->value(), value + 5 * resultsMetrics::rowHeight);
    QApplication::processEvents();
    EXPECT_EQ(model().resultAt(view().rowAt(0))->serial, topSerial);
    const int after = bar->value();
    for (int i = 55; i < 60; ++i) {
        stream->deliver(std::size_t(i), Verdict::notFound);
    }
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), after);
    EXPECT_EQ(model().resultAt(view().rowAt(0))->serial, topSerial);

    // At the very top the list stays at the top and shows what arrives.
    bar->setValue(0);
    stream->deliver(std::size_t(5), Verdict::found);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(view().rowAt(0), 0);
    ASSERT_NE(model().resultAt(1), nullptr);
    EXPECT_EQ(model().resultAt(1)->site->id(), QStringLiteral("s05"));

    // A filter switch lays the rows out anew and keeps the place in the list.
    bar->setValue(4 * resultsMetrics::rowHeight);
    state->selection().setResultFilter(ResultFilter::notFound);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 4 * resultsMetrics::rowHeight);
}

TEST_F(ResultsTableTest, TheHandleColumnShowsWithMoreThanOneBatchEntry) {
    build();
    scanMixed();
    const auto titles = [this] {
        QStringList list;
        for (int column = 0; column < model().columnCount(); ++column) {
            list << model().headerData(column, Qt::Horizontal).toString();
        }
        return list;
    };
    EXPECT_EQ(titles(), (QStringList{"Status", "Site", "Category", "Profile", ""}));
    EXPECT_EQ(model().data(model().index(1, 0)).toString(), QStringLiteral("Found"));

    state->queue().addHandles(QStringLiteral("osterby"));
    EXPECT_EQ(titles(), (QStringList{"Handle", "Status", "Site", "Category", "Profile", ""}));
    EXPECT_EQ(model().data(model().index(1, 0)).toString(), QStringLiteral("@ravelin"));
    // Also while one of the two handles is selected.
    state->selection().selectHandle(QStringLiteral("ravelin"));
    EXPECT_TRUE(model().showsHandleColumn());
    test::saveScreenshot(*table, QStringLiteral("results-two-handles-en"));

    // Site and profile share the free width 4 to 3.
    const QHeaderView* header = view().horizontalHeader();
    const int site = header->sectionSize(model().columnOf(ResultsModel::Column::site));
    const int profile = header->sectionSize(model().columnOf(ResultsModel::Column::profile));
    EXPECT_NEAR(double(site) / profile, 4.0 / 3.0, 0.02);

    state->queue().removeEntry(QStringLiteral("osterby"));
    EXPECT_FALSE(model().showsHandleColumn());
    EXPECT_EQ(model().columnCount(), 5);
}

// Positions count only the shown columns: with the handle column hidden every other column
// moves one place to the left, and each position leads back to its column.
TEST_F(ResultsTableTest, ColumnPositionsFollowTheShownColumns) {
    build();
    scanMixed();
    for (const bool twoHandles : {false, true}) {
        SCOPED_TRACE(twoHandles ? "two handles" : "one handle");
        if (twoHandles) {
            state->queue().addHandles(QStringLiteral("osterby"));
        }
        int expected = 0;
        for (const ResultColumn column : allResultColumns) {
            if (column == ResultColumn::handle && !twoHandles) {
                EXPECT_EQ(model().columnOf(column), -1);
                continue;
            }
            EXPECT_EQ(model().columnOf(column), expected) << int(column);
            EXPECT_EQ(model().columnAt(expected), column) << expected;
            ++expected;
        }
        EXPECT_EQ(model().columnCount(), expected);
        EXPECT_THROW(model().columnAt(expected), std::out_of_range);
    }
}

TEST_F(ResultsTableTest, TranslatedHeadingsFallBackToTheEnglishName) {
    build();
    scanMixed();
    language("zh");
    EXPECT_EQ(rowsOf(model()).first(), QStringLiteral("# 开发者 4"));
    // "social" has no Chinese name.
    EXPECT_EQ(model().headingName(5), QStringLiteral("Social"));
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("状态"));
    EXPECT_EQ(model().data(model().index(1, 0)).toString(), QStringLiteral("已找到"));
    EXPECT_EQ(model().data(model().index(1, 2)).toString(), QStringLiteral("开发者"));
    table->refresh();
    test::saveScreenshot(*table, QStringLiteral("results-table-zh"));
    language("ru");
    EXPECT_EQ(rowsOf(model()).first(), QStringLiteral("# Разработка 4"));
    EXPECT_EQ(model().headingName(5), QStringLiteral("Social"));
    EXPECT_EQ(model().data(model().index(1, 0)).toString(), QStringLiteral("Найдено"));
    // The names follow the state's language, whatever the default locale says meanwhile.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(model().data(model().index(1, 2)).toString(), QStringLiteral("Разработка"));
    QLocale::setDefault(before);
    table->refresh();
    test::saveScreenshot(*table, QStringLiteral("results-table-ru"));
    language("en");
    EXPECT_EQ(model().headingName(0), QStringLiteral("Developer"));
}

TEST_F(ResultsTableTest, AClickSelectsAtOnceADoubleClickOpensAndKeepsTheEarlierSelection) {
    build();
    scanMixed();
    QWidget* viewport = view().viewport();
    const int zeta = 1;
    const int beta = 2;
    // Through the window, as the platform delivers them: press, release, press, release, and
    // Qt itself tells the second press for a double click.
    const auto doubleClick = [&](int row) {
        QTest::mouseDClick(table->windowHandle(), Qt::LeftButton, {},
                           viewport->mapTo(table.get(), pointOf(row)));
    };

    // Selected within the click: no waiting for a second one.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(beta));
    EXPECT_TRUE(state->selection().isSelected(*model().resultAt(beta)));

    // The double click's first click selected zeta for a moment; its second puts beta back.
    doubleClick(zeta);
    EXPECT_EQ(opened, QStringList{"https://zeta.example/ravelin"});
    EXPECT_TRUE(state->selection().isSelected(*model().resultAt(beta)));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(state->selection().isSelected(*model().resultAt(beta)));

    // With nothing selected before, a double click leaves nothing selected.
    state->selection().selectResult(std::nullopt);
    doubleClick(beta);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_FALSE(state->selection().selectedResult().has_value());

    // Two clicks further apart than a double click are two clicks: the second one selects.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(beta));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(zeta));
    EXPECT_TRUE(state->selection().isSelected(*model().resultAt(zeta)));

    // A click on a heading does nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(0));
    EXPECT_TRUE(state->selection().isSelected(*model().resultAt(zeta)));
    test::saveScreenshot(*table, QStringLiteral("results-table-en"));
}

TEST_F(ResultsTableTest, ArrowKeysMoveTheSelectionOverHeadingsAndReturnOpens) {
    build();
    scanMixed();
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Down);
    EXPECT_TRUE(state->selection().isSelected(*model().resultAt(1)));
    // From the last line of a category to the first of the next, over its heading.
    state->selection().selectResult(*model().resultAt(4));
    QTest::keyClick(&view(), Qt::Key_Down);
    EXPECT_TRUE(state->selection().isSelected(*model().resultAt(6)));
    QTest::keyClick(&view(), Qt::Key_Up);
    EXPECT_TRUE(state->selection().isSelected(*model().resultAt(4)));
    QTest::keyClick(&view(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"https://alpha.example/ravelin"});
}

TEST_F(ResultsTableTest, TheHoveredLineShowsTheOpenButton) {
    build();
    scanMixed();
    QWidget* viewport = view().viewport();
    IconButton* open = view().openButton();
    QTest::mouseMove(viewport, pointOf(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().hoveredRow() == 3; }, 2000));
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open profile"));
    const QPoint onButton = viewport->mapFrom(table.get(), open->geometry().center());
    EXPECT_EQ(view().rowAt(onButton.y()), 3);
    EXPECT_EQ(view().columnAt(onButton.x()), model().columnOf(ResultsModel::Column::button));
    test::saveScreenshot(*table, QStringLiteral("results-hover-en"));
    // The pointer on the button is still on its line: the button stays.
    QTest::mouseMove(open);
    QTest::qWait(50);
    EXPECT_EQ(view().hoveredRow(), 3);
    EXPECT_TRUE(open->isVisible());
    open->click();
    EXPECT_EQ(opened, QStringList{"https://gamma.example/ravelin"});
    EXPECT_FALSE(state->selection().selectedResult().has_value());

    // Headings do not react to the pointer.
    QTest::mouseMove(viewport, pointOf(5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().hoveredRow() == -1; }, 2000));
    EXPECT_FALSE(open->isVisible());
}

// A screen reader finds the hover arrow while it shows: a button named by its tooltip whose
// Press opens the line's profile.
TEST_F(ResultsTableTest, TheOpenButtonIsOnTheAccessibilityTreeWhileItShows) {
    build();
    scanMixed();
    const auto shownButton = [&]() -> QAccessibleInterface* {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(table.get());
        for (int i = 0; root && i < root->childCount(); ++i) {
            QAccessibleInterface* child = root->child(i);
            if (child->role() == QAccessible::Button && !child->state().invisible) {
                return child;
            }
        }
        return nullptr;
    };
    EXPECT_EQ(shownButton(), nullptr);

    QTest::mouseMove(view().viewport(), pointOf(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().hoveredRow() == 3; }, 2000));
    QAccessibleInterface* button = shownButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Open profile"));
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000));
    EXPECT_EQ(opened, QStringList{"https://gamma.example/ravelin"});

    language("zh");
    ASSERT_NE(shownButton(), nullptr);
    EXPECT_EQ(shownButton()->text(QAccessible::Name), QStringLiteral("打开资料页"));

    QTest::mouseMove(view().viewport(), pointOf(5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().hoveredRow() == -1; }, 2000));
    EXPECT_EQ(shownButton(), nullptr);
}

TEST_F(ResultsTableTest, AssistiveTechnologySeesATableOfHeadingsAndLines) {
    build();
    scanMixed();
    state->queue().addHandles(QStringLiteral("osterby"));
    table->refresh();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::Table);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Results"));
    QAccessibleTableInterface* grid = list->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), model().rowCount());
    EXPECT_EQ(grid->columnCount(), 6);

    const auto cellText = [&](int row, int column) {
        QAccessibleInterface* cell = grid->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    EXPECT_EQ(cellText(0, 0), QStringLiteral("Developer"));
    EXPECT_EQ(cellText(0, 1), QStringLiteral("4"));
    const QStringList line = {cellText(1, 0), cellText(1, 1), cellText(1, 2), cellText(1, 3),
                              cellText(1, 4)};
    EXPECT_EQ(line, (QStringList{"@ravelin", "Found", "zeta", "Developer", "zeta.example"}));
    // Each cell names its column by its title.
    const QList<QAccessibleInterface*> headers =
        grid->cellAt(1, 1)->tableCellInterface()->columnHeaderCells();
    ASSERT_FALSE(headers.isEmpty());
    EXPECT_EQ(headers.value(0)->text(QAccessible::Name), QStringLiteral("Status"));
    // Qt hands header cells out unregistered: whoever asks owns them, and only the registry
    // may delete an interface.
    for (QAccessibleInterface* header : headers) {
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    }
}

TEST_F(ResultsTableTest, InTheMainWindowBesideTheDetailPane) {
    settings->setAcceptedUse(true);
    state = makeState();
    Shell shell(*state);
    shell.resize(1200, 750);
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    scanMixed();
    state->queue().addHandles(QStringLiteral("osterby"));
    state->selection().selectHandle(QStringLiteral("ravelin"));
    auto* shown = shell.findChild<ResultsTable*>();
    ASSERT_NE(shown, nullptr);
    state->selection().selectResult(*shown->model().resultAt(2));
    shell.refresh();
    QApplication::processEvents();
    EXPECT_EQ(shown->page(), Page::table);
    test::saveScreenshot(shell, QStringLiteral("window-results-en"));
    language("zh");
    shell.refresh();
    QApplication::processEvents();
    test::saveScreenshot(shell, QStringLiteral("window-results-zh"));
}

// Tab leaves the table at once, whatever it holds: the arrow keys move among its lines, and a
// long list of results must not hold the keyboard for one Tab per cell.
TEST_F(ResultsTableTest, TabLeavesTheTableAtOnce) {
    settings->setAcceptedUse(true);
    state = makeState();
    Shell shell(*state);
    shell.resize(1200, 750);
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    scanMixed();
    shell.refresh();
    QApplication::processEvents();
    auto* shown = shell.findChild<ResultsView*>();
    ASSERT_NE(shown, nullptr);
    shell.activateWindow();
    shown->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), shown);
    QTest::keyClick(shown, Qt::Key_Down);
    QTest::keyClick(shown, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), shown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), shown);
    QTest::keyClick(shown, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), shown);
}

// At the window's minimum size, with the handle column, the site and profile columns keep room
// to be read, every verdict label shows whole, and the detail pane has narrowed.
TEST_F(ResultsTableTest, AtTheMinimumWindowSizeSitesAndProfilesStayReadable) {
    settings->setAcceptedUse(true);
    state = makeState();
    Shell shell(*state);
    shell.resize(1024, 640);
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    scanMixed();
    state->queue().addHandles(QStringLiteral("osterby"));
    auto* shown = shell.findChild<ResultsTable*>();
    ASSERT_NE(shown, nullptr);
    state->selection().selectResult(*shown->model().resultAt(1));
    auto* pane = shell.findChild<QWidget*>(QStringLiteral("detailPane"));
    ASSERT_NE(pane, nullptr);
    for (const char* code : {"en", "zh", "ru"}) {
        SCOPED_TRACE(code);
        language(code);
        shell.refresh();
        QApplication::processEvents();
        const ResultsModel& rows = shown->model();
        ASSERT_GE(rows.columnOf(ResultsModel::Column::handle), 0);
        const auto width = [&](ResultsModel::Column column) {
            return shown->view().columnWidth(rows.columnOf(column));
        };
        EXPECT_GE(width(ResultsModel::Column::site), 120);
        EXPECT_GE(width(ResultsModel::Column::profile), 90);
        EXPECT_GE(width(ResultsModel::Column::status),
                  shown->view().findChild<ResultsDelegate*>()->statusNeeds());
        EXPECT_LT(pane->width(), DetailPane::paneWidth);
        // Longer words give way inside the window: it keeps its minimum width.
        EXPECT_EQ(shell.width(), 1024);
        // The pane's own buttons keep their captions whole.
        for (const PushButton* button : pane->findChildren<PushButton*>()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
        // So do the header's segments, its buttons and its one-line texts (the title alone is
        // cut with an ellipsis, by design).
        auto* header = shell.findChild<QWidget*>(QStringLiteral("resultsHeader"));
        ASSERT_NE(header, nullptr);
        for (const QWidget* part : header->findChildren<QWidget*>()) {
            if (!part->isVisible() || qobject_cast<const ElidedText*>(part)) {
                continue;
            }
            const auto* label = qobject_cast<const QLabel*>(part);
            const auto* button = qobject_cast<const QAbstractButton*>(part);
            if ((label && !label->wordWrap()) || qobject_cast<const PushButton*>(part)) {
                EXPECT_GE(part->width(), part->sizeHint().width())
                    << (label ? label->text() : button->text()).toStdString();
            } else if (qobject_cast<const Segment*>(part)) {
                EXPECT_GE(part->width(), part->minimumSizeHint().width())
                    << button->text().toStdString();
            }
        }
        test::saveScreenshot(shell, QStringLiteral("window-minimum-") + QLatin1String(code));
    }
    language("en");
}

}  // namespace
}  // namespace tarnwick::test
