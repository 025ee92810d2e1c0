#pragma once

#include "listener_list.h"
#include "preferences_file.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

struct HistoryEntry;

// The persistent user preferences of one profile, with change notification. Reads are answered
// from the values last read or written, so they see earlier writes at once. Every write is
// applied to the file as it is on disk now (another window of the account may have changed it)
// and is on disk when the call returns. A write that fails keeps the value in memory and
// leaves the reason in problem().
class Settings {
public:
    using Listener = std::function<void()>;
    using HistoryChange = std::function<void(std::vector<HistoryEntry>&)>;

    // Selects the profile, reads the store and creates the support directory. Never fails: what
    // cannot be read or created is noted in problem(), and the values start from their defaults.
    static std::unique_ptr<Settings> load();
    // The valid profile name from TARNWICK_PROFILE, read anew on every call.
    static std::optional<QString> profile();
    // HOME, or when it is unset or empty the account's home from the user database; none when
    // the account has neither.
    static std::optional<QString> homeDir();
    // The base support directory, without profile; empty when there is no place for it.
    static QString defaultSupportDir();
    // The active profile's support directory (the base, or its "profiles/<name>"), worked out
    // anew at every call and not created; empty when there is no place for it.
    static QString supportDirectory();
    // The fixed prefix of every key of the program in the preferences store.
    static QString defaultPrefix() { return QStringLiteral("tarnwick."); }
    // The preferences file, worked out from HOME and XDG_CONFIG_HOME at every call (the host
    // keeps its own settings there too, outside the program's prefix); empty when there is no
    // place for it, and then nothing is kept.
    static QString preferencesPath();

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const QString& directory() const { return _directory; }
    const QString& prefix() const { return _prefix; }
    // The first failure to read or write the program's files in this process, if any.
    const std::optional<StoreProblem>& problem() const { return _problem; }

    QString language() const {
        return storedText(QStringLiteral("language"), QStringLiteral("system"));
    }
    void setLanguage(const QString& value) { store(QStringLiteral("language"), value); }
    bool updatesAutomatic() const { return storedFlag(QStringLiteral("updatesAutomatic"), true); }
    void setUpdatesAutomatic(bool value) { store(QStringLiteral("updatesAutomatic"), value); }
    bool acceptedUse() const { return storedFlag(QStringLiteral("acceptedUse"), false); }
    void setAcceptedUse(bool value) { store(QStringLiteral("acceptedUse"), value); }
    // The two outside addresses of the About page. The defaults are placeholders under the
    // reserved .invalid domain until the project publishes its own; a distributor or user sets
    // the keys to real addresses.
    static QString defaultPrivacyPolicyUrl() {
        return QStringLiteral("https://tarnwick.invalid/privacy");
    }
    static QString defaultFeedbackEmail() { return QStringLiteral("feedback@tarnwick.invalid"); }
    QString privacyPolicyUrl() const {
        return storedText(QStringLiteral("privacyPolicyUrl"), defaultPrivacyPolicyUrl());
    }
    QString feedbackEmail() const {
        return storedText(QStringLiteral("feedbackEmail"), defaultFeedbackEmail());
    }

    // The regions scans cover besides the global sites, as "all", "none" or "cn,ru"; none until
    // the person chooses, and then the locale's region stands.
    std::optional<QString> scanRegions() const {
        const QString value = storedText(QStringLiteral("scanRegions"), QString());
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    void setScanRegions(const QString& value) { store(QStringLiteral("scanRegions"), value); }
    // The same stored choice read straight from the file, for a process that keeps no settings
    // (the command line).
    static std::optional<QString> storedScanRegions();

    // Where the main window was when it last moved, resized or closed: its normal geometry as
    // "x,y,width,height" (empty when never stored) and whether it was maximised. Both are
    // stored together, with one notification.
    QString windowGeometry() const {
        return storedText(QStringLiteral("windowGeometry"), QString());
    }
    bool windowMaximized() const { return storedFlag(QStringLiteral("windowMaximized"), false); }
    void setWindowPlace(const QString& geometry, bool maximized);

    // The decoded stored history, newest first, at most fifty entries.
    std::vector<HistoryEntry> handleHistory() const;
    // Applies the change to the history as stored now, stores the first fifty entries of the
    // result (an empty list removes the key), then notifies the listeners. Answers the history
    // as it now is.
    std::vector<HistoryEntry> changeHandleHistory(const HistoryChange& change);
    void replaceHandleHistory(const std::vector<HistoryEntry>& entries);

    // Reads the file again when another process has replaced it since it was last read or
    // written, and notifies when a value changed. Answers whether it notified.
    bool refresh();
    // Refreshes on the event loop at this interval from now on.
    void watch(int intervalMs);

    int addListener(Listener listener);
    void removeListener(int token);

    QString storedText(const QString& key, const QString& fallback) const;
    bool storedFlag(const QString& key, bool fallback) const;
    std::optional<QStringList> storedList(const QString& key) const;
    // Stores a value (none removes the key) and notifies the listeners.
    void store(const QString& key, const std::optional<QVariant>& value);
    void notifyListeners();

private:
    Settings(std::optional<PreferencesFile> file, QString prefix, QString directory);
    // Applies the change to the stored values, or to the values in memory when they cannot be
    // stored.
    void _apply(const PreferencesFile::Change& change);
    void _noteProblem(const StoreProblem& problem);

    std::optional<PreferencesFile> _file;
    QString _prefix;
    QString _directory;
    QVariantMap _values;
    FileStamp _stamp;
    std::optional<StoreProblem> _problem;
    QTimer _watch;
    ListenerList<> _listeners;
};

}  // namespace tarnwick
