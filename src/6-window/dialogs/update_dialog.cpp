#include "dialogs/update_dialog.h"

#include "app_version.h"

#include <QMessageBox>

namespace tarnwick {

UpdateMessage updateMessage(const UpdateCheckResult& result) {
    const QString current = QString::fromLatin1(appVersion);
    UpdateMessage message;
    switch (result.kind) {
        case UpdateCheckResult::Kind::updateAvailable:
            message.title = QStringLiteral("A new version of Tarnwick is available");
            message.text = QStringLiteral(
                               "<p>Tarnwick %1 (build %2) is available; you have %3.</p>"
                               "<p>Download it from <a href=\"%4\">%5</a>.</p>")
                               .arg(result.version.toHtmlEscaped())
                               .arg(result.build)
                               .arg(current, result.downloadURL.toHtmlEscaped(),
                                    result.downloadURL.toHtmlEscaped());
            break;
        case UpdateCheckResult::Kind::upToDate:
            message.title = QStringLiteral("You're up to date");
            message.text =
                QStringLiteral("<p>Tarnwick %1 is the newest version available.</p>").arg(current);
            break;
        case UpdateCheckResult::Kind::failed:
            message.title = QStringLiteral("Update check failed");
            message.text = QStringLiteral("<p>Tarnwick could not check for updates: %1.</p>")
                               .arg(result.error.toHtmlEscaped());
            break;
    }
    return message;
}

DialogUpdatePresenter::~DialogUpdatePresenter() {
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
    _box->show();
    _box->raise();
    _box->activateWindow();
}

}  // namespace tarnwick
