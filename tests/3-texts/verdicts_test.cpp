#include "verdicts.h"
#include "app_localizations.h"

#include "support/qt_print.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(Texts, LanguageSetting) {
    EXPECT_FALSE(L::forLanguage("en").isZh());
    EXPECT_TRUE(L::forLanguage("zh").isZh());
    for (const QString& other : {QString("system"), QString(), QString("fr"), QString("ZH")}) {
        EXPECT_EQ(L::forLanguage(other).isZh(), platformPrefersChinese()) << other;
    }
}

// A row shifted or copied in a table shows as a repeated text or colour.
TEST(Texts, EveryVerdictAndRuleHasItsOwnTexts) {
    for (const L* l : {&L::en(), &L::zh()}) {
        QSet<QString> labels;
        QSet<QString> notes;
        for (const Verdict verdict : allVerdicts) {
            labels.insert(verdictLabel(*l, verdict));
            notes.insert(verdictNote(*l, verdict));
        }
        EXPECT_EQ(labels.size(), qsizetype(allVerdicts.size()));
        EXPECT_EQ(notes.size(), qsizetype(allVerdicts.size()));
        QSet<QString> rules;
        for (int i = 0; i < detectionRuleCount; ++i) {
            rules.insert(ruleLabel(*l, DetectionRule(i)));
        }
        EXPECT_EQ(rules.size(), detectionRuleCount);
    }
    QSet<quint32> colors;
    for (const Verdict verdict : allVerdicts) {
        EXPECT_EQ(verdictColor(verdict) >> 24, 0xFFu) << verdictName(verdict);
        colors.insert(verdictColor(verdict));
        EXPECT_NE(verdictLabel(L::en(), verdict), verdictLabel(L::zh(), verdict));
    }
    EXPECT_EQ(colors.size(), qsizetype(allVerdicts.size()));
}

// The report labels equal the screen labels but for the manual rows.
TEST(Texts, ReportLabels) {
    for (const L* l : {&L::en(), &L::zh()}) {
        const HtmlReportTexts texts = l->report().html();
        EXPECT_EQ(texts.zh, l->isZh());
        EXPECT_EQ(texts.lang, l->isZh() ? "zh-CN" : "en");
        for (const Verdict verdict : allVerdicts) {
            EXPECT_EQ(texts.verdicts[std::size_t(verdict)], reportVerdictLabel(*l, verdict));
            if (verdict != Verdict::manual) {
                EXPECT_EQ(reportVerdictLabel(*l, verdict), verdictLabel(*l, verdict));
            }
        }
    }
    EXPECT_EQ(reportVerdictLabel(L::en(), Verdict::manual), "Manual check");
    EXPECT_EQ(reportVerdictLabel(L::zh(), Verdict::manual), QString::fromUtf8("需手动检查"));
}

}  // namespace
}  // namespace tarnwick
