#pragma once

#include "report.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarnwick {

// The answer of an export: exactly one of path, cancelled and error holds.
struct ExportOutcome {
    std::optional<QString> path;  // absolute path of the written file
    bool cancelled = false;
    std::optional<QString> error;  // "empty" when there was nothing to export

    static ExportOutcome written(QString path) { return {std::move(path), false, std::nullopt}; }
    static ExportOutcome cancel() { return {std::nullopt, true, std::nullopt}; }
    static ExportOutcome failure(QString error) { return {std::nullopt, false, std::move(error)}; }

    bool operator==(const ExportOutcome&) const = default;
};

// One entry of the save dialog's type list.
struct SaveTypeGroup {
    QString label;
    QStringList extensions;  // without the dot

    bool operator==(const SaveTypeGroup&) const = default;
};

// The platform's save-file dialog. Answers the chosen path, or none when the user cancels; it
// may answer later, from the event loop. Throwing from saveFileName is reported as an export
// error.
class SaveDialog {
public:
    using Answer = std::function<void(std::optional<QString>)>;

    virtual ~SaveDialog() = default;
    virtual void saveFileName(const QList<SaveTypeGroup>& groups, const QString& suggestedName,
                              Answer answer) = 0;
};

// The type group of a format in the interface language.
SaveTypeGroup exportTypeGroup(ExportFormat format);

// "tarnwick-<name>-<yyyyMMdd>.<extension>".
QString exportFileName(const QString& namePart, const QDate& localDate, ExportFormat format);

}  // namespace tarnwick
