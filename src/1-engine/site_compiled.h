#pragma once

// The built-in catalogue in the form it is compiled to when the program is built: the JSON
// document without its sites, then every site's fields in a binary stream. Its patterns and
// templates were checked by that build, so loading it only reads the fields.

#include "site.h"

#include <QByteArray>

namespace tarnwick {

// Decodes the catalogue text, with every check of SiteCatalog::decode, and writes the compiled
// form. Throws CatalogError as decode does.
QByteArray compileCatalog(const QByteArray& text);
// Reads what compileCatalog wrote. Throws CatalogError when the data is not of that form.
SiteCatalog loadCompiledCatalog(const QByteArray& data);

}  // namespace tarnwick
