/*
 * Turns the result of an update check into a title and rich text and shows them in a single
 * message box. The presenter creates the box when it has none and otherwise refills the open one.
 * A closed box deletes itself, which clears the guarded pointer, so the next show() creates
 * another.
 */
#include "dialogs/update_dialog.h"

#include "app_version.h"
#include "texts_update.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace tarnwick {

namespace {

// Expects text that is already escaped, since it may also carry markup such as the download link.
QString paragraph(const QString& text) {
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

}  // namespace

UpdateMessage updateMessage(const UpdateCheckResult& result) {
    const UpdateTexts texts;
    // Values put into the text are escaped because it is rendered as HTML; a `<b>` in an error
    // would otherwise turn into formatting.
    const QString current = QString::fromLatin1(appVersion).toHtmlEscaped();
    UpdateMessage message;
    switch (result.kind) {
        case UpdateCheckResult::Kind::updateAvailable: {
            const QString link = result.downloadURL.toHtmlEscaped();
            message.title = texts.availableTitle();
            message.text =
                paragraph(texts.available(result.version.toHtmlEscaped(),
                                          QString::number(result.build), current)) +
                paragraph(texts.downloadFrom(QStringLiteral("<a href=\"%1\">%1</a>").arg(link)));
            break;
        }
        case UpdateCheckResult::Kind::upToDate:
            message.title = texts.upToDateTitle();
            message.text = paragraph(texts.upToDate(current));
            break;
        case UpdateCheckResult::Kind::failed:
            message.title = texts.failedTitle();
            message.text = paragraph(texts.failed(result.error.toHtmlEscaped()));
            break;
    }
    return message;
}

DialogUpdatePresenter::~DialogUpdatePresenter() {
    // The box has no parent, so one still open is deleted here; after a close the pointer is null
    // and the delete does nothing.
    delete _box.data();
}

void DialogUpdatePresenter::show(const UpdateCheckResult& result) {
    const UpdateMessage message = updateMessage(result);
    if (!_box) {
        _box = new QMessageBox();
        _box->setAttribute(Qt::WA_DeleteOnClose);
        _box->setStandardButtons(QMessageBox::Ok);
        _box->setTextFormat(Qt::RichText);
        _box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    _box->setIcon(result.kind == UpdateCheckResult::Kind::failed ? QMessageBox::Warning
                                                                 : QMessageBox::Information);
    _box->setWindowTitle(message.title);
    _box->setText(message.text);
    // Set on each call, since a reused box would keep the label of the earlier language.
    _box->button(QMessageBox::Ok)->setText(UpdateTexts().ok());
    _box->show();
    // show() changes nothing for a box already visible, so it is also brought to the front.
    _box->raise();
    _box->activateWindow();
}

}  // namespace tarnwick
