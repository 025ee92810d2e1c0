#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tarnwick::HostLog {

// Standard error in command-line mode carries the command's messages and progress only: the one
// message handler of the process drops every Qt message, the program's debug log included,
// unless TARNWICK_DEBUG is "1". Then the debug log's lines are written as they are and the
// rest in Qt's own format, which names the category. Nothing else writes there: libcurl runs
// without its verbose output, and the command line writes its own lines itself. Install first
// thing in main, so that it also covers what Qt logs while starting and ending.
void installCliHandler();

// The bytes the handler writes for one message: empty when it is dropped, otherwise the text
// and a line feed.
QByteArray cliLogText(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      bool debug);

}  // namespace tarnwick::HostLog
