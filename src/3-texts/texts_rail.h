#pragma once

#include <QCoreApplication>

#include <QString>

namespace tarnwick {

// The batch rail: tabs, batch and history rows, the scan scope and the actions.
class RailTexts {
    Q_DECLARE_TR_FUNCTIONS(RailTexts)

public:
    QString batchTab() const;
    QString historyTab() const;
    QString clear() const;

    // Batch rows.
    QString removeFromBatch() const;
    QString queued() const;
    QString scannedOf(int scanned, int total) const;  // "12 / 250 sites"
    QString found(int count) const;                   // "3 found"
    QString stoppedFound(int count) const;            // "Stopped · 0 found"
    QString failed() const;
    QString emptyBatch() const;
    QString emptyBatchHint() const;

    // History rows.
    QString stopped() const;
    // The date of a history record: year, abbreviated month and day, as a QLocale pattern.
    QString historyDatePattern() const;
    QString historyLine(const QString& status, const QString& date, const QString& time) const;
    QString alreadyInBatch() const;
    QString addToBatch() const;
    QString removeFromHistory() const;
    QString emptyHistory() const;
    QString emptyHistoryHint() const;

    // Scope and actions.
    QString scanScope() const;
    QString coreScope(int count) const;
    QString allScope(int count) const;
    QString scanBatch() const;
    QString stop() const;
    QString progress() const;  // the progress bar's accessible name
};

}  // namespace tarnwick
