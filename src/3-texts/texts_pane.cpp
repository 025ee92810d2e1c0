/*
 * Supplies the words of the detail pane as translated strings. Each method looks its text up
 * through tr() when it is called and keeps nothing, so a language change shows only once the pane
 * asks again.
 */
#include "texts_pane.h"

namespace tarnwick {

QString PaneTexts::emptyTitle() const {
    return tr("Check details");
}
QString PaneTexts::emptyHint() const {
    return tr(
        "Select a row to see the request result, the profile link and a plain "
        "explanation.");
}

QString PaneTexts::handle(const QString& handle) const {
    return tr("@%1").arg(handle);
}
QString PaneTexts::openProfile() const {
    return tr("Open profile");
}
QString PaneTexts::copy() const {
    return tr("Copy");
}
QString PaneTexts::copied() const {
    return tr("Copied to the clipboard.");
}

QString PaneTexts::request() const {
    return tr("REQUEST");
}
QString PaneTexts::manualCheck() const {
    return tr("MANUAL CHECK");
}
QString PaneTexts::added() const {
    return tr("Added");
}
QString PaneTexts::httpStatus() const {
    return tr("HTTP status");
}
QString PaneTexts::noStatus() const {
    return tr("—");
}
QString PaneTexts::time() const {
    return tr("Time");
}
QString PaneTexts::checked() const {
    return tr("Checked");
}
QString PaneTexts::handleLabel() const {
    return tr("Handle");
}
QString PaneTexts::detection() const {
    return tr("Detection");
}
QString PaneTexts::profileUrl() const {
    return tr("Profile URL");
}

// The caller splits the duration first: 12 and 3 give "12.3 s". Tenths must stay within 0 to 9,
// since 1 and 12 would read "1.12 s". The point belongs to the translated text, so a language can
// use a comma.
QString PaneTexts::seconds(qint64 whole, int tenths) const {
    return tr("%1.%2 s").arg(whole).arg(tenths);
}
QString PaneTexts::milliseconds(qint64 ms) const {
    return tr("%1 ms").arg(ms);
}
// Returned as a pattern, not a formatted time; a translation may reorder the fields but must keep
// valid format letters.
QString PaneTexts::checkTimePattern() const {
    return tr("MMM d, yyyy HH:mm:ss");
}

}  // namespace tarnwick
