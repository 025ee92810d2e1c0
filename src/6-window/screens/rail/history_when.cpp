/*
 * Turns a check time into date and time texts in the local time zone, written by the default
 * locale.
 */
#include "screens/rail/history_when.h"

#include <QDateTime>
#include <QLocale>

namespace tarnwick {

HistoryWhen historyWhen(TimePoint checkedAt, const RailTexts& texts) {
    // Qt counts in whole milliseconds; floor drops a finer part, so 1.9 ms becomes 1.
    const auto millis =
        std::chrono::floor<std::chrono::milliseconds>(checkedAt.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis);
    const QLocale locale;
    return {locale.toString(local.date(), texts.historyDatePattern()),
            locale.toString(local.time(), QLocale::ShortFormat)};
}

}  // namespace tarnwick
