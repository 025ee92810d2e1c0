#include "dialogs/file_save_dialog.h"

#include <QFileDialog>

namespace tarnwick {

void FileSaveDialog::saveFileName(const QList<SaveTypeGroup>& groups, const QString& suggestedName,
                                  Answer answer) {
    QStringList filters;
    for (const SaveTypeGroup& group : groups) {
        QStringList patterns;
        for (const QString& extension : group.extensions) {
            patterns << QStringLiteral("*.") + extension;
        }
        filters << QStringLiteral("%1 (%2)").arg(group.label, patterns.join(QLatin1Char(' ')));
    }

    // Qt's own dialog, where the desktop offers none, belongs to the window, outside the program's
    // themed screens: it keeps Qt's look, with outlined fields.
    auto* dialog = new QFileDialog(_parent ? _parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    if (!groups.isEmpty() && !groups.front().extensions.isEmpty()) {
        // A name typed without an extension still gets the format's one.
        dialog->setDefaultSuffix(groups.front().extensions.front());
    }
    dialog->selectFile(suggestedName);

    // Exactly one answer: the chosen file, or none when the dialog closes without one.
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, answer = std::move(answer)](int result) {
                         const QStringList chosen = dialog->selectedFiles();
                         if (result == QDialog::Accepted && !chosen.isEmpty()) {
                             answer(chosen.front());
                         } else {
                             answer(std::nullopt);
                         }
                     });
    dialog->open();
}

}  // namespace tarnwick
