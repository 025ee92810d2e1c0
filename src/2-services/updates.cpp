/*
 * Turns each update request into one call on the host and one outcome. The public methods wrap
 * their host call in a lambda and hand it to _ask, which runs it at once on the caller's thread,
 * turns anything thrown into a failed outcome and queues the answer on the event loop. A null host
 * is an expected state, answered as unavailable. Only setAutomatic changes the settings; start
 * reads the stored choice back.
 */
#include "updates.h"

#include "debug_log.h"
#include "settings.h"
#include "update_host.h"

#include <QTimer>

#include <exception>

namespace tarnwick {

namespace {

void logFailure(const char* operation, const QString& why) {
    qCDebug(debugLog).noquote()
        << QStringLiteral("Updates: %1 failed: %2").arg(QLatin1String(operation), why);
}

// Drops the outcome for callers that only wait for the end.
std::function<void(UpdateOutcome)> ended(std::function<void()> done) {
    // An empty callback has to stay empty: wrapped in the lambda below it would pass the `if
    // (done)` test in _ask and throw std::bad_function_call from the event loop.
    if (!done) {
        return {};
    }
    return [done = std::move(done)](UpdateOutcome) { done(); };
}

}  // namespace

QString updateOutcomeName(UpdateOutcome outcome) {
    switch (outcome) {
        case UpdateOutcome::started:
            return QStringLiteral("started");
        case UpdateOutcome::unavailable:
            return QStringLiteral("unavailable");
        case UpdateOutcome::failed:
            return QStringLiteral("failed");
    }
    // Reached only by a value outside the enum. With no default in the switch, the compiler can
    // warn when a new outcome is left without a name.
    return QStringLiteral("failed");
}

Updates::Updates(Settings& settings, UpdateHost* host)
    : _settings(settings), _host(host), _answers(std::make_unique<QObject>()) {}

// `request` runs before this returns, so it may be borrowed and may capture references; `done`
// runs later, so it is taken by value and moved into the timer.
void Updates::_ask(const char* operation, const std::function<void(UpdateHost&)>& request,
                   std::function<void(UpdateOutcome)> done) {
    UpdateOutcome outcome = UpdateOutcome::started;
    if (!_host) {
        outcome = UpdateOutcome::unavailable;
        // A check's caller tells the user; the other requests' callers never hear.
        if (QLatin1String(operation) != QLatin1String("check")) {
            logFailure(operation, QStringLiteral("the host has no updater"));
        }
    } else {
        try {
            request(*_host);
        } catch (const std::exception& error) {
            outcome = UpdateOutcome::failed;
            logFailure(operation, QString::fromUtf8(error.what()));
        } catch (...) {
            // Catches what does not derive from std::exception, so that a host throwing anything
            // else still yields an answer.
            outcome = UpdateOutcome::failed;
            logFailure(operation, QStringLiteral("unknown error"));
        }
    }
    if (done) {
        // The lambda owns its copies because the locals are gone when it runs. With `_answers` as
        // context, deleting that object cancels the answers still queued.
        QTimer::singleShot(0, _answers.get(), [done = std::move(done), outcome] { done(outcome); });
    }
}

void Updates::start(std::function<void()> done) {
    const bool automatic = _settings.updatesAutomatic();
    _ask(
        "start", [automatic](UpdateHost& host) { host.start(automatic); }, ended(std::move(done)));
}

void Updates::checkNow(std::function<void(UpdateOutcome)> done) {
    _ask(
        "check", [](UpdateHost& host) { host.check(); }, std::move(done));
}

void Updates::setAutomatic(bool automatic, std::function<void()> done) {
    _settings.setUpdatesAutomatic(automatic);
    _ask(
        "setAutomatic", [automatic](UpdateHost& host) { host.setAutomatic(automatic); },
        ended(std::move(done)));
}

void Updates::setProxy(const ProxySetting& proxy, std::function<void()> done) {
    // Capturing `proxy` by reference holds only while _ask makes the host call before returning; a
    // deferred request would need a copy.
    _ask(
        "setProxy", [&proxy](UpdateHost& host) { host.setProxy(proxy); }, ended(std::move(done)));
}

}  // namespace tarnwick
