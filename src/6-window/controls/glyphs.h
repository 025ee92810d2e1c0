#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tarnwick {

// The interface's glyphs, named by what they mean where they are used; drawn as strokes so
// that they stay sharp at any size and take any palette colour.
enum class Glyph {
    returnKey,        // the handle field's add button
    gear,             // settings
    search,           // the site filter field
    chevronDown,      // the category menu's small down-arrow
    wasteBin,         // clear a list
    close,            // remove a row (×)
    plus,             // add to the batch
    checkMark,        // already in the batch
    historyClock,     // the empty history: a clock with a backward arrow
    radar,            // scan the batch
    northEastArrow,   // open a profile page
    sliders,          // the General page of the settings
    information,      // the About page of the settings
    boxOutwardArrow,  // open the privacy policy (leaves the program)
    envelope,         // write to the feedback address
    globe,            // the Network page of the settings
    documentIn,       // import handles from a file
};

// Draws the glyph centred in `box` (its smaller side is the glyph's side) in `color`.
void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color);

}  // namespace tarnwick
