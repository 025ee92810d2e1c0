#pragma once

#include "update_controller.h"

#include "method_channel.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

// The host's end of the "tarnwick/updates" channel: carries the library's "start",
// "setAutomatic" and "check" out on the update framework and answers each call at once.
class Updater : public QObject, public UpdaterDelegate {
public:
    using ControllerFactory =
        std::function<std::unique_ptr<UpdateControllerInterface>(Updater& delegate)>;

    static QString channelName() { return QStringLiteral("tarnwick/updates"); }

    // The one instance of the process, created on first use and never destroyed.
    static Updater& shared();
    // What the program's updater runs: the built-in feed (or the test feed setting), its
    // answers passed on to the presenter the window puts in place.
    static ControllerFactory standardControllers();

    explicit Updater(ControllerFactory factory, HostDefaults defaults = {},
                     QObject* parent = nullptr);
    ~Updater() override;

    // Installs the channel's handler. The handler holds the updater weakly: once the updater
    // is gone every call is answered with success.
    void attach(MethodMessenger& messenger);

    bool started() const { return _started; }
    bool hasController() const { return _controller != nullptr; }
    // Created on first use, without starting it.
    UpdateControllerInterface& controller();

    // Where answers are shown: the window's dialog while the window library is open, else
    // nowhere (the command line never asks for a check). Not owned.
    void setPresenter(UpdatePresenter* presenter) { _presenter = presenter; }
    UpdatePresenter* presenter() const { return _presenter; }

    // "UpdatesTestFeedURL" from the host's settings, when present.
    std::optional<QString> feedURLString() const override;

    // The "automatic" argument: the boolean under that key of a map, true in every other case.
    static bool automaticArgument(const QVariant& arguments);

private:
    void _handle(const MethodCall& call, const MethodResponder& respond);

    ControllerFactory _factory;
    HostDefaults _defaults;
    std::unique_ptr<UpdateControllerInterface> _controller;
    bool _started = false;
    UpdatePresenter* _presenter = nullptr;
};

}  // namespace tarnwick
