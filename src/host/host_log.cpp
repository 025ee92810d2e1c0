/*
 * Takes over Qt's message output for command-line mode. cliHandler lets cliLogText decide what a
 * message becomes, then writes those bytes straight to standard error.
 */
#include "host_log.h"

#include "debug_log.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace tarnwick::HostLog {

namespace {

bool debugMode = false;

void cliHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray bytes = cliLogText(type, context, message, debugMode);
    if (bytes.isEmpty()) {
        return;
    }
    // Qt logs from its own threads too; one message goes out in one piece.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    qsizetype done = 0;
    // write may accept only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated; any other failure drops the rest of the message.
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.constData() + done,
                                  static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += n;
    }
}

}  // namespace

QByteArray cliLogText(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      bool debug) {
    if (!debug) {
        return {};
    }
    // The category may be null, which strcmp must not be given.
    const bool ownLog = context.category != nullptr &&
                        std::strcmp(context.category, debugLog().categoryName()) == 0;
    return (ownLog ? message : qFormatLogMessage(type, context, message)).toUtf8() + '\n';
}

void installCliHandler() {
    // Set before the handler is installed, so the first message already sees the right mode.
    debugMode = qEnvironmentVariable("TARNWICK_DEBUG") == QLatin1String("1");
    qInstallMessageHandler(cliHandler);
}

}  // namespace tarnwick::HostLog
