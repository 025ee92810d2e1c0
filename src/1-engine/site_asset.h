#pragma once

#include "site.h"

#include <QByteArray>
#include <QString>

namespace tarnwick {

// The catalogue text: the file named by TARNWICK_SITES when it is set, otherwise the asset
// "assets/sites.json" compiled into the library. Throws CatalogError when it cannot be read.
QByteArray readCatalogText();
SiteCatalog loadCatalog();

}  // namespace tarnwick
