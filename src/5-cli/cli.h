#pragma once

#include "cli_support.h"
#include "scan_result.h"
#include "site.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

enum class ExportFormat;

// Runs one command line and ends the process with its exit code.
[[noreturn]] void runCli(const QStringList& args);
// The same run without ending the process: flushes both streams and returns the exit code.
int runCliForCode(const QStringList& args);

// The command dispatcher of one run. Owns the reporter and, once opened, the catalogue. The
// commands read no settings and store nothing, so they run wherever the account's files cannot
// be read or made.
class Cli {
public:
    explicit Cli(Reporter& reporter) : _reporter(reporter) {}

    // Returns the command's exit code or throws CliError.
    int dispatch(const QStringList& args);

    void _open();
    QString _helpFor(const std::optional<QString>& topic) const;

    int _sites(const QStringList& args);
    // `sites --check`: the self-check of the selected sites' rules.
    int _checkSites(const QStringList& args);

    int _scan(const QStringList& args);
    SiteList _selectSites(const class Args& args) const;
    // The valid handles of the --input file ("-" is standard input); skipped entries are named
    // on standard error (and as a warning record in JSON mode). Throws a usage CliError for a
    // file that cannot be read, is not text, is too large or holds no valid handle.
    QStringList _readInput(const QString& path) const;
    void _addManualRows(std::vector<ScanResult>& results, const QString& handle) const;
    void _sortResults(std::vector<ScanResult>& results) const;
    nlohmann::ordered_json _resultJson(const ScanResult& result) const;
    void _printRows(const std::vector<ScanResult>& results, bool all) const;
    // The option's value, or its default scan limit when it was not given ("timeout" in
    // seconds, otherwise the concurrency).
    static int _boundedInt(const std::optional<QString>& text, const QString& name, int max);
    static ExportFormat _exportFormat(const QString& path);
    QString _writeReport(const QString& path, ExportFormat format,
                         const std::vector<ScanResult>& results) const;

private:
    Reporter& _reporter;
    std::optional<SiteCatalog> _catalog;
};

}  // namespace tarnwick
