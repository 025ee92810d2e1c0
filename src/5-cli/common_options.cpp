/*
 * Builds the option rows that commands put into their options list, so that a flag has the same
 * name, short form and value kind wherever it appears. Each function returns a fresh row by value
 * and keeps no state. Texts that differ between commands come in as arguments, and the default
 * numbers shown in the help are read from defaultScanLimits.
 */
#include "common_options.h"

#include "cli_proxy.h"
#include "scanner.h"

namespace tarnwick {

CommandOption jsonOption(const QString& help, const QString& summary) {
    return {.name = QStringLiteral("json"),
            .shortName = QStringLiteral("-j"),
            .help = help,
            .summary = summary};
}

CommandOption quietOption() {
    return {.name = QStringLiteral("quiet"),
            .shortName = QStringLiteral("-q"),
            .help = QStringLiteral("No progress on stderr"),
            .summary = QStringLiteral("No progress on stderr")};
}

CommandOption outOption(const QString& help) {
    return {.name = QStringLiteral("out"),
            .shortName = QStringLiteral("-o"),
            .valueName = QStringLiteral("file"),
            .help = help,
            .summary = help,
            .kind = ValueKind::reportFile};
}

CommandOption coreOption() {
    // The 45 is plain text and does not follow the catalogue, so it has to be edited by hand when
    // the number of core sites changes.
    return {.name = QStringLiteral("core"),
            .help = QStringLiteral("Only the 45 core sites"),
            .summary = QStringLiteral("Only the core sites")};
}

CommandOption siteOption() {
    return {.name = QStringLiteral("site"),
            .valueName = QStringLiteral("id"),
            .help = QStringLiteral("Only these sites (repeatable or comma-separated)"),
            .summary = QStringLiteral("Only these sites"),
            .kind = ValueKind::siteIds,
            .repeatable = true};
}

CommandOption categoryOption() {
    return {.name = QStringLiteral("category"),
            .valueName = QStringLiteral("id"),
            .help = QStringLiteral("Only these categories (repeatable or comma-separated)"),
            .summary = QStringLiteral("Only these categories"),
            .kind = ValueKind::categoryIds,
            .repeatable = true};
}

CommandOption regionOption() {
    return {.name = QStringLiteral("region"),
            .valueName = QStringLiteral("codes"),
            .help = QStringLiteral("Regional sites besides the global ones: cn,ru, all or none\n"
                                   "(default: the window's choice, else the locale's)"),
            .summary = QStringLiteral("Regional sites besides the global ones")};
}

CommandOption timeoutOption() {
    return {.name = QStringLiteral("timeout"),
            .valueName = QStringLiteral("seconds"),
            .help = QStringLiteral("Per-request timeout (default %1)")
                        .arg(defaultScanLimits.timeout.count()),
            .summary = QStringLiteral("Per-request timeout in seconds, 1 to 120")};
}

CommandOption concurrencyOption(const QString& help, const QString& summary) {
    return {.name = QStringLiteral("concurrency"),
            .valueName = QStringLiteral("n"),
            .help = help.arg(defaultScanLimits.concurrency),
            .summary = summary};
}

CommandOption proxyOption(const QString& help) {
    return {.name = kProxyOption,
            .valueName = QStringLiteral("url"),
            .help = help,
            .summary = QStringLiteral("Send every request through this proxy"),
            .kind = ValueKind::proxy,
            .excludes = kNoProxyFlag};
}

CommandOption noProxyOption(const QString& help) {
    return {.name = kNoProxyFlag,
            .help = help,
            .summary = QStringLiteral("Ignore the proxy environment variables"),
            .excludes = kProxyOption};
}

}  // namespace tarnwick
