#pragma once

// The password of the manual proxy: in the desktop's keyring when one answers, otherwise kept
// in memory for this session only. Never in the settings file.

#include "listener_list.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace tarnwick {

// A store of secrets by key. Answers come later, on the event loop.
class Keyring {
public:
    struct Answer {
        bool answered = false;  // false: no keyring answered (none runs, it is locked, ...)
        QString value;          // empty when nothing is kept under the key
    };
    virtual ~Keyring() = default;
    virtual void read(const QString& key, std::function<void(Answer)> done) = 0;
    // An empty value removes the key.
    virtual void write(const QString& key, const QString& value,
                       std::function<void(bool answered)> done) = 0;
};

class ProxyPasswords {
public:
    // Without a keyring every password is kept for the session only.
    explicit ProxyPasswords(std::unique_ptr<Keyring> keyring = {});

    // The key under which the password of `address` (given without its password) is kept.
    static QString keyOf(const QString& address);

    void setKeyring(std::unique_ptr<Keyring> keyring);
    // The password known now for the address; "" when none.
    QString password(const QString& address) const;
    // Keeps it at once for the session, and in the keyring when one answers; "" forgets it.
    void setPassword(const QString& address, const QString& password);
    // Keeps it for the session only, until the address is settled by `load`: an address that
    // is still being typed changes with every character and is not worth a keyring entry.
    void holdPassword(const QString& address, const QString& password);
    // Settles the address: a password held for it goes to the keyring, otherwise the keyring is
    // asked for it, once; listeners hear when it answered.
    void load(const QString& address);
    // No keyring answered the last request: passwords last only as long as the program runs.
    bool sessionOnly() const { return _sessionOnly; }

    int addListener(std::function<void()> listener) { return _listeners.add(std::move(listener)); }
    void removeListener(int token) { _listeners.remove(token); }

private:
    void _write(const QString& key, const QString& password);
    void _answered(bool answered);

    std::unique_ptr<Keyring> _keyring;
    QHash<QString, QString> _session;
    QHash<QString, bool> _loaded;
    QSet<QString> _held;
    bool _sessionOnly = false;
    // Guards the keyring's late answers against a store that has gone.
    std::shared_ptr<ProxyPasswords*> _alive;
    ListenerList<> _listeners;
};

}  // namespace tarnwick
