#pragma once

#include <QCoreApplication>

#include <QString>

namespace tarnwick {

// The main window: top bar, results header, bottom bar and the results area's placeholders.
class ShellTexts {
    Q_DECLARE_TR_FUNCTIONS(ShellTexts)

public:
    // The window's title: the product name.
    QString windowTitle() const;

    // Top bar.
    QString wordmark() const;
    QString tagline() const;
    QString handlePrefix() const;  // "@"
    QString handleHint() const;
    QString add() const;
    QString settings() const;
    QString siteCounts(int all, int core) const;  // "412 sites · 60 core", "1 site · 1 core"

    // Results header.
    QString handleTitle(const QString& handle) const;  // "@ravelin"
    QString allHandles() const;
    QString foundCount(int found) const;  // "3 found"
    // The three forms, by checkable count and found count.
    QString summary(int checkable, int found, int categories) const;
    QString manualNote(int manual) const;
    QString segAll() const;
    QString segFound() const;
    QString segNotFound() const;
    QString segIssues() const;
    QString segCore() const;
    // What a segment with a count is called by assistive technology: "Found 3".
    QString segName(const QString& label, int count) const;
    QString filterSites() const;
    QString allCategories() const;

    // Bottom bar.
    QString runningLine(const QString& handle, int scanned, int total) const;
    QString issues() const;
    QString issueCount(int count) const;  // "3 Issues", as assistive technology reads it
    // The same as rich text around the count, already written as rich text.
    QString issueCountRich(const QString& countHtml) const;
    QString exportLabel() const;
    QString savedTo(const QString& path) const;
    QString couldNotSave(const QString& error) const;
    // Said once when the program's own files cannot be read or written: the place and the
    // system's reason.
    QString storeProblem(const QString& path, const QString& reason) const;
    // Said once when the account has no home folder to keep them in.
    QString nothingKept() const;

    // Placeholders of the results area.
    QString introHeading() const;
    QString introBody() const;
    QString scannedOf(int scanned, int total) const;  // "12 / 250 sites"
    QString noMatches() const;
};

}  // namespace tarnwick
