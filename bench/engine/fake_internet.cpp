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
//                       [--stall-percent 0] [--limit-percent 0] [--catalog sites.json]
//
// With --catalog the sites are that catalogue's, each with its own rule, texts, pattern, headers
// and request address, its host moved to loopback (sites that share a host upstream share one
// here, so the scan still asks them one at a time) and its answers drawn for its kind of rule.
// A handle that the address puts in the host name goes into the path instead: loopback
// addresses have no names below them.

#include "support/http_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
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
    noMark,           // GET 200 page with neither the site's presence nor its not-found text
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
    // A catalogue's site: the texts its pages carry and where it sends an absent profile.
    QByteArray missingText = "This account doesn't exist";
    QByteArray presentText;
    QByteArray errorLocation = "/login?next=%2Fu%2Fbench";
    QString type;
    bool head = false;
    QString expected;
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
        case Kind::noMark:  // these sites have no presence texts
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

QByteArray page(int bytes, const QByteArray& inserted) {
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
    if (!inserted.isEmpty()) {
        body.insert(body.size() / 2, "<h1>" + inserted + "</h1>");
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
            r.body = page(plan.pageBytes, plan.presentText);
            break;
        case Kind::noMark:
            r.body = page(plan.pageBytes, {});
            break;
        case Kind::statusMissing:
            r.status = 404;
            r.body = page(plan.pageBytes / 4, {});
            break;
        case Kind::headRefused:
            if (request.method == "HEAD") {
                r.status = 405;
            } else {
                r.body = page(plan.pageBytes, plan.presentText);
            }
            break;
        case Kind::messageMissing:
            r.body = page(plan.pageBytes, plan.missingText);
            break;
        case Kind::redirectMissing:
            r.status = 302;
            r.headers.append(qMakePair(QByteArray("Location"), plan.errorLocation));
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

using Handler = std::function<Reply(const Received&)>;

QString loopbackAddress(int i) {
    return QStringLiteral("127.%1.%2.%3").arg(10 + i / 62500).arg(i / 250 % 250).arg(i % 250 + 1);
}

// "host:port" of an address template, in lower case ("{}.example.org" keeps its braces).
QString authorityOf(const QString& address) {
    const qsizetype start = address.indexOf(QLatin1String("://")) + 3;
    qsizetype end = address.size();
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = address.indexOf(c, start);
        end = at >= 0 ? std::min(end, at) : end;
    }
    return address.mid(start, end - start).toLower();
}

// The template on `base` instead of its own scheme and host; a handle in the host name moves
// to the front of the path.
QString onLoopback(const QString& address, const QString& base) {
    const QString authority = authorityOf(address);
    const qsizetype after = address.indexOf(QLatin1String("://")) + 3 + authority.size();
    QString rest = address.mid(after);
    if (rest.isEmpty() || rest.front() != QLatin1Char('/')) {
        rest.prepend(QLatin1Char('/'));
    }
    if (authority.contains(QLatin1String("{}"))) {
        rest.prepend(QStringLiteral("/{}"));
    }
    return base + rest;
}

QUrl filled(QString address) {
    return QUrl(address.replace(QLatin1String("{}"), QLatin1String("bench")), QUrl::StrictMode);
}

// The site's first text of the key, which holds a text or a list of them.
QByteArray firstText(const nlohmann::ordered_json& site, const char* key) {
    const auto it = site.find(key);
    if (it == site.end()) {
        return {};
    }
    const auto& value = it->is_array() && !it->empty() ? it->front() : *it;
    return value.is_string() ? QByteArray::fromStdString(value.get<std::string>()) : QByteArray();
}

// As the probe searches: exactly as written for a site with matchCase, else with case ignored.
bool pageHasAny(const QString& page, const QString& lowered, const nlohmann::ordered_json& site,
                const char* key) {
    const auto it = site.find(key);
    if (it == site.end()) {
        return false;
    }
    const bool exact = site.value("matchCase", false);
    const auto has = [&](const nlohmann::ordered_json& text) {
        if (!text.is_string()) {
            return false;
        }
        const QString searched = QString::fromStdString(text.get<std::string>());
        if (searched.isEmpty()) {
            return false;
        }
        return page.contains(searched) || (!exact && lowered.contains(searched.toLower()));
    };
    return it->is_array() ? std::any_of(it->begin(), it->end(), has) : has(*it);
}

// A kind of answer fit for the site's rule and request, in roughly the mix a scan meets.
Kind drawKindFor(std::mt19937& rng, const Plan& p) {
    std::vector<std::pair<Kind, int>> weights;
    if (p.type == "response_url") {
        weights = {{Kind::redirectMissing, 45},
                   {Kind::redirectFound, 40},
                   {Kind::challenge, 5},
                   {Kind::forbidden, 5},
                   {Kind::serverError, 5}};
    } else if (p.head) {
        weights = {{Kind::statusFound, 45},
                   {Kind::statusMissing, 40},
                   {Kind::headRefused, 5},
                   {Kind::forbidden, 5},
                   {Kind::serverError, 5}};
    } else {
        const Kind found = p.type == "message" ? Kind::messageFound : Kind::statusFound;
        const Kind missing = p.type == "message" && !p.missingText.isEmpty() ? Kind::messageMissing
                                                                             : Kind::statusMissing;
        weights = {{found, 40},          {missing, 40},        {Kind::noMark, 5},
                   {Kind::challenge, 5}, {Kind::forbidden, 5}, {Kind::serverError, 5}};
    }
    int roll = std::uniform_int_distribution<int>(0, 99)(rng);
    for (const auto& [kind, weight] : weights) {
        if (roll < weight) {
            return kind;
        }
        roll -= weight;
    }
    return weights.front().first;
}

// What the probe should make of the answer, the page's texts read as it reads them.
QString expectedFor(const nlohmann::ordered_json& site, const Plan& p, const Reply& answer) {
    if (site.contains("regexCheck")) {
        // The catalogue's patterns are ECMAScript's; PCRE2 writes a code point \x{...}.
        QString pattern = QString::fromStdString(site["regexCheck"].get<std::string>());
        pattern.replace(QRegularExpression(QStringLiteral(R"(\\u([0-9A-Fa-f]{4}))")),
                        QStringLiteral(R"(\x{\1})"));
        if (!QRegularExpression(pattern).match(QStringLiteral("bench")).hasMatch()) {
            return QStringLiteral("skipped");
        }
    }
    if (p.kind == Kind::challenge || answer.status == 403) {
        return QStringLiteral("blocked");
    }
    if (answer.status == 503) {
        return QStringLiteral("unclear");
    }
    if (p.kind == Kind::redirectMissing) {
        return QStringLiteral("notFound");
    }
    const QString page = p.head ? QString() : QString::fromUtf8(answer.body);
    const QString lowered = page.toLower();
    if (pageHasAny(page, lowered, site, "blockMsg")) {
        return QStringLiteral("blocked");
    }
    if (p.type == "message" && pageHasAny(page, lowered, site, "errorMsg")) {
        return QStringLiteral("notFound");
    }
    if (answer.status == 404) {
        return QStringLiteral("notFound");
    }
    if (site.contains("presence") && !pageHasAny(page, lowered, site, "presence")) {
        return QStringLiteral("unclear");
    }
    return QStringLiteral("found");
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
                       {"limit-percent", "sites that ask for a pause, in percent", "p", "0"},
                       {"catalog", "serve this catalogue's sites", "path"}});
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
    nlohmann::ordered_json catalogue;
    // What each site's request asks for on its host: path and query.
    std::vector<QByteArray> targets;
    const auto drawTimes = [&](Plan& p) {
        double ms = latency(rng);
        if (unit(rng) < 0.04) {
            ms *= 3 + 3 * unit(rng);  // the slow tail
        }
        p.latencyMs = std::clamp(static_cast<int>(ms), 20, 3000);
        p.pageBytes = std::clamp(static_cast<int>(pageSize(rng)), 3 * 1024, 300 * 1024);
        p.stalls = unit(stallRng) < stallShare;
        // A site asked twice per check (HEAD, then GET) would refuse its own second request.
        p.limits = unit(limitRng) < limitShare && !p.stalls && p.kind != Kind::headRefused;
    };
    if (parser.isSet("catalog")) {
        QFile file(parser.value("catalog"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(parser.value("catalog")));
            return 4;
        }
        catalogue = nlohmann::ordered_json::parse(file.readAll().toStdString());
        nlohmann::ordered_json& sites = catalogue["sites"];
        if (parser.isSet("count") && std::size_t(count) < sites.size()) {
            sites.erase(sites.begin() + count, sites.end());
        }
        std::map<QString, QString> addressOfHost;
        for (nlohmann::ordered_json& site : sites) {
            const QString requested =
                QString::fromStdString(site.value("probe", site["url"].get<std::string>()));
            const QString host = authorityOf(requested);
            auto known = addressOfHost.find(host);
            if (known == addressOfHost.end()) {
                known =
                    addressOfHost.emplace(host, loopbackAddress(int(addressOfHost.size()))).first;
            }
            Plan p;
            p.address = known->second;
            const QString base = QStringLiteral("http://%1:8080").arg(p.address);
            for (const char* key : {"url", "probe", "errorUrl"}) {
                if (site.contains(key)) {
                    site[key] =
                        onLoopback(QString::fromStdString(site[key].get<std::string>()), base)
                            .toStdString();
                }
            }
            site.erase("urlMain");
            const QString request =
                QString::fromStdString(site.value("probe", site["url"].get<std::string>()));
            targets.push_back(filled(request).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority |
                                                        QUrl::RemoveFragment));
            p.type = QString::fromStdString(site["errorType"].get<std::string>());
            p.missingText = firstText(site, "errorMsg");
            p.presentText = firstText(site, "presence");
            if (site.contains("errorUrl")) {
                p.errorLocation =
                    filled(QString::fromStdString(site["errorUrl"].get<std::string>())).toEncoded();
            }
            p.head = site.contains("method")
                         ? site["method"] == "HEAD"
                         : p.type == "status_code" && !site.contains("presence") &&
                               !site.contains("blockMsg");
            p.kind = drawKindFor(rng, p);
            drawTimes(p);
            p.expected = expectedFor(
                site, p, replyFor(p, Received{.method = "GET", .target = {}, .headers = {}}));
            plans.push_back(p);
        }
    } else {
        nlohmann::ordered_json sites = nlohmann::ordered_json::array();
        for (int i = 0; i < count; ++i) {
            Plan p;
            p.address = loopbackAddress(i);
            p.kind = drawKind(rng);
            drawTimes(p);
            p.type = typeOf(p.kind);
            p.head = p.type == "status_code";
            p.expected = expectedVerdict(p.kind);
            plans.push_back(p);

            const QString base = QStringLiteral("http://%1:8080").arg(p.address);
            nlohmann::ordered_json site = {{"id", QStringLiteral("s%1").arg(i).toStdString()},
                                           {"name", QStringLiteral("Site %1").arg(i).toStdString()},
                                           {"category", "social"},
                                           {"url", (base + "/u/{}").toStdString()},
                                           {"errorType", p.type.toStdString()}};
            if (p.type == "message") {
                site["errorMsg"] = p.missingText.toStdString();
            }
            if (p.type == "response_url") {
                site["errorUrl"] = (base + "/login").toStdString();
            }
            sites.push_back(site);
            targets.push_back("/u/bench");
        }
        catalogue = {{"categories", {{{"id", "social"}, {"name", "Social"}, {"nameZh", "Social"}}}},
                     {"sites", sites}};
    }

    QFile planFile(dir.filePath("plan.tsv"));
    if (!planFile.open(QIODevice::WriteOnly)) {
        return 4;
    }
    planFile.write(
        "address\ttype\tmethods\tfollow\tlatency_ms\tpage_bytes\texpected\tstalls\tlimits\thost\n");
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const Plan& p = plans[i];
        // A handle the site's pattern refuses is never sent.
        const char* methods = p.expected == "skipped"       ? ""
                              : p.kind == Kind::headRefused ? "HEAD,GET"
                              : p.head                      ? "HEAD"
                                                            : "GET";
        // Joined, not formatted: an address may hold "%2" and the like.
        const QStringList columns = {
            QStringLiteral("http://%1:8080").arg(p.address) + QString::fromLatin1(targets[i]),
            p.type,
            QString::fromLatin1(methods),
            QString::number(p.type == "response_url" ? 0 : 1),
            QString::number(p.latencyMs),
            QString::number(p.pageBytes),
            p.stalls ? QStringLiteral("failed") : p.expected,
            QString::number(p.stalls ? 1 : 0),
            QString::number(p.limits ? 1 : 0),
            p.address};
        planFile.write((columns.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    }
    planFile.close();
    QFile catalogueFile(dir.filePath("sites.json"));
    if (!catalogueFile.open(QIODevice::WriteOnly)) {
        return 4;
    }
    catalogueFile.write(QByteArray::fromStdString(catalogue.dump()));
    catalogueFile.close();

    // A catalogue's sites are told apart by the host and what they ask for.
    auto routes = std::make_shared<std::map<QByteArray, Handler>>();
    std::vector<Handler> handlers;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const Plan p = plans[i];
        Handler handler = [p](const Received& r) { return replyFor(p, r); };
        if (p.limits) {
            auto lastServed = std::make_shared<QElapsedTimer>();
            handler = [p, lastServed](const Received& r) {
                if (lastServed->isValid() && lastServed->elapsed() < 1000) {
                    Reply refused{.status = 429, .headDelayMs = p.latencyMs};
                    refused.headers = {{"Retry-After", "1"}};
                    return refused;
                }
                lastServed->start();
                return replyFor(p, r);
            };
        }
        routes->emplace(p.address.toLatin1() + ":8080" + targets[i], handler);
        handlers.push_back(std::move(handler));
    }
    std::vector<std::unique_ptr<HttpServer>> servers;
    if (parser.isSet("catalog")) {
        // One listener for every loopback address: with thousands of them, each turn of this
        // process's event loop would poll every listening socket, and that cost, not the
        // client's, would show in the scan's time.
        auto server = std::make_unique<HttpServer>(QHostAddress::AnyIPv4, 8080);
        if (!server->listening()) {
            std::fprintf(stderr, "cannot listen on port 8080\n");
            return 4;
        }
        server->setFallback([routes](const Received& r) {
            const auto it = routes->find(r.header("Host") + r.target);
            return it != routes->end() ? it->second(r) : Reply{.status = 421};
        });
        servers.push_back(std::move(server));
    } else {
        // One server per site, so that "stats" can tell the requests of each apart.
        for (std::size_t i = 0; i < plans.size(); ++i) {
            auto server = std::make_unique<HttpServer>(QHostAddress(plans[i].address), 8080);
            if (!server->listening()) {
                std::fprintf(stderr, "cannot listen on %s:8080\n", qPrintable(plans[i].address));
                return 4;
            }
            server->setFallback(handlers[i]);
            servers.push_back(std::move(server));
        }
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
