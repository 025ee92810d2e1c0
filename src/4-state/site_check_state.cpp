#include "site_check_state.h"

#include "batch_run.h"
#include "debug_log.h"
#include "scan_proxy.h"
#include "settings.h"
#include "site_health_store.h"

#include <QTimer>

namespace tarnwick {

SiteCheckState::SiteCheckState(StateContext& context, const BatchRun& run, const ScanProxy& proxy)
    : _context(context), _run(run), _proxy(proxy) {
    if (!context.settings.directory().isEmpty()) {
        _siteHealth = readSiteHealth(siteHealthPath(context.settings.directory()));
    }
}

SiteCheckState::~SiteCheckState() = default;

const SiteHealthEntry* SiteCheckState::siteHealthOf(const Site& site) const {
    const auto it = _siteHealth.find(site.id());
    if (it == _siteHealth.end() || it->second.fingerprint != ruleFingerprint(site)) {
        return nullptr;
    }
    return &it->second;
}

void SiteCheckState::checkSites() {
    if (_run.scanning() || checkingSites() || _run.checkingProxy()) {
        return;
    }
    // The sites a scan of all sites covers, through the proxy the scans take.
    ScanJobSetup setup;
    setup.kind = ScanJobKind::selfCheck;
    setup.sites = _run.allSites();
    setup.proxy = _proxy.setting();
    setup.checkProxy = false;
    ScanJobEvents events;
    events.beginning = [this] {
        _siteCheckFresh.clear();
        _siteCheckDone = 0;
        _siteCheckTotal = _siteCheck->requestCount();
        _siteCheckError.reset();
    };
    events.entry = [this](const SiteHealthEntry& entry) { _siteCheckFresh.push_back(entry); };
    events.progress = [this](int done, int total) {
        _siteCheckDone = done;
        _siteCheckTotal = total;
        StateChange change;
        change.siteCheck = true;
        _context.notify(change);
    };
    events.checked = [this] {
        // The check's own callback is still on the stack: end it from the loop.
        QTimer::singleShot(0, _context.loop.get(), [this] { _endSiteCheck(); });
    };
    _siteCheck = ScanJob::create(std::move(setup), std::move(events));
    _siteCheck->start();
    StateChange change;
    change.siteCheck = true;
    _context.notify(change);
}

void SiteCheckState::stopSiteCheck() {
    if (!checkingSites()) {
        return;
    }
    _endSiteCheck();
}

void SiteCheckState::_endSiteCheck() {
    if (!_siteCheck) {
        return;
    }
    // Stop may come from a listener told inside the check's own callback: the check goes once
    // that call has returned.
    _siteCheck->cancel();
    QTimer::singleShot(0, _context.loop.get(), [ended = std::move(_siteCheck)] {});
    _siteCheck.reset();
    _siteCheckDone = 0;
    _siteCheckTotal = 0;
    if (!_siteCheckFresh.empty()) {
        // Merged with what the file holds now, so that a check made meanwhile on the command
        // line keeps its other sites.
        const QString directory = _context.settings.directory();
        SiteHealthBook book;
        if (directory.isEmpty()) {
            book = mergeSiteHealth(_siteHealth, _siteCheckFresh, _context.catalog);
            _siteCheckError = QStringLiteral("this account has no home folder");
        } else {
            const QString path = siteHealthPath(directory);
            SiteHealthUpdate update = updateSiteHealth(path, _siteCheckFresh, _context.catalog);
            book = std::move(update.book);
            _siteCheckError = update.problem;
        }
        if (_siteCheckError) {
            qCDebug(debugLog).noquote()
                << QStringLiteral("AppState: the site check was not kept: %1")
                       .arg(*_siteCheckError);
        }
        // What the later scans of this window use, kept or not.
        _siteHealth = std::move(book);
        _siteCheckFresh.clear();
    }
    StateChange change;
    change.siteCheck = true;
    _context.notify(change);
}

}  // namespace tarnwick
