#pragma once

// The catalogue maintenance check: every site is scanned with a handle known to have a profile
// there (the catalogue's `claimed`) and with a random handle that should have none. A site
// whose answers no longer match those expectations needs its rule looked at.

#include "scan_result.h"
#include "site.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarnwick {

// One request of the check and what came of it.
struct CheckOutcome {
    QString handle;
    Verdict expected = Verdict::found;
    // None when the engine delivered nothing for the site (its template does not fill).
    std::optional<ScanResult> result;

    bool holds() const { return result && result->verdict == expected; }
};

struct SiteCheckReport {
    SitePtr site;
    std::optional<CheckOutcome> claimed;  // none when the catalogue names no claimed handle
    std::optional<CheckOutcome> absent;   // none when no random handle passes the site's pattern

    // Every check made holds, and there was something to check.
    bool holds() const;
};

struct SiteCheckOptions {
    int concurrency = 12;
    std::chrono::microseconds timeout = std::chrono::seconds(12);
    // Called after each finished request with the number done and the total.
    std::function<void(int, int)> progress;
};

// The `claimed` handle of each site id that has one. The decoder drops the key, so this reads
// the document itself; entries without an id or with a non-string value are passed over.
std::map<QString, QString> claimedHandles(const nlohmann::json& document);

// Random handles of a few shapes, so that sites with narrow patterns still get one: twelve
// lower-case letters, then letters around an underscore, then eight letters.
QStringList randomHandleCandidates();

// Scans every site twice (claimed and random handle), at most `concurrency` requests at a
// time, on the calling thread's event loop; returns when all are done, in the sites' order.
std::vector<SiteCheckReport> checkSites(const SiteList& sites,
                                        const std::map<QString, QString>& claimed,
                                        const QStringList& absentCandidates,
                                        const SiteCheckOptions& options);

// The failing sites and a count line.
QString formatCheckText(const std::vector<SiteCheckReport>& reports);
// One JSON object: counts and the failing sites with both outcomes.
std::string formatCheckJson(const std::vector<SiteCheckReport>& reports);

// The program: options, catalogue loading, the check and its output. Returns the exit code:
// 0 when every site holds, 1 when some do not, 2 for bad arguments, 4 when the catalogue cannot
// be read or decoded.
int runSiteCheck(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace tarnwick
