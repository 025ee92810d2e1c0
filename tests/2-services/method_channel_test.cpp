/*
 * Checks that a method call sent over a channel is answered later, outside the sending call, and
 * at most once. A handler registered on a MethodMessenger gets the call with a MethodResponder;
 * what it does with the responder, or the lack of a handler, decides the kind of MethodResult that
 * the caller's callback receives. MethodChannel ties a channel name to a messenger. The tests have
 * to let events run through QTest before they look for a reply.
 */
#include "method_channel.h"

#include "support/qt_print.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace tarnwick {
namespace {

using Kind = MethodResult::Kind;

// Sends one call and waits (boundedly) for its reply.
std::optional<MethodResult> call(MethodMessenger& messenger, const QString& channel,
                                 const QString& method, const QVariant& args = {}) {
    std::optional<MethodResult> reply;
    messenger.send(channel, {method, args}, [&](MethodResult result) { reply = result; });
    // Never inside the send itself.
    EXPECT_FALSE(reply.has_value());
    // The wait's own result is not needed: after a timeout reply is still empty, and the callers'
    // ASSERT_TRUE reports that.
    static_cast<void>(QTest::qWaitFor([&] { return reply.has_value(); }, 2000));
    return reply;
}

TEST(MethodChannel, RepliesOfEveryKind) {
    MethodMessenger messenger;
    QVariant seenArgs;
    // One branch per way of ending a call. Names are compared exactly, so "Value" below falls
    // through to notImplemented.
    messenger.setHandler("test/ch", [&](const MethodCall& c, MethodResponder respond) {
        seenArgs = c.arguments;
        if (c.method == "value") {
            respond.success(42);
        } else if (c.method == "none") {
            respond.success();
        } else if (c.method == "err") {
            respond.error("bad", "it broke");
        } else if (c.method == "twice") {
            respond.success(1);
            // The first answer settles the call; this one is expected to be ignored, leaving the
            // value 1.
            respond.error("late", "ignored");
        } else if (c.method == "throw") {
            // The exception becomes a failure reply whose text contains its message.
            throw std::runtime_error("boom");
        } else if (c.method == "silent") {
            // drops the responder without answering
        } else {
            respond.notImplemented();
        }
    });

    const QVariantMap args{{"automatic", false}};
    auto r = call(messenger, "test/ch", "value", args);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, Kind::success);
    EXPECT_EQ(r->value.toInt(), 42);
    EXPECT_EQ(seenArgs.toMap(), args);

    r = call(messenger, "test/ch", "none");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok());
    EXPECT_FALSE(r->value.isValid());
    // A call without arguments arrives with an invalid QVariant, which has replaced the map kept
    // from the first call.
    EXPECT_FALSE(seenArgs.isValid());

    r = call(messenger, "test/ch", "err");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, Kind::error);
    EXPECT_EQ(r->code, "bad");
    EXPECT_EQ(r->text(), "error bad: it broke");
    EXPECT_FALSE(r->isMissing());

    r = call(messenger, "test/ch", "twice");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, Kind::success);
    QTest::qWait(20);  // a second reply would have arrived by now and overwritten r

    EXPECT_EQ(r->value.toInt(), 1);

    r = call(messenger, "test/ch", "Value");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, Kind::notImplemented);
    EXPECT_TRUE(r->isMissing());

    r = call(messenger, "test/ch", "throw");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, Kind::failure);
    EXPECT_TRUE(r->text().contains("boom")) << r->text().toStdString();

    r = call(messenger, "test/ch", "silent");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, Kind::failure);
    // isMissing holds for notImplemented and missingHandler, but not for error or failure, where a
    // handler took the call and it went wrong.
    EXPECT_FALSE(r->isMissing());
}

TEST(MethodChannel, MissingHandlerIsDistinguishable) {
    MethodMessenger messenger;
    // A handler on another channel, to show that lookup goes by channel name.
    messenger.setHandler("other", [](const MethodCall&, MethodResponder r) { r.success(); });
    auto r = call(messenger, "test/ch", "start");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, Kind::missingHandler);
    EXPECT_TRUE(r->isMissing());
    EXPECT_EQ(r->text(), "no handler for method start on channel test/ch");

    // Detaching brings the missing handler back.
    messenger.setHandler("other", {});
    EXPECT_FALSE(messenger.hasHandler("other"));
    r = call(messenger, "other", "x");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, Kind::missingHandler);

    // A channel without a messenger finds no handler either, still answering later.
    MethodChannel orphan("test/ch", nullptr);
    std::optional<MethodResult> reply;
    orphan.invokeMethod("check", {}, [&](MethodResult result) { reply = result; });
    EXPECT_FALSE(reply);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply.has_value(); }, 2000));
    EXPECT_EQ(reply->kind, Kind::missingHandler);
}

TEST(MethodChannel, CallsAndRepliesKeepTheirOrder) {
    MethodMessenger messenger;
    MethodChannel channel("test/order", &messenger);
    QStringList handled;
    std::vector<MethodResponder> held;
    channel.setMethodCallHandler([&](const MethodCall& c, MethodResponder respond) {
        handled << c.method;
        if (c.method == "later") {
            held.push_back(respond);  // answered after the others
        } else {
            // The method name is echoed as the value, so replies spells out the order in which
            // answers came.
            respond.success(c.method);
        }
    });
    QStringList replies;
    for (const char* m : {"later", "a", "b", "c"}) {
        channel.invokeMethod(m, {}, [&](MethodResult r) { replies << r.value.toString(); });
    }
    // The unanswered "later" does not hold up the three calls sent after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.size() == 3; }, 2000));
    EXPECT_EQ(handled, QStringList({"later", "a", "b", "c"}));
    EXPECT_EQ(replies, QStringList({"a", "b", "c"}));
    ASSERT_EQ(held.size(), 1u);
    held[0].success(QStringLiteral("later"));
    EXPECT_EQ(replies.size(), 3);  // still not inside the answering call
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.size() == 4; }, 2000));
    EXPECT_EQ(replies.last(), "later");
}

TEST(MethodChannel, NoReplyAfterTheMessengerIsGone) {
    // Held by pointer so that it can be destroyed while a call is still open.
    auto messenger = std::make_unique<MethodMessenger>();
    std::optional<MethodResponder> held;
    messenger->setHandler("c", [&](const MethodCall&, MethodResponder r) { held = r; });
    bool replied = false;
    messenger->send("c", {"m", {}}, [&](MethodResult) { replied = true; });
    // The handler must have run before the messenger goes, or there would be no responder to test
    // with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.has_value(); }, 2000));
    messenger.reset();
    held->success();  // must neither crash nor deliver
    held.reset();
    // Gives a wrongly queued reply 20 ms to show up before the check.
    QTest::qWait(20);
    EXPECT_FALSE(replied);
}

}  // namespace
}  // namespace tarnwick
