#pragma once

#include "history.h"
#include "screens/rail/rail_row.h"
#include "texts_rail.h"

#include <QLocale>
#include <QString>
#include <QWidget>

#include <functional>

namespace tarnwick {

class AppState;
class GlyphMark;
class IconButton;

// One remembered handle in the rail: "@handle" over its status word and check time; the
// check mark when it is in the batch, else the add button under the pointer; the remove
// button. A click re-checks it (queues it again and selects it). Keyed by its handle, so it
// keeps its hover state while the list around it changes.
class HistoryRow : public RailRow {
    Q_OBJECT
public:
    // Called after a re-check that put the handle into the batch or found it there.
    using Rechecked = std::function<void()>;

    HistoryRow(AppState& state, const HistoryEntry& entry, Rechecked rechecked,
               QWidget* parent = nullptr);

    const HistoryEntry& entry() const { return _entry; }
    void apply(const HistoryEntry& entry, bool inBatch, const RailTexts& texts);

    // The line under the handle: status word, date and time.
    const QString& line() const { return _line; }
    bool inBatch() const { return _inBatch; }
    GlyphMark* checkMark() const { return _check; }
    IconButton* addButton() const { return _add; }
    IconButton* removeButton() const { return _remove; }
    // Re-checks the record, as a click on the row does.
    void recheck();

protected:
    void activate() override { recheck(); }
    void hoverChanged() override { _placeSlots(); }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _placeSlots();

    AppState& _state;
    HistoryEntry _entry;
    Rechecked _rechecked;
    QString _line;
    bool _inBatch = false;
    bool _applied = false;
    QLocale _locale;  // of the texts shown
    GlyphMark* _check;
    IconButton* _add;
    IconButton* _remove;
};

}  // namespace tarnwick
