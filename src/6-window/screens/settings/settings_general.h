#pragma once

#include "app_localizations.h"
#include "texts_settings.h"
#include "updates.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;

namespace tarnwick {

class ChoiceRow;
class SectionLabel;
class ToggleSwitch;
class PushButton;

// The General page of the settings dialog: the language choices, automatic update checks, and
// Check now with the outcome of the last check made in this dialog.
class SettingsGeneralPage : public QWidget {
    Q_OBJECT
public:
    // The rows of the language choice: "Follow the system", then each interface language.
    static constexpr std::size_t languageRowCount = 1 + interfaceLanguages.size();
    // The value of the language setting that a row stores.
    static QString languageValue(std::size_t row);

    struct Actions {
        std::function<void(const QString&)> chooseLanguage;
        std::function<void(bool)> setAutomatic;
        std::function<void()> checkNow;
    };

    SettingsGeneralPage(Actions actions, QWidget* parent = nullptr);

    // `language` is the stored setting; `outcome` the last Check now answer, if any.
    void refresh(const SettingsTexts& texts, const QString& language, bool automatic,
                 std::optional<UpdateOutcome> outcome);

    ChoiceRow* languageRow(int index) const { return _languageRows[std::size_t(index)]; }
    ToggleSwitch* automaticToggle() const { return _toggle; }
    PushButton* checkNowButton() const { return _checkNow; }
    QLabel* outcomeLabel() const { return _outcome; }
    QLabel* updaterSentence() const { return _sentence; }

private:
    Actions _actions;
    SectionLabel* _languageLabel;
    std::array<ChoiceRow*, languageRowCount> _languageRows{};
    SectionLabel* _updatesLabel;
    QLabel* _automaticTitle;
    QLabel* _sentence;
    ToggleSwitch* _toggle;
    PushButton* _checkNow;
    QLabel* _outcome;
};

}  // namespace tarnwick
