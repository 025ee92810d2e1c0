#include "settings.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tarnwick {

namespace {

QString joinPath(QString base, const QStringList& parts) {
    for (const QString& part : parts) {
        base += QLatin1Char('/') + part;
    }
    return base;
}

// An empty HOME names no folder: it counts as unset, never as the filesystem root.
QString homeDir() {
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QStringLiteral(".") : home;
}

}  // namespace

QString Settings::preferencesPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = homeDir() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/Brackenfold/Tarnwick.conf");
}

std::optional<QString> Settings::profile() {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    const QString name = qEnvironmentVariable("TARNWICK_PROFILE");
    if (name.isEmpty() || !valid.match(name).hasMatch()) {
        return std::nullopt;
    }
    return name;
}

QString Settings::defaultSupportDir() {
    const QString home = homeDir();
#ifdef Q_OS_MACOS
    return joinPath(home, {QStringLiteral("Library"), QStringLiteral("Application Support"),
                           QStringLiteral("Brackenfold"), QStringLiteral("Tarnwick")});
#else
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) {
        data = joinPath(home, {QStringLiteral(".local"), QStringLiteral("share")});
    }
    return joinPath(data, {QStringLiteral("Brackenfold"), QStringLiteral("Tarnwick")});
#endif
}

std::unique_ptr<Settings> Settings::load() {
    const std::optional<QString> name = profile();
    QString prefix = defaultPrefix();
    QString directory = defaultSupportDir();
    if (name) {
        prefix += QStringLiteral("profile.") + *name + QLatin1Char('.');
        directory = joinPath(directory, {QStringLiteral("profiles"), *name});
    }

    std::error_code error;
    std::filesystem::create_directories(directory.toStdString(), error);
    if (error || !QDir(directory).exists()) {
        throw SettingsError(QStringLiteral("could not create the support directory %1: %2")
                                .arg(directory, QString::fromStdString(error.message()))
                                .toStdString());
    }

#ifdef Q_OS_MACOS
    auto prefs =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                    QStringLiteral("Brackenfold"), QStringLiteral("Tarnwick"));
#else
    // The path is worked out here rather than by QSettings, which fixes it once per process:
    // HOME and XDG_CONFIG_HOME are read at every load.
    auto prefs = std::make_unique<QSettings>(preferencesPath(), QSettings::IniFormat);
#endif
    if (prefs->status() == QSettings::AccessError) {
        throw SettingsError(QStringLiteral("could not open the preferences at %1")
                                .arg(prefs->fileName())
                                .toStdString());
    }
    return std::unique_ptr<Settings>(new Settings(std::move(prefs), prefix, directory));
}

Settings::Settings(std::unique_ptr<QSettings> prefs, QString prefix, QString directory)
    : _prefs(std::move(prefs)), _prefix(std::move(prefix)), _directory(std::move(directory)) {}

Settings::~Settings() = default;

QString Settings::_get(const QString& key, const QString& fallback) const {
    const QVariant value = _prefs->value(_prefix + key);
    return value.isValid() ? value.toString() : fallback;
}

bool Settings::_flag(const QString& key, bool fallback) const {
    const QVariant value = _prefs->value(_prefix + key);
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

std::optional<QStringList> Settings::_list(const QString& key) const {
    const QVariant value = _prefs->value(_prefix + key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toStringList();
}

void Settings::_set(const QString& key, const std::optional<QVariant>& value) {
    if (!value || !value->isValid()) {
        _prefs->remove(_prefix + key);
    } else if (value->typeId() == QMetaType::Bool || value->typeId() == QMetaType::QStringList) {
        _prefs->setValue(_prefix + key, *value);
    } else {
        _prefs->setValue(_prefix + key, value->toString());
    }
    _notify();
}

void Settings::_flush() {
    _prefs->sync();
}

void Settings::_notify() {
    _listeners.notify();
}

int Settings::addListener(Listener listener) {
    return _listeners.add(std::move(listener));
}

void Settings::removeListener(int token) {
    _listeners.remove(token);
}

}  // namespace tarnwick
