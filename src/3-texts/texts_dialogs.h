#pragma once

#include <QCoreApplication>

#include <QString>
#include <QStringList>

namespace tarnwick {

// The message dialogs: the plain message and the notice about skipped handle entries.
class DialogTexts {
    Q_DECLARE_TR_FUNCTIONS(DialogTexts)

public:
    // The product name, the same in both languages.
    QString messageTitle() const;
    QString close() const;
    QString skippedTitle() const;
    // The fixed sentence, then the entries in their input order joined by ", ", then how many
    // more there are when `more` is not 0.
    QString skippedBody(const QStringList& entries, qsizetype more = 0) const;
    // A text too long for the handle field: nothing of it was added.
    QString fieldTooLong(int maxCharacters) const;
};

}  // namespace tarnwick
