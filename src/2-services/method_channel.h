#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace tarnwick {

// The outcome of one method call as the caller sees it.
struct MethodResult {
    enum class Kind {
        success,         // the handler answered with a value (possibly none)
        error,           // the handler answered with an error code and message
        notImplemented,  // the handler does not know the method
        missingHandler,  // nothing is attached to the channel
        failure,         // the call broke down otherwise (the handler threw, gave no answer)
    };

    Kind kind = Kind::success;
    QVariant value;
    QString code;
    QString message;

    static MethodResult success(QVariant value = {}) {
        return {Kind::success, std::move(value), {}, {}};
    }
    static MethodResult error(QString code, QString message) {
        return {Kind::error, {}, std::move(code), std::move(message)};
    }

    bool ok() const { return kind == Kind::success; }
    // No handler answers the channel or the method: the other side lacks this feature.
    bool isMissing() const { return kind == Kind::notImplemented || kind == Kind::missingHandler; }
    // A one-line description of a failed call, for logs.
    QString text() const;
};

// The answering end handed to a handler: exactly one answer counts, later ones are ignored. A
// handler that lets its last copy go without answering answers with a failure.
class MethodResponder {
public:
    void success(QVariant value = {}) const;
    void error(const QString& code, const QString& message) const;
    void notImplemented() const;
    bool answered() const;

private:
    friend class MethodMessenger;
    struct State;
    explicit MethodResponder(std::shared_ptr<State> state) : _state(std::move(state)) {}
    void _answer(MethodResult result) const;
    std::shared_ptr<State> _state;
};

struct MethodCall {
    QString method;
    QVariant arguments;  // usually a QVariantMap; invalid when there are none
};

// Named channels between the library and the host, in one process and on one event loop. Calls
// reach their handler and replies reach their caller later on the loop, never inside the call
// that sent them, in the order they were sent.
class MethodMessenger : public QObject {
public:
    using Handler = std::function<void(const MethodCall&, MethodResponder)>;
    using ReplyCallback = std::function<void(MethodResult)>;

    explicit MethodMessenger(QObject* parent = nullptr) : QObject(parent) {}
    ~MethodMessenger() override;

    // Attaches the handler to the channel, replacing any earlier one; an empty handler detaches.
    void setHandler(const QString& channel, Handler handler);
    bool hasHandler(const QString& channel) const;

    // The reply comes later on the loop, unless the messenger is destroyed first.
    void send(const QString& channel, MethodCall call, ReplyCallback onReply);

private:
    QHash<QString, Handler> _handlers;
    bool _closing = false;  // responders let go while the messenger ends answer nothing
};

// One named channel on a messenger. Without a messenger every call finds no handler.
class MethodChannel {
public:
    MethodChannel(QString name, MethodMessenger* messenger)
        : _name(std::move(name)), _messenger(messenger) {}

    const QString& name() const { return _name; }

    void invokeMethod(const QString& method, const QVariant& arguments,
                      MethodMessenger::ReplyCallback onReply) const;
    void setMethodCallHandler(MethodMessenger::Handler handler) const;

private:
    QString _name;
    QPointer<MethodMessenger> _messenger;
};

}  // namespace tarnwick
