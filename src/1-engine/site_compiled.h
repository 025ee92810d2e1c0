#pragma once

// The built-in catalogue in the form it is compiled to when the program is built: the JSON
// document without its sites, then every site's fields as little-endian numbers and UTF-16 text.
// Its patterns and templates were checked by that build, so loading it only reads the fields.

#include "site.h"

#include <QByteArray>

namespace tarnwick {

// Decodes the catalogue text, with every check of SiteCatalog::decode, and writes the compiled
// form. Throws CatalogError as decode does.
QByteArray compileCatalog(const QByteArray& text);
// Reads what compileCatalog wrote. Throws CatalogError when the data is not of that form.
SiteCatalog loadCompiledCatalog(const QByteArray& data);
// The same, for data that lasts as long as the process (the program's own resource): the sites'
// texts are read where they lie instead of being copied.
SiteCatalog loadCompiledCatalogInPlace(const char* data, qsizetype size);

}  // namespace tarnwick
