#pragma once

#include "palette_role.h"
#include "site_health.h"

#include <QCoreApplication>

#include <QString>
#include <QtGlobal>

namespace tarnwick {

// A site check's health in words ("Rule broken"), and its colour in the window.
QString siteHealthLabel(SiteHealth health);
PaletteRole siteHealthColor(SiteHealth health);

// The sites' self-check: the settings page that runs it, and what the detail pane says of a
// result whose site failed it.
class SitesTexts {
    Q_DECLARE_TR_FUNCTIONS(SitesTexts)

public:
    // Settings page.
    QString page() const;
    QString siteChecks() const;
    QString explanation() const;
    QString neverChecked() const;
    QString lastChecked(const QString& when) const;
    QString checkAll() const;
    QString stop() const;
    QString progress(int done, int total) const;
    QString scanRunning() const;
    QString needsAttention() const;
    QString allHealthy() const;
    QString notSaved(const QString& reason) const;
    // The regions scans cover.
    QString regions() const;
    QString regionsExplanation() const;
    QString noRegions() const;
    // A region's switch as a screen reader says it: "China, 35 sites".
    QString regionSwitch(const QString& name, int count) const;

    // What a check saw: "Known profile @blue: Not found (404)".
    QString claimedSeen(const QString& handle, const QString& outcome) const;
    QString absentSeen(const QString& handle, const QString& outcome) const;
    QString noClaimed() const;
    QString noAbsent() const;
    QString noAnswer() const;
    // Both requests of a check in one line, each verdict named by `label` (the window's own
    // words, or the report's for the command line).
    QString seen(const SiteHealthEntry& entry, QString (*label)(Verdict)) const;

    // Detail pane.
    QString siteCheck() const;
    // The date of a check, for QLocale: "Dec 15, 2026".
    QString checkDatePattern() const;
    QString falsePositiveNote(const QString& date) const;
    QString ruleBrokenNote(const QString& date) const;
    QString staleNote() const;
};

}  // namespace tarnwick
