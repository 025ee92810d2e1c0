#include "main.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // The arguments as given, program path excluded, taken before the toolkit removes its own.
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    const bool cliMode = argc >= 2 && std::strcmp(argv[1], "--cli") == 0;
    // The command line needs no display: a core application object is enough there.
    std::unique_ptr<QCoreApplication> app;
    if (cliMode) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.0"));

    if (!tarnwick::main(args)) {
        return 1;
    }
    return app->exec();
}
