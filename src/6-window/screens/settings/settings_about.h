#pragma once

#include "texts_settings.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tarnwick {

class SectionLabel;
class SiteCatalog;
class PushButton;

// The About page of the settings dialog: version and build, the privacy policy and feedback
// links, where the site data comes from, the platforms checked by hand or left out, the
// privacy note and the independence statement.
class SettingsAboutPage : public QWidget {
    Q_OBJECT
public:
    // Opens an outside address.
    using Open = std::function<void(const QString&)>;

    SettingsAboutPage(const SiteCatalog& catalog, Open open, QWidget* parent = nullptr);

    // The two addresses are program settings, read anew on every refresh.
    void refresh(const SettingsTexts& texts, const QLocale& locale, const QString& privacyUrl,
                 const QString& feedbackEmail);

    PushButton* privacyButton() const { return _privacy; }
    PushButton* feedbackButton() const { return _feedback; }
    QLabel* sourcesLabel() const { return _sources; }
    QLabel* upstreamLink() const { return _upstream; }
    QLabel* generatedLabel() const { return _generated; }
    // One label per excluded entry of the catalogue, in its order.
    const QList<QLabel*>& excludedLines() const { return _excluded; }
    QLabel* privacyLabel() const { return _privacyNote; }
    QLabel* independenceLabel() const { return _independence; }

private:
    const SiteCatalog& _catalog;
    Open _open;
    QString _privacyUrl;
    QString _mailto;

    QLabel* _versionLabel;
    QLabel* _buildLabel;
    QLabel* _versionValue;
    QLabel* _buildValue;
    PushButton* _privacy;
    PushButton* _feedback;
    SectionLabel* _sourcesTitle;
    QLabel* _sources;
    QLabel* _upstream;
    QLabel* _generated;
    SectionLabel* _manualTitle;
    QLabel* _manualText;
    QList<QLabel*> _excluded;
    QLabel* _privacyNote;
    QLabel* _independence;
};

}  // namespace tarnwick
