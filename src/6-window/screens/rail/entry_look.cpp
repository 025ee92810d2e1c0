/*
 * Works out what a batch row shows for its entry: the dot comes from a table indexed by the
 * entry's status, the line from a switch on that same status. Nothing is kept between calls. One
 * case departs from the table, a done entry that found nothing, and it is corrected after the
 * lookup.
 */
#include "screens/rail/entry_look.h"

#include <array>

namespace tarnwick {

namespace {

struct StatusDotLook {
    PaletteRole dot;
    bool hollow;
};

// In the order of EntryStatus. A done entry is muted instead when it found nothing.
constexpr std::array<StatusDotLook, 5> dotTable{{
    {PaletteRole::faint, true},    // queued
    {PaletteRole::accent, false},  // running
    {PaletteRole::accent, false},  // done
    {PaletteRole::amber, false},   // stopped
    {PaletteRole::red, false},     // failed
}};
static_assert(dotTable.size() == std::size_t(EntryStatus::failed) + 1);

// The scope size counts for a running entry alone: 3 results so far in a scope of 40 give a line
// made from 3 and 40.
QString statusLine(const BatchEntry& entry, int scopeSize, const RailTexts& texts) {
    switch (entry.status) {
        case EntryStatus::queued:
            return texts.queued();
        case EntryStatus::running:
            return texts.scannedOf(int(entry.results.size()), scopeSize);
        case EntryStatus::done:
            return texts.found(entry.found());
        case EntryStatus::stopped:
            return texts.stoppedFound(entry.found());
        case EntryStatus::failed:
            return texts.failed();
    }
    return {};
}

}  // namespace

EntryLook entryLook(const BatchEntry& entry, int scopeSize, const RailTexts& texts) {
    // The index is not checked, so the table must follow the enum. The assertion above catches a
    // missing row, but not two rows in the wrong order.
    const StatusDotLook dot = dotTable[std::size_t(entry.status)];
    EntryLook look{dot.dot, dot.hollow, statusLine(entry, scopeSize, texts)};
    if (entry.status == EntryStatus::done && entry.found() == 0) {
        look.dot = PaletteRole::muted;
    }
    return look;
}

}  // namespace tarnwick
