/*
 * Turns a check's time point into local date and time strings in the interface language.
 */
#include "screens/history_when.h"

#include <QDateTime>

namespace tarnwick {

QLocale interfaceLocale(bool zh) {
    return zh ? QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China)
              : QLocale(QLocale::English, QLocale::UnitedStates);
}

HistoryWhen historyWhen(TimePoint checkedAt, const RailTexts& texts) {
    // floor rounds down before 1970 too, where a plain cast would round towards zero: -0.5 ms
    // becomes -1, not 0.
    const auto millis =
        std::chrono::floor<std::chrono::milliseconds>(checkedAt.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis);
    const QLocale locale = interfaceLocale(texts.zh());
    return {locale.toString(local.date(), texts.historyDatePattern()),
            locale.toString(local.time(), QLocale::ShortFormat)};
}

}  // namespace tarnwick
