/*
 * Builds a SiteCatalog either from a JSON file, which is read, parsed and decoded, or from the
 * compiled resource, which is read where it lies. The environment variable alone decides, and
 * neither branch falls back to the other: a failed read ends in a CatalogError.
 */
#include "site_asset.h"

#include "site_compiled.h"

#include <QFile>
#include <QResource>

#include <nlohmann/json.hpp>

namespace tarnwick {

QByteArray readCatalogText() {
    const QString path = qEnvironmentVariable("TARNWICK_SITES");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CatalogError(QStringLiteral("could not read the catalogue %1: %2")
                               .arg(path, file.errorString())
                               .toStdString());
    }
    return file.readAll();
}

SiteCatalog loadCatalog() {
    // A variable that is set but empty still counts as set, so it takes the file branch.
    if (!qEnvironmentVariableIsSet("TARNWICK_SITES")) {
        // Stored uncompressed, so it is read in place.
        const QResource compiled(QStringLiteral(":/assets/sites.bin"));
        // For a compressed resource data() would point at the packed bytes, which the reader
        // cannot use.
        if (!compiled.isValid() || compiled.compressionAlgorithm() != QResource::NoCompression) {
            throw CatalogError("could not read the built-in catalogue");
        }
        return loadCompiledCatalogInPlace(reinterpret_cast<const char*>(compiled.data()),
                                          qsizetype(compiled.size()));
    }
    nlohmann::ordered_json document;
    {
        // The text goes as soon as it is parsed.
        const QByteArray text = readCatalogText();
        document = SiteCatalog::parse(text.cbegin(), text.cend());
    }
    return SiteCatalog::fromParsed(std::move(document));
}

}  // namespace tarnwick
