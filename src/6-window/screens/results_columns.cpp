#include "screens/results_columns.h"

#include "screens/results_delegate.h"

#include <algorithm>
#include <array>

namespace tarnwick {

namespace {

namespace m = resultsMetrics;

// Narrow enough for the minimum window, wide enough for "@" and a short handle, a category
// name of a word, and the open button with a little margin.
constexpr int handleMinimum = 64;
constexpr int categoryMinimum = 64;
constexpr int buttonMinimum = m::buttonSlot + 4;

}  // namespace

ResultColumns resultColumns(int room, bool handleShown, int statusMinimum) {
    struct Fixed {
        int full;
        int least;
        int* width;
    };
    ResultColumns widths;
    const int statusLeast = std::clamp(statusMinimum, 0, m::statusWidth);
    std::array<Fixed, 4> fixed = {{
        {handleShown ? m::handleWidth : 0, handleShown ? handleMinimum : 0, &widths.handle},
        {m::statusWidth, statusLeast, &widths.status},
        {m::categoryWidth, categoryMinimum, &widths.category},
        {m::buttonWidth, buttonMinimum, &widths.button},
    }};
    int full = 0;
    int spare = 0;
    for (const Fixed& column : fixed) {
        full += column.full;
        spare += column.full - column.least;
    }
    const int shortfall = std::max(0, siteMinimum + profileMinimum - (room - full));
    const int given = std::min(shortfall, spare);
    // Each column gives its share of `given`, rounded so that the shares add up exactly.
    int spareSoFar = 0;
    int givenSoFar = 0;
    for (const Fixed& column : fixed) {
        spareSoFar += column.full - column.least;
        const int upTo = spare > 0 ? given * spareSoFar / spare : 0;
        *column.width = column.full - (upTo - givenSoFar);
        givenSoFar = upTo;
    }
    const int free =
        std::max(0, room - (widths.handle + widths.status + widths.category + widths.button));
    widths.site = free * 4 / 7;
    widths.profile = free - widths.site;
    return widths;
}

}  // namespace tarnwick
