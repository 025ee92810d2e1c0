/*
 * Supplies the words of the batch rail, translated at each call and stored nowhere. Fixed labels
 * come straight from tr(), while row and scope texts have the caller's counts or ready-made
 * strings put into numbered placeholders.
 */
#include "texts_rail.h"

namespace tarnwick {

QString RailTexts::batchTab() const {
    return tr("BATCH");
}
QString RailTexts::historyTab() const {
    return tr("HISTORY");
}
QString RailTexts::clear() const {
    return tr("Clear");
}

QString RailTexts::removeFromBatch() const {
    return tr("Remove from batch");
}
QString RailTexts::queued() const {
    return tr("Queued");
}
// Numbers cannot contain a placeholder, so chaining arg() is harmless here: 12 and 250 give "12 /
// 250 sites". The main window has the same wording under its own translation context, so the two
// are translated separately.
QString RailTexts::scannedOf(int scanned, int total) const {
    return tr("%1 / %2 sites").arg(scanned).arg(total);
}
QString RailTexts::found(int count) const {
    return tr("%1 found").arg(count);
}
// The count is put in with %1, not %n, so a translation has one form for all counts.
QString RailTexts::stoppedFound(int count) const {
    return tr("Stopped · %1 found").arg(count);
}
QString RailTexts::failed() const {
    return tr("Failed");
}
QString RailTexts::emptyBatch() const {
    return tr("No handles in the batch.");
}
QString RailTexts::emptyBatchHint() const {
    return tr("Add one above.");
}

QString RailTexts::stopped() const {
    return tr("Stopped");
}
// A translation may change the order of the fields, but the letters are format codes and not
// words.
QString RailTexts::historyDatePattern() const {
    return tr("MMM d, yyyy");
}
// The date arrives already formatted. All three values go in with one arg() call, so a "%2" inside
// one of them stays as it is.
QString RailTexts::historyLine(const QString& status, const QString& date,
                               const QString& time) const {
    return tr("%1 · %2 · %3").arg(status, date, time);
}
QString RailTexts::alreadyInBatch() const {
    return tr("Already in the batch");
}
QString RailTexts::addToBatch() const {
    return tr("Add to batch");
}
QString RailTexts::removeFromHistory() const {
    return tr("Remove from history");
}
QString RailTexts::emptyHistory() const {
    return tr("No checks yet.");
}
QString RailTexts::emptyHistoryHint() const {
    return tr("Checked handles appear here for a quick re-check.");
}

QString RailTexts::scanScope() const {
    return tr("SCAN SCOPE");
}
QString RailTexts::coreScope(int count) const {
    return tr("Core · %1").arg(count);
}
QString RailTexts::allScope(int count) const {
    return tr("All sites · %1").arg(count);
}
QString RailTexts::scanBatch() const {
    return tr("Scan batch");
}
QString RailTexts::stop() const {
    return tr("Stop");
}
QString RailTexts::progress() const {
    return tr("Scan progress");
}

}  // namespace tarnwick
