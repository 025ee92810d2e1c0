#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QString>
#include <QWidget>

namespace tarnwick::test {

// Saves what a widget shows as <build>/screenshots/<name>.png for people to look at; name it
// after the screen state and the language ("consent-gate-en"). Returns the file written.
inline QString saveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = QStringLiteral(TARNWICK_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // Lay out what changed since the last turn of the event loop, as it would be before the
    // next paint: a label whose text just changed still has its old size until then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.grab().save(path);
    return path;
}

}  // namespace tarnwick::test
