/*
 * Supplies the words of the main window: top bar, results header, bottom bar and the placeholders
 * of the results area. Each text is translated when asked for, and no state is kept. Besides fixed
 * labels, some methods choose between sentences by their counts, and some prepare a value first,
 * by escaping it or by building on another method here.
 */
#include "texts_shell.h"

#include "visible_text.h"

namespace tarnwick {

QString ShellTexts::windowTitle() const {
    return tr("Tarnwick");
}
QString ShellTexts::wordmark() const {
    return tr("TARNWICK");
}
QString ShellTexts::tagline() const {
    return tr("PUBLIC HANDLE INDEX");
}
QString ShellTexts::handlePrefix() const {
    return tr("@");
}
QString ShellTexts::handleHint() const {
    return tr("Add a handle, or paste a list separated by commas");
}
QString ShellTexts::add() const {
    return tr("Add");
}
QString ShellTexts::settings() const {
    return tr("Settings");
}
// The plural form follows the total alone. tr() replaces "%n" with it, and arg() then fills in the
// core count.
QString ShellTexts::siteCounts(int all, int core) const {
    return tr("%n site(s) · %1 core", nullptr, all).arg(core);
}

QString ShellTexts::handleTitle(const QString& handle) const {
    return tr("@%1").arg(handle);
}
QString ShellTexts::allHandles() const {
    return tr("All handles");
}
QString ShellTexts::foundCount(int found) const {
    return tr("%1 found").arg(found);
}
// Zero checkable sites is tested first, so "No profile found" is not claimed before anything was
// checked; the other two counts are then ignored.
QString ShellTexts::summary(int checkable, int found, int categories) const {
    if (checkable == 0) {
        return tr("Nothing checked yet.");
    }
    // The arguments follow the placeholder numbers, not the order of reading: 40, 3 and 2 give
    // "Found on 3 of 40 checkable sites · 2 categories".
    if (found > 0) {
        return tr("Found on %2 of %1 checkable sites · %3 categories")
            .arg(checkable)
            .arg(found)
            .arg(categories);
    }
    return tr("No profile found on %1 checkable sites.").arg(checkable);
}
QString ShellTexts::manualNote(int manual) const {
    return tr("%n platform(s) need a manual check.", nullptr, manual);
}
QString ShellTexts::segAll() const {
    return tr("All");
}
QString ShellTexts::segFound() const {
    return tr("Found");
}
QString ShellTexts::segNotFound() const {
    return tr("Not found");
}
QString ShellTexts::segIssues() const {
    return tr("Issues");
}
QString ShellTexts::segCore() const {
    return tr("Core");
}
// The second string tells translators what the bare placeholders mean. It is also part of the
// lookup key, so changing it detaches existing translations.
QString ShellTexts::segName(const QString& label, int count) const {
    return tr("%1 %2", "a segment's label and its count").arg(label).arg(count);
}
QString ShellTexts::filterSites() const {
    return tr("Filter sites");
}
QString ShellTexts::allCategories() const {
    return tr("All categories");
}

// The handle is shown as passed, with no "@" added here: "ravelin", 12 and 250 give "ravelin · 12
// / 250 sites".
QString ShellTexts::runningLine(const QString& handle, int scanned, int total) const {
    return tr("%1 · %2", "the handle being scanned and its progress")
        .arg(handle, scannedOf(scanned, total));
}
QString ShellTexts::issues() const {
    return tr("Issues");
}
QString ShellTexts::issueCount(int count) const {
    return tr("%1 Issues").arg(count);
}
// The translated text is escaped before the count goes in, so the count's markup survives while a
// "<" or "&" in a translation shows literally. It shares its source text with issueCount(), so one
// translation serves both.
QString ShellTexts::issueCountRich(const QString& countHtml) const {
    return tr("%1 Issues").toHtmlEscaped().arg(countHtml);
}
QString ShellTexts::exportLabel() const {
    return tr("Export");
}
QString ShellTexts::savedTo(const QString& path) const {
    // A file name may hold a line feed or a control; the one line shows them as escapes.
    return tr("Saved to %1").arg(visibleControls(path));
}
QString ShellTexts::couldNotSave(const QString& error) const {
    return tr("Could not save the file: %1").arg(error);
}
// Path and reason go in together, so a "%2" in the path is not taken for the reason's place.
QString ShellTexts::storeProblem(const QString& path, const QString& reason) const {
    return tr("The history and settings cannot be saved to %1 (%2). Tarnwick keeps working; "
              "what changes now is kept only until it closes.")
        .arg(path, reason);
}
QString ShellTexts::nothingKept() const {
    return tr(
        "The history and settings are not kept: this account has no home folder. "
        "Tarnwick keeps working; what changes now is kept only until it closes.");
}

QString ShellTexts::introHeading() const {
    return tr("Where does this handle appear?");
}
QString ShellTexts::introBody() const {
    return tr(
        "Paste a handle above and start a scan. Tarnwick asks public profile pages, a few at a "
        "time, without signing in.");
}
// Also the second half of runningLine(), so a change of wording here shows in the bottom bar too.
QString ShellTexts::scannedOf(int scanned, int total) const {
    return tr("%1 / %2 sites").arg(scanned).arg(total);
}
QString ShellTexts::noMatches() const {
    return tr("No rows match these filters.");
}

}  // namespace tarnwick
