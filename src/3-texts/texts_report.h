#pragma once

#include <QCoreApplication>
#include "report_format.h"

namespace tarnwick {

// The fixed texts of the HTML report. Its style sheet is the report's own and stays in the
// engine; these are only the words.
class ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(ReportTexts)

public:
    // The page's language tag, which is also the language of its category names.
    QString lang() const { return tr("en"); }
    QString title() const { return tr("Tarnwick report"); }
    QString generated() const { return tr("Report generated"); }
    QString site() const { return tr("Site"); }
    QString status() const { return tr("Status"); }
    QString category() const { return tr("Category"); }
    QString profile() const { return tr("Profile"); }
    QString note() const;
    // The sentence under each handle's heading: %1 found, %2 "5 checkable sites", %3 "2
    // categories", %4 blocked, %5 inconclusive.
    QString summaryFrame() const;

    // The format's name: its export button and its files in the save dialog.
    QString fileType(ExportFormat format) const;

    // All of the above with the verdicts' report labels, as the report writer takes them.
    HtmlReportTexts html() const;
};

}  // namespace tarnwick
