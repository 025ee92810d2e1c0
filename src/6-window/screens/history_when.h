#pragma once

#include "scan_result.h"
#include "texts_rail.h"

#include <QLocale>
#include <QString>

namespace tarnwick {

// The locale of the interface language, for dates and times of day.
QLocale interfaceLocale(bool zh);

// When a history record was checked: the short date and the time of day in the interface
// language, e.g. "Mar 1, 2025" and "3:07 PM".
struct HistoryWhen {
    QString date;
    QString time;
};
HistoryWhen historyWhen(TimePoint checkedAt, const RailTexts& texts);

}  // namespace tarnwick
