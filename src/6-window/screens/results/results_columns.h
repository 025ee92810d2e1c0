#pragma once

#include "scan_result.h"

#include <QLocale>
#include <QRect>
#include <QString>

#include <array>
#include <cstddef>

class QColor;
class QPainter;

namespace tarnwick {

struct SiteCatalog;
struct TextStyle;

// The columns of the results table, in the order they show. Declaration order is the index of
// the column table (results_columns.cpp), so a new column is an enumerator and a row there.
enum class ResultColumn { handle, status, site, category, profile, button };
inline constexpr std::array<ResultColumn, 6> allResultColumns = {
    ResultColumn::handle,   ResultColumn::status,  ResultColumn::site,
    ResultColumn::category, ResultColumn::profile, ResultColumn::button};
static_assert(std::size_t(ResultColumn::button) + 1 == allResultColumns.size());

// How a column takes its width from the room the columns share (see resultColumns).
struct WidthRule {
    // A fixed column (share 0): its width while there is room, and the least it gives way to.
    int full = 0;
    int least = 0;
    // A sharing column: its parts of what the fixed columns leave, and the width under which
    // the fixed columns start to give way to it.
    int share = 0;
    int minimum = 0;
    // A fixed column that gives way no further than its widest text needs (the `measured`
    // width that resultColumns is given), nor further than `least` allows.
    bool measured = false;
};

// What the program knows of a column: one row per column, in declaration order.
struct ColumnTraits {
    ResultColumn column;
    // English, translated under the context "TableTexts"; null for a column without a title.
    const char* title;
    // Shown only while the batch holds more than one handle.
    bool severalHandles;
    WidthRule width;
    // A line's text in this column in the interface locale, also what assistive technology reads.
    QString (*text)(const ScanResult& result, const SiteCatalog& catalog, const QLocale& locale);
    // Paints a line's cell within `content` (the cell less its padding), over the background
    // and stripes the delegate has painted; `text` is the column's text of the line.
    void (*paint)(QPainter* painter, QRect content, const QString& text, const ScanResult& result);
};
const ColumnTraits& columnTraits(ResultColumn column);
// The column's title in the interface language; empty for none.
QString columnTitle(ResultColumn column);

// The status column's width at which the longest verdict label of the interface language shows
// whole, beside its dot.
int statusColumnNeeds();

// One line of text, cut with an ellipsis where it does not fit, vertically centred.
void drawElidedLine(QPainter* painter, const QRect& rect, const TextStyle& style,
                    const QString& text, const QColor& color);

// The widths of the results table's columns over the width that the columns share (the
// list's width less the first column's extra margin).
//
//     const ResultColumns widths = resultColumns(room, handleShown, statusColumnNeeds());
//     widths[ResultColumn::site]
//
// While there is room the fixed columns keep their widths and the sharing ones (site and
// profile) share the rest by their parts. When a sharing column would fall under its minimum,
// the fixed columns give up width in proportion to what each can spare, down to their own
// least widths (a measured column keeps `measured`, the room of its widest text); only past that
// do the sharing columns narrow further. A column not shown has the width 0.
struct ResultColumns {
    std::array<int, allResultColumns.size()> widths{};
    int operator[](ResultColumn column) const { return widths[std::size_t(column)]; }
    int& operator[](ResultColumn column) { return widths[std::size_t(column)]; }
};

ResultColumns resultColumns(int room, bool handleShown, int measured);
// The least room in which resultColumns gives every sharing column its minimum.
int resultColumnsLeastRoom(bool handleShown, int measured);

}  // namespace tarnwick
