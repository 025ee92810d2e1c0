// A fake internet on loopback: N sites, each on its own 127.x address, with a latency drawn
// from a long-tailed distribution, pages of realistic sizes and the answers the probe tells
// apart. Writes a catalogue and a plan into --dir, prints "ready", and serves until its parent
// goes away or --lifetime seconds pass. With --stall-percent some sites read the request and
// never answer (the probe's timeout ends them). A line "stats" on standard input answers
// "max_per_site N": the most requests that overlapped on one site since the last "stats". With
// --limit-percent some sites ask for a pause (429, Retry-After: 1) when asked again within a
// second of the last request they served.
//
//   bench_fake_internet --count 4000 --dir /tmp/x [--seed 7] [--lifetime 900]
//                       [--stall-percent 0] [--limit-percent 0]

#include "support/http_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <random>

using tarnwick::test::HttpServer;
using tarnwick::test::Received;
using tarnwick::test::Reply;

namespace {

enum class Kind {
    statusFound,      // HEAD 200
    statusMissing,    // HEAD 404
    headRefused,      // HEAD 405, then GET 200
    messageFound,     // GET page without the message
    messageMissing,   // GET page with the message
    redirectMissing,  // 302 to the login page
    redirectFound,    // 200 page
    challenge,        // GET 200 challenge page
    forbidden,        // HEAD 403
    serverError,      // HEAD 503
};

struct Plan {
    QString address;
    Kind kind;
    int latencyMs;
    int pageBytes;
    bool stalls = false;
    // Answers 429 with Retry-After: 1 to a request that comes within a second of the last one
    // it served.
    bool limits = false;
};

Kind drawKind(std::mt19937& rng) {
    // Weights in percent, roughly the catalogue's mix of site types and answers.
    static const std::vector<std::pair<Kind, int>> weights = {
        {Kind::statusFound, 30},  {Kind::statusMissing, 20},  {Kind::headRefused, 5},
        {Kind::messageFound, 15}, {Kind::messageMissing, 10}, {Kind::redirectMissing, 5},
        {Kind::redirectFound, 5}, {Kind::challenge, 4},       {Kind::forbidden, 3},
        {Kind::serverError, 3}};
    int roll = std::uniform_int_distribution<int>(0, 99)(rng);
    for (const auto& [kind, weight] : weights) {
        if (roll < weight) {
            return kind;
        }
        roll -= weight;
    }
    return Kind::statusFound;
}

const char* typeOf(Kind kind) {
    switch (kind) {
        case Kind::messageFound:
        case Kind::messageMissing:
        case Kind::challenge:
            return "message";
        case Kind::redirectMissing:
        case Kind::redirectFound:
            return "response_url";
        default:
            return "status_code";
    }
}

const char* expectedVerdict(Kind kind) {
    switch (kind) {
        case Kind::statusFound:
        case Kind::headRefused:
        case Kind::messageFound:
        case Kind::redirectFound:
            return "found";
        case Kind::statusMissing:
        case Kind::messageMissing:
        case Kind::redirectMissing:
            return "notFound";
        case Kind::challenge:
        case Kind::forbidden:
            return "blocked";
        case Kind::serverError:
            return "unclear";
    }
    return "";
}

QByteArray page(int bytes, bool withMessage) {
    static const QByteArray filler = [] {
        QByteArray text = "<!doctype html><html><head><title>Profile</title></head><body>\n";
        while (text.size() < 320 * 1024) {
            text +=
                "<div class=\"post\"><p>Lorem ipsum dolor sit amet, consectetur adipiscing "
                "elit, sed do eiusmod tempor incididunt ut labore.</p></div>\n";
        }
        return text;
    }();
    QByteArray body = filler.left(bytes);
    if (withMessage) {
        body.insert(body.size() / 2, "<h1>This account doesn't exist</h1>");
    }
    return body + "</body></html>\n";
}

Reply replyFor(const Plan& plan, const Received& request) {
    Reply r;
    if (plan.stalls) {
        r.stall = Reply::Stall::silent;
        return r;
    }
    r.headDelayMs = plan.latencyMs;
    r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    switch (plan.kind) {
        case Kind::statusFound:
        case Kind::messageFound:
        case Kind::redirectFound:
            r.body = page(plan.pageBytes, false);
            break;
        case Kind::statusMissing:
            r.status = 404;
            r.body = page(plan.pageBytes / 4, false);
            break;
        case Kind::headRefused:
            if (request.method == "HEAD") {
                r.status = 405;
            } else {
                r.body = page(plan.pageBytes, false);
            }
            break;
        case Kind::messageMissing:
            r.body = page(plan.pageBytes, true);
            break;
        case Kind::redirectMissing:
            r.status = 302;
            r.headers.append(
                qMakePair(QByteArray("Location"), QByteArray("/login?next=%2Fu%2Fbench")));
            break;
        case Kind::challenge:
            r.status = 200;
            r.body = "<html><head><title>Just a moment...</title></head><body>" +
                     QByteArray(4000, ' ') + "</body></html>";
            break;
        case Kind::forbidden:
            r.status = 403;
            break;
        case Kind::serverError:
            r.status = 503;
            break;
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    // Ends with the benchmark that started it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"count", "sites", "n", "400"},
                       {"dir", "output folder", "path"},
                       {"seed", "random seed", "n", "7"},
                       {"lifetime", "seconds before stopping", "s", "900"},
                       {"stall-percent", "sites that never answer, in percent", "p", "0"},
                       {"limit-percent", "sites that ask for a pause, in percent", "p", "0"}});
    parser.process(app);
    const int count = parser.value("count").toInt();
    const QDir dir(parser.value("dir"));
    if (count < 1 || count > 60000 || !dir.exists()) {
        std::fprintf(stderr, "usage: bench_fake_internet --count N --dir EXISTING_DIR\n");
        return 2;
    }

    std::mt19937 rng(parser.value("seed").toUInt());
    std::lognormal_distribution<double> latency(std::log(150.0), 0.45);
    std::lognormal_distribution<double> pageSize(std::log(24.0 * 1024), 1.0);
    std::uniform_real_distribution<double> unit(0, 1);
    const double stallShare = parser.value("stall-percent").toDouble() / 100;
    // Its own generator, so that the sites' other draws do not depend on the stall share.
    std::mt19937 stallRng(parser.value("seed").toUInt() + 1);
    const double limitShare = parser.value("limit-percent").toDouble() / 100;
    std::mt19937 limitRng(parser.value("seed").toUInt() + 2);

    std::vector<Plan> plans;
    nlohmann::ordered_json sites = nlohmann::ordered_json::array();
    QFile planFile(dir.filePath("plan.tsv"));
    if (!planFile.open(QIODevice::WriteOnly)) {
        return 4;
    }
    planFile.write(
        "address\ttype\tmethods\tfollow\tlatency_ms\tpage_bytes\texpected\tstalls\tlimits\n");
    for (int i = 0; i < count; ++i) {
        Plan p;
        p.address =
            QStringLiteral("127.%1.%2.%3").arg(10 + i / 62500).arg(i / 250 % 250).arg(i % 250 + 1);
        p.kind = drawKind(rng);
        double ms = latency(rng);
        if (unit(rng) < 0.04) {
            ms *= 3 + 3 * unit(rng);  // the slow tail
        }
        p.latencyMs = std::clamp(static_cast<int>(ms), 20, 3000);
        p.pageBytes = std::clamp(static_cast<int>(pageSize(rng)), 3 * 1024, 300 * 1024);
        p.stalls = unit(stallRng) < stallShare;
        // A site asked twice per check (HEAD, then GET) would refuse its own second request.
        p.limits = unit(limitRng) < limitShare && !p.stalls && p.kind != Kind::headRefused;
        plans.push_back(p);

        const QString base = QStringLiteral("http://%1:8080").arg(p.address);
        nlohmann::ordered_json site = {{"id", QStringLiteral("s%1").arg(i).toStdString()},
                                       {"name", QStringLiteral("Site %1").arg(i).toStdString()},
                                       {"category", "social"},
                                       {"url", (base + "/u/{}").toStdString()},
                                       {"errorType", typeOf(p.kind)}};
        if (QByteArray(typeOf(p.kind)) == "message") {
            site["errorMsg"] = "This account doesn't exist";
        }
        if (QByteArray(typeOf(p.kind)) == "response_url") {
            site["errorUrl"] = (base + "/login").toStdString();
        }
        sites.push_back(site);
        const bool head = QByteArray(typeOf(p.kind)) == "status_code";
        const char* methods = p.kind == Kind::headRefused ? "HEAD,GET" : head ? "HEAD" : "GET";
        planFile.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\n")
                           .arg(base + "/u/bench", typeOf(p.kind), methods)
                           .arg(QByteArray(typeOf(p.kind)) == "response_url" ? 0 : 1)
                           .arg(p.latencyMs)
                           .arg(p.pageBytes)
                           .arg(p.stalls ? "failed" : expectedVerdict(p.kind))
                           .arg(p.stalls ? 1 : 0)
                           .arg(p.limits ? 1 : 0)
                           .toUtf8());
    }
    planFile.close();
    const nlohmann::ordered_json catalogue = {
        {"categories", {{{"id", "social"}, {"name", "Social"}, {"nameZh", "Social"}}}},
        {"sites", sites}};
    QFile catalogueFile(dir.filePath("sites.json"));
    if (!catalogueFile.open(QIODevice::WriteOnly)) {
        return 4;
    }
    catalogueFile.write(QByteArray::fromStdString(catalogue.dump()));
    catalogueFile.close();

    std::vector<std::unique_ptr<HttpServer>> servers;
    for (const auto& p : plans) {
        auto server = std::make_unique<HttpServer>(QHostAddress(p.address), 8080);
        if (!server->listening()) {
            std::fprintf(stderr, "cannot listen on %s:8080\n", qPrintable(p.address));
            return 4;
        }
        if (p.limits) {
            auto lastServed = std::make_shared<QElapsedTimer>();
            server->setFallback([p, lastServed](const Received& r) {
                if (lastServed->isValid() && lastServed->elapsed() < 1000) {
                    Reply refused{.status = 429, .headDelayMs = p.latencyMs};
                    refused.headers = {{"Retry-After", "1"}};
                    return refused;
                }
                lastServed->start();
                return replyFor(p, r);
            });
        } else {
            server->setFallback([p](const Received& r) { return replyFor(p, r); });
        }
        servers.push_back(std::move(server));
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        while (pending.contains('\n')) {
            const QByteArray line = pending.left(pending.indexOf('\n')).trimmed();
            pending.remove(0, pending.indexOf('\n') + 1);
            if (line == "stats") {
                int most = 0;
                for (const auto& server : servers) {
                    most = std::max(most, server->maxInFlight());
                    server->clearRecords();
                }
                std::printf("max_per_site %d\n", most);
                std::fflush(stdout);
            }
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(parser.value("lifetime").toInt() * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
