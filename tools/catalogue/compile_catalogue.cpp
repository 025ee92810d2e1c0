// Compiles the site catalogue at build time:
//   tarnwick-compile-catalogue <sites.json> <sites.bin>
// A catalogue that does not decode stops the build with the reason, as the program would say it.

#include "site_compiled.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("use: tarnwick-compile-catalogue <sites.json> <sites.bin>\n", stderr);
        return 2;
    }
    QFile input(QFile::decodeName(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(input.errorString()));
        return 1;
    }
    QByteArray compiled;
    try {
        compiled = tarnwick::compileCatalog(input.readAll());
    } catch (const tarnwick::CatalogError& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    QSaveFile output(QFile::decodeName(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(compiled) != compiled.size() ||
        !output.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
