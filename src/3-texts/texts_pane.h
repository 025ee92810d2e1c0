#pragma once

#include <QCoreApplication>

#include <QString>

namespace tarnwick {

// The detail pane.
class PaneTexts {
    Q_DECLARE_TR_FUNCTIONS(PaneTexts)

public:
    // Without a selected result.
    QString emptyTitle() const;
    QString emptyHint() const;

    QString handle(const QString& handle) const;  // "@ravelin"
    QString openProfile() const;
    QString copy() const;
    QString copied() const;

    QString request() const;
    QString manualCheck() const;
    QString added() const;
    QString httpStatus() const;
    QString noStatus() const;  // "—"
    QString time() const;
    QString checked() const;
    QString handleLabel() const;
    QString detection() const;
    QString profileUrl() const;

    // A duration: whole seconds and tenths ("12.3 s"), or whole milliseconds ("999 ms").
    QString seconds(qint64 whole, int tenths) const;
    QString milliseconds(qint64 ms) const;
    // The check time: the locale's pattern for a year, abbreviated month and day, then the
    // 24-hour time with seconds (QLocale date format letters).
    QString checkTimePattern() const;
};

}  // namespace tarnwick
