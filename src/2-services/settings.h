#pragma once

#include "listener_list.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarnwick {

struct HistoryEntry;

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The persistent user preferences of one profile, with change notification. Every read is
// answered from the store, which sees earlier writes at once; writes reach the disk atomically
// and later, without anyone waiting for them.
class Settings {
public:
    using Listener = std::function<void()>;

    // Selects the profile, opens the store and creates the support directory. Throws
    // SettingsError with the reason when the directory cannot be created.
    static std::unique_ptr<Settings> load();
    // The valid profile name from TARNWICK_PROFILE, read anew on every call.
    static std::optional<QString> profile();
    // The base support directory, without profile.
    static QString defaultSupportDir();
    // The fixed prefix of every key of the program in the preferences store.
    static QString defaultPrefix() { return QStringLiteral("tarnwick."); }
    // The preferences file, worked out from HOME and XDG_CONFIG_HOME at every call (the host
    // keeps its own settings there too, outside the program's prefix).
    static QString preferencesPath();

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const QString& directory() const { return _directory; }
    const QString& prefix() const { return _prefix; }

    QString language() const { return _get(QStringLiteral("language"), QStringLiteral("system")); }
    void setLanguage(const QString& value) { _set(QStringLiteral("language"), value); }
    bool updatesAutomatic() const { return _flag(QStringLiteral("updatesAutomatic"), true); }
    void setUpdatesAutomatic(bool value) { _set(QStringLiteral("updatesAutomatic"), value); }
    bool acceptedUse() const { return _flag(QStringLiteral("acceptedUse"), false); }
    void setAcceptedUse(bool value) { _set(QStringLiteral("acceptedUse"), value); }
    // The two outside addresses of the About page. The defaults are placeholders under the
    // reserved .invalid domain until the project publishes its own; a distributor or user sets
    // the keys to real addresses.
    static QString defaultPrivacyPolicyUrl() {
        return QStringLiteral("https://tarnwick.invalid/privacy");
    }
    static QString defaultFeedbackEmail() { return QStringLiteral("feedback@tarnwick.invalid"); }
    QString privacyPolicyUrl() const {
        return _get(QStringLiteral("privacyPolicyUrl"), defaultPrivacyPolicyUrl());
    }
    QString feedbackEmail() const {
        return _get(QStringLiteral("feedbackEmail"), defaultFeedbackEmail());
    }

    // The decoded stored history, newest first, at most fifty entries.
    std::vector<HistoryEntry> handleHistory() const;
    // Stores the first fifty entries (an empty list removes the key), waits for the store, then
    // notifies the listeners.
    void replaceHandleHistory(const std::vector<HistoryEntry>& entries);

    int addListener(Listener listener);
    void removeListener(int token);

    QString _get(const QString& key, const QString& fallback) const;
    bool _flag(const QString& key, bool fallback) const;
    std::optional<QStringList> _list(const QString& key) const;
    // Stores a value (none removes the key) and notifies the listeners before the write has
    // reached the disk.
    void _set(const QString& key, const std::optional<QVariant>& value);
    // Pushes pending writes to the disk now.
    void _flush();
    void _notify();

private:
    Settings(std::unique_ptr<QSettings> prefs, QString prefix, QString directory);

    std::unique_ptr<QSettings> _prefs;
    QString _prefix;
    QString _directory;
    ListenerList<> _listeners;
};

}  // namespace tarnwick
