#pragma once

#include "proxy_password.h"

namespace tarnwick {

// The desktop's keyring through QtKeychain (the Secret Service or KWallet on Linux). A keyring
// that is absent, locked or refuses counts as not answering; never the library's fallback to a
// plain settings file.
class KeychainKeyring : public Keyring {
public:
    // The service the secrets are filed under.
    static QString service() { return QStringLiteral("Tarnwick"); }

    void read(const QString& key, std::function<void(Answer)> done) override;
    void write(const QString& key, const QString& value,
               std::function<void(bool answered)> done) override;
};

}  // namespace tarnwick
