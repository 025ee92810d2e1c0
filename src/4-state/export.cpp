#include "export.h"

#include "app_localizations.h"
#include "app_state.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <chrono>
#include <exception>

namespace tarnwick {

SaveTypeGroup exportTypeGroup(ExportFormat format, bool zh) {
    switch (format) {
        case ExportFormat::csv:
            return {QStringLiteral("CSV"), {QStringLiteral("csv")}};
        case ExportFormat::json:
            return {QStringLiteral("JSON"), {QStringLiteral("json")}};
        case ExportFormat::html:
            return {zh ? QStringLiteral("HTML 报告") : QStringLiteral("HTML report"),
                    {QStringLiteral("html")}};
    }
    return {};
}

QString exportFileName(const QString& namePart, const QDate& localDate, ExportFormat format) {
    return QStringLiteral("tarnwick-") + namePart + QLatin1Char('-') +
           localDate.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('.') +
           exportExtension(format);
}

std::optional<QString> writeReportFile(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

namespace {

QString errorText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

void AppState::exportResults(ExportFormat format, ExportDone done) {
    // Taken now: results that arrive while the dialog is open are not part of this export.
    auto results = std::make_shared<std::vector<ScanResult>>(allResults());
    if (results->empty()) {
        done(ExportOutcome::failure(QStringLiteral("empty")));
        return;
    }
    const bool zh = _isChinese();
    const TimePoint now = _clock();
    const qint64 millis =
        std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const QDate localDate = QDateTime::fromMSecsSinceEpoch(millis).date();

    QString namePart = QStringLiteral("batch");
    if (_selectedUsername) {
        namePart = *_selectedUsername;
    } else if (_batch.size() == 1) {
        namePart = _batch.front().handle;
    }
    const QString suggested = exportFileName(namePart, localDate, format);

    if (!_saveDialog) {
        done(ExportOutcome::failure(QStringLiteral("no save dialog is available")));
        return;
    }
    // The dialog may answer only once; a second answer is ignored.
    auto answered = std::make_shared<bool>(false);
    const SiteCatalog& catalog = _catalog;
    auto answer = [results, zh, now, format, &catalog, answered,
                   done](std::optional<QString> chosen) {
        if (*answered) {
            return;
        }
        *answered = true;
        if (!chosen) {
            done(ExportOutcome::cancel());
            return;
        }
        try {
            QString text;
            const QString generated = Report::timestamp(now);
            switch (format) {
                case ExportFormat::csv:
                    text = Report::csv(*results);
                    break;
                case ExportFormat::json:
                    text = Report::json(*results, catalog, generated);
                    break;
                case ExportFormat::html:
                    text = Report::html(*results, catalog, generated,
                                        (zh ? L::zh() : L::en()).report().html());
                    break;
            }
            const QString path = QFileInfo(*chosen).absoluteFilePath();
            if (const std::optional<QString> error = writeReportFile(path, text)) {
                done(ExportOutcome::failure(*error));
                return;
            }
            done(ExportOutcome::written(path));
        } catch (...) {
            done(ExportOutcome::failure(errorText(std::current_exception())));
        }
    };
    try {
        _saveDialog->saveFileName({exportTypeGroup(format, zh)}, suggested, answer);
    } catch (...) {
        if (!*answered) {
            *answered = true;
            done(ExportOutcome::failure(errorText(std::current_exception())));
        }
    }
}

}  // namespace tarnwick
