/*
 * Runs the settings dialog: a rail of tabs beside a stack of pages, both built from one static
 * table whose row number serves as rail position and stack index. Page callbacks write to the
 * application state, and its listener compares a fresh snapshot of the displayed values with the
 * last one and refreshes on a difference. The dialog's own values, such as the current tab and the
 * results of the proxy test and update check, are outside that snapshot, so code that changes them
 * calls _refresh itself. Answers to the proxy test and update check come through guarded pointers,
 * since the dialog may be gone by then.
 */
#include "screens/settings/settings_dialog.h"

#include "accessibility/accessible_controls.h"
#include "app_localizations.h"
#include "app_state.h"
#include "controls/h_line.h"
#include "controls/orrel_mark.h"
#include "controls/plain_scroll_area.h"
#include "controls/push_button.h"
#include "controls/toggle_switch.h"
#include "proxy_settings.h"
#include "scan_regions.h"
#include "screens/settings/choice_row.h"
#include "screens/settings/settings_about.h"
#include "screens/settings/settings_general.h"
#include "screens/settings/settings_network.h"
#include "screens/settings/settings_rail_item.h"
#include "screens/settings/settings_sites.h"
#include "settings.h"
#include "texts_regions.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int railWidth = 200;

void registerSettingsAccessibility() {
    // The initializer of a function-local static runs once, so opening the dialog again registers
    // nothing twice.
    static const bool registered = [] {
        AccessibleTraits item;
        item.role = QAccessible::PageTab;
        // The cast is unchecked. It holds because these traits are registered for the meta-object
        // of exactly this class; the pairs below follow the same rule.
        item.selected = [](const QWidget* w) {
            return static_cast<const SettingsRailItem*>(w)->selected();
        };
        item.press = [](QWidget* w) { static_cast<SettingsRailItem*>(w)->press(); };
        registerAccessible(SettingsRailItem::staticMetaObject, item);

        AccessibleTraits choice;
        choice.role = QAccessible::RadioButton;
        choice.checked = [](const QWidget* w) {
            return static_cast<const ChoiceRow*>(w)->chosen();
        };
        choice.press = [](QWidget* w) { static_cast<ChoiceRow*>(w)->press(); };
        registerAccessible(ChoiceRow::staticMetaObject, choice);

        AccessibleTraits toggle;
        toggle.role = QAccessible::CheckBox;
        toggle.checked = [](const QWidget* w) {
            return static_cast<const ToggleSwitch*>(w)->value();
        };
        toggle.press = [](QWidget* w) { static_cast<ToggleSwitch*>(w)->press(); };
        registerAccessible(ToggleSwitch::staticMetaObject, toggle);
        return true;
    }();
    (void)registered;
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* context, AppState& state, SettingsTab tab)
    : DimmedDialog(context, 12), _state(state), _tab(tab) {
    // Done before any page is built, so the traits are in place when the widgets they describe
    // come into being.
    registerSettingsAccessibility();
    setObjectName(QStringLiteral("settingsDialog"));

    _panel = new QWidget(this);
    _panel->setObjectName(QStringLiteral("settingsPanel"));
    setPanel(_panel);
    auto* row = new QHBoxLayout(_panel);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    row->addWidget(_buildRail());
    auto* divider = new QWidget(_panel);
    divider->setFixedWidth(1);
    // A plain QWidget paints no background of its own; with auto fill it paints the palette's
    // Window colour, which is what makes the divider visible.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, paletteColor(PaletteRole::line));
    divider->setPalette(dividerPalette);
    row->addWidget(divider);
    row->addWidget(_buildPages(), 1);

    // Registered after rail and pages exist, since a notification may lead to _refresh, which
    // writes to all of them. The lambda holds a bare this, so the destructor has to remove it.
    _listener = _state.addListener([this](const StateChange&) { _stateChanged(); });
    // Comes before _refresh so that anything loaded at once is already in the first snapshot.
    _opened();
    _refresh();
    followWindow();
}

SettingsDialog::~SettingsDialog() {
    // The listener goes first: a change caused by the call below would otherwise call back into a
    // dialog that is being destroyed.
    _state.removeListener(_listener);
    // An address still being typed when the dialog went counts as committed.
    _state.scanProxy().loadPassword();
}

QWidget* SettingsDialog::_buildRail() {
    auto* rail = new QWidget(_panel);
    rail->setFixedWidth(railWidth);
    auto* column = new QVBoxLayout(rail);
    column->setContentsMargins(12, 18, 12, 16);
    column->setSpacing(4);
    auto* brand = new QHBoxLayout();
    brand->setContentsMargins(8, 0, 0, 0);
    brand->setSpacing(10);
    brand->addWidget(new OrrelMark(20, paletteColor(PaletteRole::accent), rail));
    _railTitle = new QLabel(rail);
    applyTextStyle(_railTitle, display(15));
    brand->addWidget(_railTitle, 1);
    column->addLayout(brand);
    column->addSpacing(18);
    // Items are appended in table order, so _railItems[i] belongs to row i of the table. railItem
    // and _refresh index by that rule.
    for (const Page& page : _pageTable()) {
        // The tab is copied into the lambda, so the callback does not depend on the loop variable.
        auto* item = new SettingsRailItem(
            page.glyph, [this, tab = page.tab] { showTab(tab); }, rail);
        _railItems.push_back(item);
        column->addWidget(item);
    }
    column->addStretch(1);
    _version = new QLabel(rail);
    applyTextStyle(_version, mono(11, paletteColor(PaletteRole::faint)));
    _version->setContentsMargins(8, 0, 0, 0);
    column->addWidget(_version);
    return rail;
}

QWidget* SettingsDialog::_buildPages() {
    auto* column = new QWidget(_panel);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titleBar = new QWidget(column);
    titleBar->setFixedHeight(56);
    auto* bar = new QHBoxLayout(titleBar);
    bar->setContentsMargins(24, 0, 16, 0);
    _pageTitle = new QLabel(titleBar);
    applyTextStyle(_pageTitle, display(18));
    bar->addWidget(_pageTitle, 1);
    _close = new PushButton(QString(), ButtonTone::ghost, titleBar);
    _close->setCompact(true);
    _close->setOnPressed([this] { reject(); });
    bar->addWidget(_close);
    layout->addWidget(titleBar);
    layout->addWidget(new HLine(paletteColor(PaletteRole::line), column));

    _pages = new QStackedWidget(column);
    for (const Page& page : _pageTable()) {
        // Calls the make function of the row through its member pointer. That function also stores
        // the page in its own member, which the matching refresh function dereferences later, so
        // all pages are built here and not on first use.
        _pages->addWidget(plainScrollArea((this->*page.make)(), _pages));
    }
    layout->addWidget(_pages, 1);
    return column;
}

SettingsRailItem* SettingsDialog::railItem(SettingsTab tab) const {
    return _railItems[std::size_t(_rowOf(tab))];
}

const std::vector<SettingsDialog::Page>& SettingsDialog::_pageTable() {
    // The order of the rows is the order on screen. A new page needs one row here with its make
    // and refresh functions; rail, stack and title follow. Titles are functions, not strings,
    // because the table is built once while the language can change.
    static const std::vector<Page> pages{
        {SettingsTab::general, Glyph::sliders, [] { return SettingsTexts().general(); },
         &SettingsDialog::_makeGeneral, &SettingsDialog::_refreshGeneral},
        {SettingsTab::network, Glyph::globe, [] { return NetworkTexts().page(); },
         &SettingsDialog::_makeNetwork, &SettingsDialog::_refreshNetwork},
        {SettingsTab::sites, Glyph::checkMark, [] { return SitesTexts().page(); },
         &SettingsDialog::_makeSites, &SettingsDialog::_refreshSites},
        {SettingsTab::about, Glyph::information, [] { return SettingsTexts().about(); },
         &SettingsDialog::_makeAbout, &SettingsDialog::_refreshAbout},
    };
    return pages;
}

int SettingsDialog::_rowOf(SettingsTab tab) {
    const std::vector<Page>& pages = _pageTable();
    const auto found = std::find_if(pages.begin(), pages.end(),
                                    [tab](const Page& page) { return page.tab == tab; });
    // Each value of SettingsTab must have a row. The check disappears in release builds, and the
    // result is used as an index right away.
    Q_ASSERT(found != pages.end());
    return int(found - pages.begin());
}

QWidget* SettingsDialog::_makeGeneral() {
    _general = new SettingsGeneralPage(
        {.chooseLanguage = [this](const QString& value) { _state.settings().setLanguage(value); },
         .setAutomatic =
             [this](bool value) {
                 // With an updater present the switch goes through it; without one the choice is
                 // written straight to the settings, so it is kept either way.
                 if (Updates* updates = _state.updates()) {
                     updates->setAutomatic(value);
                 } else {
                     _state.settings().setUpdatesAutomatic(value);
                 }
             },
         .checkNow = [this] { _checkNow(); }});
    return _general;
}

QWidget* SettingsDialog::_makeNetwork() {
    _network = new SettingsNetworkPage(
        {.choose =
             [this](ProxyChoice choice) {
                 // A result obtained with the earlier choice no longer applies. It is not part of
                 // the snapshot, so the explicit _refresh below is what removes it from the page
                 // even if the stored choice stays the same.
                 _tested.reset();
                 storeProxyChoice(_state.settings(), choice);
                 _refresh();
             },
         .setAddress = [this](const QString& typed) { _setProxyAddress(typed); },
         .commit = [this] { _state.scanProxy().loadPassword(); },
         .setPassword =
             [this](const QString& password) {
                 // The earlier test ran with another password, so its result is dropped as well.
                 _tested.reset();
                 // Kept for the session at each keystroke, for the keyring once committed.
                 _state.scanProxy().passwords().holdPassword(storedProxyAddress(_state.settings()),
                                                             password);
                 _refresh();
             },
         .test = [this] { _testProxy(); }});
    return _network;
}

QWidget* SettingsDialog::_makeSites() {
    _sites = new SettingsSitesPage(
        {.checkAll = [this] { _state.siteChecks().checkSites(); },
         .stop = [this] { _state.siteChecks().stopSiteCheck(); },
         .setRegion = [this](const QString& code, bool on) { _setRegion(code, on); }});
    return _sites;
}

QWidget* SettingsDialog::_makeAbout() {
    _about =
        new SettingsAboutPage(_state.catalog(), [this](const QString& address) { _open(address); });
    return _about;
}

void SettingsDialog::showTab(SettingsTab tab) {
    _tab = tab;
    // Same order as in the constructor: load what the new tab needs, then take the snapshot and
    // show it.
    _opened();
    _refresh();
}

void SettingsDialog::_opened() {
    // The stored password is asked for when the network page comes up, not when the dialog opens
    // on another tab.
    if (_tab == SettingsTab::network) {
        _state.scanProxy().loadPassword();
    }
}

SettingsDialog::Shown SettingsDialog::_shownNow() const {
    const Settings& settings = _state.settings();
    // These values decide whether a state change is shown. A page that starts to display something
    // new from the state needs a field for it here, or the display stays stale until another field
    // changes.
    Shown shown;
    shown.locale = _state.locale();
    shown.language = settings.language();
    shown.automatic = settings.updatesAutomatic();
    shown.privacyUrl = settings.privacyPolicyUrl();
    shown.feedbackEmail = settings.feedbackEmail();
    shown.checking = _state.siteChecks().checkingSites();
    shown.checkDone = _state.siteChecks().siteCheckDone();
    shown.scanning = _state.queue().scanning();
    // Number and latest time stand in for comparing all the entries. A first check of a site
    // raises the number; a repeated one raises the time: 3 entries with latest 100 become 3 with
    // latest 140 when one is checked again at 140.
    shown.healthCount = _state.siteChecks().siteHealth().size();
    for (const auto& [id, entry] : _state.siteChecks().siteHealth()) {
        shown.healthLatest = std::max(shown.healthLatest, entry.checkedAt);
    }
    shown.checkError = _state.siteChecks().siteCheckError();
    shown.proxyChoice = int(storedProxyChoice(settings));
    shown.proxyAddress = storedProxyAddress(settings);
    // Passwords are kept per address, so the address has to be read first.
    shown.proxyPassword = _state.scanProxy().passwords().password(shown.proxyAddress);
    shown.sessionOnly = _state.scanProxy().passwords().sessionOnly();
    shown.regions = regionChoiceText(scanRegions(settings));
    return shown;
}

void SettingsDialog::_stateChanged() {
    // State changes arrive for many reasons, and most of the work in _refresh is wasted when
    // nothing shown here has changed.
    if (!(_shownNow() == _shown)) {
        _refresh();
    }
}

void SettingsDialog::_refresh() {
    // Taken first because the page functions called at the end read _shown. It also becomes the
    // value the next state change is compared with.
    _shown = _shownNow();
    const SettingsTexts texts;
    setWindowTitle(texts.title());
    _railTitle->setText(texts.title());
    const std::vector<Page>& pages = _pageTable();
    for (std::size_t row = 0; row < pages.size(); ++row) {
        _railItems[row]->setCaption(pages[row].title());
        _railItems[row]->setSelected(pages[row].tab == _tab);
    }
    _version->setText(texts.versionTag());
    const int shown = _rowOf(_tab);
    _pageTitle->setText(pages[std::size_t(shown)].title());
    _close->setText(texts.close());
    _pages->setCurrentIndex(shown);
    // Hidden pages are refreshed too, so after a language change none of them keeps its old texts.
    for (const Page& page : pages) {
        (this->*page.refresh)();
    }
}

void SettingsDialog::_refreshGeneral() {
    _general->refresh(SettingsTexts(), _shown.language, _shown.automatic, _outcome);
}

void SettingsDialog::_refreshAbout() {
    _about->refresh(SettingsTexts(), _state.locale(), _shown.privacyUrl, _shown.feedbackEmail);
}

void SettingsDialog::_refreshSites() {
    SettingsSitesPage::View sites;
    const RegionChoice regions = scanRegions(_state.settings());
    // Only what a check now covers: an outcome kept from before a region was switched off
    // says nothing about the sites that are scanned.
    for (const SitePtr& site : _state.catalog().sites) {
        const SiteHealthEntry* entry = _state.siteChecks().siteHealthOf(*site);
        // A site without an entry is left out, and so is one whose region is not scanned at
        // present.
        if (entry && regions.covers(*site)) {
            sites.entries.emplace_back(site, *entry);
        }
    }
    sites.checking = _shown.checking;
    sites.done = _state.siteChecks().siteCheckDone();
    sites.total = _state.siteChecks().siteCheckTotal();
    sites.scanning = _shown.scanning;
    sites.error = _shown.checkError;
    // Each region of the catalogue gets a row, chosen or not. When all regions are on, the list of
    // codes is not consulted, so each row counts as chosen.
    for (const QString& code : _state.catalog().regions()) {
        sites.regions.push_back({.code = code,
                                 .name = regionName(code),
                                 .count = regionSiteCount(_state.catalog().sites, code),
                                 .chosen = regions.all || regions.codes.contains(code)});
    }
    _sites->refresh(sites);
}

void SettingsDialog::_refreshNetwork() {
    const NetworkTexts network;
    SettingsNetworkPage::View view;
    view.choice = ProxyChoice(_shown.proxyChoice);
    view.address = _shown.proxyAddress;
    view.password = _shown.proxyPassword;
    view.sessionOnly = _shown.sessionOnly;
    view.testing = _testing;
    // Without a result the view's field stays empty. Otherwise there are three cases: a failure
    // with its reason, a success with no proxy in use, and a success through the proxy, which
    // names the host that was reached.
    if (_tested) {
        if (!_tested->ok()) {
            view.tested.emplace(network.failed(*_tested), false);
        } else if (_tested->proxy.isEmpty()) {
            view.tested.emplace(network.testDirect(), true);
        } else {
            view.tested.emplace(network.testWorked(_testedHost), true);
        }
    }
    _network->refresh(network, view);
}

void SettingsDialog::_setRegion(const QString& code, bool on) {
    RegionChoice regions = scanRegions(_state.settings());
    // With regions a, b and c all on, switching b off first turns "all" into the list a, b, c and
    // then removes b, leaving a and c. Without this step the list would say nothing about the
    // others.
    if (regions.all) {
        // Every region is on: switching one off leaves the others named.
        regions = RegionChoice{false, _state.catalog().regions()};
    }
    // Removed in both cases, so switching on a code that is already listed does not enter it
    // twice.
    regions.codes.removeAll(code);
    if (on) {
        regions.codes << code;
        // Sorting makes the stored text independent of the order of the clicks; the snapshot
        // compares that text.
        regions.codes.sort();
    }
    _state.settings().setScanRegions(regionChoiceText(regions));
}

void SettingsDialog::_setProxyAddress(const QString& typed) {
    // The password goes with the address the form shows: the one typed into the address, else
    // the one in the password field. Kept first, so that the stored address never shows
    // without it; the keyring gets it once the address is committed.
    const QString typedPassword = checkProxyAddress(typed).password;
    const QString password =
        typedPassword.isEmpty() ? _network->passwordField()->text() : typedPassword;
    // The password is held under the address without it, the same form that is used to look it up
    // on the next line.
    const QString bare = proxyAddressWithoutPassword(typed);
    ProxyPasswords& passwords = _state.scanProxy().passwords();
    // An empty password holds nothing new, so clearing both places here does not overwrite one
    // held earlier. An equal one is skipped as there is nothing to change.
    if (!password.isEmpty() && passwords.password(bare) != password) {
        passwords.holdPassword(bare, password);
    }
    storeProxyAddress(_state.settings(), typed);
    // An earlier test said nothing about this address.
    _tested.reset();
    _refresh();
}

void SettingsDialog::_testProxy() {
    const SiteList& sites = _state.catalog().sites;
    // Also keeps a second press from starting another test while one is running.
    if (sites.empty() || _testing) {
        return;
    }
    // value_or evaluates its argument even when the first target exists, so sites.front() is
    // reached in either case and relies on the check above for a list that is not empty.
    const QUrl target = proxyCheckTarget(_state.scanProxy().setting(), sites)
                            .value_or(proxyCheckTarget(*sites.front()));
    _testing = true;
    _tested.reset();
    // Shows the running state, without the previous result, before the check starts.
    _refresh();
    // The target is copied into the callback, so the host named in the result is the one that was
    // asked for, whatever has changed meanwhile.
    checkProxy(_state.scanProxy().setting(), target, proxyTestTimeout,
               [dialog = QPointer<SettingsDialog>(this), target](const ProxyCheckOutcome& outcome) {
                   if (!dialog) {
                       return;
                   }
                   // Cleared on failure as well as on success, since the outcome covers both;
                   // otherwise no further test could be started from this dialog.
                   dialog->_testing = false;
                   dialog->_tested = outcome;
                   dialog->_testedHost = target.host();
                   dialog->_refresh();
               });
}

void SettingsDialog::_checkNow() {
    Updates* updates = _state.updates();
    // Without an updater the answer is known at once and is shown the same way as one that arrives
    // later.
    if (updates == nullptr) {
        _outcome = UpdateOutcome::unavailable;
        _refresh();
        return;
    }
    // An answer that comes after the dialog closed is dropped.
    updates->checkNow([dialog = QPointer<SettingsDialog>(this)](UpdateOutcome outcome) {
        if (dialog) {
            // The outcome is not in the snapshot, so storing it alone would not bring it to the
            // page.
            dialog->_outcome = outcome;
            dialog->_refresh();
        }
    });
}

void SettingsDialog::_open(const QString& address) {
    openExternally(this, address, {}, _opener);
}

void SettingsDialog::present() {
    openOver();
    // Focus is set once the dialog is open, and on the Close button, so keyboard input does not
    // land in a field that changes a setting.
    _close->setFocus(Qt::OtherFocusReason);
}

QSize SettingsDialog::sizeAlone() const {
    // The panel at full size with the margin on both sides, the size at which panelGeometry does
    // not have to shrink it.
    return panelSize + QSize(2 * windowMargin, 2 * windowMargin);
}

QRect SettingsDialog::panelGeometry() const {
    // The local names hide the widget's methods, hence this->. The lower bound of 0 covers a
    // window smaller than its two margins. For example, with a panel 900 wide and a margin of 20,
    // a window of 1000 gives 900 at left 50, while one of 800 gives 760 at left 20.
    const int width = std::clamp(this->width() - 2 * windowMargin, 0, panelSize.width());
    const int height = std::clamp(this->height() - 2 * windowMargin, 0, panelSize.height());
    return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

void showSettings(QWidget* parent, AppState& state) {
    QWidget* window = parent ? parent->window() : nullptr;
    if (window) {
        // At most one visible dialog per window: an open one is raised and keeps its tab. The
        // search looks at direct children only, so it relies on the dialog being parented to the
        // window itself. A hidden one is passed over and a new dialog is made.
        for (auto* open : window->findChildren<SettingsDialog*>(Qt::FindDirectChildrenOnly)) {
            if (open->isVisible()) {
                open->raise();
                return;
            }
        }
    }
    auto* dialog = new SettingsDialog(parent, state);
    dialog->present();
}

}  // namespace tarnwick
