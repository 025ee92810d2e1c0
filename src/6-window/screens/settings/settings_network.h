#pragma once

#include "proxy_settings.h"
#include "texts_network.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;

namespace tarnwick {

class ChoiceRow;
class SectionLabel;
class PushButton;

// The Network page of the settings dialog: how the requests reach the sites (the system's
// proxy settings, direct, a manual proxy or Tor), the manual proxy's address, checked as it is
// typed, and its password, and Test, which reaches one catalogue site through the choice.
class SettingsNetworkPage : public QWidget {
    Q_OBJECT
public:
    // The choices, in the order of the rows.
    static constexpr std::array<ProxyChoice, 4> choices{ProxyChoice::direct, ProxyChoice::system,
                                                        ProxyChoice::manual, ProxyChoice::tor};

    struct Actions {
        std::function<void(ProxyChoice)> choose;
        // A usable address as typed (it may hold a password).
        std::function<void(const QString&)> setAddress;
        // The typing of the address or the password is done (Return, or the field lost the
        // focus).
        std::function<void()> commit;
        std::function<void(const QString&)> setPassword;
        std::function<void()> test;
    };

    // What the page shows of the settings and of the last test.
    struct View {
        ProxyChoice choice = ProxyChoice::system;
        QString address;  // stored, without a password
        QString password;
        bool sessionOnly = false;
        bool testing = false;
        // The last test's outcome in words, and whether the proxy worked.
        std::optional<std::pair<QString, bool>> tested;
    };

    SettingsNetworkPage(Actions actions, QWidget* parent = nullptr);

    void refresh(const NetworkTexts& texts, const View& view);

    ChoiceRow* choiceRow(ProxyChoice choice) const;
    QLineEdit* addressField() const { return _address; }
    QLabel* problemLabel() const { return _problem; }
    QLineEdit* passwordField() const { return _password; }
    QLabel* passwordNote() const { return _passwordNote; }
    PushButton* testButton() const { return _test; }
    QLabel* testLabel() const { return _tested; }

private:
    void _addressEdited();
    void _showProblem();
    void _showPasswordNote();

    Actions _actions;
    std::optional<NetworkTexts> _texts;
    View _view;
    // The stored address and password the fields were last filled from: the fields are
    // written only when these change, never over what is being typed.
    std::optional<QString> _filledAddress;
    std::optional<QString> _filledPassword;
    // Set while refresh fills the fields, so that filling is not taken for typing.
    bool _filling = false;

    SectionLabel* _connectionLabel;
    std::array<ChoiceRow*, 4> _rows{};
    QLabel* _detail;
    QWidget* _manualPart;
    SectionLabel* _addressLabel;
    QLineEdit* _address;
    QLabel* _problem;
    SectionLabel* _passwordLabel;
    QLineEdit* _password;
    QLabel* _passwordNote;
    PushButton* _test;
    QLabel* _tested;
};

}  // namespace tarnwick
