/*
 * Decides when the update feed is fetched and whether the answer is shown. A firing of the
 * single-shot timer and a request by the user both end in _check(), which saves the time, fetches,
 * evaluates the body and then plans the next check. While _checking is set, no second check
 * starts. The delay is worked out from the time stored in the preferences file, so the plan
 * carries over from one run to the next.
 */
#include "update_controller.h"

#include "preferences_file.h"
#include "settings.h"

#include <algorithm>

namespace tarnwick {

QString HostDefaults::defaultPath() {
    return Settings::preferencesPath();
}

// Goes back to the preferences file on each call; no copy of the values is kept here.
std::optional<QString> HostDefaults::text(const QString& key) const {
    // An account without a home keeps nothing.
    if (_path.isEmpty()) {
        return std::nullopt;
    }
    const QVariant value = PreferencesFile(_path).read().values.value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<QDateTime> HostDefaults::time(const QString& key) const {
    const std::optional<QString> stored = text(key);
    if (!stored) {
        return std::nullopt;
    }
    // The format setTime() writes. Text that does not parse counts as no stored time, which makes
    // a check due at once.
    const QDateTime time = QDateTime::fromString(*stored, Qt::ISODateWithMs);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time;
}

void HostDefaults::setTime(const QString& key, const QDateTime& value) const {
    if (_path.isEmpty()) {
        return;
    }
    // Through the same lock and checks as the program's own values; a failure only means the
    // next start checks again sooner.
    const QString stored = value.toUTC().toString(Qt::ISODateWithMs);
    PreferencesFile(_path).update([&](QVariantMap& values) { values.insert(key, stored); });
}

UpdateController::UpdateController(QString configuredFeed, const UpdaterDelegate* delegate,
                                   std::unique_ptr<UpdatePresenter> presenter,
                                   HostDefaults defaults, Clock now, QObject* parent)
    : QObject(parent),
      _configuredFeed(std::move(configuredFeed)),
      _delegate(delegate),
      _presenter(std::move(presenter)),
      _defaults(std::move(defaults)),
      _now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {
    _automaticTimer.setSingleShot(true);
    // setAutomaticallyChecksForUpdates() can arm the timer while a check runs, so a firing in the
    // middle of one only plans again.
    connect(&_automaticTimer, &QTimer::timeout, this, [this] {
        if (_checking) {
            _schedule();
            return;
        }
        _check(false);
    });
}

qint64 UpdateController::automaticDelayMs(const std::optional<QDateTime>& lastCheck,
                                          const QDateTime& now) {
    // A last check in the future means the clock was set back: check rather than wait for it.
    if (!lastCheck || *lastCheck > now) {
        return 0;
    }
    // A last check 23 h ago leaves 86,400,000 - 82,800,000 = 3,600,000 ms, one hour. One 30 h ago
    // would give a negative number, so the result is held at 0.
    return std::max<qint64>(0, automaticIntervalMs - lastCheck->msecsTo(now));
}

QUrl UpdateController::feedURL() const {
    if (_delegate) {
        if (const std::optional<QString> custom = _delegate->feedURLString()) {
            return QUrl(*custom);
        }
    }
    return QUrl(_configuredFeed);
}

std::optional<qint64> UpdateController::nextAutomaticCheckMs() const {
    if (!_automaticTimer.isActive()) {
        return std::nullopt;
    }
    return _automaticTimer.remainingTime();
}

void UpdateController::startUpdater() {
    if (_started) {
        return;
    }
    _started = true;
    _schedule();
}

void UpdateController::setAutomaticallyChecksForUpdates(bool automatic) {
    _automatic = automatic;
    _schedule();
}

void UpdateController::checkForUpdates() {
    if (_checking) {
        // The check under way answers this request too.
        _showCurrent = true;
        return;
    }
    _check(true);
}

void UpdateController::_schedule() {
    if (!_started || !_automatic) {
        _automaticTimer.stop();
        return;
    }
    const qint64 delay = automaticDelayMs(_defaults.time(HostDefaults::lastCheckKey()), _now());
    // The delay is at most 86,400,000 ms, which fits an int.
    _automaticTimer.start(static_cast<int>(delay));
}

void UpdateController::_check(bool userInitiated) {
    _checking = true;
    _showCurrent = userInitiated;
    _automaticTimer.stop();
    // Counted when it starts: a failing network must not turn into a check at every launch.
    _defaults.setTime(HostDefaults::lastCheckKey(), _now());
    _fetcher.fetch(feedURL(), [this](const FetchResult& fetched) {
        UpdateCheckResult result;
        if (!fetched.ok) {
            result.error =
                QStringLiteral("the update feed could not be fetched: %1").arg(fetched.error);
        } else if (fetched.status != 200) {
            result.error =
                QStringLiteral("the update feed answered with HTTP status %1").arg(fetched.status);
        } else {
            result = UpdateFeed::evaluate(fetched.body);
        }
        // Cleared, and the next check planned, before the presenter runs: show() may then ask for
        // another check and have it started.
        _checking = false;
        // An automatic check stays silent on failures and up-to-date answers, unless the user
        // asked while it was running.
        const bool show = _showCurrent || result.kind == UpdateCheckResult::Kind::updateAvailable;
        _showCurrent = false;
        _schedule();
        if (show && _presenter) {
            _presenter->show(result);
        }
    });
}

}  // namespace tarnwick
