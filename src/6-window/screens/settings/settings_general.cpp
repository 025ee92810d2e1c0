/*
 * Lays out the language choice, the automatic update switch and the update check in one column and
 * keeps them in step with the settings. Control goes out and data comes in by separate ways: a
 * press calls one of the Actions given to the constructor, and refresh writes the state it is
 * handed into the widgets. The constructor leaves the captions empty, so refresh has to run before
 * the page can show any words.
 */
#include "screens/settings/settings_general.h"

#include "controls/h_line.h"
#include "controls/push_button.h"
#include "controls/section_label.h"
#include "controls/toggle_switch.h"
#include "screens/settings/choice_row.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// The text is a pointer to a SettingsTexts method, not a string, so refresh looks it up anew in
// whichever texts it is given.
struct OutcomeLook {
    QString (SettingsTexts::*text)() const;
    PaletteRole color;
};

// In the order of UpdateOutcome: an opened update window is news, the others a problem.
constexpr std::array<OutcomeLook, 3> outcomeTable{{
    {&SettingsTexts::updateStarted, PaletteRole::muted},
    {&SettingsTexts::updateUnavailable, PaletteRole::amber},
    {&SettingsTexts::updateFailed, PaletteRole::amber},
}};
// The enum value is the index into the table, so each row must keep the place of its value; this
// checks the count, not the order.
static_assert(outcomeTable.size() == std::size_t(UpdateOutcome::failed) + 1);

}  // namespace

SettingsGeneralPage::SettingsGeneralPage(Actions actions, QWidget* parent)
    : QWidget(parent), _actions(std::move(actions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(6);

    _languageLabel = new SectionLabel(QString(), this);
    column->addWidget(_languageLabel);
    column->addSpacing(4);
    for (std::size_t i = 0; i < languageRowCount; ++i) {
        const QString value = languageValue(i);
        // A press reports the setting's value, not the row number. The lambda copies it because
        // the loop's variable is gone by the time of a press.
        _languageRows[i] = new ChoiceRow(
            [this, value] {
                // A member of Actions may be left empty, and calling an empty std::function would
                // throw.
                if (_actions.chooseLanguage) {
                    _actions.chooseLanguage(value);
                }
            },
            this);
        column->addWidget(_languageRows[i]);
    }

    column->addSpacing(14);
    column->addWidget(new HLine(paletteColor(PaletteRole::line), this));
    column->addSpacing(14);
    _updatesLabel = new SectionLabel(QString(), this);
    column->addWidget(_updatesLabel);
    column->addSpacing(6);

    auto* automatic = new QHBoxLayout();
    automatic->setSpacing(16);
    auto* words = new QVBoxLayout();
    words->setSpacing(4);
    _automaticTitle = new QLabel(this);
    applyTextStyle(_automaticTitle, sans(13));
    _sentence = new QLabel(this);
    applyTextStyle(_sentence, sans(11.5, paletteColor(PaletteRole::faint)));
    _sentence->setWordWrap(true);
    words->addWidget(_automaticTitle);
    words->addWidget(_sentence);
    automatic->addLayout(words, 1);
    _toggle = new ToggleSwitch(this);
    _toggle->setAction([this](bool value) {
        if (_actions.setAutomatic) {
            _actions.setAutomatic(value);
        }
    });
    automatic->addWidget(_toggle, 0, Qt::AlignTop);
    column->addLayout(automatic);
    column->addSpacing(14);

    auto* check = new QHBoxLayout();
    check->setSpacing(12);
    _checkNow = new PushButton(QString(), ButtonTone::outline, this);
    _checkNow->setCompact(true);
    _checkNow->setOnPressed([this] {
        if (_actions.checkNow) {
            _actions.checkNow();
        }
    });
    _outcome = new QLabel(this);
    _outcome->setWordWrap(true);
    check->addWidget(_checkNow, 0, Qt::AlignLeft | Qt::AlignVCenter);
    check->addWidget(_outcome, 1);
    column->addLayout(check);
    column->addStretch(1);
}

// Row 0 follows the system and has no entry in interfaceLanguages, so the other rows are shifted
// by one: row 2 reads entry 1. The caller keeps the row below languageRowCount.
QString SettingsGeneralPage::languageValue(std::size_t row) {
    return row == 0 ? QStringLiteral("system")
                    : QString::fromLatin1(interfaceLanguages[row - 1].setting);
}

void SettingsGeneralPage::refresh(const SettingsTexts& texts, const QString& language,
                                  bool automatic, std::optional<UpdateOutcome> outcome) {
    _languageLabel->setCaption(texts.language());
    for (std::size_t i = 0; i < languageRowCount; ++i) {
        // A language is named in itself, so that it is found whatever the interface speaks.
        _languageRows[i]->setCaption(i == 0
                                         ? texts.followSystem()
                                         : QString::fromUtf8(interfaceLanguages[i - 1].nativeName));
        // Compares with the same value a press reports; a stored setting that matches no row
        // leaves them all unchosen.
        _languageRows[i]->setChosen(language == languageValue(i));
    }
    _updatesLabel->setCaption(texts.updates());
    _automaticTitle->setText(texts.checkAutomatically());
    _sentence->setText(texts.updaterSentence());
    _toggle->setAccessibleName(texts.checkAutomatically());
    _toggle->setValue(automatic);
    _checkNow->setText(texts.checkNow());
    if (outcome) {
        const OutcomeLook look = outcomeTable[std::size_t(*outcome)];
        _outcome->setText((texts.*look.text)());
        applyTextStyle(_outcome, sans(12, paletteColor(look.color)));
        _outcome->show();
    } else {
        // With no outcome the label is hidden as well as emptied, so an answer from an earlier
        // refresh does not linger.
        _outcome->clear();
        _outcome->hide();
    }
}

}  // namespace tarnwick
