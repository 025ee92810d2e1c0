#include "report_command.h"

#include "atomic_file.h"
#include "common_options.h"
#include "report_format.h"
#include "scan_lines.h"
#include "scan_rows.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tarnwick {

ReportCommand::ReportCommand() {
    name = QStringLiteral("report");
    description = QStringLiteral("Write the report of scans from their JSON lines");
    usage = QStringLiteral("<file>... --out <file>");
    positional = QStringLiteral("file");
    examples = {QStringLiteral("tarnwick report shard-*.jsonl --out cases.xlsx")};
    options = {
        outOption(QStringLiteral("The report to write: %1").arg(exportExtensionList())),
        quietOption(),
        helpOption(QStringLiteral("Show the help of report")),
    };
}

QString ReportCommand::help() const {
    return QString::fromUtf8(
               "tarnwick report — the report of scans from their JSON lines\n"
               "\n"
               "Usage:\n") +
           QStringLiteral("  tarnwick report %1\n").arg(usage) +
           QString::fromUtf8(
               "\n"
               "Reads the lines that `tarnwick scan --json` wrote, from one run or from the\n"
               "shards of a run split over several machines (- reads standard input), and\n"
               "writes the report that scan --out would have written. A handle scanned more\n"
               "than once is reported from its last complete run. Lines that are not results\n"
               "are skipped and counted; a last line cut short is named and left out.\n"
               "\n"
               "Options:\n") +
           optionLines(options);
}

int ReportCommand::execute(CommandContext& context, const QStringList& arguments) const {
    const Args args = parse(arguments);
    Reporter& reporter = context.reporter;
    reporter.quiet = reporter.quiet || args.has(QStringLiteral("quiet"));
    if (args.has(QStringLiteral("help"))) {
        reporter.out(help());
        return 0;
    }
    const std::optional<QString> out = args.value(QStringLiteral("out"));
    if (args.positionals.isEmpty() || !out) {
        throw CliError::usage(
            QStringLiteral("use: tarnwick report <file>... --out <file> (see tarnwick report "
                           "--help)"));
    }
    const ExportFormat format = exportFormat(*out);
    const QString absolute = QFileInfo(*out).absoluteFilePath();
    if (const std::optional<QString> problem = fileTargetProblem(absolute)) {
        throw CliError::usage(QStringLiteral("could not write %1: %2").arg(absolute, *problem));
    }

    ScanLines lines(*context.catalog);
    for (const QString& path : args.positionals) {
        QFile file;
        const bool opened = path == QLatin1String("-")
                                ? file.open(stdin, QIODevice::ReadOnly)
                                : (file.setFileName(path), file.open(QIODevice::ReadOnly));
        if (!opened) {
            throw CliError::usage(
                QStringLiteral("could not read %1: %2").arg(path, file.errorString()));
        }
        lines.read(file, path == QLatin1String("-") ? QStringLiteral("standard input") : path);
    }
    const std::vector<ScanResult> results = lines.results();
    for (const QString& where : lines.cutShort) {
        reporter.info(
            QStringLiteral("note: the last line of %1 is cut short and was left out").arg(where));
    }
    for (const QString& handle : lines.incomplete) {
        reporter.info(QStringLiteral("note: @%1 has no complete run; its results so far are "
                                     "reported")
                          .arg(handle));
    }
    if (lines.unknownSites > 0) {
        reporter.info(QStringLiteral("note: %1 results of sites not in the catalogue were left out")
                          .arg(lines.unknownSites));
    }
    if (lines.skippedLines > 0) {
        reporter.info(QStringLiteral("note: %1 lines that are not results were skipped")
                          .arg(lines.skippedLines));
    }
    if (results.empty()) {
        throw CliError::usage(QStringLiteral("no scan results to report"));
    }
    const QString written = writeReport(*context.catalog, absolute, format, results);
    reporter.info(QStringLiteral("Wrote ") + written);
    return 0;
}

}  // namespace tarnwick
