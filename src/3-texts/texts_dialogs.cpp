/*
 * Builds the sentences of the message dialogs, putting the caller's entries and numbers into
 * translated templates.
 */
#include "texts_dialogs.h"

#include <QLocale>

namespace tarnwick {

QString DialogTexts::messageTitle() const {
    return tr("Tarnwick");
}

QString DialogTexts::close() const {
    return tr("Close");
}

QString DialogTexts::skippedTitle() const {
    return tr("Some entries were skipped");
}

QString DialogTexts::skippedBody(const QStringList& entries, qsizetype more) const {
    QString named = entries.join(QStringLiteral(", "));
    // Entries "a b" and "c!" with `more` at 3 give "a b, c!, and 3 more"; at 0 the joined list
    // stands alone. Both values go into one arg() call, so an entry that itself contains "%2" is
    // not filled in.
    if (more > 0) {
        //: %1 is the list of the entries named, %2 how many others were skipped too.
        named = tr("%1, and %2 more").arg(named, QLocale().toString(qlonglong(more)));
    }
    return tr("Use letters, numbers, dots, dashes or underscores, up to 64 characters: %1")
        .arg(named);
}

QString DialogTexts::fieldTooLong(int maxCharacters) const {
    // The number is grouped the English way whatever the interface language, 10000 as "10,000",
    // unlike the count in skippedBody, which follows the default locale.
    return tr("Nothing was added: the handle field takes at most %1 characters, and this text "
              "is longer. Add the list in parts.")
        .arg(QLocale(QLocale::English).toString(maxCharacters));
}

}  // namespace tarnwick
