#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace tarnwick {

class PanelDialog;

// A panel dialog titled "Tarnwick" with the message as selectable text and one primary
// "Close". `done` is called once it is closed (by Close, Escape or a click outside).
PanelDialog* showMessage(QWidget* context, const QString& message, std::function<void()> done = {});

// The notice about entries that were not accepted as handles: the fixed sentence followed by
// the first entries in their input order, each cut to its first 40 characters, joined by ", ",
// and how many more there are (as the command line names them). `done` runs once it is closed;
// the caller gives the keyboard focus back there (to the handle field):
//
//     showInvalidHandles(this, outcome.invalid, [field = QPointer(field)] {
//         if (field) field->setFocus();
//     });
PanelDialog* showInvalidHandles(QWidget* context, const QStringList& entries,
                                std::function<void()> done = {});
// The same notice with the entries already named and cut, and the count of the others.
PanelDialog* showSkippedEntries(QWidget* context, const QStringList& named, qsizetype more,
                                std::function<void()> done = {});

}  // namespace tarnwick
