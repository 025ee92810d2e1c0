/*
 * Words the handle import: its menu entry, its file dialog, one message for each way a file can be
 * unusable, and the label of a skipped entry.
 */
#include "texts_import.h"

namespace tarnwick {

QString ImportTexts::importHandles() const {
    return tr("Import handles…");
}
QString ImportTexts::dialogTitle() const {
    return tr("Import handles");
}
QString ImportTexts::fileFilter() const {
    // Qt's filter syntax: ";;" separates the filters and the parentheses hold the patterns, so a
    // translation has to keep both.
    return tr("Text files (*.txt *.csv *.list);;All files (*)");
}
QString ImportTexts::unreadable(const QString& file, const QString& reason) const {
    return tr("Could not read %1: %2").arg(file, reason);
}
QString ImportTexts::tooLarge(const QString& file) const {
    // The 10 MB is part of the sentence, not passed in, so a change of the size limit means
    // changing this text and its translations.
    return tr("%1 is larger than 10 MB, too large for a list of handles.").arg(file);
}
QString ImportTexts::notText(const QString& file) const {
    return tr("%1 is not a UTF-8 text file.").arg(file);
}
QString ImportTexts::notRegular(const QString& file) const {
    return tr("%1 is not a regular file: only a text file's handles can be imported.").arg(file);
}
QString ImportTexts::noValidHandle(const QString& file) const {
    return tr("%1 holds no valid handle.").arg(file);
}
QString ImportTexts::skippedEntry(const QString& entry, int line) const {
    return tr("%1 (line %2)").arg(entry, QString::number(line));
}

}  // namespace tarnwick
