#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tarnwick::test {

// Saves what a widget shows as <build>/screenshots/<name>.png for people to look at; name it
// after the screen state and the language ("consent-gate-en"). On a platform other than the
// offscreen one the platform's name is added ("-xcb", "-wayland"), and where the tests run on a
// compositor that offers its own screenshooter (under_weston.sh), the whole screen as the
// compositor shows it is saved beside, as <name>-weston.png. Returns the file written.
inline QString saveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = QStringLiteral(TARNWICK_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString platform = QGuiApplication::platformName();
    const QString base =
        dir + QLatin1Char('/') + name +
        (platform == QLatin1String("offscreen") ? QString() : QLatin1Char('-') + platform);
    const QString path = base + QStringLiteral(".png");
    // Lay out what changed since the last turn of the event loop, as it would be before the
    // next paint: a label whose text just changed still has its old size until then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.grab().save(path);
    const QString shooter = qEnvironmentVariable("TARNWICK_COMPOSITOR_SHOT");
    if (!shooter.isEmpty()) {
        // Let the compositor receive and show the last frame first.
        QTest::qWait(300);
        QProcess::execute(QStringLiteral("bash"),
                          {shooter, QStringLiteral("--shot"),
                           dir + QLatin1Char('/') + name + QStringLiteral("-weston.png")});
    }
    return path;
}

}  // namespace tarnwick::test
