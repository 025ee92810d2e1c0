#pragma once

#include "site.h"
#include "texts_settings.h"
#include "theme/palette.h"

#include <QLocale>
#include <QString>
#include <QUrl>

namespace tarnwick {

// The feedback address as a mail link: "mailto:", the address, "?subject=" and the product
// name percent-encoded as a URI component.
QString feedbackMailto(const QString& address, const SettingsTexts& texts);

// One line of the About page's list of manual and excluded platforms: a bold first run (the
// name, with the Manual tag when the platform has a profile address) and the reason in the
// interface locale's language.
struct ExcludedLine {
    QString name;
    PaletteRole nameColor = PaletteRole::muted;
    QString reason;  // empty when the entry gives none
};
ExcludedLine excludedLine(const ExcludedSite& site, const SettingsTexts& texts,
                          const QLocale& locale);

}  // namespace tarnwick
