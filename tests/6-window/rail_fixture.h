#pragma once

// A batch rail over the real application state, redrawn on every notification as the main
// window does, shown on the offscreen platform.

#include "4-state/state_fixture.h"

#include "app_state.h"
#include "screens/rail/batch_rail.h"
#include "screens/rail/entry_row.h"
#include "screens/rail/history_row.h"
#include "screenshot.h"

#include <QAccessible>
#include <QCursor>
#include <QtTest/QTest>

#include <memory>

namespace tarnwick::test {

inline HistoryEntry record(const QString& handle, int found = 0,
                           HistoryStatus status = HistoryStatus::done) {
    HistoryEntry entry;
    entry.handle = handle;
    entry.checkedAt = nowMicros();
    entry.found = found;
    entry.status = status;
    return entry;
}

class RailTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        languages = std::make_unique<ScreenshotLanguages>(settings);
    }

    void TearDown() override {
        rail.reset();
        state.reset();
    }

    // The state and its rail; `history` is stored first, so the state starts with it.
    void build(const std::vector<HistoryEntry>& history = {}) {
        if (!history.empty()) {
            settings->replaceHandleHistory(history);
        }
        state = makeState();
        // The pointer rests outside, so no row starts under it.
        QCursor::setPos(QPoint(-500, -500));
        rail = std::make_unique<BatchRail>(*state);
        state->addListener([this](const StateChange&) { rail->refresh(); });
        rail->resize(BatchRail::railWidth, 640);
        rail->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rail.get()));
    }

    void language(const char* code) { settings->setLanguage(QString::fromLatin1(code)); }

    // As a person sees it: after the layouts have followed the last changes.
    void shot(const char* name) {
        QTest::qWait(30);
        saveScreenshot(*rail, QString::fromLatin1(name));
    }

    EntryRow* entryRow(const QString& handle) const {
        for (EntryRow* row : rail->entryRows()) {
            if (row->handle() == handle) {
                return row;
            }
        }
        return nullptr;
    }

    HistoryRow* historyRow(const QString& handle) const {
        for (HistoryRow* row : rail->historyRows()) {
            if (row->entry().handle == handle) {
                return row;
            }
        }
        return nullptr;
    }

    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {},
                          QPoint(widget->width() / 3, widget->height() / 2));
    }

    static void hover(QWidget* widget) {
        QTest::mouseMove(widget, QPoint(widget->width() / 3, widget->height() / 2));
        QTest::qWait(20);
    }

    // Starts the queue and waits until the first queued entry is running.
    void startScan() {
        state->queue().scanQueue();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return state->queue().runningEntry() != nullptr; }, 2000));
    }

    std::unique_ptr<AppState> state;
    std::unique_ptr<BatchRail> rail;
    std::unique_ptr<ScreenshotLanguages> languages;
};

inline QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

}  // namespace tarnwick::test
