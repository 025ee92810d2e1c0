#pragma once

#include <QCoreApplication>
#include <QString>

namespace tarnwick {

// Handles imported from a text file into the batch.
class ImportTexts {
    Q_DECLARE_TR_FUNCTIONS(ImportTexts)

public:
    QString importHandles() const;  // the button's tooltip and the menu entry
    QString dialogTitle() const;
    QString fileFilter() const;
    // A file that could not be used; `reason` is the file system's words.
    QString unreadable(const QString& file, const QString& reason) const;
    QString tooLarge(const QString& file) const;
    QString notText(const QString& file) const;
    // A folder, a named pipe, a device or a socket: never read, as it may never end.
    QString notRegular(const QString& file) const;
    QString noValidHandle(const QString& file) const;
    // A skipped entry as the skipped-entries notice lists it.
    QString skippedEntry(const QString& entry, int line) const;
};

}  // namespace tarnwick
