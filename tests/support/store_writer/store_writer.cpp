// A second process on the account's preferences, for the tests of processes that share them.
//   store_writer GO remember PREFIX COUNT   remembers PREFIX0 .. PREFIX<COUNT-1>, one write each
//   store_writer GO set KEY PREFIX COUNT    sets the program's KEY to PREFIX0 .. PREFIX<COUNT-1>,
//   one write each store_writer GO clear                   clears the history
//   store_writer GO health FILE PREFIX COUNT  keeps the checks of sites PREFIX0 ..
//   PREFIX<COUNT-1> in the site-health FILE, one update each
// It starts writing once the file GO exists (at most ten seconds later), so that two writers
// started one after the other write at the same time. Exit 0 when every write was stored.
#include "history.h"
#include "settings.h"
#include "site_health_store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <cstdio>

using namespace tarnwick;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fputs("usage: store_writer GO remember|set|clear ...\n", stderr);
        return 2;
    }
    for (int waited = 0; !QFileInfo::exists(args[0]) && waited < 1000; ++waited) {
        QThread::msleep(10);
    }
    std::unique_ptr<Settings> settings = Settings::load();
    const QString op = args[1];
    if (op == QLatin1String("remember") && args.size() == 4) {
        for (int i = 0; i < args[3].toInt(); ++i) {
            HistoryEntry record;
            record.handle = args[2] + QString::number(i);
            record.checkedAt = TimePoint(std::chrono::seconds(1'700'000'000 + i));
            settings->changeHandleHistory([&record](std::vector<HistoryEntry>& history) {
                history.insert(history.begin(), record);
            });
        }
    } else if (op == QLatin1String("set") && args.size() == 5) {
        for (int i = 0; i < args[4].toInt(); ++i) {
            settings->store(args[2], args[3] + QString::number(i));
        }
    } else if (op == QLatin1String("health") && args.size() == 5) {
        for (int i = 0; i < args[4].toInt(); ++i) {
            SiteHealthEntry entry;
            entry.siteId = args[3] + QString::number(i);
            entry.health = SiteHealth::healthy;
            entry.checkedAt = nowMicros();
            entry.fingerprint = QStringLiteral("0123456789abcdef");
            if (const auto problem = updateSiteHealth(args[2], {entry}, SiteCatalog{}).problem) {
                std::fprintf(stderr, "store_writer: %s\n", qPrintable(*problem));
                return 1;
            }
        }
        return 0;
    } else if (op == QLatin1String("clear")) {
        settings->replaceHandleHistory({});
    } else {
        std::fputs("store_writer: unknown operation\n", stderr);
        return 2;
    }
    if (settings->problem()) {
        std::fprintf(stderr, "store_writer: %s: %s\n", qPrintable(settings->problem()->path),
                     qPrintable(settings->problem()->reason));
        return 1;
    }
    return 0;
}
