#pragma once

#include <QCoreApplication>

#include <QString>

namespace tarnwick {

// The update framework's answer window. The sentences take their values as they are to be
// shown; the window escapes them for its rich text.
class UpdateTexts {
    Q_DECLARE_TR_FUNCTIONS(UpdateTexts)

public:
    QString availableTitle() const;
    // The newer version and its build, then the running version.
    QString available(const QString& version, const QString& build, const QString& current) const;
    // The link, already written for the window.
    QString downloadFrom(const QString& link) const;
    QString upToDateTitle() const;
    QString upToDate(const QString& current) const;
    QString failedTitle() const;
    // Why, in a line, as the update framework gives it.
    QString failed(const QString& reason) const;
    QString ok() const;
};

}  // namespace tarnwick
