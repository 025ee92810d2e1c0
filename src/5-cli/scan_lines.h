#pragma once

#include "scan_result.h"
#include "site.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The longest line and the deepest nesting that a line may have to be read as JSON; a result
// line of `scan --json` is one flat object far below both.
inline constexpr std::size_t kScanLineLimit = 1024 * 1024;
inline constexpr int kScanLineDepth = 16;

// The results read back from the JSON lines of `scan --json`, one or more streams of them.
// A run of a handle is its result lines up to its summary line. Each handle keeps its last
// complete run; without one, its last run as it is: one whose summary counts more results than
// it has, or one that ended before its summary. Handles compare without regard to case and keep
// the spelling first seen; they stay in the order first seen, each one's results in the order
// they were written.
class ScanLines {
public:
    explicit ScanLines(const SiteCatalog& catalog);

    // One stream, fed in pieces of any size; `name` names it in notes.
    void begin(const QString& name);
    void feed(std::string_view bytes);
    void end();

    // Every handle's results; fills `incomplete` and `short`.
    std::vector<ScanResult> results();

    struct ShortRun {
        QString handle;
        int missing = 0;  // results its summary counts that no line gave
    };

    // What was left out or taken as it is, for the notes on standard error.
    int skippedLines = 0;        // not a result line (summaries, done records, others, broken)
    int straySummaries = 0;      // summaries with no result of their handle before them
    int unknownSites = 0;        // results of sites the catalogue does not hold, kept as written
    QStringList invalidHandles;  // distinct, in order first seen, whose lines were skipped
    QStringList cutShort;        // "name (line N)" of each stream whose last line was cut short
    QStringList incomplete;      // handles reported from a run that ended before its summary
    std::vector<ShortRun> shortRuns;  // handles reported from a run short of its summary

private:
    struct Handle {
        QString name;
        std::vector<ScanResult> open;  // the run being read
        QSet<QString> openSites;
        std::optional<std::vector<ScanResult>> complete;
        std::vector<ScanResult> last;  // the last run that was not complete
        int lastMissing = 0;           // of `last`: 0 when it ended before its summary
    };
    Handle& handle(const QString& name);
    void closeOpen(Handle& h, int missing);
    void line(std::string_view text);
    // False when the line is not JSON at all.
    bool take(std::string_view line);
    SitePtr siteOf(const QString& id, const nlohmann::json& record);

    QHash<QString, SitePtr> _sites;
    std::vector<Handle> _handles;
    QHash<QString, std::size_t> _index;  // lower-case handle -> position
    QSet<QString> _invalid;

    QString _name;
    std::string _pending;
    bool _overLimit = false;  // the line being read is past the limit and is being passed over
    long long _number = 0;
};

}  // namespace tarnwick
