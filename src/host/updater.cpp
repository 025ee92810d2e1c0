#include "updater.h"

#include <QPointer>
#include <QVariantMap>

namespace tarnwick {

namespace {

// The controller's presenter: passes each answer on to the one the window put in place.
class ForwardingPresenter : public UpdatePresenter {
public:
    explicit ForwardingPresenter(const Updater& updater) : _updater(updater) {}
    void show(const UpdateCheckResult& result) override {
        if (UpdatePresenter* target = _updater.presenter()) {
            target->show(result);
        }
    }

private:
    const Updater& _updater;
};

}  // namespace

Updater& Updater::shared() {
    // Never destroyed: static destruction would run after the application object is gone.
    static Updater* const instance = new Updater(standardControllers());
    return *instance;
}

Updater::ControllerFactory Updater::standardControllers() {
    return [](Updater& delegate) {
        return std::make_unique<UpdateController>(QStringLiteral(TARNWICK_UPDATE_FEED_URL),
                                                  &delegate,
                                                  std::make_unique<ForwardingPresenter>(delegate));
    };
}

Updater::Updater(ControllerFactory factory, HostDefaults defaults, QObject* parent)
    : QObject(parent), _factory(std::move(factory)), _defaults(std::move(defaults)) {}

Updater::~Updater() = default;

UpdateControllerInterface& Updater::controller() {
    if (!_controller) {
        _controller = _factory(*this);
    }
    return *_controller;
}

std::optional<QString> Updater::feedURLString() const {
    return _defaults.text(HostDefaults::testFeedKey());
}

bool Updater::automaticArgument(const QVariant& arguments) {
    if (arguments.typeId() != QMetaType::QVariantMap) {
        return true;
    }
    const QVariant value = arguments.toMap().value(QStringLiteral("automatic"));
    return value.typeId() == QMetaType::Bool ? value.toBool() : true;
}

void Updater::attach(MethodMessenger& messenger) {
    messenger.setHandler(channelName(), [self = QPointer<Updater>(this)](const MethodCall& call,
                                                                         MethodResponder respond) {
        if (!self) {
            respond.success();
            return;
        }
        self->_handle(call, respond);
    });
}

void Updater::_handle(const MethodCall& call, const MethodResponder& respond) {
    const bool automatic = automaticArgument(call.arguments);
    if (call.method == QLatin1String("start")) {
        if (!_started) {
            _started = true;
            controller().startUpdater();
        }
        controller().setAutomaticallyChecksForUpdates(automatic);
        respond.success();
    } else if (call.method == QLatin1String("setAutomatic")) {
        controller().setAutomaticallyChecksForUpdates(automatic);
        respond.success();
    } else if (call.method == QLatin1String("setProxy")) {
        const QVariantMap arguments = call.arguments.toMap();
        const std::optional<ProxySetting::Mode> mode =
            proxyModeFromName(arguments.value(QStringLiteral("mode")).toString());
        if (!mode) {
            respond.error(QStringLiteral("arguments"), QStringLiteral("unknown proxy mode"));
            return;
        }
        controller().setProxy({*mode, arguments.value(QStringLiteral("address")).toString()});
        respond.success();
    } else if (call.method == QLatin1String("check")) {
        if (!_started) {
            _started = true;
            controller().startUpdater();
        }
        controller().checkForUpdates();
        respond.success();
    } else {
        respond.notImplemented();
    }
}

}  // namespace tarnwick
