#include "export.h"

#include "app_state.h"
#include "report_file.h"
#include "texts_report.h"

#include <QDateTime>
#include <QFileInfo>

#include <chrono>
#include <exception>

namespace tarnwick {

SaveTypeGroup exportTypeGroup(ExportFormat format) {
    return {ReportTexts().fileType(format), {exportExtension(format)}};
}

QString exportFileName(const QString& namePart, const QDate& localDate, ExportFormat format) {
    return QStringLiteral("tarnwick-") + namePart + QLatin1Char('-') +
           localDate.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('.') +
           exportExtension(format);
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
    // The report speaks the language in force when it was asked for.
    const HtmlReportTexts texts = ReportTexts().html();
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
    auto answer = [results, texts, now, format, &catalog, answered,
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
            const QString path = QFileInfo(*chosen).absoluteFilePath();
            if (const std::optional<QString> error = writeReportFile(
                    path, format, *results, catalog, Report::timestamp(now), texts)) {
                done(ExportOutcome::failure(*error));
                return;
            }
            done(ExportOutcome::written(path));
        } catch (...) {
            done(ExportOutcome::failure(errorText(std::current_exception())));
        }
    };
    try {
        _saveDialog->saveFileName({exportTypeGroup(format)}, suggested, answer);
    } catch (...) {
        if (!*answered) {
            *answered = true;
            done(ExportOutcome::failure(errorText(std::current_exception())));
        }
    }
}

}  // namespace tarnwick
