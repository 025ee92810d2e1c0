#pragma once

#include "site.h"

#include <QByteArray>
#include <QString>

namespace tarnwick {

// The catalogue text of the file named by TARNWICK_SITES. Throws CatalogError when it cannot be
// read.
QByteArray readCatalogText();
// The catalogue of the file named by TARNWICK_SITES when it is set, otherwise the built-in one
// (assets/sites.json, compiled into the library when it was built). Throws CatalogError.
SiteCatalog loadCatalog();

}  // namespace tarnwick
