#pragma once

#include "texts_consent.h"
#include "texts_dialogs.h"
#include "texts_pane.h"
#include "texts_rail.h"
#include "texts_report.h"
#include "texts_settings.h"
#include "texts_shell.h"
#include "texts_sites.h"
#include "texts_table.h"
#include "texts_update.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

// The interface texts. One set per language; screens and label tables take the active set.
class L {
public:
    virtual ~L() = default;
    virtual bool isZh() const = 0;
    virtual QString localeName() const = 0;

    RailTexts rail() const { return RailTexts(isZh()); }
    SettingsTexts settings() const { return SettingsTexts(isZh()); }
    ShellTexts shell() const { return ShellTexts(isZh()); }
    ConsentTexts consent() const { return ConsentTexts(isZh()); }
    DialogTexts dialogs() const { return DialogTexts(isZh()); }
    TableTexts table() const { return TableTexts(isZh()); }
    PaneTexts pane() const { return PaneTexts(isZh()); }
    UpdateTexts update() const { return UpdateTexts(isZh()); }
    SitesTexts sites() const { return SitesTexts(isZh()); }

    // "en" or "zh" pick a set; anything else ("system", unknown values) follows the platform
    // locale.
    static const L& forLanguage(const QString& language);
    static const L& en();
    static const L& zh();

    ReportTexts report() const { return ReportTexts(isZh()); }
};

class LEn : public L {
public:
    bool isZh() const override { return false; }
    QString localeName() const override { return QStringLiteral("en"); }
};

class LZh : public L {
public:
    bool isZh() const override { return true; }
    QString localeName() const override { return QStringLiteral("zh"); }
};

// Whether the first of the preferred languages (BCP 47 tags or POSIX names, most preferred
// first) that is English or Chinese is Chinese; English when there is neither.
bool prefersChinese(const QStringList& preferredLanguages);
// The same over the platform's preferred languages (QLocale::system().uiLanguages()).
bool platformPrefersChinese();

}  // namespace tarnwick
