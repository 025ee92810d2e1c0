/*
 * Turns saved JSON lines back into scan results and writes them as one report. The arguments and
 * the target path are checked first, then all the inputs are read into a single ScanLines, then
 * whatever was left out or incomplete is told as notes, and the report is written last. Problems
 * that stop the command are thrown as usage errors before anything is written.
 */
#include "report_command.h"

#include "atomic_file.h"
#include "common_options.h"
#include "handle_file.h"
#include "report_format.h"
#include "scan_lines.h"
#include "scan_rows.h"
#include "shard_input.h"
#include "texts_report_notes.h"

#include <QFileInfo>

#include <cstdio>

namespace tarnwick {

ReportCommand::ReportCommand() {
    name = QStringLiteral("report");
    description = QStringLiteral("Write the report of scans from their JSON lines");
    // Used twice: in the main help's usage section and in help() below.
    usage = QStringLiteral("<file>... --out <file>");
    positional = QStringLiteral("file");
    examples = {QStringLiteral("tarnwick report shard-*.jsonl --out cases.xlsx")};
    // The formats named in the --out row come from exportExtensionList(), so the help follows the
    // export code.
    options = {
        outOption(QStringLiteral("The report to write: %1").arg(exportExtensionList())),
        quietOption(),
        helpOption(QStringLiteral("Show the help of report")),
    };
}

QString ReportCommand::help() const {
    // The usage line and the option rows come from the constructor's fields. The rules in between
    // are prose and have to be kept in step with what the reading code does.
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
               "A run is a handle's results up to its summary line. A summary with no results\n"
               "before it is skipped; a run with fewer results than its summary counts is\n"
               "reported as it is, with a note, when the handle has no complete run. Handles\n"
               "follow the rules of scan: the results of an invalid handle are skipped and\n"
               "named, and handles that differ only in case are one. Results of sites that\n"
               "the catalogue does not hold are reported with the name, category and address\n"
               "their lines give.\n"
               "\n"
               "Only regular files and pipes are read, and --out may not be one of them. A\n"
               "line longer than 1 MB or nested deeper than 16 levels is not a result. A\n"
               "UTF-16 file is refused; scan --json writes UTF-8.\n"
               "\n"
               "Options:\n") +
           optionLines(options);
}

int ReportCommand::execute(CommandContext& context, const QStringList& arguments) const {
    const Args args = parse(arguments);
    Reporter& reporter = context.reporter;
    // The option can turn quiet on but not off: a reporter that was already quiet stays so.
    reporter.quiet = reporter.quiet || args.has(QStringLiteral("quiet"));
    // Comes before the check for files and --out, so that "tarnwick report --help" works without
    // them.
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
    // Everything about the target is settled before the first input is opened, so that a long read
    // is not spent on a report that has no place to go.
    const ExportFormat format = exportFormat(*out);
    // The full path goes into the error texts and the comparison with the inputs, so a relative
    // --out is resolved against the working directory once, here.
    const QString absolute = QFileInfo(*out).absoluteFilePath();
    if (const std::optional<QString> problem = fileTargetProblem(absolute)) {
        throw CliError::usage(QStringLiteral("could not write %1: %2").arg(absolute, *problem));
    }

    // The report replaces its target, so an input in that place would be lost to its own report.
    if (const std::optional<QString> input = inputAt(args.positionals, absolute)) {
        throw CliError::usage(
            QStringLiteral("could not write %1: it is the input %2").arg(absolute, *input));
    }

    // One collector for all the files: the runs of a handle may be spread over several shards, and
    // the counts in the notes below cover the whole input and not a single file.
    ScanLines lines(*context.catalog);
    for (const QString& path : args.positionals) {
        readShard(path, lines);
    }
    const std::vector<ScanResult> results = lines.results();
    const ReportNotes notes;
    for (const QString& where : lines.cutShort) {
        reporter.info(
            QStringLiteral("note: the last line of %1 is cut short and was left out").arg(where));
    }
    if (!lines.invalidHandles.isEmpty()) {
        QStringList named;
        // Names at most kSkippedNamed handles and gives the rest as a number. With a limit of 3,
        // five invalid handles would give three quoted names and more = 2; with two handles both
        // are named and more is 0.
        for (qsizetype i = 0; i < lines.invalidHandles.size() && i < qsizetype(kSkippedNamed);
             ++i) {
            named << QLatin1Char('\'') + entryExcerpt(lines.invalidHandles[i]) + QLatin1Char('\'');
        }
        const qsizetype more = lines.invalidHandles.size() - named.size();
        reporter.info(QStringLiteral("note: ") +
                      notes.invalidHandles(int(lines.invalidHandles.size()), named, int(more)));
    }
    // Such a handle stays in the report, so the note tells the reader that its rows may not be the
    // whole picture.
    for (const QString& handle : lines.incomplete) {
        reporter.info(QStringLiteral("note: @%1 has no complete run; its results so far are "
                                     "reported")
                          .arg(handle));
    }
    for (const ScanLines::ShortRun& run : lines.shortRuns) {
        reporter.info(QStringLiteral("note: ") + notes.shortRun(run.handle, run.missing));
    }
    if (lines.straySummaries > 0) {
        reporter.info(QStringLiteral("note: ") + notes.straySummaries(lines.straySummaries));
    }
    if (lines.unknownSites > 0) {
        reporter.info(QStringLiteral("note: ") + notes.unknownSites(lines.unknownSites));
    }
    if (lines.skippedLines > 0) {
        reporter.info(QStringLiteral("note: ") + notes.skippedLines(lines.skippedLines));
    }
    // Checked after the notes, so that the reasons for lines being left out come before the error.
    // Without this check an input with no usable line would go on to writeReport() with nothing to
    // report.
    if (results.empty()) {
        throw CliError::usage(QStringLiteral("no scan results to report"));
    }
    const QString written = writeReport(*context.catalog, absolute, format, results);
    reporter.info(QStringLiteral("Wrote ") + written);
    // Success means that the report was written. Unlike scan, the code does not depend on whether
    // a profile was found.
    return 0;
}

}  // namespace tarnwick
