#include "handle_file.h"

#include "handles.h"

#include <QFile>
#include <QStringDecoder>

namespace tarnwick {

HandleFile parseHandleFile(const QString& text) {
    HandleFile file;
    QString body = text;
    if (body.startsWith(QChar(0xFEFF))) {
        body.remove(0, 1);
    }
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Each line on its own, so that a skipped entry keeps its line number; repeats are
        // found later, over all handles together.
        const HandleParse parsed = parseHandles(line);
        file.handles << parsed.valid << parsed.repeated;
        for (const QString& entry : parsed.invalid) {
            file.skipped.push_back({int(i + 1), entry});
        }
    }
    return file;
}

HandleFileRead readHandleBytes(const QByteArray& bytes) {
    HandleFileRead read;
    if (bytes.size() > kHandleFileLimit) {
        read.problem = HandleFileProblem::tooLarge;
        return read;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError() || bytes.contains('\0')) {
        read.problem = HandleFileProblem::notText;
        return read;
    }
    read.file = parseHandleFile(text);
    return read;
}

HandleFileRead readHandleFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        HandleFileRead read;
        read.problem = HandleFileProblem::unreadable;
        read.reason = file.errorString();
        return read;
    }
    const QByteArray bytes = file.read(kHandleFileLimit + 1);
    if (file.error() != QFileDevice::NoError) {
        HandleFileRead read;
        read.problem = HandleFileProblem::unreadable;
        read.reason = file.errorString();
        return read;
    }
    return readHandleBytes(bytes);
}

QString skippedEntriesText(const std::vector<SkippedEntry>& skipped) {
    if (skipped.empty()) {
        return {};
    }
    QStringList named;
    for (const SkippedEntry& s : skipped) {
        named << QStringLiteral("line %1 '%2'").arg(s.line).arg(s.entry);
    }
    return (skipped.size() == 1 ? QStringLiteral("skipped 1 entry that is not a valid handle: ")
                                : QStringLiteral("skipped %1 entries that are not valid handles: ")
                                      .arg(skipped.size())) +
           named.join(QLatin1String(", "));
}

}  // namespace tarnwick
