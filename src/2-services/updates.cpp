#include "updates.h"

#include "debug_log.h"
#include "settings.h"

#include <QVariantMap>

namespace tarnwick {

namespace {

QVariantMap automaticArgument(bool automatic) {
    return {{QStringLiteral("automatic"), automatic}};
}

QVariantMap proxyArgument(const ProxySetting& proxy) {
    return {{QStringLiteral("mode"), proxyModeName(proxy.mode)},
            {QStringLiteral("address"), proxy.address}};
}

void logFailure(const char* operation, const MethodResult& result) {
    qCDebug(debugLog).noquote()
        << QStringLiteral("Updates: %1 failed: %2").arg(QLatin1String(operation), result.text());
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
    return QStringLiteral("failed");
}

Updates::Updates(Settings& settings, MethodMessenger* messenger)
    : _settings(settings), _channel(channelName(), messenger) {}

void Updates::start(std::function<void()> done) {
    _channel.invokeMethod(QStringLiteral("start"), automaticArgument(_settings.updatesAutomatic()),
                          [done = std::move(done)](const MethodResult& result) {
                              if (!result.ok()) {
                                  logFailure("start", result);
                              }
                              if (done) {
                                  done();
                              }
                          });
}

void Updates::checkNow(std::function<void(UpdateOutcome)> done) {
    _channel.invokeMethod(QStringLiteral("check"), QVariant(),
                          [done = std::move(done)](const MethodResult& result) {
                              UpdateOutcome outcome = UpdateOutcome::failed;
                              if (result.ok()) {
                                  outcome = UpdateOutcome::started;
                              } else if (result.isMissing()) {
                                  outcome = UpdateOutcome::unavailable;
                              } else if (result.kind != MethodResult::Kind::error) {
                                  logFailure("check", result);
                              }
                              if (done) {
                                  done(outcome);
                              }
                          });
}

void Updates::setAutomatic(bool automatic, std::function<void()> done) {
    _settings.setUpdatesAutomatic(automatic);
    _channel.invokeMethod(QStringLiteral("setAutomatic"), automaticArgument(automatic),
                          [done = std::move(done)](const MethodResult& result) {
                              if (!result.ok()) {
                                  logFailure("setAutomatic", result);
                              }
                              if (done) {
                                  done();
                              }
                          });
}

void Updates::setProxy(const ProxySetting& proxy, std::function<void()> done) {
    _channel.invokeMethod(QStringLiteral("setProxy"), proxyArgument(proxy),
                          [done = std::move(done)](const MethodResult& result) {
                              if (!result.ok()) {
                                  logFailure("setProxy", result);
                              }
                              if (done) {
                                  done();
                              }
                          });
}

}  // namespace tarnwick
