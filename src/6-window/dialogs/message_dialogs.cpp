/*
 * Builds the notices with a single button on top of showPanelDialog(). Each one picks a title and
 * a text and goes through one helper, which drops the panel's value, since all a caller learns is
 * that the notice was closed. Invalid handles are first shortened and counted, then shown as
 * skipped entries.
 */
#include "dialogs/message_dialogs.h"

#include "app_localizations.h"
#include "dialogs/panel_dialog.h"
#include "handle_file.h"
#include "theme/text_styles.h"

#include <QLabel>

#include <algorithm>

namespace tarnwick {

namespace {

QLabel* selectableText(const QString& text) {
    auto* label = new QLabel(text);
    // The text can hold user input, so markup characters in it are shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Keeps the label out of the Tab order; a click still allows selecting with the keyboard.
    label->setFocusPolicy(Qt::ClickFocus);
    applyTextStyle(label, sans(13, paletteColor(PaletteRole::muted), 400, std::nullopt, 1.45));
    return label;
}

PanelDialog* showClosable(QWidget* context, const QString& title, const QString& text,
                          std::function<void()> done) {
    return showPanelDialog(context, title, selectableText(text),
                           {{DialogTexts().close(), ButtonTone::primary, true}},
                           [done = std::move(done)](const std::optional<QVariant>&) {
                               // The default `done` is an empty function, and calling that would
                               // throw.
                               if (done) {
                                   done();
                               }
                           });
}

}  // namespace

PanelDialog* showMessage(QWidget* context, const QString& message, std::function<void()> done) {
    return showClosable(context, DialogTexts().messageTitle(), message, std::move(done));
}

PanelDialog* showSkippedEntries(QWidget* context, const QStringList& named, qsizetype more,
                                std::function<void()> done) {
    return showClosable(context, DialogTexts().skippedTitle(),
                        DialogTexts().skippedBody(named, more), std::move(done));
}

PanelDialog* showInvalidHandles(QWidget* context, const QStringList& entries,
                                std::function<void()> done) {
    QStringList named;
    // first() needs a count within the list, hence the minimum. If the limit were 10, 13 entries
    // would give 10 names and 3 more, and 4 entries would give 4 names and 0 more.
    for (const QString& entry : entries.first(std::min(entries.size(), qsizetype(kSkippedNamed)))) {
        named << entryExcerpt(entry);
    }
    return showSkippedEntries(context, named, entries.size() - named.size(), std::move(done));
}

}  // namespace tarnwick
