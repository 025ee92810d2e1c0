/*
 * Checks how a window's place is stored as text and how the opening place is chosen from it. The
 * first test sends a rectangle through both conversions and feeds the parser malformed text. The
 * second gives openingGeometry() a stored rectangle, a preferred size and the screens' available
 * areas, and compares the result with a rectangle worked out by hand.
 */
#include "window_place.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(WindowPlace, GeometryTextRoundTripsAndRejectsAnythingElse) {
    // The negative x, as on a screen left of the primary, must survive the trip, so only sizes may
    // be refused for their sign.
    const QRect place(-1280, 24, 1100, 700);
    EXPECT_EQ(parseWindowGeometry(windowGeometryText(place)), place);
    for (const char* text : {"", "1,2,3", "1,2,3,4,5", "a,2,3,4", "10,10,0,500", "10,10,500,-1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseWindowGeometry(QString::fromLatin1(text)), std::nullopt);
    }
}

TEST(WindowPlace, OpensWhereItWasOnAScreenThatIsStillThereElseCentredOnThePrimary) {
    const QRect laptop(0, 0, 1440, 875);       // the primary screen's available area
    const QRect monitor(1440, 0, 2560, 1400);  // a second screen to its right
    const QSize preferred(1200, 750);
    struct Case {
        const char* what;
        std::optional<QRect> stored;
        // The primary screen comes first; centring uses that entry.
        QList<QRect> areas;
        QRect expected;
    };
    // Centring halves the spare room and rounds down: 1200x750 on 1440x875 gives x = 240 / 2 = 120
    // and y = 125 / 2 = 62. Moving back shifts only as far as needed: 1440 - 1100 = 340 and 875 -
    // 700 = 175. In the last case 300 rows of the window still overlap the screen, yet it counts
    // as gone because its top edge is out of reach.
    const Case cases[] = {
        {"first run: the preferred size, centred",
         std::nullopt,
         {laptop, monitor},
         QRect(120, 62, 1200, 750)},
        {"first run on a small screen: no larger than it",
         std::nullopt,
         {QRect(0, 0, 1024, 600)},
         QRect(0, 0, 1024, 600)},
        {"kept on the primary screen",
         QRect(60, 40, 1100, 700),
         {laptop, monitor},
         QRect(60, 40, 1100, 700)},
        {"kept on the second screen",
         QRect(1600, 100, 1800, 1000),
         {laptop, monitor},
         QRect(1600, 100, 1800, 1000)},
        {"partly off its screen: moved back onto it",
         QRect(500, 300, 1100, 700),
         {laptop},
         QRect(340, 175, 1100, 700)},
        {"larger than its screen now: shrunk to it",
         QRect(1600, 0, 2000, 1200),
         {laptop, QRect(1440, 0, 1920, 1080)},
         QRect(1440, 0, 1920, 1080)},
        {"its screen is gone: its size, centred on the primary",
         QRect(1600, 100, 1100, 700),
         {laptop},
         QRect(170, 87, 1100, 700)},
        {"gone and too large: fitted to the primary",
         QRect(1600, 100, 2400, 1300),
         {laptop},
         laptop},
        {"title bar above every screen",
         QRect(100, -400, 1100, 700),
         {laptop},
         QRect(170, 87, 1100, 700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(openingGeometry(c.stored, preferred, c.areas), c.expected);
    }
}

}  // namespace
}  // namespace tarnwick
