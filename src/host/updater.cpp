/*
 * Connects the window's update requests to an update controller that is created on first use.
 * Calls go down to the controller, which comes back to the Updater for the feed address and,
 * through the forwarding presenter, for the place to show an answer.
 */
#include "updater.h"

namespace tarnwick {

namespace {

// The controller's presenter: passes each answer on to the one the window put in place.
class ForwardingPresenter : public UpdatePresenter {
public:
    explicit ForwardingPresenter(const Updater& updater) : _updater(updater) {}
    void show(const UpdateCheckResult& result) override {
        // Looked up for each answer, so the window can set or remove its presenter while a check
        // runs. With none set, the answer is dropped.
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

void Updater::start(bool automatic) {
    if (!_started) {
        _started = true;
        controller().startUpdater();
    }
    // The standard controller begins with automatic checks on, so startUpdater() may just have
    // armed its timer, even for 0 ms. The timer fires only from the event loop, so passing false
    // here still stops it in time.
    controller().setAutomaticallyChecksForUpdates(automatic);
}

void Updater::setAutomatic(bool automatic) {
    controller().setAutomaticallyChecksForUpdates(automatic);
}

void Updater::setProxy(const ProxySetting& proxy) {
    controller().setProxy(proxy);
}

void Updater::check() {
    // A check may come before start(); a later start() then only applies its automatic setting.
    if (!_started) {
        _started = true;
        controller().startUpdater();
    }
    controller().checkForUpdates();
}

}  // namespace tarnwick
