#pragma once

#include "app_localizations.h"
#include "settings.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tarnwick::test {

// The build tree's folder for the pictures. Only the file that defines it holds the build tree's
// path, so the tests that take pictures compile to the same code in any clone, and a clone in
// another folder takes them from the compiler cache.
QString screenshotDir();

// The settings of the window a test draws, while it has one: a picture of a Chinese screen is
// then also taken in Russian (see saveScreenshot). The window fixtures set it up.
inline std::unique_ptr<Settings>*& screenshotSettings() {
    static std::unique_ptr<Settings>* settings = nullptr;
    return settings;
}

// Sets the settings for a fixture's lifetime; a test may load them anew meanwhile.
class ScreenshotLanguages {
public:
    explicit ScreenshotLanguages(std::unique_ptr<Settings>& settings) {
        screenshotSettings() = &settings;
    }
    ~ScreenshotLanguages() { screenshotSettings() = nullptr; }
    ScreenshotLanguages(const ScreenshotLanguages&) = delete;
    ScreenshotLanguages& operator=(const ScreenshotLanguages&) = delete;
};

namespace detail {

inline QString saveGrab(QWidget& widget, const QString& dir, const QString& name) {
    const QString platform = QGuiApplication::platformName();
    const QString path =
        dir + QLatin1Char('/') + name +
        (platform == QLatin1String("offscreen") ? QString() : QLatin1Char('-') + platform) +
        QStringLiteral(".png");
    // Lay out what changed since the last turn of the event loop, as it would be before the
    // next paint: a label whose text just changed still has its old size until then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.grab().save(path);
    return path;
}

// The texts a widget shows that are still written in Chinese characters, as people and
// assistive technology get them: what a screen that does not follow the language leaves behind.
inline void collectChinese(QAccessibleInterface* node, QStringList& found, int depth = 0) {
    if (!node || depth > 60 || node->state().invisible) {
        return;
    }
    for (const QString& text : {node->text(QAccessible::Name), node->text(QAccessible::Value),
                                node->text(QAccessible::Description)}) {
        const bool chinese = std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
        });
        // Each language is offered under its own name.
        const bool languageName = std::any_of(interfaceLanguages.begin(), interfaceLanguages.end(),
                                              [&](const InterfaceLanguageRow& row) {
                                                  return text == QString::fromUtf8(row.nativeName);
                                              });
        if (chinese && !languageName && !found.contains(text)) {
            found << text;
        }
    }
    for (int i = 0; i < node->childCount(); ++i) {
        collectChinese(node->child(i), found, depth + 1);
    }
}

inline QStringList chineseTexts(QWidget& widget) {
    QStringList found;
    collectChinese(QAccessible::queryAccessibleInterface(&widget), found);
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&widget)) {
            collectChinese(QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label)),
                           found);
        }
    }
    return found;
}

// Lets the window follow a change of the language: the notification, the frame that redraws,
// the layouts.
inline void settle() {
    QTest::qWait(40);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

}  // namespace detail

// Saves what a widget shows as <build>/screenshots/<name>.png for people to look at; name it
// after the screen state and the language ("consent-gate-en"). A Chinese picture ("-zh") of a
// window whose settings the test has set up (ScreenshotLanguages) is also taken in Russian
// ("-ru"): the language switches to Russian for it and back to Chinese. On a platform other than
// the offscreen one the platform's name is added ("-xcb", "-wayland"), and where the tests run on a
// compositor that offers its own screenshooter (under_weston.sh), the whole screen as the
// compositor shows it is saved beside, as <name>-weston.png. Returns the file written.
//
// A text shown once, in the language of the moment (a message, the line that says where a file
// went), does not follow a later switch: its tests take each language's picture themselves and
// pass RussianToo::no.
enum class RussianToo { yes, no };
inline QString saveScreenshot(QWidget& widget, const QString& name,
                              RussianToo russian = RussianToo::yes) {
    const QString dir = screenshotDir();
    QDir().mkpath(dir);
    const QString path = detail::saveGrab(widget, dir, name);
    Settings* settings = screenshotSettings() ? screenshotSettings()->get() : nullptr;
    if (russian == RussianToo::yes && settings && name.endsWith(QLatin1String("-zh")) &&
        settings->language() == QLatin1String("zh")) {
        settings->setLanguage(QStringLiteral("ru"));
        detail::settle();
        detail::saveGrab(widget, dir, name.chopped(3) + QStringLiteral("-ru"));
        // A picture of the Russian window with Chinese left in it shows a screen that missed
        // the switch.
        const QStringList left = detail::chineseTexts(widget);
        EXPECT_TRUE(left.isEmpty()) << name.toStdString() << " in Russian still shows "
                                    << left.join(QStringLiteral(" | ")).toStdString();
        settings->setLanguage(QStringLiteral("zh"));
        detail::settle();
    }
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
