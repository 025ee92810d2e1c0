/*
 * Builds the sentences of the update window from translated patterns and the caller's values.
 * Values go in exactly as given, with no escaping here.
 */
#include "texts_update.h"

namespace tarnwick {

QString UpdateTexts::availableTitle() const {
    return tr("A new version of Tarnwick is available");
}

// Version 2.1, build 40 and current 2.0 give "Tarnwick 2.1 (build 40) is available; you have 2.0."
QString UpdateTexts::available(const QString& version, const QString& build,
                               const QString& current) const {
    // One multi-argument call, so that a value holding "%2" is not read as a place holder.
    return tr("Tarnwick %1 (build %2) is available; you have %3.").arg(version, build, current);
}

QString UpdateTexts::downloadFrom(const QString& link) const {
    return tr("Download it from %1.").arg(link);
}

QString UpdateTexts::upToDateTitle() const {
    return tr("You're up to date");
}

QString UpdateTexts::upToDate(const QString& current) const {
    return tr("Tarnwick %1 is the newest version available.").arg(current);
}

QString UpdateTexts::failedTitle() const {
    return tr("Update check failed");
}

QString UpdateTexts::failed(const QString& reason) const {
    // The sentence brings its own full stop, so a reason that ends in one would show two.
    return tr("Tarnwick could not check for updates: %1.").arg(reason);
}

QString UpdateTexts::ok() const {
    return tr("OK");
}

}  // namespace tarnwick
