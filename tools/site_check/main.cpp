/*
 * Runs the site check under a Qt core application, which its event loop needs, and returns its
 * exit code.
 */
#include "site_check/site_check.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = tarnwick::runSiteCheck(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
