#pragma once

#include "controls/glyphs.h"
#include "dialogs/dimmed_dialog.h"
#include "dialogs/open_externally.h"
#include "proxy_check.h"
#include "scan_result.h"
#include "updates.h"

#include <QLocale>

#include <chrono>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;

namespace tarnwick {

class AppState;
class OrrelMark;
class SettingsAboutPage;
class SettingsGeneralPage;
class SettingsSitesPage;
class SettingsNetworkPage;
class SettingsRailItem;
class PushButton;

// The pages of the settings dialog, in the order of their rows in SettingsDialog's table.
enum class SettingsTab { general, network, sites, about };

// The settings dialog: modal over the darkened window, a page rail (General, Network, Sites,
// About) and the page with its title bar and Close. Changes are stored at once; a language
// change turns the dialog too. Closed by Close, Escape or a click on the darkened area; deletes
// itself then.
class SettingsDialog : public DimmedDialog {
    Q_OBJECT
public:
    static constexpr QSize panelSize{780, 580};
    // How long the Network page's Test waits for the proxy.
    static constexpr std::chrono::milliseconds proxyTestTimeout{12000};

    SettingsDialog(QWidget* context, AppState& state, SettingsTab tab = SettingsTab::general);
    ~SettingsDialog() override;

    // Opens it (window-modal, not blocking the caller).
    void present();

    SettingsTab tab() const { return _tab; }
    void showTab(SettingsTab tab);
    std::optional<UpdateOutcome> outcome() const { return _outcome; }

    // How outside addresses are opened; the desktop's unless a test gives its own.
    void setOpener(UrlOpener opener) { _opener = std::move(opener); }

    QWidget* panel() const { return _panel; }
    SettingsRailItem* railItem(SettingsTab tab) const;
    QLabel* pageTitle() const { return _pageTitle; }
    PushButton* closeButton() const { return _close; }
    SettingsGeneralPage* generalPage() const { return _general; }
    SettingsAboutPage* aboutPage() const { return _about; }
    SettingsSitesPage* sitesPage() const { return _sites; }
    SettingsNetworkPage* networkPage() const { return _network; }

protected:
    QRect panelGeometry() const override;
    QSize sizeAlone() const override;

private:
    // One page: its glyph and title in the rail, how it is made and how it shows the state. The
    // rail and the stack of pages follow the table's rows, so a new page is one row.
    struct Page {
        SettingsTab tab;
        Glyph glyph;
        QString (*title)();
        QWidget* (SettingsDialog::*make)();
        void (SettingsDialog::*refresh)();
    };
    static const std::vector<Page>& _pageTable();
    static int _rowOf(SettingsTab tab);

    QWidget* _buildRail();
    QWidget* _buildPages();
    QWidget* _makeGeneral();
    QWidget* _makeNetwork();
    QWidget* _makeSites();
    QWidget* _makeAbout();
    void _refreshGeneral();
    void _refreshNetwork();
    void _refreshSites();
    void _refreshAbout();
    // What the pages show of the settings; a notification that changes none of it (a scan
    // result arriving) redraws nothing.
    struct Shown {
        QLocale locale;    // of the texts
        QString language;  // the setting
        bool automatic = true;
        QString privacyUrl;
        QString feedbackEmail;
        // The sites' check: whether one runs, how far, and the kept outcome by its size and
        // latest time (a check always moves the latter).
        bool checking = false;
        int checkDone = 0;
        bool scanning = false;
        std::size_t healthCount = 0;
        TimePoint healthLatest{};
        std::optional<QString> checkError;
        // The proxy choice, its stored address and password, and where the password is kept.
        int proxyChoice = 0;
        QString proxyAddress;
        QString proxyPassword;
        bool sessionOnly = false;
        // The regions scans cover, as stored ("cn,ru").
        QString regions;
        bool operator==(const Shown&) const = default;
    };
    Shown _shownNow() const;
    void _stateChanged();
    // Called when a page is shown.
    void _opened();
    void _refresh();
    void _checkNow();
    void _testProxy();
    void _setProxyAddress(const QString& typed);
    void _setRegion(const QString& code, bool on);
    void _open(const QString& address);

    AppState& _state;
    int _listener = 0;
    SettingsTab _tab;
    std::optional<UpdateOutcome> _outcome;
    // The Network page's test: running, and the last outcome with the host it tried.
    bool _testing = false;
    std::optional<ProxyCheckOutcome> _tested;
    QString _testedHost;
    Shown _shown;
    UrlOpener _opener = desktopOpener;

    QWidget* _panel = nullptr;
    QLabel* _railTitle = nullptr;
    std::vector<SettingsRailItem*> _railItems;  // by row of the table
    QLabel* _version = nullptr;
    QLabel* _pageTitle = nullptr;
    PushButton* _close = nullptr;
    QStackedWidget* _pages = nullptr;
    SettingsGeneralPage* _general = nullptr;
    SettingsAboutPage* _about = nullptr;
    SettingsSitesPage* _sites = nullptr;
    SettingsNetworkPage* _network = nullptr;
};

// Opens the settings dialog on General over the window of `parent`; one at a time per window.
void showSettings(QWidget* parent, AppState& state);

}  // namespace tarnwick
