#pragma once

namespace tarnwick {

// The widths of the results table's columns over the width that the columns share (the
// list's width less the first column's extra margin).
//
//     const ResultColumns widths = resultColumns(room, handleShown, statusNeeds);
//
// While there is room the fixed columns keep their widths and the site and profile columns
// share the rest 4 to 3. When the site column would fall under siteMinimum or the profile
// column under profileMinimum, the fixed columns give up width in proportion to what each can
// spare, down to their own minimums (the status column keeps `statusMinimum`, the room of its
// widest label); only past that do site and profile narrow further.
struct ResultColumns {
    int handle = 0;  // 0 when the column is not shown
    int status = 0;
    int site = 0;
    int category = 0;
    int profile = 0;
    int button = 0;
};

inline constexpr int siteMinimum = 120;
inline constexpr int profileMinimum = 90;

ResultColumns resultColumns(int room, bool handleShown, int statusMinimum);

}  // namespace tarnwick
