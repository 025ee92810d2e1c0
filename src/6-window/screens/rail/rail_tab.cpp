/*
 * Chooses the visible list by comparing the batch's count with the one seen last.
 */
#include "screens/rail/rail_tab.h"

namespace tarnwick {

RailTabChoice::RailTabChoice(int batchCount, int historyCount) : _entryCount(batchCount) {
    if (batchCount == 0 && historyCount > 0) {
        _tab = RailTab::history;
    }
}

void RailTabChoice::follow(int batchCount) {
    if (batchCount > _entryCount && _tab == RailTab::history) {
        _tab = RailTab::batch;
    }
    // Shrinking is recorded too: after 3 and then 1, a count of 2 is growth.
    _entryCount = batchCount;
}

}  // namespace tarnwick
