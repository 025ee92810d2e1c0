#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace tarnwick {

// The notes of the command line's `report` on what it left out or took as it is, each after
// "note: ".
class ReportNotes {
    Q_DECLARE_TR_FUNCTIONS(ReportNotes)

public:
    QString skippedLines(int count) const;
    QString straySummaries(int count) const;
    QString unknownSites(int count) const;
    // `named` already quoted; `more` past them.
    QString invalidHandles(int count, const QStringList& named, int more) const;
    QString shortRun(const QString& handle, int missing) const;
};

}  // namespace tarnwick
