// The results header: title, found count, summary forms, the manual-check note, the segments
// and the two filters, in both languages.

#include "shell_fixture.h"
#include "support/state_views.h"

#include "controls/push_button.h"
#include "controls/segment.h"
#include "screens/results/category_menu.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>

namespace tarnwick::test {
namespace {

using V = Verdict;

// Drives the real queue and selection and reads the header back through its labels, its segments
// and the accessibility tree. The helpers redraw after a scan; a test that changes the state
// itself has to call redrawn() before it reads.
class HeaderTest : public ShellTest {
protected:
    // The language is chosen before the window opens, so the first drawing already uses it.
    void start(bool zh) {
        prepare(true, zh);
        open(true);
    }

    // Scans the handle with the scripted verdicts, one per delivery to the site of that index;
    // closing the stream adds the catalogue's two manual rows.
    void play(const QString& handle, const std::vector<std::pair<int, Verdict>>& rows,
              bool close = true) {
        // The queue must be idle on entry, or the last stream would belong to another handle,
        // which the assertion below catches. Each delivery makes a row, even a second one for the
        // same site. With close false the entry keeps running, and the caller may go on delivering
        // through scanner.last().
        state().queue().addHandles(handle);
        state().queue().scanQueue();
        const std::shared_ptr<FakeStream> stream = scanner.last();
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(stream->handle, handle);
        for (const auto& [site, verdict] : rows) {
            stream->deliver(std::size_t(site), verdict);
        }
        if (close) {
            stream->close();
            ASSERT_TRUE(waitIdle(state()));
        }
        redrawn();
    }

    // A missing label and a hidden one both give "(hidden)", so a mistyped name looks like a
    // hidden label in a comparison. isVisible() also needs every parent to be shown.
    QString text(const char* name) {
        const QLabel* label = child<QLabel>(QString::fromLatin1(name));
        return label && label->isVisible() ? label->text() : QStringLiteral("(hidden)");
    }
};

struct SummaryCase {
    const char* name;
    std::vector<std::pair<int, Verdict>> rows;
    // False leaves the scan running, so the manual rows the catalogue adds at the end are not
    // there yet.
    bool close;
    QString en[3];  // summary, note, found count
    QString zh[3];
};

// Crosses the cases with both languages: five cases make ten tests.
class SummaryTest : public HeaderTest,
                    public ::testing::WithParamInterface<std::tuple<SummaryCase, bool>> {};

TEST_P(SummaryTest, SummaryNoteAndFoundCount) {
    const auto& [c, zh] = GetParam();
    start(zh);
    play(QStringLiteral("ravelin"), c.rows, c.close);
    const QString* expected = zh ? c.zh : c.en;
    EXPECT_EQ(text("summary"), expected[0]);
    EXPECT_EQ(text("manualNote"), expected[1]);
    EXPECT_EQ(text("foundCount"), expected[2]);
    // What a screen reader reads is what shows.
    EXPECT_NE(findNode(nodes(), expected[0]), nullptr);
    shot(QStringLiteral("header-") + QString::fromLatin1(c.name));
}

// Checkable leaves out skipped and manual rows. In "found", 2 found, 2 not found and 1 blocked
// give 5, so a blocked site still counts. In "nothing-checked" the five skipped rows leave 0,
// which gives the "Nothing checked yet" form although two manual rows exist.
const SummaryCase summaryCases[] = {
    // 10 rows: 5 not found, 2 skipped, 1 manual delivered and 2 manual added at the end.
    {"none-found",
     {{0, V::notFound},
      {1, V::notFound},
      {2, V::notFound},
      {3, V::notFound},
      {4, V::notFound},
      {0, V::skipped},
      {1, V::skipped},
      {2, V::manual}},
     true,
     {"No profile found on 5 checkable sites.", "3 platforms need a manual check.", "(hidden)"},
     {"在 5 个可检查站点中未找到公开资料。", "3 个平台需手动检查。", "(hidden)"}},
    {"found",
     {{0, V::found}, {1, V::notFound}, {2, V::found}, {3, V::blocked}, {4, V::notFound}},
     true,
     {"Found on 2 of 5 checkable sites · 2 categories", "2 platforms need a manual check.",
      "2 found"},
     {"在 5 个可检查站点中找到 2 个 · 覆盖 2 个分类", "2 个平台需手动检查。", "找到 2 个"}},
    {"nothing-checked",
     {{0, V::skipped}, {1, V::skipped}, {2, V::skipped}, {3, V::skipped}, {4, V::skipped}},
     true,
     {"Nothing checked yet.", "2 platforms need a manual check.", "(hidden)"},
     {"还没有开始检查。", "2 个平台需手动检查。", "(hidden)"}},
    // Still running: one manual row so far, and no note without one.
    {"one-manual",
     {{0, V::found}, {1, V::manual}},
     false,
     {"Found on 1 of 1 checkable sites · 1 categories", "1 platform needs a manual check.",
      "1 found"},
     {"在 1 个可检查站点中找到 1 个 · 覆盖 1 个分类", "1 个平台需手动检查。", "找到 1 个"}},
    {"empty",
     {},
     false,
     {"Nothing checked yet.", "(hidden)", "(hidden)"},
     {"还没有开始检查。", "(hidden)", "(hidden)"}},
};

// GoogleTest allows only letters, digits and underscores in a test name, so "none-found" in
// Chinese becomes "none_found_zh".
INSTANTIATE_TEST_SUITE_P(
    Forms, SummaryTest, ::testing::Combine(::testing::ValuesIn(summaryCases), ::testing::Bool()),
    [](const auto& info) {
        return QString::fromLatin1(std::get<0>(info.param).name).replace('-', '_').toStdString() +
               (std::get<1>(info.param) ? "_zh" : "_en");
    });

TEST_F(HeaderTest, TitleAndTheAllHandlesButton) {
    start(false);
    const auto allHandles = [&] { return child<PushButton>(QStringLiteral("allHandles")); };
    EXPECT_EQ(text("title"), QStringLiteral("All handles"));
    EXPECT_FALSE(allHandles()->isVisible());

    // No selectHandle call is made here: scanning the first handle is enough for the title to name
    // it.
    play(QStringLiteral("ravelin"), {{0, V::found}});
    EXPECT_EQ(text("title"), QStringLiteral("@ravelin"));
    EXPECT_FALSE(allHandles()->isVisible());

    // A second handle leaves the title as it was but gives the button a purpose, so it appears.
    state().queue().addHandles(QStringLiteral("osterby"));
    redrawn();
    EXPECT_EQ(text("title"), QStringLiteral("@ravelin"));
    ASSERT_TRUE(allHandles()->isVisible());
    EXPECT_NE(findNode(nodes(), QStringLiteral("All handles"), QAccessible::Button), nullptr);
    // Right after the title, not at the far end of the row.
    auto* title = child<QWidget>(QStringLiteral("title"));
    // x() is relative to the parent, so the subtraction means a distance only while title and
    // button share one. A title at 20 that is 90 wide ends at 110; a button at 118 leaves a gap of
    // 8.
    const int gap = allHandles()->x() - (title->x() + title->width());
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, 16);
    shot(QStringLiteral("header-two-handles"));

    // A title too long for the row is cut; the button stays whole beside it.
    const QString longest(64, QLatin1Char('w'));
    state().queue().addHandles(longest);
    state().selection().selectHandle(longest);
    redrawn();
    ASSERT_TRUE(allHandles()->isVisible());
    const QWidget* header = child<QWidget>(QStringLiteral("resultsHeader"));
    // The button's right edge is mapped into the header's coordinates and must lie inside it.
    // Together with the two size hints this shows that the title alone gave up width.
    EXPECT_LE(allHandles()->mapTo(header, QPoint(allHandles()->width(), 0)).x(), header->width());
    EXPECT_GE(allHandles()->width(), allHandles()->sizeHint().width());
    EXPECT_LT(title->width(), title->sizeHint().width());
    // Back to two handles with ravelin selected, so the click below starts from the ordinary
    // layout.
    state().queue().removeEntry(longest);
    state().selection().selectHandle(QStringLiteral("ravelin"));
    redrawn();

    QTest::mouseClick(allHandles(), Qt::LeftButton);
    // No selected handle stands for all of them, and the button hides because there is nothing
    // left to return from.
    EXPECT_EQ(state().selection().selectedHandle(), std::nullopt);
    redrawn();
    EXPECT_EQ(text("title"), QStringLiteral("All handles"));
    EXPECT_FALSE(allHandles()->isVisible());

    // The language changes in the open window. The handle in the title stays as it is, while the
    // button and the title for all handles follow.
    settings->setLanguage(QStringLiteral("zh"));
    state().selection().selectHandle(QStringLiteral("osterby"));
    redrawn();
    EXPECT_EQ(text("title"), QStringLiteral("@osterby"));
    EXPECT_EQ(allHandles()->text(), QStringLiteral("全部用户名"));
    state().selection().selectHandle(std::nullopt);
    redrawn();
    EXPECT_EQ(text("title"), QStringLiteral("全部用户名"));
}

TEST_F(HeaderTest, SegmentsCountTheSelectedHandleAndSetTheFilters) {
    start(false);
    play(QStringLiteral("ravelin"),
         {{0, V::found}, {1, V::notFound}, {2, V::blocked}, {3, V::failed}, {4, V::notFound}});
    // Both handles end with 7 rows, five delivered and two manual. Issues are the blocked, failed
    // and unclear ones: 2 for ravelin and 1 here, 3 together. Skipped and manual rows count only
    // under All, which is why the other segments do not add up to it.
    play(QStringLiteral("osterby"),
         {{0, V::found}, {1, V::found}, {2, V::found}, {3, V::unclear}, {4, V::skipped}});

    struct Expect {
        QString name;
        bool selected;
    };
    // Takes one snapshot of the accessibility tree, so it has to run after redrawn(). The names
    // carry the counts, and checked is a one-bit field, hence the cast before comparing.
    const auto check = [&](const std::vector<Expect>& expected) {
        const std::vector<Node> shown = nodes();
        for (const Expect& e : expected) {
            const Node* node = findNode(shown, e.name);
            ASSERT_NE(node, nullptr)
                << e.name.toStdString() << " in " << namesOf(shown).join("|").toStdString();
            EXPECT_TRUE(node->state.checkable) << e.name.toStdString();
            EXPECT_EQ(bool(node->state.checked), e.selected) << e.name.toStdString();
        }
    };
    // ravelin is selected: its 7 rows, whatever the filters say.
    check({{"All 7", true},
           {"Found 1", false},
           {"Not found 2", false},
           {"Issues 2", false},
           {"Core", false}});

    // Looks a segment up by its label without the count, so it is found however the counts change.
    // The label is the translated one, so these English names work only until the language
    // changes.
    const auto segment = [&](const QString& label) -> Segment* {
        for (Segment* seg : shell->findChildren<Segment*>()) {
            if (seg->label() == label) {
                return seg;
            }
        }
        ADD_FAILURE() << label.toStdString();
        return nullptr;
    };
    // The selection changes with the click itself; the segments show it after the redraw. Core is
    // a switch of its own, so it can be on beside a chosen verdict filter.
    QTest::mouseClick(segment(QStringLiteral("Issues")), Qt::LeftButton);
    EXPECT_EQ(state().selection().resultFilter(), ResultFilter::issues);
    QTest::mouseClick(segment(QStringLiteral("Core")), Qt::LeftButton);
    EXPECT_TRUE(state().selection().coreOnly());
    redrawn();
    check({{"All 7", false}, {"Issues 2", true}, {"Core", true}});
    shot(QStringLiteral("header-segments"));

    // The counts follow the selection.
    state().selection().selectHandle(QStringLiteral("osterby"));
    redrawn();
    // Selecting another handle changes the counts but keeps the chosen filter, and a count of 0 is
    // still shown.
    check({{"All 7", false}, {"Found 3", false}, {"Not found 0", false}, {"Issues 1", true}});
    state().selection().selectHandle(std::nullopt);
    redrawn();
    check({{"All 14", false}, {"Found 4", false}, {"Not found 2", false}, {"Issues 3", true}});

    // Pressing Core again turns it off; assistive technology presses a segment too.
    QTest::mouseClick(segment(QStringLiteral("Core")), Qt::LeftButton);
    EXPECT_FALSE(state().selection().coreOnly());
    // Kept in a variable because found points into it and is used after the search.
    const std::vector<Node> all = nodes();
    const Node* found = findNode(all, QStringLiteral("Found 4"));
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->iface->actionInterface(), nullptr);
    // The press may take effect only after doAction returns, so the filter is waited for.
    found->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state().selection().resultFilter() == ResultFilter::found; }, 2000));

    // The keyboard reaches them as it reaches radio buttons: an arrow key moves to the next
    // filter and chooses it, Tab goes on to Core, Space presses it.
    redrawn();
    segment(QStringLiteral("Found"))->setFocus(Qt::TabFocusReason);
    // Keys go to whatever has the focus at that moment, so each step also depends on the one
    // before having moved it. Tab passes over Issues because the verdict filters form one stop, as
    // radio buttons do.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), segment(QStringLiteral("Not found")));
    EXPECT_EQ(state().selection().resultFilter(), ResultFilter::notFound);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), segment(QStringLiteral("Core")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(state().selection().coreOnly());
    // Puts Core off and the filter back to Found, the state the Chinese labels are checked against
    // below.
    segment(QStringLiteral("Core"))->click();
    segment(QStringLiteral("Found"))->click();
    ASSERT_FALSE(state().selection().coreOnly());
    ASSERT_EQ(state().selection().resultFilter(), ResultFilter::found);

    settings->setLanguage(QStringLiteral("zh"));
    redrawn();
    check({{"全部 14", false},
           {"已找到 4", true},
           {"未找到 2", false},
           {"异常 3", false},
           {"核心", false}});
    shot(QStringLiteral("header-segments"));
}

// The counts follow rows as they arrive over many redraws, and a handle removed and added again
// is counted from its new rows only.
TEST_F(HeaderTest, CountsFollowArrivalsAndAHandleAddedAgain) {
    start(false);
    // The stream stays open, so a third row can arrive after a redraw has already counted two.
    play(QStringLiteral("ravelin"), {{0, V::found}, {1, V::found}}, false);
    const std::shared_ptr<FakeStream> first = scanner.last();
    first->deliver(2, V::blocked);
    redrawn();
    EXPECT_NE(findNode(nodes(), QStringLiteral("All 3")), nullptr);
    EXPECT_NE(findNode(nodes(), QStringLiteral("Issues 1")), nullptr);
    first->close();
    ASSERT_TRUE(waitIdle(state()));
    state().queue().removeEntry(QStringLiteral("ravelin"));
    redrawn();
    EXPECT_NE(findNode(nodes(), QStringLiteral("All 0")), nullptr);
    // Only one row is delivered this time. "All 1" and "Found 0" would fail if the two found rows
    // of the removed entry were still counted.
    play(QStringLiteral("ravelin"), {{3, V::notFound}}, false);
    EXPECT_EQ(text("summary"), QStringLiteral("No profile found on 1 checkable sites."));
    EXPECT_NE(findNode(nodes(), QStringLiteral("All 1")), nullptr);
    EXPECT_NE(findNode(nodes(), QStringLiteral("Found 0")), nullptr);
    EXPECT_EQ(findNode(nodes(), QStringLiteral("3 Issues")), nullptr);
}

class CategoryMenuTest : public HeaderTest {
protected:
    void SetUp() override { HeaderTest::SetUp(); }

    CategoryMenu* menu() { return shell->findChild<CategoryMenu*>(); }

    // The view exists while the list is closed as well, so only a visible one is returned. That
    // lets the tests wait on null for closing.
    QWidget* popup() {
        QWidget* list = menu()->view();
        return list && list->isVisible() ? list : nullptr;
    }

    void openByClick() {
        QTest::mouseClick(menu(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup() != nullptr; }, 2000));
    }
};

TEST_F(CategoryMenuTest, OpensBelowWithAllCategoriesADividerAndTheCatalogueOrder) {
    start(false);
    openByClick();
    const QPoint below = menu()->mapToGlobal(QPoint(0, menu()->height()));
    // The list sits in a popup window of its own, so positions are compared in global coordinates.
    EXPECT_GE(popup()->window()->geometry().top(), below.y());
    // The open rows are on the accessibility tree, in order.
    QStringList rows;
    for (const Node& node : visibleNodes(popup())) {
        if (node.role == QAccessible::ListItem) {
            rows << node.name;
        }
    }
    // The divider is a row too, with an empty name.
    EXPECT_EQ(rows, (QStringList{"All categories", "", "Developer", "Social", "Media"}));
    saveScreenshot(*popup()->window(), QStringLiteral("category-menu-list-en"));

    // Down twice passes the divider; Return chooses.
    QTest::keyClick(popup(), Qt::Key_Down);
    // The first Down goes from "All categories" over the divider to Developer, the second to
    // Social. The filter stores the category's id, not the name shown in the list.
    QTest::keyClick(popup(), Qt::Key_Down);
    QTest::keyClick(popup(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup() == nullptr; }, 2000));
    EXPECT_EQ(state().selection().categoryFilter(),
              std::optional<QString>(QStringLiteral("social")));
    redrawn();
    EXPECT_EQ(findNode(nodes(), QStringLiteral("Social"), QAccessible::ComboBox) != nullptr, true);
}

TEST_F(CategoryMenuTest, AllCategoriesAfterACategoryShowsEveryRowAgain) {
    start(false);
    play(QStringLiteral("ravelin"), {{0, V::found}, {2, V::notFound}, {4, V::notFound}});
    // Taken before a category is set, to be compared after the filter has been lifted again.
    const std::size_t all = visibleResultsOf(state()).size();
    openByClick();
    // End goes to Media, the last category, which just one of the rows belongs to.
    QTest::keyClick(popup(), Qt::Key_End);
    QTest::keyClick(popup(), Qt::Key_Return);
    ASSERT_EQ(state().selection().categoryFilter(),
              std::optional<QString>(QStringLiteral("media")));
    EXPECT_EQ(visibleResultsOf(state()).size(), 1u);
    redrawn();

    // Escape closes the list without a choice.
    openByClick();
    // Home moves the highlight to "All categories", so the filter would be lost here if moving the
    // highlight already chose.
    QTest::keyClick(popup(), Qt::Key_Home);
    QTest::keyClick(popup(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup() == nullptr; }, 2000));
    EXPECT_EQ(state().selection().categoryFilter(),
              std::optional<QString>(QStringLiteral("media")));

    openByClick();
    QTest::keyClick(popup(), Qt::Key_Home);
    QTest::keyClick(popup(), Qt::Key_Return);
    // The first row stores no filter at all rather than an id of its own.
    EXPECT_EQ(state().selection().categoryFilter(), std::nullopt);
    EXPECT_EQ(visibleResultsOf(state()).size(), all);
    redrawn();
    EXPECT_NE(findNode(nodes(), QStringLiteral("All categories"), QAccessible::ComboBox), nullptr);
}

TEST_F(CategoryMenuTest, ChineseNamesInChinese) {
    start(true);
    // Set through the state instead of the list, so this covers the way back: the closed menu has
    // to show the name that belongs to the id.
    state().selection().setCategoryFilter(QStringLiteral("developer"));
    redrawn();
    EXPECT_NE(findNode(nodes(), QStringLiteral("开发者"), QAccessible::ComboBox), nullptr);
    openByClick();
    QStringList rows;
    for (const Node& node : visibleNodes(popup())) {
        if (node.role == QAccessible::ListItem) {
            rows << node.name;
        }
    }
    EXPECT_EQ(rows, (QStringList{"全部分类", "", "开发者", "社交", "媒体"}));
    saveScreenshot(*popup()->window(), QStringLiteral("category-menu-list-zh"));
    QTest::keyClick(popup(), Qt::Key_Escape);
}

TEST_F(HeaderTest, SiteFilterSetsTheQueryAsTypedAndKeepsItsText) {
    start(false);
    play(QStringLiteral("ravelin"), {{0, V::found}, {1, V::notFound}, {2, V::notFound}});
    auto* field = child<QLineEdit>(QStringLiteral("siteFilter"));
    EXPECT_NE(findNode(nodes(), QStringLiteral("Filter sites"), QAccessible::EditableText),
              nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    // The spaces and capitals stay in the stored query, yet it matches the site "alpha", so the
    // matching ignores both.
    QTest::keyClicks(field, QStringLiteral(" ALPHA "));
    EXPECT_EQ(state().selection().siteQuery(), QStringLiteral(" ALPHA "));
    ASSERT_EQ(visibleResultsOf(state()).size(), 1u);
    EXPECT_EQ(visibleResultsOf(state()).front().site->id(), QStringLiteral("alpha"));
    redrawn();
    // A redraw must not write a trimmed query back into the field or take its focus, or typing
    // would be disturbed after each key.
    EXPECT_EQ(field->text(), QStringLiteral(" ALPHA "));
    EXPECT_TRUE(field->hasFocus());
    shot(QStringLiteral("header-site-filter"));
    // No key is pressed here: the query also follows a change made by code.
    field->clear();
    EXPECT_EQ(state().selection().siteQuery(), QString());
}

}  // namespace
}  // namespace tarnwick::test
