#pragma once

#include "update_controller.h"

#include "update_host.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

// The host's updater as the window library reaches it: carries the library's "start",
// "setAutomatic", "setProxy" and "check" out on the update framework at once.
class Updater : public QObject, public UpdaterDelegate, public UpdateHost {
public:
    using ControllerFactory =
        std::function<std::unique_ptr<UpdateControllerInterface>(Updater& delegate)>;

    // The one instance of the process, created on first use and never destroyed.
    static Updater& shared();
    // What the program's updater runs: the built-in feed (or the test feed setting), its
    // answers passed on to the presenter the window puts in place.
    static ControllerFactory standardControllers();

    explicit Updater(ControllerFactory factory, HostDefaults defaults = {},
                     QObject* parent = nullptr);
    ~Updater() override;

    void start(bool automatic) override;
    void setAutomatic(bool automatic) override;
    void setProxy(const ProxySetting& proxy) override;
    void check() override;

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

private:
    ControllerFactory _factory;
    HostDefaults _defaults;
    std::unique_ptr<UpdateControllerInterface> _controller;
    bool _started = false;
    UpdatePresenter* _presenter = nullptr;
};

}  // namespace tarnwick
