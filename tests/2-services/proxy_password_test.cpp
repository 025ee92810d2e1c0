// The manual proxy's password: kept in the keyring when one answers, for the session otherwise,
// and a late keyring answer never overrides what the user typed.
#include "proxy_password.h"

#include "support/qt_print.h"

#include <QHash>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// A keyring that answers from the loop, or never answers ("no keyring runs").
struct FakeKeyring : Keyring {
    FakeKeyring(QHash<QString, QString>& kept, bool answers) : kept(kept), answers(answers) {}
    void read(const QString& key, std::function<void(Answer)> done) override {
        ++reads;
        QTimer::singleShot(0, [this, key, done] {
            done(answers ? Answer{true, kept.value(key)} : Answer{});
        });
    }
    void write(const QString& key, const QString& value, std::function<void(bool)> done) override {
        QTimer::singleShot(0, [this, key, value, done] {
            if (answers) {
                value.isEmpty() ? void(kept.remove(key)) : void(kept.insert(key, value));
            }
            done(answers);
        });
    }
    QHash<QString, QString>& kept;
    bool answers;
    int reads = 0;
};

const QString kAddress = QStringLiteral("socks5h://ana@127.0.0.1:1080");

TEST(ProxyPasswords, AnsweringKeyringKeepsItAcrossSessions) {
    QHash<QString, QString> keyring;
    {
        ProxyPasswords passwords(std::make_unique<FakeKeyring>(keyring, true));
        passwords.setPassword(kAddress, "s3cret");
        EXPECT_EQ(passwords.password(kAddress), "s3cret");
        // Keyed by the address without any password, so another proxy never gets it.
        EXPECT_EQ(passwords.password("socks5h://ana@127.0.0.1:1081"), "");
        EXPECT_EQ(passwords.password("socks5h://ana:other@127.0.0.1:1080"), "s3cret");
        QTest::qWait(20);
        EXPECT_FALSE(passwords.sessionOnly());
    }
    EXPECT_EQ(keyring.value(ProxyPasswords::keyOf(kAddress)), "s3cret");

    auto* fake = new FakeKeyring(keyring, true);
    ProxyPasswords next{std::unique_ptr<Keyring>(fake)};
    int heard = 0;
    next.addListener([&] { ++heard; });
    EXPECT_EQ(next.password(kAddress), "");
    next.load(kAddress);
    next.load(kAddress);  // asked once
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard > 0; }, 2000));
    EXPECT_EQ(next.password(kAddress), "s3cret");
    EXPECT_EQ(fake->reads, 1);

    // Forgetting removes it from the keyring too.
    next.setPassword(kAddress, "");
    QTest::qWait(20);
    EXPECT_FALSE(keyring.contains(ProxyPasswords::keyOf(kAddress)));
}

TEST(ProxyPasswords, WithoutAKeyringItLastsForTheSession) {
    QHash<QString, QString> nothing;
    ProxyPasswords silent(std::make_unique<FakeKeyring>(nothing, false));
    silent.load(kAddress);
    silent.setPassword(kAddress, "s3cret");
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.sessionOnly(); }, 2000));
    EXPECT_EQ(silent.password(kAddress), "s3cret");
    EXPECT_TRUE(nothing.isEmpty());

    ProxyPasswords none;
    EXPECT_TRUE(none.sessionOnly());
    none.setPassword(kAddress, "s3cret");
    EXPECT_EQ(none.password(kAddress), "s3cret");
}

TEST(ProxyPasswords, ALateKeyringAnswerDoesNotOverrideWhatWasTyped) {
    QHash<QString, QString> keyring{{ProxyPasswords::keyOf(kAddress), "old"}};
    ProxyPasswords passwords(std::make_unique<FakeKeyring>(keyring, true));
    passwords.load(kAddress);
    passwords.setPassword(kAddress, "new");
    QTest::qWait(20);
    EXPECT_EQ(passwords.password(kAddress), "new");
    EXPECT_EQ(keyring.value(ProxyPasswords::keyOf(kAddress)), "new");
}

}  // namespace
}  // namespace tarnwick
