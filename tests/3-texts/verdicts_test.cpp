/*
 * Checks how the interface language is chosen and that the verdict, rule and report texts are
 * complete in English, Chinese and Russian. Language choice is tested through interfaceLocale,
 * which takes the setting and a list of preferred languages, so most cases do not depend on the
 * machine. The text tests load each language with test::TextsIn or test::inLanguage and compare
 * the labels with each other, or with fixed strings where the wording matters.
 */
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
    // The machine's own list, so the result for "system" is not known in advance. The loop below
    // therefore compares other values with "system" and not with a fixed language.
    const QStringList platform = QLocale::system().uiLanguages();
    EXPECT_FALSE(chinese(interfaceLocale("en", platform)));
    EXPECT_TRUE(chinese(interfaceLocale("zh", platform)));
    EXPECT_EQ(interfaceLocale("ru", platform).language(), QLocale::Russian);
    // An empty, unsupported or wrongly cased value must act like "system"; "ZH" does not count as
    // "zh".
    for (const QString& other : {QString("system"), QString(), QString("fr"), QString("ZH")}) {
        EXPECT_EQ(chinese(interfaceLocale(other, platform)),
                  chinese(interfaceLocale("system", platform)))
            << other;
    }
}

// "Follow the system" takes the first preferred language the interface has.
TEST(Texts, SystemLanguage) {
    struct Case {
        QStringList preferred;
        QLocale::Language language;
    };
    // An unsupported language is skipped, not matched to a relative: "fr-FR" then "ru" gives
    // Russian, while "uk-UA" alone gives English, as does an empty list.
    const std::vector<Case> cases = {
        {{"ru-RU"}, QLocale::Russian},
        {{"ru_UA.UTF-8"}, QLocale::Russian},
        {{"fr-FR", "ru"}, QLocale::Russian},
        {{"ru", "zh-CN"}, QLocale::Russian},
        {{"zh-CN", "ru"}, QLocale::Chinese},
        {{"uk-UA"}, QLocale::English},
        {{}, QLocale::English},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(interfaceLocale("system", c.preferred).language(), c.language)
            << c.preferred.join(',');
    }
    EXPECT_EQ(catalogueLanguage(interfaceLocale("system", {"ru-RU"})), "ru");
    EXPECT_EQ(catalogueLanguage(interfaceLocale("zh", {})), "zh");
    EXPECT_EQ(catalogueLanguage(interfaceLocale("en", {})), "en");
}

// A row shifted or copied in a table shows as a repeated text (colours: the theme's tests).
TEST(Texts, EveryVerdictAndRuleHasItsOwnTexts) {
    for (const char* language : {"en", "zh", "ru"}) {
        const test::TextsIn texts(language);
        ASSERT_TRUE(texts.loaded()) << language;
        // A set drops repeats, so its size equals the number of verdicts only if no two share a
        // text.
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
            // The cast relies on the rules being numbered from 0 without gaps up to
            // detectionRuleCount.
            rules.insert(ruleLabel(DetectionRule(i)));
        }
        EXPECT_EQ(rules.size(), detectionRuleCount);
    }
    // A label missing from a translation would typically show its English source text, which the
    // uniqueness checks above cannot notice.
    for (const Verdict verdict : allVerdicts) {
        const QString english = test::inLanguage("en", [&] { return verdictLabel(verdict); });
        EXPECT_NE(english, test::inLanguage("zh", [&] { return verdictLabel(verdict); }));
        EXPECT_NE(english, test::inLanguage("ru", [&] { return verdictLabel(verdict); }));
    }
}

// The report labels equal the screen labels but for the manual rows.
TEST(Texts, ReportLabels) {
    // The two codes differ only for Chinese, where the category names use "zh" and the page is
    // tagged "zh-CN".
    struct Case {
        const char* language;
        const char* catalogue;  // the category names' language
        const char* tag;        // the page's
    };
    for (const Case& c :
         {Case{"en", "en", "en"}, Case{"zh", "zh", "zh-CN"}, Case{"ru", "ru", "ru"}}) {
        const test::TextsIn in(c.language);
        const HtmlReportTexts texts = ReportTexts().html();
        EXPECT_EQ(texts.language, QLatin1String(c.catalogue));
        EXPECT_EQ(texts.lang, QLatin1String(c.tag));
        for (const Verdict verdict : allVerdicts) {
            // The array is indexed by the verdict's numeric value, so its order has to follow the
            // enum.
            EXPECT_EQ(texts.verdicts[std::size_t(verdict)], reportVerdictLabel(verdict));
            if (verdict != Verdict::manual) {
                EXPECT_EQ(reportVerdictLabel(verdict), verdictLabel(verdict));
            }
        }
    }
    // The loop skips the comparison with the screen label for manual, so its report wording is
    // pinned here in each language.
    EXPECT_EQ(test::inLanguage("en", [] { return reportVerdictLabel(Verdict::manual); }),
              "Manual check");
    EXPECT_EQ(test::inLanguage("zh", [] { return reportVerdictLabel(Verdict::manual); }),
              QString::fromUtf8("需手动检查"));
    EXPECT_EQ(test::inLanguage("ru", [] { return reportVerdictLabel(Verdict::manual); }),
              QString::fromUtf8("Проверить вручную"));
}

}  // namespace
}  // namespace tarnwick
