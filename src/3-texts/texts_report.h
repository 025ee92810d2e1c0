#pragma once

#include "report.h"
#include "text_set.h"

namespace tarnwick {

// The fixed texts of the HTML report. Its style sheet is the report's own and stays in the
// engine; these are only the words.
class ReportTexts : public TextSet {
public:
    using TextSet::TextSet;

    QString lang() const { return pick("en", "zh-CN"); }
    QString title() const { return pick("Tarnwick report", "Tarnwick 报告"); }
    QString generated() const { return pick("Report generated", "报告生成于"); }
    QString sites() const { return pick("sites", "个站点"); }
    QString site() const { return pick("Site", "站点"); }
    QString status() const { return pick("Status", "状态"); }
    QString category() const { return pick("Category", "分类"); }
    QString profile() const { return pick("Profile", "资料"); }
    QString note() const;
    // %1 found, %2 checkable, %3 categories, %4 blocked, %5 inconclusive.
    QString summary() const;
    // %1 rows that need a manual check.
    QString manualSummary() const;

    // All of the above with the verdicts' report labels, as the report writer takes them.
    HtmlReportTexts html() const;
};

}  // namespace tarnwick
