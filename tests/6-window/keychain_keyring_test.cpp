// The desktop's keyring through QtKeychain where none runs (as in the tests): nothing answers,
// and the secret lands nowhere else, never in a plain file in its place.
#include "keychain_keyring.h"

#include "support/temp_home.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace tarnwick {
namespace {

TEST(KeychainKeyring, WithoutAKeyringNothingAnswersAndNothingIsKeptElsewhere) {
    test::TempHome home;
    ASSERT_TRUE(home.isValid());
    // No session bus, so that no keyring of the machine running the tests is reached.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    KeychainKeyring keyring;
    std::optional<bool> wrote;
    keyring.write(QStringLiteral("proxy http://ana@127.0.0.1:3128"), QStringLiteral("s3cret"),
                  [&](bool answered) { wrote = answered; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return wrote.has_value(); }, 20000));
    EXPECT_FALSE(*wrote);
    std::optional<Keyring::Answer> read;
    keyring.read(QStringLiteral("proxy http://ana@127.0.0.1:3128"),
                 [&](const Keyring::Answer& answer) { read = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 20000));
    EXPECT_FALSE(read->answered);
    EXPECT_TRUE(read->value.isEmpty());

    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("s3cret")) << file.fileName().toStdString();
    }
}

}  // namespace
}  // namespace tarnwick
