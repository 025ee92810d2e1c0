/*
 * Finds where the program's preferences and support files belong, and keeps one profile's values
 * in memory in step with the preferences file. The static functions work out paths and the key
 * prefix from the environment; load() uses them to build the object, create the support folder and
 * read the file. Reads then look in _values, while every write goes through _apply, which lets the
 * file make the change and takes over the result. _stamp remembers the state of the file that
 * _values came from, and refresh(), called directly or by the timer, compares it to notice changes
 * made elsewhere. Listeners are told after the values have changed, so they can read the new ones.
 */
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>
#include <filesystem>
#include <system_error>

namespace tarnwick {

namespace {

// Puts a slash before each part, so an empty base would yield a path at the filesystem root;
// callers rule that out first. "/home/u" with ".local" and "share" gives "/home/u/.local/share".
QString joinPath(QString base, const QStringList& parts) {
    for (const QString& part : parts) {
        base += QLatin1Char('/') + part;
    }
    return base;
}

// The text store keeps every value as text or a list of texts; values in memory take the same
// form, so that a value reads the same before and after it went through the file.
QVariant storedForm(const QVariant& value) {
    // storedFlag compares with exactly these two words, so the spelling must stay the same in both
    // places.
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (value.typeId() == QMetaType::QStringList) {
        return value;
    }
    return value.toString();
}

}  // namespace

std::optional<QString> Settings::homeDir() {
    // An empty HOME names no folder: it counts as unset, never as the filesystem root or the
    // current folder.
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty()) {
        return home;
    }
    // The lookup returns a record in static storage that a later lookup may overwrite, so the
    // folder is copied into a QString at once. An empty folder in the record counts as none.
    if (const passwd* account = ::getpwuid(::getuid());
        account && account->pw_dir && *account->pw_dir) {
        return QFile::decodeName(account->pw_dir);
    }
    return std::nullopt;
}

QString Settings::preferencesPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules have relative paths ignored; one would also make the file depend on the
    // current folder.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        const std::optional<QString> home = homeDir();
        if (!home) {
            return {};
        }
        config = *home + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/Brackenfold/Tarnwick.conf");
}

std::optional<QString> Settings::profile() {
    // Slashes and dots are not in the set: the name becomes a folder under "profiles" and a part
    // of the key prefix, where a dot ends it. A name that does not match is treated like no
    // profile, so the base settings are used.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    const QString name = qEnvironmentVariable("TARNWICK_PROFILE");
    if (name.isEmpty() || !valid.match(name).hasMatch()) {
        return std::nullopt;
    }
    return name;
}

QString Settings::defaultSupportDir() {
#ifdef Q_OS_MACOS
    const std::optional<QString> home = homeDir();
    if (!home) {
        return {};
    }
    return joinPath(*home, {QStringLiteral("Library"), QStringLiteral("Application Support"),
                            QStringLiteral("Brackenfold"), QStringLiteral("Tarnwick")});
#else
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The same rule as for the preferences: an unset, empty or relative value falls back to the
    // folder under home.
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) {
        const std::optional<QString> home = homeDir();
        if (!home) {
            return {};
        }
        data = joinPath(*home, {QStringLiteral(".local"), QStringLiteral("share")});
    }
    return joinPath(data, {QStringLiteral("Brackenfold"), QStringLiteral("Tarnwick")});
#endif
}

QString Settings::supportDirectory() {
    const std::optional<QString> name = profile();
    QString directory = defaultSupportDir();
    // With no base folder the result must stay empty; joining would otherwise give "/profiles/"
    // and the name, at the root.
    if (name && !directory.isEmpty()) {
        directory = joinPath(directory, {QStringLiteral("profiles"), *name});
    }
    return directory;
}

namespace {

// The keys of the active profile start with it.
QString profilePrefix() {
    QString prefix = Settings::defaultPrefix();
    // For a profile named "work" the prefix is "tarnwick.profile.work."; without a profile it is
    // "tarnwick." alone.
    if (const std::optional<QString> name = Settings::profile()) {
        prefix += QStringLiteral("profile.") + *name + QLatin1Char('.');
    }
    return prefix;
}

}  // namespace

std::optional<QString> Settings::storedScanRegions() {
    const QString path = preferencesPath();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // The key is put together as in an instance's storedText, with the prefix of the profile
    // active now.
    const QVariant value =
        PreferencesFile(path).read().values.value(profilePrefix() + QStringLiteral("scanRegions"));
    const QString text = value.isValid() ? value.toString() : QString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::unique_ptr<Settings> Settings::load() {
    const QString prefix = profilePrefix();
    const QString directory = supportDirectory();

    const QString path = preferencesPath();
    std::optional<PreferencesFile> file;
    if (!path.isEmpty()) {
        file.emplace(path);
    }
    // The constructor is private, so std::make_unique cannot call it. Without a path the file
    // stays empty, and later changes live in memory only.
    auto settings = std::unique_ptr<Settings>(new Settings(std::move(file), prefix, directory));
    if (path.isEmpty()) {
        // Noted before the other steps because only the first problem is kept: a missing home
        // outranks a folder that cannot be made, and that outranks a failed read.
        settings->_noteProblem(StoreProblem{{}, QStringLiteral("this account has no home folder")});
    }
    if (!directory.isEmpty()) {
        std::error_code error;
        // The overload with an error code reports failure without throwing, and a folder that
        // already exists is no error.
        std::filesystem::create_directories(QFile::encodeName(directory).toStdString(), error);
        if (error) {
            settings->_noteProblem(
                StoreProblem{directory, QString::fromStdString(error.message())});
        }
    }
    if (settings->_file) {
        PreferencesFile::Read stored = settings->_file->read();
        if (stored.problem) {
            settings->_noteProblem(*stored.problem);
        }
        settings->_values = std::move(stored.values);
        settings->_stamp = stored.stamp;
    }
    return settings;
}

Settings::Settings(std::optional<PreferencesFile> file, QString prefix, QString directory)
    : _file(std::move(file)), _prefix(std::move(prefix)), _directory(std::move(directory)) {
    // The timer is a member and ends with this object, so the captured pointer does not outlive
    // it. It stays idle until watch() starts it.
    _watch.callOnTimeout([this] { refresh(); });
}

Settings::~Settings() = default;

QString Settings::storedText(const QString& key, const QString& fallback) const {
    // The fallback stands in for a missing key only; a stored empty text is returned as it is.
    const QVariant value = _values.value(_prefix + key);
    return value.isValid() ? value.toString() : fallback;
}

bool Settings::storedFlag(const QString& key, bool fallback) const {
    const QVariant value = _values.value(_prefix + key);
    if (!value.isValid()) {
        return fallback;
    }
    // The text store keeps booleans as "true"/"false"; anything else is not a boolean.
    const QString text = value.toString();
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    return fallback;
}

std::optional<QStringList> Settings::storedList(const QString& key) const {
    const QVariant value = _values.value(_prefix + key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    // A value that is a single text converts to a list of one, so a one-entry list is read the
    // same in either form.
    return value.toStringList();
}

void Settings::store(const QString& key, const std::optional<QVariant>& value) {
    const QString full = _prefix + key;
    // An invalid QVariant has no stored form, so it removes the key just as no value does.
    if (!value || !value->isValid()) {
        _apply([&full](QVariantMap& values) { values.remove(full); });
    } else {
        const QVariant stored = storedForm(*value);
        _apply([&full, &stored](QVariantMap& values) { values.insert(full, stored); });
    }
    // Listeners are told even when the value is the same as before or could not be written.
    notifyListeners();
}

void Settings::setWindowPlace(const QString& geometry, bool maximized) {
    const QString geometryKey = _prefix + QStringLiteral("windowGeometry");
    const QString maximizedKey = _prefix + QStringLiteral("windowMaximized");
    const QVariant storedGeometry = storedForm(geometry);
    const QVariant storedMaximized = storedForm(maximized);
    // Both in one write, with one notification.
    _apply([&](QVariantMap& values) {
        values.insert(geometryKey, storedGeometry);
        values.insert(maximizedKey, storedMaximized);
    });
    notifyListeners();
}

void Settings::_apply(const PreferencesFile::Change& change) {
    if (_file) {
        // The answer holds all values in the file, including those another process stored
        // meanwhile, so it replaces the whole map. Taking its stamp too keeps refresh() from
        // treating our own write as a foreign one.
        PreferencesFile::Read written = _file->update(change);
        if (!written.problem) {
            _values = std::move(written.values);
            _stamp = written.stamp;
            return;
        }
        _noteProblem(*written.problem);
    }
    // Reached without a file or after a failed write. The change may have run on the file's values
    // already, so it must not rely on being called once.
    change(_values);
}

void Settings::_noteProblem(const StoreProblem& problem) {
    // Later problems are dropped, since they often follow from the first.
    if (!_problem) {
        _problem = problem;
    }
}

bool Settings::refresh() {
    // Comparing stamps spares reading the file on each tick of the timer.
    if (!_file || _file->stamp() == _stamp) {
        return false;
    }
    PreferencesFile::Read stored = _file->read();
    if (stored.problem) {
        // What is in memory stays; the next write will say why it cannot be stored.
        return false;
    }
    // Set only after a good read, so a failed one is tried again next time, and before the
    // comparison, so a rewrite with the same values is read just once.
    _stamp = stored.stamp;
    if (stored.values == _values) {
        return false;
    }
    _values = std::move(stored.values);
    notifyListeners();
    return true;
}

void Settings::watch(int intervalMs) {
    // Needs a running event loop in this object's thread. A second call restarts the timer with
    // the new interval.
    _watch.start(intervalMs);
}

void Settings::notifyListeners() {
    _listeners.notify();
}

int Settings::addListener(Listener listener) {
    return _listeners.add(std::move(listener));
}

void Settings::removeListener(int token) {
    _listeners.remove(token);
}

}  // namespace tarnwick
