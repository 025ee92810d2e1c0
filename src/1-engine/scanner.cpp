#include "scanner.h"

#include "http_client.h"
#include "probe.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace tarnwick {

namespace {

// The host part of an address template ("127.0.0.1:8080", "{}.example.org"), lower-cased: sites
// whose requests go to one host are one site to be polite to.
QString templateHost(const QString& templ) {
    const qsizetype scheme = templ.indexOf(QLatin1String("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    qsizetype end = start;
    while (end < templ.size() && templ[end] != u'/' && templ[end] != u'?' && templ[end] != u'#') {
        ++end;
    }
    QString host = templ.mid(start, end - start);
    const qsizetype at = host.lastIndexOf(u'@');
    if (at >= 0) {
        host = host.mid(at + 1);
    }
    return host.toLower();
}

class ScanRun;

// A host that asked for a pause keeps that much room between its requests until it has
// answered this many in a row without refusing.
constexpr int kCalmAnswersToForgetSpacing = 10;

}  // namespace

// The slots, the busy sites and hosts, and the scans taking part, in the order they joined.
class ScanSchedule : public std::enable_shared_from_this<ScanSchedule> {
public:
    ScanSchedule(int concurrency, std::chrono::microseconds timeout, int ahead, ProxySetting proxy)
        : concurrency(std::max(concurrency, 1)),
          timeout(timeout),
          ahead(std::max(ahead, 0)),
          proxy(std::move(proxy)) {}

    void join(std::shared_ptr<ScanRun> run) { _runs.push_back(std::move(run)); }
    void leave(const ScanRun* run) {
        std::erase_if(_runs, [run](const std::shared_ptr<ScanRun>& r) { return r.get() == run; });
    }
    // Starts what may start now, earlier scans first.
    void pump();
    // From the loop: a cancelled scan may have left room for a later one.
    void pumpLater() {
        QTimer::singleShot(0, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                self->pump();
            }
        });
    }

    // `again`: the site is asked again after its pause; that request goes before any new one
    // to its host.
    bool mayStart(const Site& site, bool again) const {
        if (_busySites.contains(&site) || _busyHosts.contains(hostOf(site))) {
            return false;
        }
        if (!again && !_waitingAgain.isEmpty() && _waitingAgain.contains(hostOf(site))) {
            return false;
        }
        const auto paused = _pausedUntil.constFind(hostOf(site));
        // A pause longer than a request may wait is not waited for: the site answers at once.
        return paused == _pausedUntil.constEnd() || *paused <= Clock::now() ||
               pausedBeyondLimit(site);
    }
    // The host asked for a pause that lasts longer than a request may wait.
    bool pausedBeyondLimit(const Site& site) const {
        const auto paused = _pausedUntil.constFind(hostOf(site));
        return paused != _pausedUntil.constEnd() && *paused - Clock::now() > timeout;
    }
    std::chrono::microseconds pauseLeft(const Site& site) const {
        const auto paused = _pausedUntil.constFind(hostOf(site));
        return paused == _pausedUntil.constEnd()
                   ? std::chrono::microseconds(0)
                   : std::max(std::chrono::duration_cast<std::chrono::microseconds>(*paused -
                                                                                    Clock::now()),
                              std::chrono::microseconds(0));
    }
    // The site's host refused for now: its next request waits `retryAfter`, and so does every
    // later one after the request before it; without one, a pause that doubles from 2 s with
    // every refusal up to a request's time limit.
    void refused(const Site& site, std::optional<std::chrono::seconds> retryAfter) {
        const QString& host = hostOf(site);
        std::chrono::microseconds pause;
        if (retryAfter) {
            pause = std::clamp(*retryAfter, std::chrono::seconds(0), kLongestPause);
            if (pause.count() > 0) {
                _spacing[host] = Spacing{pause, 0};
            } else {
                _spacing.remove(host);
            }
        } else {
            if (const auto spacing = _spacing.find(host); spacing != _spacing.end()) {
                spacing->calm = 0;
            }
            auto& backoff = _backoff[host];
            backoff = backoff.count() == 0 ? std::chrono::microseconds(std::chrono::seconds(2))
                                           : std::min(backoff * 2, timeout);
            pause = std::min(backoff, timeout);
        }
        const Clock::time_point until = Clock::now() + pause;
        auto& paused = _pausedUntil[host];
        paused = std::max(paused, until);
    }
    // An answer that was no refusal: the host's pauses start from the beginning again, and its
    // spacing is forgotten after enough of them.
    void answered(const Site& site) {
        const QString& host = hostOf(site);
        _backoff.remove(host);
        const auto spacing = _spacing.find(host);
        if (spacing != _spacing.end() && ++spacing->calm >= kCalmAnswersToForgetSpacing) {
            _spacing.erase(spacing);
        }
    }
    // A request to the site's host has ended, however: the host's spacing starts now.
    void requestEnded(const Site& site) {
        const QString& host = hostOf(site);
        const auto spacing = _spacing.constFind(host);
        if (spacing == _spacing.constEnd()) {
            return;
        }
        auto& paused = _pausedUntil[host];
        paused = std::max(paused, Clock::now() + spacing->interval);
    }
    void waitsAgain(const Site& site) { ++_waitingAgain[hostOf(site)]; }
    void askedAgain(const Site& site) {
        const auto waiting = _waitingAgain.find(hostOf(site));
        if (waiting != _waitingAgain.end() && --*waiting <= 0) {
            _waitingAgain.erase(waiting);
        }
    }
    void occupy(const Site& site) {
        ++_inFlight;
        _busySites.insert(&site);
        _busyHosts.insert(hostOf(site));
    }
    void release(const Site& site) {
        --_inFlight;
        _busySites.remove(&site);
        _busyHosts.remove(hostOf(site));
    }
    bool slotFree() const { return _inFlight < concurrency; }

    const int concurrency;
    const std::chrono::microseconds timeout;
    const int ahead;
    const ProxySetting proxy;

private:
    const QString& hostOf(const Site& site) const {
        auto it = _hosts.constFind(&site);
        if (it == _hosts.constEnd()) {
            it = _hosts.insert(&site, templateHost(site.probe().value_or(site.url())));
        }
        return *it;
    }

    using Clock = std::chrono::steady_clock;
    // Wakes the schedule when the earliest pause of a host ends.
    void wakeAtPauseEnd();

    struct Spacing {
        std::chrono::microseconds interval;
        // Answers without refusal since the host asked for it.
        int calm = 0;
    };

    std::vector<std::shared_ptr<ScanRun>> _runs;
    QHash<QString, Clock::time_point> _pausedUntil;
    QHash<QString, std::chrono::microseconds> _backoff;
    QHash<QString, Spacing> _spacing;
    // Requests to be asked again after a pause, by host.
    QHash<QString, int> _waitingAgain;
    std::unique_ptr<QTimer> _wake;
    int _inFlight = 0;
    QSet<const Site*> _busySites;
    QSet<QString> _busyHosts;
    mutable QHash<const Site*, QString> _hosts;
    bool _pumping = false;
    bool _again = false;
};

namespace {

// The state of one scan: its client, the sites it has started and its probes in flight.
class ScanRun : public ScanStream, public std::enable_shared_from_this<ScanRun> {
public:
    ScanRun(std::shared_ptr<ScanSchedule> schedule, QString handle, SiteList sites)
        : _schedule(std::move(schedule)),
          _handle(std::move(handle)),
          _sites(std::move(sites)),
          _started(_sites.size(), false),
          _askedAgain(_sites.size(), false) {}

    ~ScanRun() override { closeClient(); }

    void listen(ResultCallback onResult, DoneCallback onDone) override {
        if (_listened || _cancelled) {
            return;
        }
        _listened = true;
        _onResult = std::move(onResult);
        _onDone = std::move(onDone);
        _schedule->join(shared_from_this());
        _schedule->pump();
        if (_sites.empty()) {
            // Like every other event of the stream, the end arrives from the loop.
            QTimer::singleShot(0, [self = shared_from_this()] { self->closeIfDone(); });
        }
    }

    void cancel() override {
        if (_cancelled) {
            return;
        }
        _cancelled = true;
        closeClient();
        _closed = true;
        for (std::size_t i = 0; i < _sites.size(); ++i) {
            if (_askedAgain[i] && !_started[i]) {
                _started[i] = true;
                _schedule->askedAgain(*_sites[i]);
            }
        }
        if (_listened && _inFlight == 0) {
            _schedule->leave(this);
        }
        // Probes in flight free their slots when their aborted requests end; sites not started
        // may now be another scan's turn.
        _schedule->pumpLater();
    }

    bool cancelled() const { return _cancelled; }
    bool hasSitesLeft() const { return !_cancelled && _first < _sites.size(); }

    // Starts this scan's sites in list order while slots are free, passing over sites that are
    // busy with another probe; with `againOnly`, only those to be asked again after a pause.
    void startWhatMay(bool againOnly = false) {
        skipStarted();
        for (std::size_t i = _first; i < _sites.size() && _schedule->slotFree() && !_cancelled;
             ++i) {
            const bool again = _askedAgain[i] && !_started[i];
            if (_started[i] || (againOnly && !again) || !_schedule->mayStart(*_sites[i], again)) {
                continue;
            }
            if (again) {
                _schedule->askedAgain(*_sites[i]);
            }
            start(i);
        }
        skipStarted();
    }

private:
    void start(std::size_t index) {
        _started[index] = true;
        const SitePtr site = _sites[index];
        ++_inFlight;
        _schedule->occupy(*site);
        if (_schedule->pausedBeyondLimit(*site)) {
            // The site asked for more of a pause than a request may wait: nothing is sent.
            QTimer::singleShot(
                0, [self = shared_from_this(), site, index, left = _schedule->pauseLeft(*site)] {
                    self->probeFinished(index, *site, self->pausedResult(site, left), std::nullopt,
                                        false);
                });
            return;
        }
        if (!_client) {
            const auto limit =
                std::chrono::duration_cast<std::chrono::milliseconds>(_schedule->timeout);
            // Deleted from the loop: the last reference may go inside one of its own callbacks.
            _client.reset(new HttpClient({limit, limit, probeUserAgent()}), [](HttpClient* client) {
                client->close();
                client->deleteLater();
            });
            _client->setProxy(_schedule->proxy);
        }
        check(_client, site, _handle, _schedule->timeout,
              CheckAnswered([self = shared_from_this(), site, index](
                                std::optional<ScanResult> result,
                                std::optional<std::chrono::seconds> retryAfter) {
                  self->probeFinished(index, *site, std::move(result), retryAfter, true);
              }));
    }

    ScanResult pausedResult(const SitePtr& site, std::chrono::microseconds left) const {
        ScanResult r;
        r.handle = _handle;
        r.site = site;
        r.verdict = Verdict::blocked;
        r.rule = DetectionRule::rateLimited;
        r.checkedAt = nowMicros();
        r.detail = QStringLiteral("The site asked for a pause of %1 s more")
                       .arg(std::chrono::ceil<std::chrono::seconds>(left).count());
        return r;
    }

    // `sent`: the request went out (it was not answered for a host still pausing).
    void probeFinished(std::size_t index, const Site& site, std::optional<ScanResult> result,
                       std::optional<std::chrono::seconds> retryAfter, bool sent) {
        --_inFlight;
        _schedule->release(site);
        if (result && result->rule == DetectionRule::rateLimited && result->code) {
            _schedule->refused(site, retryAfter);
            _schedule->requestEnded(site);
            // Asked again once, after the pause, when the pause fits within a request's wait.
            if (retryAfter && *retryAfter <= _schedule->timeout && !_askedAgain[index] &&
                !_cancelled) {
                _askedAgain[index] = true;
                _started[index] = false;
                _first = std::min(_first, index);
                _schedule->waitsAgain(site);
                _schedule->pump();
                closeIfDone();
                return;
            }
        } else {
            if (result && result->code) {
                _schedule->answered(site);
            }
            if (sent) {
                _schedule->requestEnded(site);
            }
        }
        if (result && !_cancelled && !_closed && _onResult) {
            _onResult(std::move(*result));
        }
        _schedule->pump();
        closeIfDone();
    }

    void skipStarted() {
        while (_first < _sites.size() && _started[_first]) {
            ++_first;
        }
    }

    void closeIfDone() {
        if (_inFlight != 0) {
            return;
        }
        skipStarted();
        if (!_cancelled && _first < _sites.size()) {
            return;
        }
        closeClient();
        // Keeps this object alive to the end of the call, whatever the listener drops.
        const auto self = shared_from_this();
        _schedule->leave(this);
        if (!_closed) {
            _closed = true;
            if (!_cancelled && _onDone) {
                _onDone();
            }
        }
    }

    void closeClient() {
        if (_client) {
            _client->close();
        }
    }

    std::shared_ptr<ScanSchedule> _schedule;
    QString _handle;
    SiteList _sites;
    std::vector<bool> _started;
    // Refused with a pause and asked again after it: never a third time.
    std::vector<bool> _askedAgain;
    // Every site before this one has been started.
    std::size_t _first = 0;
    std::shared_ptr<HttpClient> _client;
    ResultCallback _onResult;
    DoneCallback _onDone;
    int _inFlight = 0;
    bool _listened = false;
    bool _cancelled = false;
    bool _closed = false;
};

}  // namespace

void ScanSchedule::pump() {
    // A probe may end, and a listener may join or cancel a scan, while the schedule is busy
    // starting probes: those calls ask for one more round instead of nesting.
    if (_pumping) {
        _again = true;
        return;
    }
    _pumping = true;
    do {
        _again = false;
        // The scans may leave while their probes start: walk a copy.
        const std::vector<std::shared_ptr<ScanRun>> runs = _runs;
        // What a host refused is asked again before anything new, whatever scan it belongs to.
        for (const auto& run : runs) {
            if (!_waitingAgain.isEmpty() && slotFree()) {
                run->startWhatMay(true);
            }
        }
        int considered = 0;
        for (const auto& run : runs) {
            if (!slotFree() || considered > ahead) {
                break;
            }
            if (!run->hasSitesLeft()) {
                continue;
            }
            ++considered;
            run->startWhatMay();
        }
    } while (_again && slotFree());
    _pumping = false;
    wakeAtPauseEnd();
}

void ScanSchedule::wakeAtPauseEnd() {
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> earliest;
    for (auto it = _pausedUntil.begin(); it != _pausedUntil.end();) {
        if (it.value() <= now) {
            it = _pausedUntil.erase(it);
            continue;
        }
        if (it.value() - now <= timeout) {
            earliest = std::min(earliest.value_or(it.value()), it.value());
        }
        ++it;
    }
    if (!earliest) {
        return;
    }
    if (!_wake) {
        _wake = std::make_unique<QTimer>();
        _wake->setSingleShot(true);
        _wake->setTimerType(Qt::PreciseTimer);
        QObject::connect(_wake.get(), &QTimer::timeout, [this] { pump(); });
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*earliest - now);
    if (!_wake->isActive() || _wake->remainingTimeAsDuration() > wait) {
        _wake->start(wait);
    }
}

ScanPool::ScanPool(const Scanner& scanner, int ahead)
    : _schedule(std::make_shared<ScanSchedule>(scanner.concurrency(), scanner.timeout(), ahead,
                                               scanner.proxy())) {}

std::shared_ptr<ScanStream> ScanPool::scan(const QString& handle, SiteList sites) const {
    return std::make_shared<ScanRun>(_schedule, handle, std::move(sites));
}

std::shared_ptr<ScanStream> Scanner::scan(const QString& handle, SiteList sites) const {
    return ScanPool(*this).scan(handle, std::move(sites));
}

}  // namespace tarnwick
