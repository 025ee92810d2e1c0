#pragma once

// The main window over the real application state, for the window's tests: a fresh HOME, the
// small catalogue whose sites live on a loopback server, the shell in a shown main window, and
// lookups through the accessibility tree (what assistive technology reads).

#include "4-state/state_fixture.h"

#include "app_localizations.h"
#include "dialogs/panel_dialog.h"
#include "main_window.h"
#include "screens/shell/shell.h"
#include "screenshot.h"
#include "support/http_server.h"
#include "theme/palette.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include <chrono>
#include <memory>

namespace tarnwick::test {

// One accessible node, as assistive technology sees it.
struct Node {
    QAccessible::Role role;
    QString name;
    QAccessible::State state;
    QAccessibleInterface* iface;
};

// What is shown: a hidden node's subtree is left out, as screen readers leave it.
inline void collectNodes(QAccessibleInterface* iface, std::vector<Node>& nodes, int depth = 0) {
    if (!iface || depth > 60 || iface->state().invisible) {
        return;
    }
    nodes.push_back({iface->role(), iface->text(QAccessible::Name), iface->state(), iface});
    for (int i = 0; i < iface->childCount(); ++i) {
        collectNodes(iface->child(i), nodes, depth + 1);
    }
}

// The visible nodes below a widget (the whole window when given it).
inline std::vector<Node> visibleNodes(QWidget* root) {
    std::vector<Node> shown;
    collectNodes(QAccessible::queryAccessibleInterface(root), shown);
    return shown;
}

inline const Node* findNode(const std::vector<Node>& nodes, const QString& name,
                            std::optional<QAccessible::Role> role = std::nullopt) {
    for (const Node& node : nodes) {
        if (node.name == name && (!role || node.role == *role)) {
            return &node;
        }
    }
    return nullptr;
}

// The panel dialogs open now, and the first of them.
inline std::vector<PanelDialog*> openPanels() {
    std::vector<PanelDialog*> open;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<PanelDialog*>(widget); dialog && dialog->isVisible()) {
            open.push_back(dialog);
        }
    }
    return open;
}

inline PanelDialog* openPanel() {
    const std::vector<PanelDialog*> open = openPanels();
    return open.empty() ? nullptr : open.front();
}

inline QStringList namesOf(const std::vector<Node>& nodes) {
    QStringList names;
    for (const Node& node : nodes) {
        if (!node.name.isEmpty()) {
            names << node.name;
        }
    }
    return names;
}

class ShellTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        ASSERT_TRUE(server.listening());
        catalog = smallCatalog(server.url(QStringLiteral("/")));
        languages = std::make_unique<ScreenshotLanguages>(settings);
    }

    void TearDown() override {
        // The window goes before the state it listens to.
        window.reset();
        appState.reset();
    }

    // The language and consent settings, before the window opens.
    void prepare(bool accepted, bool zh) {
        settings->setAcceptedUse(accepted);
        settings->setLanguage(zh ? QStringLiteral("zh") : QStringLiteral("en"));
    }

    // The window over a state that scans the loopback server, or scripted streams when `fake`.
    void open(bool fake = false) {
        using namespace std::chrono_literals;
        appState = fake
                       ? std::make_unique<AppState>(catalog, *settings, nullptr, scanner.function())
                       : std::make_unique<AppState>(catalog, *settings, nullptr,
                                                    Scanner(12, std::chrono::seconds(5)));
        window = std::make_unique<MainWindow>();
        shell = new Shell(*appState, window.get());
        window->setCentralWidget(shell);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    AppState& state() { return *appState; }

    // Waits until the redraw that the changes so far asked for has run.
    void redrawn() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->redrawPending(); }, 1000));
        QCoreApplication::processEvents();
    }

    template <class T>
    T* child(const QString& name) {
        T* found = shell->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    std::vector<Node> nodes() { return visibleNodes(window.get()); }

    // Sends the keys to the widget that has the focus (the window when none has).
    void keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, modifiers);
    }

    // Named after the screen state and the language ("-en", "-zh", "-ru").
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        saveScreenshot(*window, name + QLatin1Char('-') + catalogueLanguage(state().locale()));
    }
    // A text shown once: the picture in the language shown only.
    void shotAsShown(const QString& name) {
        QCoreApplication::processEvents();
        saveScreenshot(*window, name + QLatin1Char('-') + catalogueLanguage(state().locale()),
                       RussianToo::no);
    }

    HttpServer server;
    std::unique_ptr<ScreenshotLanguages> languages;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<MainWindow> window;
    Shell* shell = nullptr;
};

}  // namespace tarnwick::test
