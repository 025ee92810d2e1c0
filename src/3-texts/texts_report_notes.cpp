/*
 * Builds the notes of the `report` command, letting tr() choose the plural form from each count.
 */
#include "texts_report_notes.h"

namespace tarnwick {

QString ReportNotes::skippedLines(int count) const {
    return tr("%n line(s) that are not results were skipped", nullptr, count);
}

QString ReportNotes::straySummaries(int count) const {
    return tr("%n summary line(s) with no results before them were skipped", nullptr, count);
}

QString ReportNotes::unknownSites(int count) const {
    return tr("%n result(s) of sites not in the catalogue are reported as their lines give them",
              nullptr, count);
}

// The count covers all invalid handles, named or not: 5 with three names and 2 more ends in ", and
// 2 more". With 0 more, the list ends at the last name.
QString ReportNotes::invalidHandles(int count, const QStringList& named, int more) const {
    QString text = tr("skipped the results of %n invalid handle(s): %1", nullptr, count)
                       .arg(named.join(QLatin1String(", ")));
    if (more > 0) {
        text += tr(", and %1 more").arg(more);
    }
    return text;
}

// The plural follows the missing results; the handle goes in afterwards, so a "%n" in it stays.
QString ReportNotes::shortRun(const QString& handle, int missing) const {
    return tr("@%1's run is missing %n result(s) that its summary counts; it is reported as it is",
              nullptr, missing)
        .arg(handle);
}

}  // namespace tarnwick
