#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace tarnwick::test {

// Saves what a widget shows as <build>/screenshots/<name>.png for people to look at; name it
// after the screen state and the language ("consent-gate-en"). Returns the file written.
inline QString saveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = QStringLiteral(TARNWICK_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget.grab().save(path);
    return path;
}

}  // namespace tarnwick::test
