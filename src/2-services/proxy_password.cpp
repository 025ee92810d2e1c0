/*
 * Keeps proxy passwords in memory by address and passes them on to a keyring when there is one. An
 * address still being typed goes through holdPassword, which touches memory only; load then
 * settles it by writing what was held or by asking the keyring. Keyring answers arrive later, fill
 * in a missing password and notify the listeners.
 */
#include "proxy_password.h"

#include "proxy.h"

namespace tarnwick {

ProxyPasswords::ProxyPasswords(std::unique_ptr<Keyring> keyring)
    : _keyring(std::move(keyring)),
      _sessionOnly(!_keyring),
      _alive(std::make_shared<ProxyPasswords*>(this)) {}

QString ProxyPasswords::keyOf(const QString& address) {
    return QStringLiteral("proxy ") + proxyAddressWithoutPassword(address);
}

void ProxyPasswords::setKeyring(std::unique_ptr<Keyring> keyring) {
    _keyring = std::move(keyring);
    _sessionOnly = !_keyring;
    // The new keyring has not been asked yet, so load may ask it for each address again; the
    // session's passwords stay.
    _loaded.clear();
    _listeners.notify();
}

QString ProxyPasswords::password(const QString& address) const {
    return _session.value(keyOf(address));
}

void ProxyPasswords::setPassword(const QString& address, const QString& password) {
    const QString key = keyOf(address);
    // An equal password still goes on while the address is not loaded: an empty one must reach the
    // keyring to remove an entry not read yet.
    if (_session.value(key) == password && _loaded.value(key)) {
        return;
    }
    if (password.isEmpty()) {
        _session.remove(key);
    } else {
        _session.insert(key, password);
    }
    // What the user typed wins over a keyring answer still on its way.
    _loaded.insert(key, true);
    _held.remove(key);
    _listeners.notify();
    _write(key, password);
}

void ProxyPasswords::holdPassword(const QString& address, const QString& password) {
    const QString key = keyOf(address);
    if (_session.value(key) == password && (_loaded.value(key) || _held.contains(key))) {
        return;
    }
    if (password.isEmpty()) {
        _session.remove(key);
    } else {
        _session.insert(key, password);
    }
    _held.insert(key);
    _listeners.notify();
}

void ProxyPasswords::_write(const QString& key, const QString& password) {
    if (!_keyring) {
        return;
    }
    // The store alone owns _alive, so the weak pointer no longer locks once the store is gone.
    std::weak_ptr<ProxyPasswords*> alive = _alive;
    _keyring->write(key, password, [alive](bool answered) {
        if (auto self = alive.lock()) {
            (*self)->_answered(answered);
        }
    });
}

void ProxyPasswords::load(const QString& address) {
    const QString key = keyOf(address);
    if (_held.remove(key)) {
        _loaded.insert(key, true);
        // An empty held password is written too, which removes the keyring's entry.
        _write(key, _session.value(key));
        return;
    }
    if (!_keyring || _loaded.value(key)) {
        return;
    }
    _loaded.insert(key, true);
    std::weak_ptr<ProxyPasswords*> alive = _alive;
    _keyring->read(key, [alive, key](const Keyring::Answer& answer) {
        auto self = alive.lock();
        if (!self) {
            return;
        }
        ProxyPasswords& store = **self;
        // A password entered while the answer was on its way stays.
        if (answer.answered && !answer.value.isEmpty() && !store._session.contains(key)) {
            store._session.insert(key, answer.value);
        }
        store._answered(answer.answered);
    });
}

void ProxyPasswords::_answered(bool answered) {
    _sessionOnly = !answered;
    _listeners.notify();
}

}  // namespace tarnwick
