#include "screens/results/results_columns.h"
#include "screens/detail/detail_pane.h"
#include "screens/results/results_delegate.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

namespace m = resultsMetrics;

TEST(ResultColumns, FixedColumnsGiveWayProportionallyOnlyWhenSiteAndProfileNeedIt) {
    const int full = m::handleWidth + m::statusWidth + m::categoryWidth + m::buttonWidth;
    struct Case {
        const char* what;
        int room;
        bool handle;
        ResultColumns expected;
    };
    const Case cases[] = {
        // Room enough: the fixed widths, and the rest 4 to 3.
        {"roomy",
         full + 350,
         true,
         {{{m::handleWidth, m::statusWidth, 200, m::categoryWidth, 150, m::buttonWidth}}}},
        {"exactly enough",
         full + 210,
         true,
         {{{m::handleWidth, m::statusWidth, 120, m::categoryWidth, 90, m::buttonWidth}}}},
        // 70 short: handle spares 40, status 20, category 40, button 10 (of 110); each gives
        // its share.
        {"short", full + 140, true, {{{79, 97, 120, 79, 90, 33}}}},
        // Past every minimum: site and profile share what is left.
        {"narrower than every minimum",
         64 + 90 + 64 + 30 + 140,
         true,
         {{{64, 90, 80, 64, 60, 30}}}},
        // Without the handle column its width goes to the others and nothing needs to give.
        {"no handle column",
         full - m::handleWidth + 210,
         false,
         {{{0, m::statusWidth, 120, m::categoryWidth, 90, m::buttonWidth}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ResultColumns got = resultColumns(c.room, c.handle, 90);
        int sum = 0;
        for (const ResultColumn column : allResultColumns) {
            EXPECT_EQ(got[column], c.expected[column]) << int(column);
            sum += got[column];
        }
        EXPECT_EQ(sum, c.room);
    }
}

// Verdict labels longer than the status column's usual width (Russian): the column grows to
// show them whole and never gives way below them.
TEST(ResultColumns, StatusColumnTakesTheWidthOfItsLongestLabel) {
    const int measured = m::statusWidth + 30;
    const int full = m::handleWidth + measured + m::categoryWidth + m::buttonWidth;
    const ResultColumns roomy = resultColumns(full + 350, true, measured);
    EXPECT_EQ(roomy[ResultColumn::status], measured);
    EXPECT_EQ(roomy[ResultColumn::site], 200);
    const ResultColumns narrow = resultColumns(full + 140, true, measured);
    EXPECT_EQ(narrow[ResultColumn::status], measured);
    EXPECT_EQ(narrow[ResultColumn::site], 120);
    EXPECT_LT(narrow[ResultColumn::handle], m::handleWidth);
}

// The least room is where site and profile have exactly their minimums: one pixel less and they
// narrow. With and without the handle column, with a usual and a long status label.
TEST(ResultColumns, LeastRoomIsWhereSiteAndProfileKeepTheirMinimums) {
    for (const bool handle : {true, false}) {
        for (const int measured : {90, m::statusWidth + 30}) {
            SCOPED_TRACE(testing::Message() << "handle " << handle << ", status " << measured);
            const int least = resultColumnsLeastRoom(handle, measured);
            const ResultColumns atLeast = resultColumns(least, handle, measured);
            EXPECT_EQ(atLeast[ResultColumn::site], 120);
            EXPECT_EQ(atLeast[ResultColumn::profile], 90);
            EXPECT_GE(atLeast[ResultColumn::status], measured);
            const ResultColumns under = resultColumns(least - 1, handle, measured);
            EXPECT_LT(under[ResultColumn::site] + under[ResultColumn::profile], 210);
        }
    }
}

TEST(DetailPaneWidth, NarrowsEvenlyFromTheRoomyWindowToTheNarrowest) {
    EXPECT_EQ(DetailPane::widthIn(1600), DetailPane::paneWidth);
    EXPECT_EQ(DetailPane::widthIn(DetailPane::roomyWindow), DetailPane::paneWidth);
    EXPECT_EQ(DetailPane::widthIn((DetailPane::roomyWindow + DetailPane::narrowWindow) / 2),
              (DetailPane::paneWidth + DetailPane::narrowPaneWidth) / 2);
    EXPECT_EQ(DetailPane::widthIn(DetailPane::narrowWindow), DetailPane::narrowPaneWidth);
    EXPECT_EQ(DetailPane::widthIn(800), DetailPane::narrowPaneWidth);
}

}  // namespace
}  // namespace tarnwick
