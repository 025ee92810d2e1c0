#include "host_log.h"

#include "stderr_filter.h"

#include <QByteArray>
#include <QStringList>

#include <cerrno>
#include <mutex>

#include <unistd.h>

namespace tarnwick::HostLog {

namespace {

bool debugMode = false;

void cliHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray bytes = formatCliLines(qFormatLogMessage(type, context, message), debugMode);
    // The toolkit logs from its own threads too; one message goes out in one piece.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    qsizetype done = 0;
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

QByteArray formatCliLines(const QString& formatted, bool debug) {
    QByteArray bytes;
    // A message with line breaks in it must not leave unmarked lines behind.
    for (const QString& line : formatted.split(QLatin1Char('\n'))) {
        if (!debug) {
            bytes.append(StderrFilter::dropped.data(),
                         static_cast<qsizetype>(StderrFilter::dropped.size()));
        }
        bytes.append(line.toUtf8());
        bytes.append('\n');
    }
    return bytes;
}

void installCliHandler() {
    debugMode = qEnvironmentVariable("TARNWICK_DEBUG") == QLatin1String("1");
    qInstallMessageHandler(cliHandler);
}

}  // namespace tarnwick::HostLog
