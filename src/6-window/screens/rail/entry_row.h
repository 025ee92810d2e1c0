#pragma once

#include "screens/rail/entry_look.h"
#include "screens/rail/rail_row.h"

#include <QLocale>
#include <QString>
#include <QWidget>

namespace tarnwick {

class AppState;
class IconButton;
class StatusDot;

// One batch entry in the rail: status dot, "@handle" over its status line, and the remove
// button, offered only while idle and when the row is selected or under the pointer. A click
// elsewhere selects the handle. Refreshed in place; it never holds the entry itself.
class EntryRow : public RailRow {
    Q_OBJECT
public:
    EntryRow(AppState& state, const QString& handle, QWidget* parent = nullptr);

    // What the look is made of; the look is worked out again only when this changes, so a
    // redraw costs nothing for rows whose entry did not move.
    struct LookKey {
        EntryStatus status = EntryStatus::queued;
        std::size_t results = 0;
        int scopeSize = -1;
        QLocale locale;  // of the texts
        bool operator==(const LookKey&) const = default;
    };

    const QString& handle() const { return _handle; }
    const LookKey& lookKey() const { return _lookKey; }
    void setLook(const EntryLook& look, const LookKey& key);
    void apply(bool selected, bool scanning, const RailTexts& texts);

    const EntryLook& look() const { return _look; }
    bool selected() const { return _selected; }
    IconButton* removeButton() const { return _remove; }
    StatusDot* dot() const { return _dot; }
    // Selects the handle, as a click on the row does.
    void press();

protected:
    void activate() override { press(); }
    void hoverChanged() override { _placeRemove(); }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _placeRemove();

    AppState& _state;
    QString _handle;
    EntryLook _look;
    LookKey _lookKey;
    bool _selected = false;
    bool _scanning = false;
    StatusDot* _dot;
    IconButton* _remove;
};

}  // namespace tarnwick
