/*
 * Gathers the rows of the handle being scanned and prints them when it is finished, as text or as
 * JSON records. For each handle, started comes first, then arrived for its results, then finished;
 * they share one row buffer, which finished empties, so two handles must not overlap. Finished
 * rows and totals are also kept for the whole run, and close, called last, turns them into the
 * report file and the closing totals.
 */
#include "scan_output.h"

#include "batch_scan.h"
#include "scan_records.h"
#include "scan_rows.h"

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

std::chrono::microseconds since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

}  // namespace

void ScanOutput::started(const QString& handle, std::vector<ScanResult> early) {
    _reporter.info(
        QStringLiteral("Scanning @%1 against %2 sites").arg(handle).arg(_plan.selection.size()) +
        QChar(0x2026));
    // Room for every selected site and every manual one, so adding the usual rows does not
    // reallocate.
    _results.reserve(_plan.selection.size() + _catalog.manualSites().size());
    // What arrived before its turn counts towards its progress now.
    for (ScanResult& result : early) {
        arrived(std::move(result));
    }
}

void ScanOutput::arrived(ScanResult result) {
    _results.push_back(std::move(result));
    const int collected = int(_results.size());
    const int selected = int(_plan.selection.size());
    // With 75 sites selected, progress is shown at 30 and 60. With 60 it is shown at 30 only, as
    // the last result leads straight to the summary.
    if (collected % 30 == 0 && collected < selected) {
        _reporter.info(QStringLiteral("  %1/%2").arg(collected).arg(selected));
    }
}

void ScanOutput::finished(const HandleScanned& scanned) {
    // Manual rows join only now, so they never count towards the progress figures.
    for (const ScanResult& row : scanned.manualRows) {
        _results.push_back(row);
    }
    // Sorting comes before the rows are copied to _everything, so the report has the same order
    // within each handle as the printed output.
    sortResults(_catalog, _results);
    const HandleSummary summary = HandleSummary::of(_results);
    _everything.insert(_everything.end(), _results.begin(), _results.end());
    if (_reporter.json) {
        for (const ScanResult& result : _results) {
            _reporter.emit(resultRecord(result));
        }
        _reporter.emit(
            summaryRecord(scanned.handle, summary, int(_plan.selection.size()), scanned.elapsed));
    } else {
        printSummary(scanned, summary);
    }
    // A handle's output is complete: let a reader of a pipe see it now.
    flushStandardOutput();
    _totals += summary;
    _results.clear();
}

void ScanOutput::close(std::chrono::steady_clock::time_point runStart) {
    std::optional<QString> written;
    if (_plan.outPath) {
        // Written before the totals because the done record carries the path. If writing throws,
        // neither the done record nor the total line appears. A plan with an outPath must also
        // have a format, which is read here unchecked.
        written = writeReport(_catalog, *_plan.outPath, *_plan.format, _everything);
        _reporter.info(QStringLiteral("Wrote ") + *written);
    }
    if (_reporter.json) {
        // JSON mode closes with a done record even for one handle; text prints a total only for
        // several, since a single handle's own summary already gives the figures.
        _reporter.emit(doneRecord(_plan.handles.size(), _totals, since(runStart), written));
    } else if (several()) {
        _reporter.out(QString());
        _reporter.out(QString::fromUtf8("Total: %1 found across %2 handles · %3")
                          .arg(_totals.count(Verdict::found))
                          .arg(_plan.handles.size())
                          .arg(shortDuration(since(runStart))));
    }
}

void ScanOutput::printSummary(const HandleScanned& scanned, const HandleSummary& summary) {
    if (several()) {
        _reporter.out(QString());
    }
    _reporter.out(QString::fromUtf8("@%1 — %2 found, %3 not found · %4 checked, %5 rows · %6")
                      .arg(scanned.handle)
                      .arg(summary.count(Verdict::found))
                      .arg(summary.count(Verdict::notFound))
                      .arg(summary.checkable())
                      .arg(summary.total)
                      .arg(shortDuration(scanned.elapsed)));
    printRows(_reporter, _results, _plan.all);
}

}  // namespace tarnwick
