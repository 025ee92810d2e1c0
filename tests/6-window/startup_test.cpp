/*
 * Follows a start from the outside in: first the settings and the overrides from the environment,
 * then the interface locale derived from them, then the main window, and last the built program as
 * a child process. The in-process tests load Settings inside a temporary home, so that what one
 * start stores can be read back by the next. The later tests go through runWindow, which hands
 * back whether the process ended within a wait, its exit code and its error output; they take a
 * run that had to be stopped as a window that stayed open. The default QLocale belongs to the
 * whole process, so the tests that change it set it back at their end.
 */
#include "app_localizations.h"
#include "main_window.h"
#include "settings.h"
#include "site.h"
#include "startup_overrides.h"
#include "tarnwick_app.h"

#include "app_state.h"
#include "interface_language.h"
#include "support/ordinary_account.h"
#include "support/qt_print.h"
#include "support/temp_home.h"
#include "support/texts_in.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#if __has_include("screens/shell/shell.h")
#include "screens/shell/shell.h"
// Without the shell's header the window test still runs, but leaves out its checks of the central
// widget's type and of the titles.
#define TARNWICK_HAS_SHELL 1
#endif

namespace tarnwick {
namespace {

// Values count only when they match to the letter: "ZH", "zh " with a space and "ru_RU" all leave
// the language at "system", and "yes", "true" and "01" do not accept the use, while "1" does.
TEST(Startup, EnvironmentOverridesAreExactAndStored) {
    struct Case {
        const char* lang;
        const char* accept;
        QString language;
        bool accepted;
    };
    const Case cases[] = {
        {"zh", "", "zh", false},       {"en", "1", "en", true},      {"fr", "", "system", false},
        {"ZH", "", "system", false},   {"zh ", "", "system", false}, {"", "yes", "system", false},
        {"", "true", "system", false}, {"", "1", "system", true},    {"", "01", "system", false},
        {"ru", "", "ru", false},       {"RU", "", "system", false},  {"ru_RU", "", "system", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + "/" + c.accept);
        // Each row gets a home of its own; in a shared one the "zh" stored by the first row would
        // still be there for the "ZH" row, which expects "system".
        test::TempHome home;
        {
            // This object is gone before the second load below, so the values checked there have
            // to come from storage.
            std::unique_ptr<Settings> settings = Settings::load();
            QProcessEnvironment env;
            // An empty string in the row means that the variable is absent, not that it is set to
            // an empty text.
            if (*c.lang) {
                env.insert(QStringLiteral("TARNWICK_LANG"), QString::fromUtf8(c.lang));
            }
            if (*c.accept) {
                env.insert(QStringLiteral("TARNWICK_ACCEPT"), QString::fromUtf8(c.accept));
            }
            applyStartupOverrides(*settings, env);
            EXPECT_EQ(settings->language(), c.language);
            EXPECT_EQ(settings->acceptedUse(), c.accepted);
        }
        // The next start, without the variables, keeps what was stored.
        std::unique_ptr<Settings> again = Settings::load();
        applyStartupOverrides(*again, QProcessEnvironment());
        EXPECT_EQ(again->language(), c.language);
        EXPECT_EQ(again->acceptedUse(), c.accepted);
    }
}

// "en", "zh" or "ru", as the setting names them.
QString nameOf(const QLocale& locale) {
    // The code carries neither script nor territory, so zh_TW and zh-Hans-CN both come out as
    // "zh".
    return QLocale::languageToCode(locale.language());
}

// A setting of "zh", "en" or "ru" wins over the platform's list. With any other setting tried here
// the list is walked in order and the first supported language is taken: de-DE, en-GB, zh-CN gives
// "en", because German is passed over and English comes before Chinese. If nothing fits, the
// result is "en"; Ukrainian and Belarusian do not count as Russian.
TEST(Startup, LanguageFromSettingElsePlatformPreferences) {
    struct Case {
        QString setting;
        QStringList platform;
        QString language;
    };
    const Case cases[] = {
        {"zh", {"en-US"}, "zh"},
        {"en", {"zh-CN"}, "en"},
        {"system", {"fr-FR", "zh-CN"}, "zh"},
        {"system", {"fr-FR"}, "en"},
        {"system", {"de-DE", "en-GB", "zh-CN"}, "en"},
        {"system", {"zh-Hans-CN", "en-US"}, "zh"},
        {"system", {"fr_FR", "zh_TW"}, "zh"},
        {"system", {}, "en"},
        {"system", {"C"}, "en"},
        {"fr", {"zh"}, "zh"},
        {"ru", {"zh-CN"}, "ru"},
        {"system", {"ru-RU"}, "ru"},
        {"system", {"fr_FR", "ru_RU.UTF-8", "zh-CN"}, "ru"},
        {"system", {"de-DE", "ru"}, "ru"},
        {"system", {"uk-UA", "be-BY"}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.setting + " " + c.platform.join(',')).toStdString());
        EXPECT_EQ(nameOf(interfaceLocale(c.setting, c.platform)), c.language);
    }
}

// A small catalogue, enough for the state.
SiteCatalog smallCatalog() {
    return SiteCatalog::decode(
        QByteArray(R"({"categories":[{"id":"code","name":"Code","nameZh":"代码"}],
        "sites":[{"id":"gitlab","name":"GitLab","category":"code","core":true,
        "urlMain":"https://gitlab.example","url":"https://gitlab.example/{}",
        "errorType":"status_code"}]})"));
}

TEST(Startup, RootFollowsTheLanguageWithQtTextsAndLocaleAtOnce) {
    test::TempHome home;
    std::unique_ptr<Settings> settings = Settings::load();
    settings->setLanguage(QStringLiteral("system"));
    // The lambda below refers to this list, so the test can change what the platform prefers while
    // the object lives. It is declared outside the block so that it outlives that object.
    QStringList platform{QStringLiteral("fr-FR"), QStringLiteral("zh-CN")};
    {
        InterfaceLanguage app(*settings, [&platform] { return platform; });
        EXPECT_EQ(nameOf(app.locale()), "zh");
        EXPECT_EQ(QLocale().language(), QLocale::Chinese);
        // Qt's own texts (a text field's context menu) in Chinese, from Debian's translations.
        EXPECT_TRUE(app.qtTranslationsInstalled());
        // The lookup needs both the context and the exact source text. Without a translator
        // translate() returns the source text itself, which is what the English check further down
        // relies on.
        EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Copy"), "复制(&C)");

        // A change of the setting applies inside the notification, before the screens redraw.
        settings->setLanguage(QStringLiteral("en"));
        EXPECT_EQ(nameOf(app.locale()), "en");
        EXPECT_EQ(QLocale().language(), QLocale::English);
        // English is the language Qt's texts are written in, so no translation is installed for
        // it, and the one for Chinese must have been taken out again.
        EXPECT_FALSE(app.qtTranslationsInstalled());
        EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Copy"), "&Copy");

        settings->setLanguage(QStringLiteral("system"));
        EXPECT_EQ(nameOf(app.locale()), "zh");

        // Russian, and its dates and numbers through the same locale.
        settings->setLanguage(QStringLiteral("ru"));
        EXPECT_EQ(nameOf(app.locale()), "ru");
        EXPECT_EQ(QLocale().language(), QLocale::Russian);
        EXPECT_TRUE(app.qtTranslationsInstalled());
        EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Copy"),
                  QString::fromUtf8("&Копировать"));
        // Russian groups digits with a no-break space, U+00A0; an ordinary space in the expected
        // text would fail the comparison.
        EXPECT_EQ(QLocale().toString(1234567), QString::fromUtf8("1\u00a0234\u00a0567"));
        EXPECT_EQ(QLocale().toString(QDate(2026, 3, 5), QStringLiteral("d MMMM yyyy")),
                  QString::fromUtf8("5 марта 2026"));

        settings->setLanguage(QStringLiteral("system"));
        // The setting already is "system" at this point. Setting the same value once more must
        // still let the new list count, and with fr-FR alone the result falls back to English.
        platform = {QStringLiteral("fr-FR")};
        settings->setLanguage(QStringLiteral("system"));
        EXPECT_EQ(nameOf(app.locale()), "en");
    }
    // Put back for the tests that run later in the same process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Whether a widget of the window shows the text.
bool shows(QWidget* window, const QString& text) {
    // Only a label whose whole text matches counts. isVisibleTo leaves out labels on hidden pages
    // inside the window, so a title kept on a page that is not shown is not found.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisibleTo(window) && label->text() == text) {
            return true;
        }
    }
    return false;
}

// The use has not been accepted in this fresh home, so the consent screen is the one expected, and
// its title tells which language is drawn.
TEST(Startup, MainWindowShowsTheScreenAndRedrawsOnALanguageChange) {
    test::TempHome home;
    std::unique_ptr<Settings> settings = Settings::load();
    settings->setLanguage(QStringLiteral("en"));
    const SiteCatalog catalog = smallCatalog();
    {
        TarnwickApp app;
        AppState state(catalog, *settings, nullptr);
        // Both titles are fetched before the window exists, each under its own language, so the
        // checks compare with the program's texts and not with copies of them.
        const QString enTitle = test::inLanguage("en", [] { return ConsentTexts().title(); });
        const QString zhTitle = test::inLanguage("zh", [] { return ConsentTexts().title(); });
        MainWindow& window = app.show(state);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.windowTitle(), "Tarnwick");
        ASSERT_NE(window.centralWidget(), nullptr);
#ifdef TARNWICK_HAS_SHELL
        EXPECT_NE(dynamic_cast<Shell*>(window.centralWidget()), nullptr);
        // Waits with the event loop running, since the title may appear only after some events
        // have been handled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows(&window, enTitle); }, 2000));
        settings->setLanguage(QStringLiteral("zh"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows(&window, zhTitle); }, 2000));
        // The English title has to be gone as well: the redraw replaces the screen and does not
        // add a second one.
        EXPECT_FALSE(shows(&window, enTitle));
#endif
        // The window closes while the state it shows is still alive; at the end of the block the
        // state is destroyed first, then the app.
        app.closeWindow();
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The built program in window mode, offscreen, in a fresh home.
struct HostRun {
    int exitCode = -1;
    // True only if the process ended within the wait given to runWindow; it stays false for one
    // that had to be stopped, and the exit code is then of no use to the tests.
    bool finished = false;
    QString err;
};

// waitMs has two uses: for a start that must fail it is the longest time allowed, for one that
// must stay up it is the time it has to last.
HostRun runWindow(const QString& home, const QMap<QString, QString>& vars, int waitMs,
                  bool ordinaryAccount = false, const QStringList& unset = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Variables from the tester's own session would change the outcome, so they are removed before
    // the case adds its own.
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TARNWICK_PROFILE", "TARNWICK_DEBUG",
          "TARNWICK_SITES", "TARNWICK_LANG", "TARNWICK_ACCEPT"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = vars.begin(); it != vars.end(); ++it) {
        env.insert(it.key(), it.value());
    }
    // Done last, so that a case can take away even the HOME set above.
    for (const QString& name : unset) {
        env.remove(name);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    // The home is also the working folder, which lets the case without HOME check that nothing is
    // written there.
    process.setWorkingDirectory(home);
    // Permission bits do not hold root back, so under root the program is started with another
    // user and group id and without extra groups. Any other tester already is an ordinary account
    // and starts it directly.
    if (ordinaryAccount && test::testsRunAsRoot()) {
        process.start(QStringLiteral("setpriv"),
                      {QStringLiteral("--reuid=%1").arg(test::strangerId),
                       QStringLiteral("--regid=%1").arg(test::strangerId),
                       QStringLiteral("--clear-groups"), QStringLiteral(TARNWICK_HOST_PATH)});
    } else {
        process.start(QStringLiteral(TARNWICK_HOST_PATH), {});
    }
    HostRun run;
    run.finished = process.waitForFinished(waitMs);
    if (!run.finished) {
        // A polite request first, then a kill after five seconds, so a call can last up to ten
        // seconds longer than waitMs.
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    run.exitCode = process.exitCode();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(Startup, MissingOrBrokenCatalogueEndsBeforeAnyWindow) {
    QTemporaryDir home;
    const QString broken = home.filePath(QStringLiteral("broken.json"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text breaks off inside the array: the file can be read but is not valid JSON.
    file.write("{\"sites\": [");
    file.close();
    struct Case {
        QString sites;
        QString says;
    };
    for (const Case& c :
         {Case{home.filePath(QStringLiteral("missing.json")), QStringLiteral("could not read")},
          Case{broken, QString()}}) {
        SCOPED_TRACE(c.sites.toStdString());
        // Both runs share one home and carry the same overrides, whose stored values are read
        // after the loop.
        const HostRun run = runWindow(home.path(),
                                      {{QStringLiteral("TARNWICK_SITES"), c.sites},
                                       {QStringLiteral("TARNWICK_LANG"), QStringLiteral("zh")},
                                       {QStringLiteral("TARNWICK_ACCEPT"), QStringLiteral("1")}},
                                      30000);
        ASSERT_TRUE(run.finished) << "a window was shown instead";
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(QStringLiteral("tarnwick: could not load Tarnwick data: ")))
            << run.err;
        EXPECT_TRUE(run.err.contains(c.says)) << run.err;
    }
    // The overrides came first and were stored for the next start.
    QSettings stored(home.filePath(QStringLiteral(".config/Brackenfold/Tarnwick.conf")),
                     QSettings::IniFormat);
    // XDG_CONFIG_HOME was removed for the child, so its settings lie under .config in its home.
    // Reading the file directly shows that they were written although the start failed.
    EXPECT_EQ(stored.value(QStringLiteral("tarnwick.language")).toString(), "zh");
    EXPECT_EQ(stored.value(QStringLiteral("tarnwick.acceptedUse")).toString(), "true");
}

TEST(Startup, WithTheBuiltInCatalogueTheWindowStaysUp) {
    QTemporaryDir home;
    // No variables at all, so the catalogue is the program's own. Here the wait is the time the
    // program has to last.
    const HostRun run = runWindow(home.path(), {}, 2500);
    EXPECT_FALSE(run.finished) << "ended with " << run.exitCode << ": " << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("tarnwick:"))) << run.err;
}

// Files the window cannot use never keep it from opening: it starts with the defaults and says
// why in the window. The read-only and unreadable cases run as an ordinary account, for which
// the permission bits hold; the one without a home is an account the user database does not
// know, which only root can start, and it writes nothing into the folder it was started in.
TEST(Startup, TheWindowOpensWhenItsFilesCannotBeUsed) {
    struct Case {
        const char* name;
        // Prepares the fresh home before the start and may add variables for the child. It returns
        // nothing because the ASSERT macros need a function without a return value.
        std::function<void(const QString& home, QMap<QString, QString>& vars)> arrange;
        bool ordinaryAccount = false;
        QStringList unset;
    };
    const auto makeFile = [](const QString& path) {
        // Opening for writing creates an empty file, which is closed when the object goes out of
        // scope.
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME names a file",
         [&](const QString& home, QMap<QString, QString>& vars) {
             ASSERT_TRUE(makeFile(home + "/data"));
             vars.insert("XDG_DATA_HOME", home + "/data");
         },
         false,
         {}},
        {"the settings file is a folder",
         [](const QString& home, QMap<QString, QString>&) {
             // Creates a folder under the very name of the settings file. That stops every
             // account, so this case needs no ordinary one.
             ASSERT_TRUE(QDir(home).mkpath(".config/Brackenfold/Tarnwick.conf"));
         },
         false,
         {}},
        {"~/.local/share read-only",
         [](const QString& home, QMap<QString, QString>&) {
             ASSERT_TRUE(QDir(home).mkpath(".local/share"));
             ASSERT_TRUE(test::openToAll(home + "/.local"));
             // 0555 allows reading and entering but not creating files. The parent stays open, so
             // only this folder refuses.
             ASSERT_TRUE(test::openToAll(home + "/.local/share", 0555));
         },
         true,
         {}},
        {"the settings file unreadable",
         [&](const QString& home, QMap<QString, QString>&) {
             ASSERT_TRUE(QDir(home).mkpath(".config/Brackenfold"));
             ASSERT_TRUE(makeFile(home + "/.config/Brackenfold/Tarnwick.conf"));
             ASSERT_TRUE(test::openToAll(home + "/.config"));
             ASSERT_TRUE(test::openToAll(home + "/.config/Brackenfold"));
             // Mode 0 takes away all rights to the file, while the folders above stay open, so the
             // refusal comes from the file itself.
             ASSERT_TRUE(test::openToAll(home + "/.config/Brackenfold/Tarnwick.conf", 0));
         },
         true,
         {}},
        {"no HOME and no home in the user database",
         [](const QString& home, QMap<QString, QString>&) {
             // Everyone may write here; otherwise an unchanged folder could merely mean that
             // writing was refused.
             ASSERT_TRUE(test::openToAll(home, 0777));
         },
         true,
         {"HOME"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ordinaryAccount && !c.unset.isEmpty() && !test::testsRunAsRoot()) {
            continue;  // an account without a database entry can only be started by root
        }
        QTemporaryDir home;
        // QTemporaryDir creates a folder only its owner can enter, which would shut out the other
        // account.
        ASSERT_TRUE(test::openToAll(home.path()));
        QMap<QString, QString> vars{{"TARNWICK_ACCEPT", "1"}};
        c.arrange(home.path(), vars);
        // Taken after arrange, so that what the case itself created is not mistaken for something
        // the program wrote.
        const QStringList before =
            QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const HostRun run = runWindow(home.path(), vars, 3000, c.ordinaryAccount, c.unset);
        EXPECT_FALSE(run.finished)
            << "ended with " << run.exitCode << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("tarnwick:"))) << run.err;
        if (!c.unset.isEmpty()) {
            EXPECT_EQ(
                QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                before);
        }
        test::openToAll(home.path(), 0700);
    }
}

}  // namespace
}  // namespace tarnwick
