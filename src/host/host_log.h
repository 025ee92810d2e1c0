#pragma once

#include <QString>
#include <QtGlobal>

namespace tarnwick::HostLog {

// In command-line mode the toolkit's log lines carry the standard-error filter's prefix, so
// that the filter removes them; with TARNWICK_DEBUG=1 they are written plainly instead. The
// library replaces this handler while it runs a command and puts it back afterwards, so it
// covers what the toolkit logs while starting and ending. Install before the application
// object exists.
void installCliHandler();

// The bytes the handler writes for one message: every line of it prefixed (or not), each
// ending in a line feed.
QByteArray formatCliLines(const QString& formatted, bool debug);

}  // namespace tarnwick::HostLog
