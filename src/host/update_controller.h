#pragma once

#include "update_feed.h"
#include "update_fetch.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

// The host's settings store (the same per-user store as the library's, outside its key
// prefix): "UpdatesTestFeedURL" and the time of the last update check.
class HostDefaults {
public:
    static QString defaultPath();
    static QString testFeedKey() { return QStringLiteral("UpdatesTestFeedURL"); }
    static QString lastCheckKey() { return QStringLiteral("UpdatesLastCheckTime"); }

    HostDefaults() : _path(defaultPath()) {}
    explicit HostDefaults(QString path) : _path(std::move(path)) {}
    const QString& path() const { return _path; }

    std::optional<QString> text(const QString& key) const;
    std::optional<QDateTime> time(const QString& key) const;
    void setTime(const QString& key, const QDateTime& value) const;

private:
    QString _path;
};

// The questions the update framework asks its delegate.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // The feed address to use instead of the configured one, or none.
    virtual std::optional<QString> feedURLString() const = 0;
};

// What the host's updater uses of the framework.
class UpdateControllerInterface {
public:
    virtual ~UpdateControllerInterface() = default;
    virtual void startUpdater() = 0;
    virtual void setAutomaticallyChecksForUpdates(bool automatic) = 0;
    // A user-initiated check: its answer is always shown.
    virtual void checkForUpdates() = 0;
    // The proxy of the checks from now on.
    virtual void setProxy(const ProxySetting& proxy) = 0;
};

// The standard updater controller. Checks the feed when the user asks and, while started with
// automatic checks on, at most once a day by itself; an automatic check speaks up only when a
// newer build exists. The time of the last check is kept in the host's settings.
class UpdateController : public QObject, public UpdateControllerInterface {
public:
    static constexpr qint64 automaticIntervalMs = 24LL * 60 * 60 * 1000;
    using Clock = std::function<QDateTime()>;

    UpdateController(QString configuredFeed, const UpdaterDelegate* delegate,
                     std::unique_ptr<UpdatePresenter> presenter, HostDefaults defaults = {},
                     Clock now = {}, QObject* parent = nullptr);

    void startUpdater() override;
    void setAutomaticallyChecksForUpdates(bool automatic) override;
    void checkForUpdates() override;
    void setProxy(const ProxySetting& proxy) override { _fetcher.setProxy(proxy); }
    const ProxySetting& proxy() const { return _fetcher.proxy(); }

    bool started() const { return _started; }
    bool automaticallyChecksForUpdates() const { return _automatic; }
    bool checking() const { return _checking; }
    // The address the next check fetches: the delegate's answer, or the configured feed.
    QUrl feedURL() const;
    // Milliseconds until the next automatic check, or none when none is planned.
    std::optional<qint64> nextAutomaticCheckMs() const;

    // How long after `now` the next automatic check is due, given the last check.
    static qint64 automaticDelayMs(const std::optional<QDateTime>& lastCheck, const QDateTime& now);

private:
    void _schedule();
    void _check(bool userInitiated);

    QString _configuredFeed;
    const UpdaterDelegate* _delegate;
    std::unique_ptr<UpdatePresenter> _presenter;
    HostDefaults _defaults;
    Clock _now;
    FeedFetcher _fetcher;
    QTimer _automaticTimer;
    bool _started = false;
    bool _automatic = true;
    bool _checking = false;
    bool _showCurrent = false;  // the running check's answer is to be shown in any case
};

}  // namespace tarnwick
