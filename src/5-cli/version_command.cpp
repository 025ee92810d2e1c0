/*
 * Answers `version` and its two flag-style aliases with a single line built from appVersion and
 * appBuild; it declares that it needs no catalogue, and execute uses only the context's reporter.
 */
#include "version_command.h"

#include "app_version.h"

namespace tarnwick {

VersionCommand::VersionCommand() {
    name = QStringLiteral("version");
    aliases = {QStringLiteral("-v"), QStringLiteral("--version")};
    description = QStringLiteral("Show the version");
    listed = false;
    needsCatalog = false;
}

int VersionCommand::execute(CommandContext& context, const QStringList&) const {
    context.reporter.out(text());
    return 0;
}

QString VersionCommand::text() {
    return QStringLiteral("tarnwick %1 (Tarnwick, build %2)")
        .arg(QLatin1String(appVersion))
        .arg(appBuild);
}

}  // namespace tarnwick
