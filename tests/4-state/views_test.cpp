/*
 * Checks what the result views, filters and counters of an application state show for a known
 * batch. ViewsTest lets the fake scanner play two handles to the end, then each test changes the
 * selection and reads the rows or the summary again. Rows pass through three stages: all results,
 * those of the selected handle, and those left by the filters. Filters stay set on the state, so a
 * test that tries several conditions has to set each of them again for each case. Two tests use
 * the plain StateTest, because they need no finished scan.
 */
#include "state_fixture.h"
#include "support/state_views.h"

namespace tarnwick::test {
namespace {

// Two finished handles over the small catalogue, built without a scan:
//   ann: alpha found, bravo notFound, chat blocked, delta skipped, echo failed, fb manual
//   bob: alpha notFound, bravo unclear, chat found
class ViewsTest : public StateTest {
protected:
    // The answers must be in place before scanQueue, since the fake scanner looks at autoplay when
    // a stream is made: without it no stream would close and waitIdle would run out of time. A
    // failed ASSERT here also keeps the test body from running.
    void SetUp() override {
        StateTest::SetUp();
        scanner.autoplay = [](const QString& handle, const Site& site) {
            // Keyed by site id and read with at(), which throws for an id not in the map. The
            // manual platforms are left out of both maps, as no verdict is ever asked for them;
            // their rows come from the catalogue alone.
            static const std::map<QString, Verdict> ann = {
                {"alpha", Verdict::found},  {"bravo", Verdict::notFound},
                {"chat", Verdict::blocked}, {"delta", Verdict::skipped},
                {"echo", Verdict::failed},
            };
            static const std::map<QString, Verdict> bob = {
                {"alpha", Verdict::notFound}, {"bravo", Verdict::unclear}, {"chat", Verdict::found},
                {"delta", Verdict::notFound}, {"echo", Verdict::notFound},
            };
            return (handle == "ann" ? ann : bob).at(site.id());
        };
        state = makeState();
        state->queue().addHandles(QStringLiteral("ann, bob"));
        state->queue().scanQueue();
        ASSERT_TRUE(waitIdle(*state));
        // With no handle selected the base results cover both handles, which the 14-row counts
        // below rely on.
        state->selection().selectHandle(std::nullopt);
    }

    // "handle:site" for every visible row.
    QStringList visible() const {
        // Keeps the order of the view, so comparisons with a list check the sorting too: handles
        // as queued, then sites as in the catalogue.
        QStringList rows;
        for (const ScanResult& result : visibleResultsOf(*state)) {
            rows << result.handle + ":" + result.site->id();
        }
        return rows;
    }

    // Being a member of the derived fixture, it is destroyed before the scanner, settings and
    // catalogue of StateTest, to which its scan function and listener still point.
    std::unique_ptr<AppState> state;
};

TEST_F(StateTest, EmptyBatchGivesEmptyViews) {
    auto state = makeState();
    EXPECT_TRUE(allResultsOf(*state).empty());
    EXPECT_TRUE(baseResultsOf(*state).empty());
    EXPECT_TRUE(visibleResultsOf(*state).empty());
    EXPECT_EQ(state->selection().issueCount(), 0);
    EXPECT_EQ(state->selection().summary().total, 0);
    EXPECT_TRUE(state->selection().summary().categories.empty());
}

TEST_F(ViewsTest, ViewsNestAllThenSelectedThenFiltered) {
    // Five rows and two manual rows per handle.
    EXPECT_EQ(allResultsOf(*state).size(), 14u);
    EXPECT_EQ(baseResultsOf(*state).size(), 14u);
    // Each handle takes 5 checked and 2 manual rows, 7 in all, so bob's rows start at index 7.
    EXPECT_EQ(allResultsOf(*state)[0].handle, QStringLiteral("ann"));
    EXPECT_EQ(allResultsOf(*state)[7].handle, QStringLiteral("bob"));

    state->selection().selectHandle(QStringLiteral("bob"));
    EXPECT_EQ(baseResultsOf(*state).size(), 7u);
    // Bob alone now counts: chat is found, bravo unclear, fb and vk manual. Ann's alpha, also
    // found, would make the first count 2 if the summary ignored the selection.
    EXPECT_EQ(state->selection().summary().count(Verdict::found), 1);
    EXPECT_EQ(state->selection().summary().count(Verdict::unclear), 1);
    EXPECT_EQ(state->selection().summary().count(Verdict::manual), 2);
    // The issue count ignores the selection: ann's blocked and failed rows, bob's unclear one.
    EXPECT_EQ(state->selection().issueCount(), 3);

    // Handles compare exactly here; an unknown handle shows nothing.
    for (const char* handle : {"Bob", "carol"}) {
        state->selection().selectHandle(QString::fromUtf8(handle));
        EXPECT_TRUE(baseResultsOf(*state).empty()) << handle;
        EXPECT_TRUE(visibleResultsOf(*state).empty()) << handle;
        EXPECT_EQ(state->selection().summary().total, 0) << handle;
    }
}

TEST_F(ViewsTest, VerdictFilters) {
    struct Case {
        ResultFilter filter;
        QStringList rows;
    };
    // The three filters show 2, 4 and 3 rows, 9 of the 14. The other five, ann's skipped delta and
    // two manual rows for each handle, appear under no filter but "all".
    const std::vector<Case> cases = {
        {ResultFilter::found, {"ann:alpha", "bob:chat"}},
        {ResultFilter::notFound, {"ann:bravo", "bob:alpha", "bob:delta", "bob:echo"}},
        {ResultFilter::issues, {"ann:chat", "ann:echo", "bob:bravo"}},
    };
    for (const Case& c : cases) {
        state->selection().setResultFilter(c.filter);
        EXPECT_EQ(visible(), c.rows) << int(c.filter);
    }
    state->selection().setResultFilter(ResultFilter::all);
    const QStringList all = visible();
    EXPECT_EQ(all.size(), 14);
    EXPECT_TRUE(all.contains("ann:delta"));  // skipped
    EXPECT_TRUE(all.contains("ann:fb"));     // manual
}

TEST_F(ViewsTest, SiteConditionsCombine) {
    struct Case {
        std::optional<QString> category;
        bool coreOnly;
        QString query;
        QStringList rows;
    };
    // The conditions are joined with "and": social with core leaves chat, as delta and fb are not
    // core. The "manual" category holds vk, which the catalogue gives no category, but not fb,
    // which is listed as social.
    const std::vector<Case> cases = {
        {QStringLiteral("developer"),
         false,
         "",
         {"ann:alpha", "ann:bravo", "bob:alpha", "bob:bravo"}},
        {std::nullopt, true, "", {"ann:alpha", "ann:chat", "bob:alpha", "bob:chat"}},
        {QStringLiteral("social"), true, "", {"ann:chat", "bob:chat"}},
        {QStringLiteral("manual"), false, "", {"ann:vk", "bob:vk"}},
        // By name ("Charlie Hub") or identifier ("chat"), any case, spaces around ignored.
        {std::nullopt, false, "  CHARLIE ", {"ann:chat", "bob:chat"}},
        {std::nullopt, false, "HAT", {"ann:chat", "bob:chat"}},
        {std::nullopt, false, " tube", {"ann:echo", "bob:echo"}},
        {QStringLiteral("developer"), false, "code", {"ann:alpha", "bob:alpha"}},
        {std::nullopt, false, "nowhere", {}},
    };
    state->selection().setResultFilter(ResultFilter::all);
    // All three conditions are set for each case, so nothing is carried over from the case before.
    for (const Case& c : cases) {
        state->selection().setCategoryFilter(c.category);
        state->selection().setCoreOnly(c.coreOnly);
        state->selection().setSiteQuery(c.query);
        EXPECT_EQ(visible(), c.rows)
            << c.category.value_or("-") << " " << c.coreOnly << " '" << c.query << "'";
    }
    // A blank query matches every site; the typed text is kept as typed.
    state->selection().setCategoryFilter(std::nullopt);
    state->selection().setCoreOnly(false);
    // Category and core are cleared first; otherwise a smaller count could come from them and not
    // from the blank query.
    state->selection().setSiteQuery(QStringLiteral("   "));
    EXPECT_EQ(state->selection().siteQuery(), QStringLiteral("   "));
    EXPECT_EQ(visible().size(), 14);
}

TEST_F(ViewsTest, FiltersKeepTheSelectedResultAndNotifyEveryTime) {
    // Index 2 is ann:chat, blocked and in the social category. The "found" filter and the media
    // category would each hide it, so the test shows that a selected result need not be visible.
    const ScanResult chosen = allResultsOf(*state)[2];
    state->selection().selectResult(chosen);
    // selectResult may have notified as well, so the count starts afresh here: four setters give
    // 4, and the later selectHandle adds exactly one.
    notifications = 0;
    state->selection().setResultFilter(ResultFilter::found);
    state->selection().setCategoryFilter(QStringLiteral("media"));
    state->selection().setCoreOnly(true);
    state->selection().setSiteQuery(QStringLiteral("x"));
    EXPECT_EQ(notifications, 4);
    ASSERT_TRUE(state->selection().selectedResult().has_value());
    EXPECT_EQ(state->selection().selectedResult()->site, chosen.site);
    // Selecting a handle clears it.
    state->selection().selectHandle(QStringLiteral("ann"));
    EXPECT_FALSE(state->selection().selectedResult().has_value());
    EXPECT_EQ(notifications, 5);
}

TEST_F(StateTest, ReportLanguageFollowsTheSettingThenThePlatform) {
    struct Case {
        const char* language;
        bool platformChinese;
        bool chinese;
    };
    // "zh" and "en" decide by themselves, against the platform if need be. "system" asks the
    // platform, and so does a value like "fr", which ends up Chinese on a Chinese platform.
    const std::vector<Case> cases = {
        {"zh", false, true},      {"en", true, false}, {"system", true, true},
        {"system", false, false}, {"fr", true, true},  {"", false, false},
    };
    auto state = makeState();
    for (const Case& c : cases) {
        settings->setLanguage(QString::fromUtf8(c.language));
        // The provider refers to the row in `cases`, which is declared before the state and so
        // outlives it.
        state->setPlatformLanguages([&] {
            return QStringList{c.platformChinese ? QStringLiteral("zh-CN")
                                                 : QStringLiteral("en-US")};
        });
        EXPECT_EQ(state->locale().language() == QLocale::Chinese, c.chinese)
            << c.language << " " << c.platformChinese;
    }
}

}  // namespace
}  // namespace tarnwick::test
