/*
 * Checks an address, passes it to the opener and falls back to a message; `done` runs on each
 * path, at once or when the message closes.
 */
#include "dialogs/open_externally.h"

#include "dialogs/message_dialogs.h"

#include <QDesktopServices>
#include <QPointer>
#include <QWidget>

namespace tarnwick {

bool desktopOpener(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool isOpenableAddress(const QUrl& url) {
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

void openExternally(QWidget* context, const QString& address, std::function<void()> done,
                    const UrlOpener& opener) {
    // The opener may run code that destroys the calling widget, so this guarded pointer is tested
    // afterwards, not `context`.
    const QPointer<QWidget> screen(context);
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (isOpenableAddress(url) && opener(url)) {
        if (done) {
            done();
        }
        return;
    }
    if (!screen || !screen->isVisible()) {
        if (done) {
            done();
        }
        return;
    }
    showMessage(screen, address, std::move(done));
}

}  // namespace tarnwick
