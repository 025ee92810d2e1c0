#pragma once

#include "batch_entry.h"
#include "texts_rail.h"
#include "theme/palette.h"

#include <QString>

namespace tarnwick {

// How a batch row shows its entry's status: the dot and the line under the handle.
struct EntryLook {
    PaletteRole dot = PaletteRole::faint;
    bool hollow = false;
    QString line;

    bool operator==(const EntryLook&) const = default;
};

// `scopeSize` is the number of sites of the current scan scope.
EntryLook entryLook(const BatchEntry& entry, int scopeSize, const RailTexts& texts);

}  // namespace tarnwick
