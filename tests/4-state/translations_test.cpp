// Every language the settings offer has its translation built in, so choosing it shows it.
#include "app_localizations.h"
#include "interface_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

// The build embeds every translations/tarnwick_*.ts: a file without its row in
// interfaceLanguages would be carried along but never offered in the settings.
TEST(Translations, EveryBuiltTranslationIsAnInterfaceLanguage) {
    QStringList offered;
    for (const InterfaceLanguageRow& row : interfaceLanguages) {
        QTranslator translator;
        if (loadInterfaceTexts(translator, row.locale())) {
            offered << QFileInfo(translator.filePath()).fileName();
        }
    }
    const QStringList built =
        QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("tarnwick_*.qm")}, QDir::Files);
    ASSERT_FALSE(built.isEmpty());
    for (const QString& file : built) {
        EXPECT_TRUE(offered.contains(file)) << file.toStdString() << " has no interface language";
    }
}

}  // namespace
}  // namespace tarnwick::test
