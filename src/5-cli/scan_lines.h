#pragma once

#include "scan_result.h"
#include "site.h"

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarnwick {

// The results read back from the JSON lines of `scan --json`, one or more streams of them.
// Each handle keeps the results of its last complete run (its result lines up to its summary
// line); a handle never seen complete keeps the lines of its last run as they are. Handles stay
// in the order first seen, each one's results in the order they were written.
class ScanLines {
public:
    explicit ScanLines(const SiteCatalog& catalog);

    // Reads one stream to its end; `name` names it in notes.
    void read(QIODevice& in, const QString& name);

    // Every handle's results; fills `incomplete`.
    std::vector<ScanResult> results();

    // What was left out, for the notes on standard error.
    int skippedLines = 0;    // not a result line (summaries, done records, others, broken)
    int unknownSites = 0;    // results of sites the catalogue does not hold
    QStringList cutShort;    // "name (line N)" of each stream whose last line was cut short
    QStringList incomplete;  // handles whose only run ended before its summary

private:
    struct Handle {
        QString name;
        std::vector<ScanResult> complete;
        std::vector<ScanResult> open;     // the run being read
        std::vector<ScanResult> partial;  // the last run that ended before its summary
        bool hasComplete = false;
    };
    Handle& handle(const QString& name);
    // False when the line is not JSON at all.
    bool take(const std::string& line);

    QHash<QString, SitePtr> _sites;
    std::vector<Handle> _handles;
    QHash<QString, std::size_t> _index;
};

}  // namespace tarnwick
