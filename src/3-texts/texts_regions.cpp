/*
 * Turns a region code into a name to show. A fixed table of codes and English names is searched
 * first, and a hit is translated under the context "Regions". A code outside the table falls back
 * to Qt's own territory name, and one that Qt does not know either is shown in capitals.
 */
#include "texts_regions.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <array>

namespace tarnwick {

namespace {

// One table row. Both pointers refer to string literals, so rows own nothing and the table can be
// constexpr.
struct RegionRow {
    // The search key, in lower case. Rows must stay in ascending order of it, because the lookup
    // is a binary search and a misplaced row could be missed. The array's length is written out
    // too: a new row needs it raised, and removing a row without lowering it leaves null pointers
    // at the end.
    const char* code;
    // The English name is also the key of its translation, so rewording it detaches the existing
    // translations. QT_TRANSLATE_NOOP only marks it for extraction; the translation itself happens
    // in regionName().
    const char* name;
};

// The regions the catalogue's upstream lists tag sites with, sorted by code; their
// translations are under the context "Regions".
constexpr std::array<RegionRow, 72> regionRows = {{
    {"ae", QT_TRANSLATE_NOOP("Regions", "United Arab Emirates")},
    {"am", QT_TRANSLATE_NOOP("Regions", "Armenia")},
    {"ar", QT_TRANSLATE_NOOP("Regions", "Argentina")},
    {"at", QT_TRANSLATE_NOOP("Regions", "Austria")},
    {"au", QT_TRANSLATE_NOOP("Regions", "Australia")},
    {"az", QT_TRANSLATE_NOOP("Regions", "Azerbaijan")},
    {"bd", QT_TRANSLATE_NOOP("Regions", "Bangladesh")},
    {"be", QT_TRANSLATE_NOOP("Regions", "Belgium")},
    {"bg", QT_TRANSLATE_NOOP("Regions", "Bulgaria")},
    {"br", QT_TRANSLATE_NOOP("Regions", "Brazil")},
    {"by", QT_TRANSLATE_NOOP("Regions", "Belarus")},
    {"ca", QT_TRANSLATE_NOOP("Regions", "Canada")},
    {"ch", QT_TRANSLATE_NOOP("Regions", "Switzerland")},
    {"cl", QT_TRANSLATE_NOOP("Regions", "Chile")},
    {"cn", QT_TRANSLATE_NOOP("Regions", "China")},
    {"co", QT_TRANSLATE_NOOP("Regions", "Colombia")},
    {"cr", QT_TRANSLATE_NOOP("Regions", "Costa Rica")},
    {"cz", QT_TRANSLATE_NOOP("Regions", "Czechia")},
    {"de", QT_TRANSLATE_NOOP("Regions", "Germany")},
    {"dk", QT_TRANSLATE_NOOP("Regions", "Denmark")},
    {"dz", QT_TRANSLATE_NOOP("Regions", "Algeria")},
    {"ee", QT_TRANSLATE_NOOP("Regions", "Estonia")},
    {"eg", QT_TRANSLATE_NOOP("Regions", "Egypt")},
    {"es", QT_TRANSLATE_NOOP("Regions", "Spain")},
    {"fi", QT_TRANSLATE_NOOP("Regions", "Finland")},
    {"fr", QT_TRANSLATE_NOOP("Regions", "France")},
    {"gb", QT_TRANSLATE_NOOP("Regions", "United Kingdom")},
    {"gr", QT_TRANSLATE_NOOP("Regions", "Greece")},
    {"hk", QT_TRANSLATE_NOOP("Regions", "Hong Kong")},
    {"hr", QT_TRANSLATE_NOOP("Regions", "Croatia")},
    {"hu", QT_TRANSLATE_NOOP("Regions", "Hungary")},
    {"id", QT_TRANSLATE_NOOP("Regions", "Indonesia")},
    {"ie", QT_TRANSLATE_NOOP("Regions", "Ireland")},
    {"il", QT_TRANSLATE_NOOP("Regions", "Israel")},
    {"in", QT_TRANSLATE_NOOP("Regions", "India")},
    {"ir", QT_TRANSLATE_NOOP("Regions", "Iran")},
    {"it", QT_TRANSLATE_NOOP("Regions", "Italy")},
    {"jp", QT_TRANSLATE_NOOP("Regions", "Japan")},
    {"kg", QT_TRANSLATE_NOOP("Regions", "Kyrgyzstan")},
    {"kr", QT_TRANSLATE_NOOP("Regions", "South Korea")},
    {"kz", QT_TRANSLATE_NOOP("Regions", "Kazakhstan")},
    {"lk", QT_TRANSLATE_NOOP("Regions", "Sri Lanka")},
    {"lv", QT_TRANSLATE_NOOP("Regions", "Latvia")},
    {"ma", QT_TRANSLATE_NOOP("Regions", "Morocco")},
    {"md", QT_TRANSLATE_NOOP("Regions", "Moldova")},
    {"mx", QT_TRANSLATE_NOOP("Regions", "Mexico")},
    {"my", QT_TRANSLATE_NOOP("Regions", "Malaysia")},
    {"ng", QT_TRANSLATE_NOOP("Regions", "Nigeria")},
    {"nl", QT_TRANSLATE_NOOP("Regions", "Netherlands")},
    {"no", QT_TRANSLATE_NOOP("Regions", "Norway")},
    {"nz", QT_TRANSLATE_NOOP("Regions", "New Zealand")},
    {"ph", QT_TRANSLATE_NOOP("Regions", "Philippines")},
    {"pk", QT_TRANSLATE_NOOP("Regions", "Pakistan")},
    {"pl", QT_TRANSLATE_NOOP("Regions", "Poland")},
    {"pt", QT_TRANSLATE_NOOP("Regions", "Portugal")},
    {"ro", QT_TRANSLATE_NOOP("Regions", "Romania")},
    {"rs", QT_TRANSLATE_NOOP("Regions", "Serbia")},
    {"ru", QT_TRANSLATE_NOOP("Regions", "Russia")},
    {"sa", QT_TRANSLATE_NOOP("Regions", "Saudi Arabia")},
    {"se", QT_TRANSLATE_NOOP("Regions", "Sweden")},
    {"sg", QT_TRANSLATE_NOOP("Regions", "Singapore")},
    {"th", QT_TRANSLATE_NOOP("Regions", "Thailand")},
    {"tn", QT_TRANSLATE_NOOP("Regions", "Tunisia")},
    {"tr", QT_TRANSLATE_NOOP("Regions", "Turkey")},
    {"tw", QT_TRANSLATE_NOOP("Regions", "Taiwan")},
    {"tz", QT_TRANSLATE_NOOP("Regions", "Tanzania")},
    {"ua", QT_TRANSLATE_NOOP("Regions", "Ukraine")},
    {"us", QT_TRANSLATE_NOOP("Regions", "United States")},
    {"uz", QT_TRANSLATE_NOOP("Regions", "Uzbekistan")},
    {"ve", QT_TRANSLATE_NOOP("Regions", "Venezuela")},
    {"vn", QT_TRANSLATE_NOOP("Regions", "Vietnam")},
    {"za", QT_TRANSLATE_NOOP("Regions", "South Africa")},
}};

}  // namespace

// Nothing is cached, so a table name follows the language installed at the time of the call.
QString regionName(const QString& code) {
    // The table holds narrow strings, so the code is converted once for all comparisons. Case is
    // kept: "CN" does not match the row "cn" and goes on to the fallback.
    const QByteArray key = code.toLatin1();
    // Finds the first row whose code is not less than the key. The lambda's "wanted > row.code" is
    // the usual "row less than value" test written the other way round.
    const auto it = std::lower_bound(
        regionRows.begin(), regionRows.end(), key,
        [](const RegionRow& row, const QByteArray& wanted) { return wanted > row.code; });
    // A lower bound is only the place where the code would stand, so equality must be tested too.
    // For "is" the search stops at "it", which does not match; for "zz" it reaches the end, which
    // must not be dereferenced.
    if (it != regionRows.end() && key == it->code) {
        return QCoreApplication::translate("Regions", it->name);
    }
    // AnyTerritory is Qt's answer for a code it does not know. "is" gives "Iceland", in English
    // whatever the interface language, while "zz" comes out as "ZZ".
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    return territory != QLocale::AnyTerritory ? QLocale::territoryToString(territory)
                                              : code.toUpper();
}

}  // namespace tarnwick
