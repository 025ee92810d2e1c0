#pragma once

#include "texts_report.h"

#include <QString>

namespace tarnwick {

// The interface texts. One set per language; screens and label tables take the active set.
class L {
public:
    virtual ~L() = default;
    virtual bool isZh() const = 0;
    virtual QString localeName() const = 0;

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

// Whether the platform's preferred language is Chinese.
bool platformPrefersChinese();

}  // namespace tarnwick
