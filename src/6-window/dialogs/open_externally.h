#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace tarnwick {

// Asks the desktop to open an address (QDesktopServices: the browser for web addresses, the
// mail program for mail addresses); true when it did.
using UrlOpener = std::function<bool(const QUrl&)>;
bool desktopOpener(const QUrl& url);

// Whether an address may leave the program: http and https pages and mailto addresses only, so
// that a catalogue entry or a setting cannot start a program or open a local file.
bool isOpenableAddress(const QUrl& url);

// Opens `address` in the user's default browser or mail program. When the address is refused
// or the desktop cannot open it, and the calling screen is still shown, a message shows the
// address itself so that the user can copy it; `done` runs when that message is closed, at
// once otherwise. `opener` is the desktop's unless a test gives its own.
void openExternally(QWidget* context, const QString& address, std::function<void()> done = {},
                    const UrlOpener& opener = desktopOpener);

}  // namespace tarnwick
