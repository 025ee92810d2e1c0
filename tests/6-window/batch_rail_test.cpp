/*
 * Exercises the rail that lists the batch and the history, from the outside: the tests click and
 * hover its widgets or change the queue, then compare rows, tabs, buttons and texts with the
 * application state. The RailTest fixture holds that shared state and the rail; build() comes
 * first and takes the history records to start with. Scans run either against a scripted scanner,
 * whose results a test delivers itself or lets autoplay give, or over loopback HTTP in
 * LoopbackRailTest. A scan moves on the event loop, so tests wait for it to start and to become
 * idle before they read results.
 */
#include "rail_fixture.h"
#include "support/texts_in.h"

#include "app_localizations.h"

#include "controls/choice_chip.h"
#include "controls/glyph_mark.h"
#include "controls/icon_button.h"
#include "controls/push_button.h"
#include "controls/status_dot.h"
#include "controls/thin_progress.h"
#include "screens/rail/entry_look.h"
#include "screens/rail/history_when.h"
#include "screenshot.h"
#include "support/http_server.h"

#include <QDateTime>
#include <QLabel>

namespace tarnwick::test {
namespace {

using S = EntryStatus;

// --- which list shows

TEST_F(RailTest, StartsOnTheHistoryOnlyWhenTheBatchIsEmptyAndTheHistoryIsNot) {
    // No records and no handles: with both lists empty the batch tab wins and shows its notice.
    build();
    EXPECT_EQ(rail->tab(), RailTab::batch);
    EXPECT_EQ(rail->shownList(), rail->emptyBatchNotice());
    EXPECT_TRUE(rail->batchTabButton()->selected());
    EXPECT_FALSE(rail->historyTabButton()->selected());
    shot("rail-empty-batch-en");
    language("zh");
    shot("rail-empty-batch-zh");

    // Called by hand to drop the first rail and state, so that the next build() starts from a
    // stored history. googletest calls it once more after the body, so it has to bear running
    // twice in a test.
    TearDown();
    build({record(QStringLiteral("ravelin"), 2)});
    EXPECT_EQ(rail->tab(), RailTab::history);
    ASSERT_EQ(rail->historyRows().size(), 1);
    EXPECT_TRUE(rail->historyTabButton()->selected());
}

TEST_F(RailTest, AGrowingBatchBringsTheBatchBackAndRemovingDoesNot) {
    build({record(QStringLiteral("ravelin"))});
    ASSERT_EQ(rail->tab(), RailTab::history);
    state->queue().addHandles(QStringLiteral("osterby, quill"));
    EXPECT_EQ(rail->tab(), RailTab::batch);
    EXPECT_EQ(rail->entryRows().size(), 2);

    // Removing on the batch tab keeps it.
    state->queue().removeEntry(QStringLiteral("quill"));
    EXPECT_EQ(rail->tab(), RailTab::batch);
    EXPECT_EQ(rail->entryRows().size(), 1);

    // Removing while the history shows keeps the history; adding brings the batch back.
    click(rail->historyTabButton());
    ASSERT_EQ(rail->tab(), RailTab::history);
    // osterby is the last entry, so the batch becomes empty while the history shows. Even then the
    // tab stays, and the notice for an empty batch appears only after the click on the batch tab.
    state->queue().removeEntry(QStringLiteral("osterby"));
    EXPECT_EQ(rail->tab(), RailTab::history);
    click(rail->batchTabButton());
    EXPECT_EQ(rail->shownList(), rail->emptyBatchNotice());
    click(rail->historyTabButton());
    state->queue().addHandles(QStringLiteral("wren"));
    EXPECT_EQ(rail->tab(), RailTab::batch);
}

TEST_F(RailTest, ReCheckingAHistoryRowQueuesSelectsAndShowsTheBatch) {
    // "Alice" is in the batch as "alice"; "bad name" no longer passes the handle rules.
    build({record(QStringLiteral("Alice"), 3), record(QStringLiteral("bad name")),
           record(QStringLiteral("wren"), 0, HistoryStatus::stopped)});
    state->queue().addHandles(QStringLiteral("alice, osterby"));
    click(rail->historyTabButton());
    // Moves the selection away from alice, which was added first and is selected by default.
    // Without this the later check for alice would pass even if the click on the history row
    // selected nothing.
    state->selection().selectHandle(QStringLiteral("osterby"));

    // A handle no longer valid: nothing is added, the history stays.
    click(historyRow(QStringLiteral("bad name")));
    EXPECT_EQ(rail->tab(), RailTab::history);
    EXPECT_EQ(handlesOf(*state), (QStringList{"alice", "osterby"}));

    // In the batch in another case: the existing entry is selected, nothing added.
    click(historyRow(QStringLiteral("Alice")));
    EXPECT_EQ(rail->tab(), RailTab::batch);
    EXPECT_EQ(handlesOf(*state), (QStringList{"alice", "osterby"}));
    // The selection holds the spelling of the batch entry, "alice", and not the "Alice" of the
    // record that was clicked.
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("alice"));

    // Through its add button (shown under the pointer only): queued again and selected.
    click(rail->historyTabButton());
    HistoryRow* wren = historyRow(QStringLiteral("wren"));
    ASSERT_NE(wren, nullptr);
    EXPECT_FALSE(wren->addButton()->isVisible());
    // The add button is hidden until the pointer is over the row, so the hover has to come before
    // the click on it.
    hover(wren);
    ASSERT_TRUE(wren->addButton()->isVisible());
    click(wren->addButton());
    EXPECT_EQ(handlesOf(*state), (QStringList{"alice", "osterby", "wren"}));
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("wren"));
    EXPECT_EQ(rail->tab(), RailTab::batch);
    // A handle added again goes to the end of the batch and starts as queued, although its history
    // record says stopped.
    EXPECT_EQ(state->queue().batch().back().status, S::queued);
}

// --- the clear button

TEST_F(RailTest, TheClearButtonFollowsItsTabAndActsAtOnce) {
    build({record(QStringLiteral("ravelin"))});
    // History tab, history not empty: offered.
    EXPECT_TRUE(rail->clearButton()->isVisible());
    click(rail->batchTabButton());
    // Batch tab, batch empty: not offered.
    EXPECT_FALSE(rail->clearButton()->isVisible());
    state->queue().addHandles(QStringLiteral("osterby, quill"));
    ASSERT_TRUE(rail->clearButton()->isVisible());
    // One click empties the whole batch; the checks follow directly, with no confirmation to
    // answer.
    click(rail->clearButton());
    EXPECT_TRUE(state->queue().batch().empty());
    EXPECT_EQ(rail->shownList(), rail->emptyBatchNotice());

    // The same button now acts on the other list: what it clears is decided by the tab that shows
    // at the time of the click.
    click(rail->historyTabButton());
    click(rail->clearButton());
    EXPECT_TRUE(state->history().entries().empty());
    EXPECT_EQ(rail->shownList(), rail->emptyHistoryNotice());
    EXPECT_FALSE(rail->clearButton()->isVisible());
    shot("rail-empty-history-en");
    language("zh");
    shot("rail-empty-history-zh");
}

// --- batch rows

TEST_F(RailTest, RowsSelectOnClickAndOfferRemoveWhenSelectedOrHovered) {
    build();
    state->queue().addHandles(QStringLiteral("ravelin, osterby"));
    EntryRow* ravelin = entryRow(QStringLiteral("ravelin"));
    EntryRow* osterby = entryRow(QStringLiteral("osterby"));
    // Both pointers are used without further checks below, so a missing row has to end the test
    // here.
    ASSERT_TRUE(ravelin && osterby);
    // The first added handle is selected: its row shows the remove button, the other not.
    EXPECT_TRUE(ravelin->selected());
    EXPECT_TRUE(ravelin->removeButton()->isVisible());
    EXPECT_FALSE(osterby->removeButton()->isVisible());
    hover(osterby);
    EXPECT_TRUE(osterby->removeButton()->isVisible());

    click(osterby);
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("osterby"));
    EXPECT_TRUE(osterby->selected());
    EXPECT_FALSE(ravelin->selected());
    // The same widgets are kept across redraws.
    EXPECT_EQ(entryRow(QStringLiteral("ravelin")), ravelin);

    // The removed entry was the selected one, so the selection falls back to the remaining
    // ravelin. The osterby pointer is not used after this, since its row has left the list.
    click(osterby->removeButton());
    EXPECT_EQ(handlesOf(*state), QStringList{"ravelin"});
    EXPECT_EQ(state->selection().selectedHandle(), QStringLiteral("ravelin"));
    EXPECT_EQ(rail->entryRows().size(), 1);
}

TEST(EntryLook, DotAndStatusLineFollowTheStatusInBothLanguages) {
    const SiteCatalog catalog = smallCatalog();
    // Pairs the verdict at index i with the catalog site at index i, so a case must not list more
    // verdicts than the catalog has sites. An empty list gives an entry without results, as for
    // queued and failed.
    const auto withResults = [&](S status, std::vector<Verdict> verdicts) {
        BatchEntry entry;
        entry.handle = QStringLiteral("ravelin");
        entry.status = status;
        for (std::size_t i = 0; i < verdicts.size(); ++i) {
            entry.results.push_back(resultOn(entry.handle, catalog.sites[i], verdicts[i]));
        }
        return entry;
    };
    using V = Verdict;
    struct Case {
        BatchEntry entry;
        PaletteRole dot;
        bool hollow;
        const char* en;
        const char* zh;
    };
    // A running entry shows its number of results over the total handed to entryLook: two results
    // out of 250 read "2 / 250 sites". A finished one counts only the found verdicts, so found,
    // found, blocked gives "2 found". The dot of a done entry is accent with at least one find and
    // muted with none, and only the queued dot is hollow.
    const std::vector<Case> cases = {
        {withResults(S::queued, {}), PaletteRole::faint, true, "Queued", "排队中"},
        {withResults(S::running, {V::found, V::notFound}), PaletteRole::accent, false,
         "2 / 250 sites", "2 / 250 个站点"},
        {withResults(S::done, {V::found, V::found, V::blocked}), PaletteRole::accent, false,
         "2 found", "找到 2 个"},
        {withResults(S::done, {V::notFound, V::manual}), PaletteRole::muted, false, "0 found",
         "找到 0 个"},
        {withResults(S::stopped, {V::notFound}), PaletteRole::amber, false, "Stopped · 0 found",
         "已停止 · 找到 0 个"},
        {withResults(S::failed, {}), PaletteRole::red, false, "Failed", "失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.en);
        // RailTexts is created inside the lambda, while the language is switched, so the texts it
        // supplies belong to that language. Created outside, it could carry the texts of another
        // one.
        const EntryLook en =
            test::inLanguage("en", [&] { return entryLook(c.entry, 250, RailTexts()); });
        EXPECT_EQ(en.dot, c.dot);
        EXPECT_EQ(en.hollow, c.hollow);
        EXPECT_EQ(en.line, QString::fromUtf8(c.en));
        EXPECT_EQ(test::inLanguage("zh", [&] { return entryLook(c.entry, 250, RailTexts()); }).line,
                  QString::fromUtf8(c.zh));
    }
}

// A paste of hundreds: the first rows at once, the rest on the next turns of the event loop, in
// batch order; Tab goes from the clear button through every row, old and new, to the scope.
TEST_F(RailTest, ABigPasteFillsTheRowsOverTheNextTurnsInBatchAndTabOrder) {
    build();
    state->queue().addHandles(QStringLiteral("ravelin, osterby"));
    ASSERT_EQ(rail->entryRows().size(), 2);
    QStringList pasted;
    // Two full portions and a remainder of 7, so the fill needs more than one later turn and ends
    // on a partly filled one. A count up to rowsPerTurn would be shown at once and leave the later
    // turns untested.
    const int count = 2 * BatchRail::rowsPerTurn + 7;
    for (int i = 0; i < count; ++i) {
        pasted << QStringLiteral("member%1").arg(i);
    }
    state->queue().addHandles(pasted.join(QStringLiteral(", ")));
    // Read before the event loop runs again: the two earlier rows plus exactly one portion of the
    // paste. The remaining rowsPerTurn + 7 rows come during the wait below.
    EXPECT_EQ(rail->entryRows().size(), 2 + BatchRail::rowsPerTurn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rail->entryRows().size() == 2 + count; }, 20000));
    QStringList shown;
    for (EntryRow* row : rail->entryRows()) {
        shown << row->handle();
    }
    // Compares the whole sequence and not just the size, so a portion put in at the wrong place
    // fails even when the number of rows is right.
    EXPECT_EQ(shown, handlesOf(*state));

    QList<QWidget*> stops;
    QWidget* w = rail->clearButton();
    // The focus chain is a ring, so a walk that misses coreChoice would go round for ever. The
    // step limit ends it, and the assertion after the loop then fails. It allows many steps for
    // each row because the chain also passes through widgets that take no focus.
    for (int steps = 0; steps < 20 * (count + 10) && w != rail->coreChoice(); ++steps) {
        w = w->nextInFocusChain();
        // Keeps just the widgets where Tab would stop: focusable by Tab, shown within the rail and
        // enabled. coreChoice marks the end of the walk and is left out of the list.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(rail.get()) && w->isEnabled() &&
            w != rail->coreChoice()) {
            stops << w;
        }
    }
    ASSERT_EQ(w, rail->coreChoice());
    // Each row, then its remove button where it shows (the selected row's).
    QList<QWidget*> rows;
    for (EntryRow* row : rail->entryRows()) {
        rows << row;
        // Only direct children are looked at, so a focusable widget nested deeper in a row would
        // be missing from the expected list and make the comparison fail.
        for (QWidget* inner : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if ((inner->focusPolicy() & Qt::TabFocus) && inner->isVisibleTo(rail.get())) {
                rows << inner;
            }
        }
    }
    // One stop for each of the 2 + count rows, and one more for the single visible remove button,
    // that of the selected row.
    EXPECT_EQ(rows.size(), 2 + count + 1);
    EXPECT_EQ(stops, rows);
}

TEST_F(RailTest, WhileScanningNothingIsRemovableTheScopeIsInactiveAndStopShows) {
    // The record gives the history something to clear, which the check on its clear button during
    // the scan needs.
    build({record(QStringLiteral("wren"))});
    state->queue().addHandles(QStringLiteral("ravelin, osterby"));
    ASSERT_FALSE(rail->stopButton()->isVisible());
    ASSERT_TRUE(rail->scanButton()->isVisible());
    ASSERT_TRUE(rail->scanButton()->hasAction());
    click(rail->scanButton());
    // The click only starts the run; the rail is read once an entry is really running, as the
    // checks below describe that state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->queue().runningEntry() != nullptr; }, 2000));

    EntryRow* ravelin = entryRow(QStringLiteral("ravelin"));
    EntryRow* osterby = entryRow(QStringLiteral("osterby"));
    ASSERT_TRUE(ravelin->selected());
    // Outside a scan, hovering would bring up osterby's remove button and the selected ravelin
    // would show its own. With both conditions met, hidden buttons can only be due to the scan.
    hover(osterby);
    EXPECT_FALSE(ravelin->removeButton()->isVisible());
    EXPECT_FALSE(osterby->removeButton()->isVisible());
    EXPECT_FALSE(rail->clearButton()->isVisible());
    EXPECT_FALSE(rail->scanButton()->isVisible());
    EXPECT_TRUE(rail->stopButton()->isVisible());
    EXPECT_TRUE(rail->stopButton()->hasAction());
    EXPECT_EQ(rail->stopButton()->tone(), ButtonTone::danger);

    // The scope cannot change: clicks do nothing.
    EXPECT_FALSE(rail->coreChoice()->active());
    EXPECT_FALSE(rail->allChoice()->active());
    // All sites is the scope in force, so a click that got through would turn scanCore() to true
    // and move the selection to the core choice.
    QTest::mouseClick(rail->coreChoice(), Qt::LeftButton);
    EXPECT_FALSE(state->queue().scanCore());
    EXPECT_TRUE(rail->allChoice()->selected());

    // At the very start the bar runs without a value; the counts name the running entry.
    EXPECT_TRUE(rail->progressBar()->indeterminate());
    EXPECT_EQ(rail->scannedLabel()->text(), QStringLiteral("0 / 5 sites"));
    EXPECT_EQ(rail->runningLabel()->text(), QStringLiteral("ravelin"));
    EXPECT_EQ(ravelin->look().line, QStringLiteral("0 / 5 sites"));
    EXPECT_EQ(osterby->look().line, QStringLiteral("Queued"));
    shot("rail-scanning-start-en");

    // The history tab still offers its clear button.
    click(rail->historyTabButton());
    EXPECT_TRUE(rail->clearButton()->isVisible());
    click(rail->batchTabButton());

    // Every result moves the running row's line and the counts, on the same widgets.
    const auto stream = scanner.last();
    // This test sets no autoplay, so results arrive only through deliver(), one at a time. That
    // lets the rail be checked between two results.
    ASSERT_NE(stream, nullptr);
    const Verdict verdicts[] = {Verdict::found, Verdict::notFound, Verdict::blocked};
    for (int i = 0; i < 3; ++i) {
        stream->deliver(std::size_t(i), verdicts[i]);
        const QString expected = QStringLiteral("%1 / 5 sites").arg(i + 1);
        // The row must be the same object after each result. A rebuilt row would leave the ravelin
        // pointer, used right below and after the stop, dangling.
        EXPECT_EQ(entryRow(QStringLiteral("ravelin")), ravelin);
        EXPECT_EQ(ravelin->look().line, expected);
        EXPECT_EQ(rail->scannedLabel()->text(), expected);
        EXPECT_FALSE(rail->progressBar()->indeterminate());
        // Multiplied before it is divided, since both are integers: the first of 5 results gives
        // steps / 5, the third 3 * steps / 5. The first result also ends the indeterminate state.
        EXPECT_EQ(rail->progressBar()->value(), (i + 1) * ThinProgress::steps / 5);
    }
    shot("rail-scanning-en");
    language("zh");
    // The row pointer taken before the switch gives the new text, so a language change redraws the
    // existing rows with the progress kept at 3 of 5.
    EXPECT_EQ(ravelin->look().line, QStringLiteral("3 / 5 个站点"));
    EXPECT_EQ(rail->stopButton()->text(), QStringLiteral("停止"));
    shot("rail-scanning-zh");
    language("en");

    click(rail->stopButton());
    // A stop is not finished when the click returns. Once idle, the line counts what had arrived:
    // found, not found and blocked make "1 found".
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(ravelin->look().line, QStringLiteral("Stopped · 1 found"));
    EXPECT_EQ(ravelin->dot()->color(), paletteColor(PaletteRole::amber));
    EXPECT_TRUE(rail->scanButton()->isVisible());
    EXPECT_TRUE(rail->coreChoice()->active());
    // osterby is still queued: the scan can go on.
    EXPECT_TRUE(rail->scanButton()->hasAction());
}

TEST_F(RailTest, ScanBatchIsDisabledWhenNothingIsQueued) {
    // Gives each site its verdict without deliver() calls, so the run ends by itself: alpha is
    // found and the other sites are not.
    scanner.autoplay = [](const QString&, const Site& site) {
        return site.id() == QLatin1String("alpha") ? Verdict::found : Verdict::notFound;
    };
    build();
    EXPECT_FALSE(rail->scanButton()->hasAction());  // empty batch
    state->queue().addHandles(QStringLiteral("ravelin"));
    EXPECT_TRUE(rail->scanButton()->hasAction());
    click(rail->scanButton());
    // Waits for the start before waiting for the end. The state is also idle before the run
    // begins, so waitIdle alone could return too early and the entry would still be queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->queue().scanning(); }, 2000));
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(statusesOf(*state), std::vector<S>{S::done});
    EXPECT_TRUE(rail->scanButton()->isVisible());
    // The batch still holds ravelin, but as done. The button depends on queued entries and not on
    // the batch having any.
    EXPECT_FALSE(rail->scanButton()->hasAction());
}

TEST_F(RailTest, TheScopeChoicesCountTheirSitesAndSetTheScope) {
    build();
    EXPECT_EQ(rail->coreChoice()->caption(), QStringLiteral("Core · 2"));
    EXPECT_EQ(rail->allChoice()->caption(), QStringLiteral("All sites · 5"));
    EXPECT_TRUE(rail->allChoice()->selected());
    click(rail->coreChoice());
    EXPECT_TRUE(state->queue().scanCore());
    EXPECT_TRUE(rail->coreChoice()->selected());
    EXPECT_FALSE(rail->allChoice()->selected());
    language("zh");
    EXPECT_EQ(rail->coreChoice()->caption(), QStringLiteral("核心 · 2"));
    EXPECT_EQ(rail->allChoice()->caption(), QStringLiteral("全部站点 · 5"));
}

// --- the real queue over loopback: done dots by found count, history rows after the run

class LoopbackRailTest : public RailTest {
protected:
    // The base set-up runs first because the catalog is replaced afterwards. The new one builds
    // its site addresses on the loopback server, which must be listening by then, and the test
    // creates its state from it.
    void SetUp() override {
        RailTest::SetUp();
        ASSERT_TRUE(server.listening());
        catalog = smallCatalog(server.url(QStringLiteral("/")));
    }
    HttpServer server;
};

TEST_F(LoopbackRailTest, FinishedEntriesShowTheirFoundCountsAndJoinTheHistory) {
    // Two sites answer 200 for ravelin and none for osterby, which is where "2 found" and "0
    // found" below come from.
    Reply found;
    found.status = 200;
    server.on(QStringLiteral("/alpha/ravelin"), found);
    server.on(QStringLiteral("/chat/ravelin"), found);
    // Everything else answers 404: not found.
    state = std::make_unique<AppState>(catalog, *settings, nullptr);
    rail = std::make_unique<BatchRail>(*state);
    state->addListener([this](const StateChange&) { rail->refresh(); });
    rail->resize(BatchRail::railWidth, 640);
    rail->show();
    state->queue().addHandles(QStringLiteral("ravelin, osterby, quill"));
    state->queue().scanQueue();
    // Index 1 is osterby. The checks below also need ravelin to be finished by then, which holds
    // as long as entries run in batch order.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->queue().batch()[1].status == S::done; }, 20000));
    state->queue().stop();  // quill never starts... unless it already has; either way the run ends
    ASSERT_TRUE(waitIdle(*state, 20000));

    EntryRow* ravelin = entryRow(QStringLiteral("ravelin"));
    EntryRow* osterby = entryRow(QStringLiteral("osterby"));
    EXPECT_EQ(ravelin->look().line, QStringLiteral("2 found"));
    EXPECT_EQ(ravelin->dot()->color(), paletteColor(PaletteRole::accent));
    EXPECT_FALSE(ravelin->dot()->hollow());
    EXPECT_EQ(osterby->look().line, QStringLiteral("0 found"));
    EXPECT_EQ(osterby->dot()->color(), paletteColor(PaletteRole::muted));
    shot("rail-after-scan-en");
    language("zh");
    shot("rail-after-scan-zh");
    language("en");

    click(rail->historyTabButton());
    // This record was not given at the start: the finished run wrote it. Only the start of its
    // line is compared, because the rest depends on when the test runs.
    HistoryRow* row = historyRow(QStringLiteral("ravelin"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->line().startsWith(QStringLiteral("2 found · "))) << row->line();
    // In the batch: the check mark, never the add button, even under the pointer.
    hover(row);
    EXPECT_TRUE(row->checkMark()->isVisible());
    EXPECT_FALSE(row->addButton()->isVisible());
}

// --- history rows

TEST_F(RailTest, HistoryRowsShowStatusDateTimeAndTheirButtons) {
    HistoryEntry ravelin = record(QStringLiteral("Ravelin"), 4);
    // Made as local time and then turned into milliseconds since the epoch, so the row shows 15:07
    // as 3:07 PM in whatever time zone the test runs.
    const QDateTime when(QDate(2025, 3, 1), QTime(15, 7));
    ravelin.checkedAt = TimePoint(std::chrono::milliseconds(when.toMSecsSinceEpoch()));
    build({ravelin, record(QStringLiteral("wren"), 1, HistoryStatus::stopped),
           record(QStringLiteral("quill"), 0, HistoryStatus::failed)});
    state->queue().addHandles(QStringLiteral("ravelin"));
    click(rail->historyTabButton());

    HistoryRow* first = historyRow(QStringLiteral("Ravelin"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rail->historyRows().first(), first);  // newest first, as stored
    // The start and the "PM" are checked apart, since the space between them can be an ordinary or
    // a narrow no-break one, depending on the locale data.
    EXPECT_TRUE(first->line().startsWith(QStringLiteral("4 found · Mar 1, 2025 · 3:07")))
        << first->line();
    EXPECT_TRUE(first->line().endsWith(QStringLiteral("PM"))) << first->line();
    EXPECT_TRUE(
        historyRow(QStringLiteral("wren"))->line().startsWith(QStringLiteral("Stopped · ")));
    EXPECT_TRUE(
        historyRow(QStringLiteral("quill"))->line().startsWith(QStringLiteral("Failed · ")));
    // "ravelin" is in the batch although the record says "Ravelin".
    EXPECT_TRUE(first->inBatch());
    EXPECT_TRUE(first->checkMark()->isVisible());
    EXPECT_EQ(first->checkMark()->toolTip(), QStringLiteral("Already in the batch"));
    EXPECT_FALSE(historyRow(QStringLiteral("wren"))->checkMark()->isVisible());
    // On a history row the remove button shows without a hover, unlike the add button, and also
    // for a handle that is in the batch.
    EXPECT_TRUE(first->removeButton()->isVisible());
    shot("rail-history-en");

    language("zh");
    EXPECT_TRUE(first->line().startsWith(QStringLiteral("找到 4 个 · 2025年3月1日 · ")))
        << first->line();
    EXPECT_TRUE(historyRow(QStringLiteral("wren"))->line().startsWith(QStringLiteral("已停止 · ")));
    EXPECT_EQ(first->checkMark()->toolTip(), QStringLiteral("已在批次中"));
    shot("rail-history-zh");
    language("en");

    click(historyRow(QStringLiteral("wren"))->removeButton());
    // Three records were stored, so 2 remain. The row and the tab's count are read only after the
    // history itself has changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->history().entries().size() == 2; }, 2000));
    EXPECT_EQ(historyRow(QStringLiteral("wren")), nullptr);
    EXPECT_EQ(rail->historyTabButton()->count(), QStringLiteral("2"));
    EXPECT_EQ(rail->tab(), RailTab::history);
}

// --- assistive technology

TEST_F(RailTest, RowsTabsAndButtonsAreDescribedToAssistiveTechnology) {
    build({record(QStringLiteral("wren"), 1)});
    state->queue().addHandles(QStringLiteral("ravelin, osterby"));

    QAccessibleInterface* row = accessible(entryRow(QStringLiteral("ravelin")));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    // The name carries the handle with an @ in front, and the status line goes into the
    // description, so the two can be read out separately.
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("@ravelin"));
    EXPECT_EQ(row->text(QAccessible::Description), QStringLiteral("Queued"));
    EXPECT_TRUE(row->state().selected);
    EXPECT_FALSE(accessible(entryRow(QStringLiteral("osterby")))->state().selected);

    // Pressing a row through assistive technology selects it (queued on the loop).
    QAccessibleInterface* other = accessible(entryRow(QStringLiteral("osterby")));
    // The action is called directly below, so a missing action interface has to stop the test
    // here.
    ASSERT_NE(other->actionInterface(), nullptr);
    other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state->selection().selectedHandle() == QStringLiteral("osterby"); }, 1000));

    // osterby was selected by the press just before, so its row is the one that shows the remove
    // button.
    QAccessibleInterface* remove = accessible(entryRow(QStringLiteral("osterby"))->removeButton());
    EXPECT_EQ(remove->role(), QAccessible::Button);
    EXPECT_EQ(remove->text(QAccessible::Name), QStringLiteral("Remove from batch"));

    QAccessibleInterface* batchTab = accessible(rail->batchTabButton());
    EXPECT_EQ(batchTab->role(), QAccessible::PageTab);
    // The tab's name joins the caption and the number of entries, here the two handles added
    // above.
    EXPECT_EQ(batchTab->text(QAccessible::Name), QStringLiteral("BATCH 2"));
    EXPECT_TRUE(batchTab->state().selected);
    EXPECT_FALSE(accessible(rail->historyTabButton())->state().selected);

    QAccessibleInterface* all = accessible(rail->allChoice());
    // The scope choices report themselves as radio buttons and use the checked state, while rows
    // and tabs use selected. Asking for the wrong one of the two would read false.
    EXPECT_EQ(all->role(), QAccessible::RadioButton);
    EXPECT_EQ(all->text(QAccessible::Name), QStringLiteral("All sites · 5"));
    EXPECT_TRUE(all->state().checked);
    EXPECT_FALSE(accessible(rail->coreChoice())->state().checked);
    EXPECT_EQ(accessible(rail->clearButton())->text(QAccessible::Name), QStringLiteral("Clear"));

    click(rail->historyTabButton());
    QAccessibleInterface* wren = accessible(historyRow(QStringLiteral("wren")));
    EXPECT_EQ(wren->role(), QAccessible::ListItem);
    EXPECT_EQ(wren->text(QAccessible::Name), QStringLiteral("@wren"));
    EXPECT_TRUE(wren->text(QAccessible::Description).startsWith(QStringLiteral("1 found · ")));
    EXPECT_EQ(
        accessible(historyRow(QStringLiteral("wren"))->removeButton())->text(QAccessible::Name),
        QStringLiteral("Remove from history"));
    EXPECT_EQ(accessible(historyRow(QStringLiteral("wren"))->addButton())->text(QAccessible::Name),
              QStringLiteral("Add to batch"));

    // While scanning the scope choices report that they cannot be used.
    click(rail->batchTabButton());
    startScan();
    EXPECT_TRUE(accessible(rail->coreChoice())->state().disabled);
    EXPECT_EQ(accessible(rail->stopButton())->text(QAccessible::Name), QStringLiteral("Stop"));
    // Ends the run and waits for it, so that the fixture is not torn down in the middle of a scan.
    state->queue().stop();
    ASSERT_TRUE(waitIdle(*state));
}

}  // namespace
}  // namespace tarnwick::test
