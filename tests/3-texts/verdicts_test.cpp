#include "verdicts.h"
#include "app_localizations.h"

#include "support/qt_print.h"
#include "support/texts_in.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

bool chinese(const QLocale& locale) {
    return locale.language() == QLocale::Chinese;
}

TEST(Texts, LanguageSetting) {
    const QStringList platform = QLocale::system().uiLanguages();
    EXPECT_FALSE(chinese(interfaceLocale("en", platform)));
    EXPECT_TRUE(chinese(interfaceLocale("zh", platform)));
    for (const QString& other : {QString("system"), QString(), QString("fr"), QString("ZH")}) {
        EXPECT_EQ(chinese(interfaceLocale(other, platform)),
                  chinese(interfaceLocale("system", platform)))
            << other;
    }
}

// A row shifted or copied in a table shows as a repeated text (colours: the theme's tests).
TEST(Texts, EveryVerdictAndRuleHasItsOwnTexts) {
    for (const char* language : {"en", "zh"}) {
        const test::TextsIn texts(language);
        ASSERT_TRUE(texts.loaded()) << language;
        QSet<QString> labels;
        QSet<QString> notes;
        for (const Verdict verdict : allVerdicts) {
            labels.insert(verdictLabel(verdict));
            notes.insert(verdictNote(verdict));
        }
        EXPECT_EQ(labels.size(), qsizetype(allVerdicts.size()));
        EXPECT_EQ(notes.size(), qsizetype(allVerdicts.size()));
        QSet<QString> rules;
        for (int i = 0; i < detectionRuleCount; ++i) {
            rules.insert(ruleLabel(DetectionRule(i)));
        }
        EXPECT_EQ(rules.size(), detectionRuleCount);
    }
    for (const Verdict verdict : allVerdicts) {
        EXPECT_NE(test::inLanguage("en", [&] { return verdictLabel(verdict); }),
                  test::inLanguage("zh", [&] { return verdictLabel(verdict); }));
    }
}

// The report labels equal the screen labels but for the manual rows.
TEST(Texts, ReportLabels) {
    for (const char* language : {"en", "zh"}) {
        const test::TextsIn in(language);
        const bool zh = QLatin1String(language) == QLatin1String("zh");
        const HtmlReportTexts texts = ReportTexts().html();
        EXPECT_EQ(texts.language, zh ? CatalogueLanguage::chinese : CatalogueLanguage::english);
        EXPECT_EQ(texts.lang, zh ? "zh-CN" : "en");
        for (const Verdict verdict : allVerdicts) {
            EXPECT_EQ(texts.verdicts[std::size_t(verdict)], reportVerdictLabel(verdict));
            if (verdict != Verdict::manual) {
                EXPECT_EQ(reportVerdictLabel(verdict), verdictLabel(verdict));
            }
        }
    }
    EXPECT_EQ(test::inLanguage("en", [] { return reportVerdictLabel(Verdict::manual); }),
              "Manual check");
    EXPECT_EQ(test::inLanguage("zh", [] { return reportVerdictLabel(Verdict::manual); }),
              QString::fromUtf8("需手动检查"));
}

}  // namespace
}  // namespace tarnwick
