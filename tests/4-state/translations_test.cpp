// Every language the settings offer has its translation built in, so choosing it shows it.
#include "app_localizations.h"
#include "interface_language.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

TEST(Translations, EveryInterfaceLanguageLoads) {
    for (const InterfaceLanguageRow& row : interfaceLanguages) {
        SCOPED_TRACE(row.setting);
        QTranslator translator;
        ASSERT_TRUE(loadInterfaceTexts(translator, row.locale()));
        EXPECT_FALSE(translator.isEmpty());
        if (row.language == QLocale::English) {
            continue;
        }
        // Not an empty or foreign file: a text every screen shows is in this language.
        const QString found = translator.translate("Verdicts", "Found");
        EXPECT_FALSE(found.isEmpty());
        EXPECT_NE(found, QStringLiteral("Found"));
    }
}

}  // namespace
}  // namespace tarnwick::test
