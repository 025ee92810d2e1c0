/*
 * Converts between INI text and a map of keys and values by letting QSettings read or write a
 * uniquely named scratch file. Both directions close the QTemporaryFile before QSettings uses its
 * path but keep the object in scope, since its destructor deletes the file.
 */
#include "ini_text.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryFile>

namespace tarnwick {

namespace {

QString scratchTemplate() {
    return QDir::tempPath() + QStringLiteral("/tarnwick-ini-XXXXXX");
}

}  // namespace

std::optional<QVariantMap> parseIni(const QByteArray& text) {
    QTemporaryFile scratch(scratchTemplate());
    if (!scratch.open() || scratch.write(text) != text.size() || !scratch.flush()) {
        return std::nullopt;
    }
    scratch.close();
    QVariantMap values;
    // A damaged file is read as far as it parses.
    const QSettings ini(scratch.fileName(), QSettings::IniFormat);
    // The INI format does not keep value types: a number or a boolean comes back as a string.
    for (const QString& key : ini.allKeys()) {
        values.insert(key, ini.value(key));
    }
    return values;
}

std::optional<QByteArray> writeIni(const QVariantMap& values) {
    QTemporaryFile scratch(scratchTemplate());
    if (!scratch.open()) {
        return std::nullopt;
    }
    scratch.close();
    {
        QSettings ini(scratch.fileName(), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it) {
            ini.setValue(it.key(), it.value());
        }
        // setValue() only changes the copy in memory. Write errors show in status() after sync(),
        // so the order matters.
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            return std::nullopt;
        }
    }
    // Opened afresh by name, because QSettings may put a new file in place of the old one when it
    // saves.
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return written.readAll();
}

}  // namespace tarnwick
