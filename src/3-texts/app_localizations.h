#pragma once

#include "texts_consent.h"
#include "texts_dialogs.h"
#include "texts_import.h"
#include "texts_network.h"
#include "texts_pane.h"
#include "texts_rail.h"
#include "texts_report.h"
#include "texts_settings.h"
#include "texts_shell.h"
#include "texts_sites.h"
#include "texts_table.h"
#include "texts_update.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <array>

namespace tarnwick {

// A language of the interface: the value the language setting stores, the locale it stands for
// (its translation is translations/tarnwick_<locale>.ts), and its name in itself, which the
// settings show untranslated.
struct InterfaceLanguageRow {
    const char* setting;
    QLocale::Language language;
    QLocale::Script script;
    QLocale::Territory territory;
    const char* nativeName;

    QLocale locale() const { return QLocale(language, script, territory); }
};

// In the order the settings list them, after "Follow the system"; the first is the fallback.
inline constexpr std::array<InterfaceLanguageRow, 3> interfaceLanguages{{
    {"en", QLocale::English, QLocale::LatinScript, QLocale::UnitedStates, "English"},
    {"zh", QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China, "简体中文"},
    {"ru", QLocale::Russian, QLocale::CyrillicScript, QLocale::Russia, "Русский"},
}};

// The interface texts are written in English with tr() in the classes above; their translations
// are Qt Linguist files, installed by whoever follows the language setting.

// Loads the program's translation for the locale into the translator: the one of its language,
// built into this library (English's holds its plural forms). False when the language has none.
bool loadInterfaceTexts(QTranslator& translator, const QLocale& locale);

// The one place the interface language is decided. The setting is one of the languages above or
// anything else ("system", unknown values), which follows the first of the preferred languages
// (BCP 47 tags or POSIX names, most preferred first) that the interface has; the first language
// when there is none. The locale serves the texts, dates and numbers and Qt's own texts alike.
QLocale interfaceLocale(const QString& setting, const QStringList& preferredLanguages);

// The language code the catalogue's own texts (category names, reasons) are read in for an
// interface locale: the locale's own ("en", "zh", "ru").
QString catalogueLanguage(const QLocale& locale);

// A category's name as the interface shows it in a locale: the catalogue's name in the locale's
// language, English where the catalogue has none, the id where no category declares it. The
// window asks it with the state's locale.
QString categoryDisplayName(const SiteCatalog& catalog, const QString& id, const QLocale& locale);

}  // namespace tarnwick
