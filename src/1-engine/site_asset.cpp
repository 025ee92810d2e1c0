#include "site_asset.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace tarnwick {

QByteArray readCatalogText() {
    const bool custom = qEnvironmentVariableIsSet("TARNWICK_SITES");
    const QString path =
        custom ? qEnvironmentVariable("TARNWICK_SITES") : QStringLiteral(":/assets/sites.json");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CatalogError(
            QStringLiteral("could not read the catalogue %1: %2")
                .arg(custom ? path : QStringLiteral("assets/sites.json"), file.errorString())
                .toStdString());
    }
    return file.readAll();
}

SiteCatalog loadCatalog() {
    nlohmann::ordered_json document;
    {
        // The text goes as soon as it is parsed.
        const QByteArray text = readCatalogText();
        document = SiteCatalog::parse(text.cbegin(), text.cend());
    }
    return SiteCatalog::fromParsed(std::move(document));
}

}  // namespace tarnwick
