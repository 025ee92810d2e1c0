// Regional sites on the command line: which regions `sites`, `scan` and `sites --check` cover
// by default and with --region, and how the sites' regions are shown.
#include "support/cli_runner.h"
#include "support/http_server.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarnwick {
namespace {

using test::CliHarness;
using test::CliRun;
using test::HttpServer;
using test::linesOf;
using test::Reply;
using json = nlohmann::json;

// Three global sites (one core), two Chinese, one Russian and one of both; every site has a
// profile for "blue" only.
QByteArray regionalCatalog(const QString& base) {
    return QStringLiteral(R"({
  "categories": [{"id": "social", "name": "Social"}, {"id": "dev", "name": "Developer"}],
  "sites": [
    {"id": "Everywhere", "name": "Everywhere", "category": "social", "core": true,
     "claimed": "blue", "url": "%1/g1/{}", "errorType": "status_code"},
    {"id": "Global2", "name": "Global Two", "category": "dev", "claimed": "blue",
     "url": "%1/g2/{}", "errorType": "status_code"},
    {"id": "Global3", "name": "Global Three", "category": "dev", "claimed": "blue",
     "url": "%1/g3/{}", "errorType": "status_code", "regions": []},
    {"id": "Gitee", "name": "Gitee", "category": "dev", "claimed": "blue", "regions": ["cn"],
     "url": "%1/cn1/{}", "errorType": "status_code"},
    {"id": "Weibo", "name": "Weibo", "category": "social", "claimed": "blue", "regions": ["cn"],
     "url": "%1/cn2/{}", "errorType": "status_code"},
    {"id": "Habr", "name": "Habr", "category": "dev", "claimed": "blue", "regions": ["ru"],
     "url": "%1/ru1/{}", "errorType": "status_code"},
    {"id": "Both", "name": "Both", "category": "social", "claimed": "blue",
     "regions": ["ru", "cn"], "url": "%1/both/{}", "errorType": "status_code"}
  ]
})")
        .arg(base)
        .toUtf8();
}

class Regions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        server.setFallback([](const test::Received& r) {
            return Reply{.status = r.path().endsWith("/blue") ? 200 : 404};
        });
        cli.writeSites(regionalCatalog(server.url(QString())));
        locale(QStringLiteral("C"));
    }

    void locale(const QString& name) {
        cli.setEnv(QStringLiteral("LC_ALL"), name);
        cli.setEnv(QStringLiteral("LANG"), name);
    }
    void storeChoice(const QString& value) {
        QSettings stored(
            QDir(cli.home()).filePath(QStringLiteral(".config/Brackenfold/Tarnwick.conf")),
            QSettings::IniFormat);
        stored.setValue(QStringLiteral("tarnwick.scanRegions"), value);
    }
    // The ids `sites --json` lists with these arguments.
    QStringList listed(QStringList args) const {
        args.prepend(QStringLiteral("--json"));
        args.prepend(QStringLiteral("sites"));
        const CliRun r = cli.run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const json record = json::parse(r.out.toStdString(), nullptr, false);
        QStringList ids;
        if (!record.is_object()) {
            ADD_FAILURE() << r.out.toStdString();
            return ids;
        }
        EXPECT_EQ(record["count"], record["sites"].size());
        for (const json& site : record["sites"]) {
            ids << QString::fromStdString(site["id"].get<std::string>());
        }
        return ids;
    }

    HttpServer server;
    CliHarness cli;
};

const QStringList kGlobal = {"Everywhere", "Global2", "Global3"};

TEST_F(Regions, TheLocaleOrTheStoredChoiceOrTheFlagChooses) {
    struct Case {
        const char* what;
        const char* locale;
        const char* stored;  // nullptr: nothing stored
        QStringList args;
        QStringList ids;
    };
    const QStringList all = kGlobal + QStringList{"Gitee", "Weibo", "Habr", "Both"};
    const std::vector<Case> cases = {
        {"C locale: global only", "C", nullptr, {}, kGlobal},
        {"zh_CN gives cn",
         "zh_CN.UTF-8",
         nullptr,
         {},
         kGlobal + QStringList{"Gitee", "Weibo", "Both"}},
        {"ru_RU gives ru", "ru_RU.UTF-8", nullptr, {}, kGlobal + QStringList{"Habr", "Both"}},
        {"en_US gives us, which has no sites", "en_US.UTF-8", nullptr, {}, kGlobal},
        {"en_RU gives ru, whatever the language",
         "en_RU.UTF-8",
         nullptr,
         {},
         kGlobal + QStringList{"Habr", "Both"}},
        {"de_CN gives cn",
         "de_CN.UTF-8",
         nullptr,
         {},
         kGlobal + QStringList{"Gitee", "Weibo", "Both"}},
        {"stored choice beats the locale",
         "zh_CN.UTF-8",
         "ru",
         {},
         kGlobal + QStringList{"Habr", "Both"}},
        {"stored none", "zh_CN.UTF-8", "none", {}, kGlobal},
        {"an unreadable stored choice leaves the locale's",
         "ru_RU.UTF-8",
         "??",
         {},
         kGlobal + QStringList{"Habr", "Both"}},
        {"flag beats the stored choice",
         "C",
         "ru",
         {"--region", "cn"},
         kGlobal + QStringList{"Gitee", "Weibo", "Both"}},
        {"two regions", "C", nullptr, {"--region", "cn,ru"}, all},
        {"codes in any case, with spaces", "C", nullptr, {"--region", " RU , Cn"}, all},
        {"all", "C", nullptr, {"--region=all"}, all},
        {"none", "zh_CN.UTF-8", nullptr, {"--region", "none"}, kGlobal},
        {"the core set is the same everywhere",
         "C",
         nullptr,
         {"--core", "--region", "all"},
         {"Everywhere"}},
        {"a category within the regions",
         "C",
         nullptr,
         {"--category", "dev", "--region", "ru"},
         {"Global2", "Global3", "Habr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        locale(QString::fromLatin1(c.locale));
        QFile::remove(QDir(cli.home()).filePath(".config/Brackenfold/Tarnwick.conf"));
        if (c.stored) {
            storeChoice(QString::fromLatin1(c.stored));
        }
        EXPECT_EQ(listed(c.args), c.ids);
    }
}

TEST_F(Regions, BadRegionValuesAreUsageErrors) {
    for (const char* value : {"xx", "china", "cn,,ru", ""}) {
        const CliRun r = cli.run({"sites", "--region", value});
        EXPECT_EQ(r.exitCode, 2) << value;
        EXPECT_TRUE(r.err.contains("region")) << value << ": " << r.err.toStdString();
    }
    // A region the catalogue has no site for is named with the ones it has.
    const CliRun r = cli.run({"scan", "blue", "--region", "de"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("'de' (regions: cn, ru)")) << r.err.toStdString();
}

TEST_F(Regions, SitesShowEachSitesRegions) {
    const CliRun text = cli.run({"sites", "--region", "all"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = linesOf(text.out);
    auto lineOf = [&](const QString& id) {
        for (const QString& line : lines) {
            if (line.startsWith("  " + id + " ")) {
                return line;
            }
        }
        return QString();
    };
    EXPECT_TRUE(lineOf("Both").endsWith(QString::fromUtf8("Both  · ru,cn"))) << lineOf("Both");
    EXPECT_TRUE(lineOf("Gitee").endsWith(QString::fromUtf8("  · cn")));
    EXPECT_TRUE(lineOf("Global2").endsWith("Global Two"));
    EXPECT_TRUE(lineOf("Everywhere").endsWith(QString::fromUtf8("  · core")));

    const CliRun r = cli.run({"sites", "--json", "--region", "cn"});
    const json record = json::parse(r.out.toStdString());
    ASSERT_EQ(record["sites"].size(), 6u);
    EXPECT_EQ(record["sites"][0]["regions"], json::array());
    EXPECT_EQ(record["sites"][5]["regions"], json({"ru", "cn"}));
    // Category counts are of what is listed.
    EXPECT_EQ(record["categories"][0]["count"], 3);  // Everywhere, Weibo, Both
    EXPECT_EQ(record["categories"][1]["count"], 3);  // Global2, Global3, Gitee
}

TEST_F(Regions, ScanAndCheckCoverTheChosenRegions) {
    const CliRun scan = cli.runAsync({"scan", "blue", "--region", "cn", "--json", "-q"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    int results = 0;
    for (const QString& line : linesOf(scan.out)) {
        const json record = json::parse(line.toStdString());
        if (record["type"] == "result") {
            ++results;
            EXPECT_NE(record["site"], "Habr");
        } else if (record["type"] == "summary") {
            EXPECT_EQ(record["sites"], 6);
            EXPECT_EQ(record["found"], 6);
        }
    }
    EXPECT_EQ(results, 6);

    locale(QStringLiteral("ru_RU.UTF-8"));
    const CliRun check = cli.runAsync({"sites", "--check", "--json", "-q"});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    QStringList checked;
    for (const QString& line : linesOf(check.out)) {
        const json record = json::parse(line.toStdString());
        if (record["type"] == "check") {
            checked << QString::fromStdString(record["site"].get<std::string>());
            EXPECT_EQ(record["health"], "healthy") << record.dump();
        }
    }
    EXPECT_EQ(checked, kGlobal + QStringList({"Habr", "Both"}));

    const CliRun all = cli.runAsync({"sites", "--check", "--region", "all", "--json", "-q"});
    EXPECT_EQ(linesOf(all.out).size(), 8) << all.out.toStdString();  // seven sites, a summary
}

}  // namespace
}  // namespace tarnwick
