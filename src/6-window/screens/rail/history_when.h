#pragma once

#include "scan_result.h"
#include "texts_rail.h"

#include <QString>

namespace tarnwick {

// When a history record was checked: the short date and the time of day in the interface
// language, e.g. "Mar 1, 2025" and "3:07 PM".
struct HistoryWhen {
    QString date;
    QString time;
};
HistoryWhen historyWhen(TimePoint checkedAt, const RailTexts& texts);

}  // namespace tarnwick
