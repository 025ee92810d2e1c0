/*
 * Carries method calls by channel name to handlers in the same process and brings at most one
 * reply back to the caller. send() defers the call to the event loop, looks the handler up there
 * and gives it a MethodResponder; the answer passes through the responder's shared State and is
 * deferred once more before the caller's callback runs. A missing handler, an exception and a
 * responder dropped unanswered become results as well, while a messenger that is being destroyed
 * delivers nothing.
 */
#include "method_channel.h"

#include <QTimer>

#include <exception>

namespace tarnwick {

QString MethodResult::text() const {
    switch (kind) {
        case Kind::success:
            return QStringLiteral("success");
        case Kind::error:
            return message.isEmpty() ? QStringLiteral("error %1").arg(code)
                                     : QStringLiteral("error %1: %2").arg(code, message);
        case Kind::notImplemented:
        case Kind::missingHandler:
        case Kind::failure:
            return message;
    }
    return message;
}

struct MethodResponder::State {
    std::function<void(MethodResult)> deliver;
    QString describe;  // "method m on channel c", for the failure texts
    bool answered = false;

    // Copies of a responder share one State, so a handler may keep a copy and answer later. When
    // the last copy goes without an answer, the caller gets a "no-reply" failure instead of
    // waiting forever.
    ~State() {
        if (!answered && deliver) {
            deliver({MethodResult::Kind::failure,
                     {},
                     QStringLiteral("no-reply"),
                     QStringLiteral("the handler of %1 gave no answer").arg(describe)});
        }
    }
};

void MethodResponder::_answer(MethodResult result) const {
    // The first answer wins and later ones are ignored.
    if (!_state || _state->answered) {
        return;
    }
    // Set before delivering, so that neither a second answer nor the destructor can send another
    // result.
    _state->answered = true;
    _state->deliver(std::move(result));
}

void MethodResponder::success(QVariant value) const {
    _answer(MethodResult::success(std::move(value)));
}

void MethodResponder::error(const QString& code, const QString& message) const {
    _answer(MethodResult::error(code, message));
}

void MethodResponder::notImplemented() const {
    // The text is built before _answer() can test for a missing state, so a responder without one
    // has to be handled here too.
    _answer({MethodResult::Kind::notImplemented,
             {},
             {},
             QStringLiteral("%1 is not implemented").arg(_state ? _state->describe : QString())});
}

bool MethodResponder::answered() const {
    return _state && _state->answered;
}

MethodMessenger::~MethodMessenger() {
    // Must come before the handlers are cleared. A handler may own the last copy of an unanswered
    // responder, whose State then delivers from its destructor; the QPointer is still set at that
    // moment, and only this flag stops the reply.
    _closing = true;
    _handlers.clear();
}

// An empty handler detaches the channel; any other replaces the one registered before.
void MethodMessenger::setHandler(const QString& channel, Handler handler) {
    if (handler) {
        _handlers.insert(channel, std::move(handler));
    } else {
        _handlers.remove(channel);
    }
}

bool MethodMessenger::hasHandler(const QString& channel) const {
    return _handlers.contains(channel);
}

void MethodMessenger::send(const QString& channel, MethodCall call, ReplyCallback onReply) {
    const QString describe = QStringLiteral("method %1 on channel %2").arg(call.method, channel);
    // A reply never arrives inside the call that caused it, even when the handler answers at
    // once: callers may rely on their own state being settled when the reply comes.
    // A responder kept past the messenger's end answers into nothing.
    auto deliver = [self = QPointer<MethodMessenger>(this),
                    onReply = std::move(onReply)](MethodResult result) {
        if (!self || self->_closing) {
            return;
        }
        // Bound to the messenger, so a reply that is already queued is dropped if the messenger
        // goes first.
        QTimer::singleShot(0, self.data(), [onReply, result = std::move(result)]() {
            if (onReply) {
                onReply(result);
            }
        });
    };
    // The handler is looked up when the call arrives, as it would be on the far side of a real
    // channel: a handler attached after sending but before arrival still answers.
    QTimer::singleShot(
        0, this,
        [this, channel, describe, call = std::move(call), deliver = std::move(deliver)]() mutable {
            // The timer is bound to this messenger: if it is destroyed before the call arrives,
            // the handler never runs and the caller gets no reply.
            const auto it = _handlers.constFind(channel);
            if (it == _handlers.constEnd()) {
                deliver({MethodResult::Kind::missingHandler,
                         {},
                         {},
                         QStringLiteral("no handler for %1").arg(describe)});
                return;
            }
            const Handler handler = it.value();  // the handler may replace itself
            auto state = std::make_shared<MethodResponder::State>();
            state->deliver = deliver;
            state->describe = describe;
            MethodResponder responder(state);
            // From here on only the responder and its copies own the State, so its lifetime
            // depends on what the handler keeps.
            state.reset();
            // If the handler answered before it threw, that answer stands and the failure below is
            // ignored.
            try {
                handler(call, responder);
            } catch (const std::exception& error) {
                responder._answer({MethodResult::Kind::failure,
                                   {},
                                   QStringLiteral("exception"),
                                   QStringLiteral("the handler of %1 failed: %2")
                                       .arg(describe, QString::fromUtf8(error.what()))});
            } catch (...) {
                responder._answer({MethodResult::Kind::failure,
                                   {},
                                   QStringLiteral("exception"),
                                   QStringLiteral("the handler of %1 failed").arg(describe)});
            }
        });
}

void MethodChannel::invokeMethod(const QString& method, const QVariant& arguments,
                                 MethodMessenger::ReplyCallback onReply) const {
    // Without a messenger the caller still gets a missingHandler result, and still not from inside
    // this call. The timer has no context object, so the reply does not depend on the channel's
    // lifetime.
    if (!_messenger) {
        const QString text =
            QStringLiteral("no handler for method %1 on channel %2").arg(method, _name);
        QTimer::singleShot(0, [onReply = std::move(onReply), text]() {
            if (onReply) {
                onReply({MethodResult::Kind::missingHandler, {}, {}, text});
            }
        });
        return;
    }
    _messenger->send(_name, {method, arguments}, std::move(onReply));
}

void MethodChannel::setMethodCallHandler(MethodMessenger::Handler handler) const {
    // Without a messenger the handler is discarded and nothing is reported.
    if (_messenger) {
        _messenger->setHandler(_name, std::move(handler));
    }
}

}  // namespace tarnwick
