/*
 * Builds the texts that the command line shows for its help pages and its version line. The
 * general page and the scan page share one option table and one block of examples, so an edit to
 * either shows on both, while the page about sites stands by itself. The option table reads its
 * default limits from the scanner's settings at the moment a page is asked for, and the general
 * page asks for the launcher's path to fill in its install line. Nothing is printed or kept here:
 * each call returns a new string for the caller to write out.
 */
#include "cli_help.h"

#include "app_version.h"
#include "scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarnwick {

namespace {

// Both main() and scan() add text straight after this block, so its last line has to keep its line
// break. %1 takes the timeout and %2 the concurrency from defaultScanLimits, which keeps the
// stated defaults in step with the scanner. The maximum of 32 and the 45 core sites are plain text
// and need an edit by hand when they change. A percent sign followed by a digit would be read as
// one more placeholder.
QString scanOptions() {
    return QString::fromUtf8(
               "  --json                  One JSON object per line (results, summary, done)\n"
               "  --all                   Print every site, including \"not found\"\n"
               "  --core                  Only the 45 core sites\n"
               "  --site <id>             Only these sites (repeatable or comma-separated)\n"
               "  --category <id>         Only these categories (repeatable or "
               "comma-separated)\n"
               "  --timeout <seconds>     Per-request timeout (default %1)\n"
               "  --concurrency <n>       Parallel requests per handle (default %2, max 32)\n"
               "  --out <file>            Also write .csv, .json or .html, as the app exports\n"
               "  --no-manual             Leave out the by-hand rows of a full scan (X, "
               "Facebook, VK, Minds)\n"
               "  --input <file>          Also scan the handles in a file, one a line (- is "
               "stdin)\n"
               "  --proxy <url>           Send every request through this proxy, as in\n"
               "                          socks5h://127.0.0.1:9050 (Tor) or http://host:3128\n"
               "  --no-proxy              Ignore the proxy environment (http_proxy, https_proxy,\n"
               "                          all_proxy)\n"
               "  --quiet                 No progress on stderr\n")
        .arg(defaultScanLimits.timeout.count())
        .arg(defaultScanLimits.concurrency);
}

// The general page puts one more example directly below these, so the last line needs its line
// break here too.
const char* const examples =
    "  tarnwick scan ravelin\n"
    "  tarnwick scan ravelin osterby --core\n"
    "  tarnwick scan ravelin --site github,gitlab --json\n"
    "  tarnwick scan ravelin --category developer --out ravelin.csv\n";

}  // namespace

QString CliHelp::version() {
    return QStringLiteral("tarnwick %1 (Tarnwick, build %2)")
        .arg(QLatin1String(appVersion))
        .arg(appBuild);
}

// On macOS the answer is fixed, wherever the app is started from. Elsewhere it is worked out from
// the running program's folder, and /usr/local/bin/tarnwick is the answer when there is no
// application object or no file at the place worked out.
QString CliHelp::launcherPath() {
#ifdef Q_OS_MACOS
    return QStringLiteral("/Applications/Tarnwick.app/Contents/Resources/tarnwick");
#else
    // The host lives in <prefix>/libexec/tarnwick, the launcher in <prefix>/bin.
    if (QCoreApplication::instance()) {
        // Goes two folders up and then into bin: a program in /opt/demo/libexec/tarnwick gives
        // /opt/demo/bin/tarnwick. cleanPath takes the ".." parts out of the text alone, without
        // following links, so the user sees a plain path.
        const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/../../bin/tarnwick"));
        // A link whose target is gone counts as missing here, so it leads to the fixed path below.
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return QStringLiteral("/usr/local/bin/tarnwick");
#endif
}

// Each arg call works on its own piece before the pieces are joined, so a percent sign in the
// other literals or in the option table's finished text is left alone. The launcher's path stands
// in quotes in the install line because a folder name with a space would otherwise split it into
// two arguments for the shell.
QString CliHelp::main() {
    return QStringLiteral("tarnwick %1").arg(QLatin1String(appVersion)) +
           QString::fromUtf8(
               " — check public profiles for a username from the command line\n"
               "\n"
               "Usage:\n"
               "  tarnwick scan <handle>... [options]\n"
               "  tarnwick sites [options]\n"
               "  tarnwick --help | --version\n"
               "\n"
               "Commands:\n"
               "  scan       Check one or more handles across the catalogue\n"
               "  sites      List the sites the scan can query\n"
               "\n"
               "Scan options:\n") +
           scanOptions() +
           QString::fromUtf8(
               "\n"
               "Examples:\n") +
           QString::fromUtf8(examples) +
           QString::fromUtf8(
               "  tarnwick sites --category social\n"
               "\n"
               "Exit codes:\n"
               "  0  scan finished and at least one profile was found\n"
               "  1  scan finished and nothing was found\n"
               "  2  bad arguments or an invalid handle\n"
               "  4  the catalogue or the app's preferences could not be loaded\n"
               "\n"
               "Install it on your PATH (the tool is inside the app, there is nothing else to\n"
               "download):\n") +
           QStringLiteral("  sudo ln -sf \"%1\" /usr/local/bin/tarnwick\n").arg(launcherPath()) +
           QString::fromUtf8(
               "\n"
               "Only public profile pages are requested, the same requests the app makes. A\n"
               "missing result does not prove an account does not exist, and a blocked check\n"
               "means the site refused an automated request.\n");
}

// The -h line carries on the shared option table, so its text has to start in the same column,
// after 26 characters. The sample records are typed by hand: when a key written by Cli::_scan or
// Cli::_resultJson changes, this page has to change with it.
QString CliHelp::scan() {
    return QString::fromUtf8(
               "tarnwick scan — check one or more handles\n"
               "\n"
               "Usage:\n"
               "  tarnwick scan <handle>... [options]\n"
               "\n"
               "One handle per argument. Commas, semicolons and newlines inside an argument\n"
               "separate several handles; a space does not, so \"Corin Vale\" is rejected as "
               "one\n"
               "invalid handle instead of being cut to \"Corin\".\n"
               "\n"
               "Options:\n") +
           scanOptions() +
           QString::fromUtf8(
               "  -h, --help              This help\n"
               "\n"
               "The JSON stream has three record types:\n"
               "  "
               "{\"type\":\"result\",\"handle\":\"ravelin\",\"site\":\"GitHub\",\"name\":"
               "\"GitHub\",\n"
               "   \"category\":\"developer\",\"verdict\":\"found\",\"rule\":\"claimedStatus\",\n"
               "   \"url\":\"https://github.com/ravelin\",\"code\":200,\"elapsedMs\":118}\n"
               "  {\"type\":\"summary\",\"handle\":\"ravelin\",\"sites\":184,\"scanned\":180,\n"
               "   \"checked\":176,\"found\":25,\"notFound\":140,\"blocked\":8,\"unclear\":3,\n"
               "   \"skipped\":0,\"failed\":0,\"manual\":4,\"elapsedMs\":12345}\n"
               "  {\"type\":\"done\",\"handles\":1,\"found\":25,...,\"elapsedMs\":12345}\n"
               "\n"
               "Site ids are the names shown by `tarnwick sites` (GitHub, GitLab); --site\n"
               "and --category ignore case.\n"
               "\n"
               "Verdicts: found, notFound, blocked, unclear, skipped, failed, manual. Manual\n"
               "rows are links for a by-hand look at X, Facebook, VK and Minds; they are not\n"
               "requests and are not counted as found, missing or checked.\n"
               "\n"
               "Examples:\n") +
           QString::fromUtf8(examples);
}

// One literal without placeholders: the defaults of 12 are typed in, so a change of
// defaultScanLimits does not reach this page by itself as it does the scan options.
QString CliHelp::sites() {
    return QString::fromUtf8(
        "tarnwick sites — list the sites a scan can query\n"
        "\n"
        "Usage:\n"
        "  tarnwick sites [--json] [--core] [--category <id>]\n"
        "  tarnwick sites --check [--site <id>] [--category <id>] [--core] [options]\n"
        "\n"
        "The first column is the id accepted by `scan --site`; the last is the\n"
        "category id accepted by `scan --category`.\n"
        "\n"
        "--check tests each selected site's rule from this computer: a handle known to\n"
        "have a profile there must be found, and a made-up one must not be. Later\n"
        "scans answer \"unclear\" where a site's rule failed its check (for 30 days).\n"
        "\n"
        "Check options:\n"
        "  --site <id>             Only these sites (repeatable or comma-separated)\n"
        "  --category <id>         Only these categories (repeatable or comma-separated)\n"
        "  --core                  Only the 45 core sites\n"
        "  --timeout <seconds>     Per-request timeout (default 12)\n"
        "  --concurrency <n>       Parallel requests (default 12, max 32)\n"
        "  --json                  One JSON object per line (check, checkSummary)\n"
        "  --proxy <url>           Send every request through this proxy, as a scan does\n"
        "  --no-proxy              Ignore the proxy environment\n"
        "  --quiet                 No progress on stderr\n"
        "\n"
        "Health: healthy, ruleBroken (the known profile was not found), falsePositive\n"
        "(the made-up handle was found), blocked, failed, unchecked (no known profile).\n"
        "Exit 0 when every checked site is healthy, 1 when any is not.\n");
}

}  // namespace tarnwick
