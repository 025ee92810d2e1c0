#pragma once

#include <QCoreApplication>

#include <QString>

namespace tarnwick {

// The settings dialog: its page rail, the General page and the About page.
class SettingsTexts {
    Q_DECLARE_TR_FUNCTIONS(SettingsTexts)

public:
    // Frame.
    QString title() const;
    QString general() const;
    QString about() const;
    QString versionTag() const;  // "v" and the version the build generates
    QString close() const;

    // General.
    QString language() const;
    QString followSystem() const;
    QString updates() const;
    QString checkAutomatically() const;
    QString updaterSentence() const;
    QString checkNow() const;
    QString updateStarted() const;
    QString updateUnavailable() const;
    QString updateFailed() const;

    // About.
    QString version() const;
    QString versionValue() const;  // the generated version
    QString build() const;
    QString buildValue() const;  // the generated build number
    QString privacyPolicy() const;
    QString feedback() const;
    QString feedbackSubject() const;  // the product name, put into the mail's subject
    QString dataSources() const;
    QString sitesFrom(int count, const QString& upstream, const QString& license) const;
    // For a catalogue made from several lists, which follow one a line.
    QString sitesFromLists(int count) const;
    QString catalogueGenerated(const QString& generated) const;
    QString manualAndNotIncluded() const;
    QString manualExplanation() const;
    // The first run of an excluded entry's line: its name and the Manual tag, or the name alone.
    QString excludedName(const QString& name, bool manual) const;
    QString privacy() const;
    QString independence() const;
};

}  // namespace tarnwick
