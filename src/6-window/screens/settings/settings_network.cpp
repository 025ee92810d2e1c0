/*
 * Shows the proxy choice, the address and password of a manual proxy, and a connection test with
 * its result. Edits leave through the Actions callbacks as they are typed, and refresh brings the
 * stored state back into the same fields. Two things keep that loop from disturbing the typing:
 * _filling silences the change handlers while code writes a field, and _filledAddress and
 * _filledPassword remember the last stored value the page knows. The notes and the test button
 * depend on both the typed text and the last view, so they are worked out again after either
 * changes.
 */
#include "screens/settings/settings_network.h"

#include "controls/filter_box.h"
#include "controls/h_line.h"
#include "controls/push_button.h"
#include "controls/section_label.h"
#include "screens/settings/choice_row.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// A one-line field in the raised box of the filter row.
class FieldBox : public QWidget {
public:
    // Takes over a field made without a parent, so the box then owns it and deletes it. The
    // field's own frame is turned off because paintEvent draws the box around it.
    FieldBox(QLineEdit* field, QWidget* parent) : QWidget(parent) {
        setFixedHeight(filterBoxHeight + 2);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 0, 10, 0);
        field->setParent(this);
        field->setFrame(false);
        layout->addWidget(field);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintFilterBox(painter, rect());
    }
};

QLabel* sentence(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    applyTextStyle(label, sans(11.5, paletteColor(PaletteRole::faint)));
    return label;
}

// An empty text hides the label, so callers clear a sentence by passing an empty string and need
// no separate call to hide it.
void setSentence(QLabel* label, const QString& text, PaletteRole color) {
    label->setText(text);
    applyTextStyle(label, sans(11.5, paletteColor(color)));
    label->setVisible(!text.isEmpty());
}

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// new choice here. Tor leaves the switch and takes the final return, which gives the function a
// result on every path.
QString detailOf(const NetworkTexts& texts, ProxyChoice choice) {
    switch (choice) {
        case ProxyChoice::system:
            return texts.systemDetail();
        case ProxyChoice::direct:
            return texts.directDetail();
        case ProxyChoice::manual:
            return texts.manualDetail();
        case ProxyChoice::tor:
            break;
    }
    return texts.torDetail();
}

QString captionOf(const NetworkTexts& texts, ProxyChoice choice) {
    switch (choice) {
        case ProxyChoice::system:
            return texts.system();
        case ProxyChoice::direct:
            return texts.direct();
        case ProxyChoice::manual:
            return texts.manual();
        case ProxyChoice::tor:
            break;
    }
    return texts.tor();
}

}  // namespace

// Builds the widgets without words. The test button gets its action later, from _showProblem,
// because whether a test may start depends on the choice and the address.
SettingsNetworkPage::SettingsNetworkPage(Actions actions, QWidget* parent)
    : QWidget(parent), _actions(std::move(actions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(6);

    _connectionLabel = new SectionLabel(QString(), this);
    column->addWidget(_connectionLabel);
    column->addSpacing(4);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const ProxyChoice choice = choices[i];
        _rows[i] = new ChoiceRow(
            [this, choice] {
                if (_actions.choose) {
                    _actions.choose(choice);
                }
            },
            this);
        column->addWidget(_rows[i]);
    }
    _detail = sentence(this);
    _detail->setContentsMargins(8, 2, 0, 0);
    column->addWidget(_detail);

    // The manual proxy's address and password, shown while it is the choice.
    _manualPart = new QWidget(this);
    auto* manual = new QVBoxLayout(_manualPart);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(6);
    manual->addSpacing(12);
    _addressLabel = new SectionLabel(QString(), _manualPart);
    manual->addWidget(_addressLabel);
    _address = new QLineEdit();
    _address->setObjectName(QStringLiteral("proxyAddress"));
    applyTextStyle(_address, mono(13));
    manual->addWidget(new FieldBox(_address, _manualPart));
    _problem = sentence(_manualPart);
    _problem->setObjectName(QStringLiteral("proxyProblem"));
    manual->addWidget(_problem);
    // textChanged fires for setText as well as for typing, which is why _addressEdited looks at
    // _filling first.
    connect(_address, &QLineEdit::textChanged, this, [this] { _addressEdited(); });
    // A password typed into the address has gone to the password's keeping: the field shows
    // the address without it once the typing is done.
    connect(_address, &QLineEdit::editingFinished, this, [this] {
        const QString typed = _address->text().trimmed();
        const ProxyAddressCheck check = checkProxyAddress(typed);
        // An address with a problem is left as typed, so that it can still be corrected.
        if (check.ok() && !check.password.isEmpty()) {
            // Without the flag, this setText would count as an edit and send the address on again
            // through setAddress, this time without its password.
            _filling = true;
            _address->setText(proxyAddressWithoutPassword(typed));
            _filling = false;
        }
        if (_actions.commit) {
            _actions.commit();
        }
    });

    manual->addSpacing(8);
    _passwordLabel = new SectionLabel(QString(), _manualPart);
    manual->addWidget(_passwordLabel);
    _password = new QLineEdit();
    _password->setObjectName(QStringLiteral("proxyPassword"));
    _password->setEchoMode(QLineEdit::Password);
    applyTextStyle(_password, mono(13));
    manual->addWidget(new FieldBox(_password, _manualPart));
    _passwordNote = sentence(_manualPart);
    manual->addWidget(_passwordNote);
    connect(_password, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (_filling) {
            return;
        }
        // Both copies are updated before the callback runs. If storing the password leads to a
        // refresh with the same value, refresh finds nothing new and leaves the field alone.
        _view.password = text;
        _filledPassword = text;
        if (_actions.setPassword) {
            _actions.setPassword(text);
        }
        _showPasswordNote();
    });
    connect(_password, &QLineEdit::editingFinished, this, [this] {
        if (_actions.commit) {
            _actions.commit();
        }
    });
    column->addWidget(_manualPart);

    column->addSpacing(14);
    column->addWidget(new HLine(paletteColor(PaletteRole::line), this));
    column->addSpacing(14);
    auto* test = new QHBoxLayout();
    test->setSpacing(12);
    _test = new PushButton(QString(), ButtonTone::outline, this);
    _test->setCompact(true);
    _tested = new QLabel(this);
    _tested->setObjectName(QStringLiteral("proxyTestOutcome"));
    _tested->setWordWrap(true);
    _tested->setTextInteractionFlags(Qt::TextSelectableByMouse);
    test->addWidget(_test, 0, Qt::AlignLeft | Qt::AlignTop);
    test->addWidget(_tested, 1);
    column->addLayout(test);
    column->addStretch(1);
}

// Returns null for a choice that has no row in choices.
ChoiceRow* SettingsNetworkPage::choiceRow(ProxyChoice choice) const {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == choice) {
            return _rows[i];
        }
    }
    return nullptr;
}

// The texts and the view are kept first, because _showProblem and _showPasswordNote read them here
// and again on later edits, when no refresh is running.
void SettingsNetworkPage::refresh(const NetworkTexts& texts, const View& view) {
    _texts = texts;
    _view = view;
    _connectionLabel->setCaption(texts.connection());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        _rows[i]->setCaption(captionOf(texts, choices[i]));
        _rows[i]->setChosen(view.choice == choices[i]);
    }
    setSentence(_detail, detailOf(texts, view.choice), PaletteRole::faint);

    _manualPart->setVisible(view.choice == ProxyChoice::manual);
    _addressLabel->setCaption(texts.address());
    _address->setPlaceholderText(texts.addressHint());
    _address->setAccessibleName(texts.address());
    _passwordLabel->setCaption(texts.password());
    _password->setPlaceholderText(texts.passwordHint());
    _password->setAccessibleName(texts.password());
    _filling = true;
    // Compares with the last known stored value, not with the field, so unfinished typing survives
    // a refresh. If the stored address is A and the field holds an unusable B, _filledAddress is
    // still A; a refresh with A changes nothing, while one with C replaces B.
    if (_filledAddress != view.address) {
        _filledAddress = view.address;
        // setText moves the cursor to the end and drops the undo history even for an equal text,
        // so it is skipped then.
        if (_address->text() != view.address) {
            _address->setText(view.address);
        }
    }
    if (_filledPassword != view.password) {
        _filledPassword = view.password;
        if (_password->text() != view.password) {
            _password->setText(view.password);
        }
    }
    _filling = false;
    // The change handlers returned early while _filling was set, so the notes and the test button
    // are brought up to date here.
    _showProblem();
    _showPasswordNote();

    _test->setText(texts.test());
    if (view.testing) {
        setSentence(_tested, texts.testing(), PaletteRole::muted);
    } else if (view.tested) {
        setSentence(_tested, view.tested->first,
                    view.tested->second ? PaletteRole::accent : PaletteRole::red);
    } else {
        setSentence(_tested, QString(), PaletteRole::muted);
    }
}

void SettingsNetworkPage::_addressEdited() {
    if (_filling) {
        return;
    }
    _showProblem();
    // Only a usable address is stored: while the field is being emptied or holds a problem,
    // the last usable one stays in force.
    const QString typed = _address->text().trimmed();
    if (checkProxyAddress(typed).ok()) {
        // Remembered without the password, the form the field is given once editing ends, and set
        // before the callback so that a refresh from within it does not rewrite the field
        // mid-typing. The callback itself gets the full typed text, password included.
        _filledAddress = proxyAddressWithoutPassword(typed);
        if (_actions.setAddress) {
            _actions.setAddress(typed);
        }
    }
}

void SettingsNetworkPage::_showProblem() {
    // There are no texts until the first refresh, so there is nothing to show yet.
    if (!_texts) {
        return;
    }
    const ProxyAddressCheck check = checkProxyAddress(_address->text());
    const bool manual = _view.choice == ProxyChoice::manual;
    // The problem is read only when the check failed; a good address passes an empty text, which
    // hides the label.
    setSentence(_problem, check.ok() ? QString() : _texts->problem(*check.problem),
                PaletteRole::amber);
    // A manual proxy is tested only at an address that can be used.
    const bool usable = !manual || check.ok();
    // The address matters only for the manual choice: with Tor chosen and the field empty, the
    // check may fail and a test can still start. A running test takes the action away, so a second
    // press does not start another.
    if (_view.testing || !usable) {
        _test->setOnPressed({});
    } else {
        _test->setOnPressed([this] {
            if (_actions.test) {
                _actions.test();
            }
        });
    }
}

void SettingsNetworkPage::_showPasswordNote() {
    if (!_texts) {
        return;
    }
    const ProxyAddressCheck check = checkProxyAddress(_address->text());
    // The notes go by priority: a password without a user name comes first, then one kept for the
    // session only, then the keyring. The first needs a usable address, since the user name is
    // read from it.
    if (!_password->text().isEmpty() && check.ok() && check.user.isEmpty()) {
        setSentence(_passwordNote, _texts->passwordNeedsUser(), PaletteRole::amber);
    } else if (_view.sessionOnly) {
        setSentence(_passwordNote, _texts->passwordForSession(), PaletteRole::amber);
    } else {
        setSentence(_passwordNote, _texts->passwordInKeyring(), PaletteRole::faint);
    }
}

}  // namespace tarnwick
