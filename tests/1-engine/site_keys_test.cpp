// The table of site keys: every key makes the whole trip through the catalogue's forms, the
// rule column decides the fingerprint, and the converter writes only keys the program reads.

#include "site_keys.h"
#include "site.h"
#include "site_compiled.h"
#include "site_health.h"

#include <QFile>
#include <QRegularExpression>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/qt_print.h"

namespace tarnwick {
namespace {

using json = nlohmann::ordered_json;

json minimalSite() {
    return {{"id", "a"},
            {"name", "A"},
            {"category", "c"},
            {"url", "https://a.example/{}"},
            {"errorType", "status_code"}};
}

// Every key set, each unlike the minimal site's value, in the form a record writes it.
json fullSite() {
    return json::parse(R"({
        "id": "b", "name": "B", "category": "d", "core": true, "url": "https://b.example/u/{}",
        "urlMain": "https://b.example/", "probe": "https://api.b.example/{}",
        "errorType": "message", "errorUrl": "https://b.example/gone",
        "errorMsg": ["No such user", "Пользователь не найден"], "errorCode": [404, 410],
        "regexCheck": "^[a-z0-9_]{3,20}$",
        "headers": {"X-Requested-With": "XMLHttpRequest", "Accept": "application/json"},
        "method": "GET", "claimed": "blue", "presence": ["data-profile"],
        "blockMsg": ["Access denied"], "matchCase": true, "regions": ["ru", "by"],
        "source": "maigret"})");
}

json catalogueOf(const json& site) {
    return {{"categories", {{{"id", "c"}, {"name", "C"}}, {{"id", "d"}, {"name", "D"}}}},
            {"sites", json::array({site})}};
}

TEST(SiteKeys, EveryKeySurvivesTheJsonTheCompiledFormAndTheRecord) {
    const json site = fullSite();
    for (const SiteKey& key : siteKeys) {
        EXPECT_TRUE(site.contains(key.json)) << key.json << " is missing from the fixture";
    }
    const QByteArray text = QByteArray::fromStdString(catalogueOf(site).dump());
    const SiteCatalog decoded = SiteCatalog::decode(text);
    const QByteArray compiled = compileCatalog(text);
    const SiteCatalog copied = loadCompiledCatalog(compiled);
    const SiteCatalog inPlace = loadCompiledCatalogInPlace(compiled.constData(), compiled.size());
    for (const SiteCatalog* catalog : {&decoded, &copied, &inPlace}) {
        ASSERT_EQ(catalog->sites.size(), 1u);
        const json record = siteRecord(catalog->sites.front()->data(), SiteKeyScope::all);
        for (const SiteKey& key : siteKeys) {
            EXPECT_EQ(record.value(key.json, json()), site.value(key.json, json())) << key.json;
        }
        EXPECT_EQ(record.size(), siteKeys.size());
    }
    // The pattern is kept as a pattern, whichever form the site came from.
    EXPECT_FALSE(copied.sites.front()->accepts("-"));
    EXPECT_TRUE(copied.sites.front()->accepts("blue"));
}

TEST(SiteKeys, TheShownRecordLeavesTheRuleOut) {
    const json record = siteRecord(Site::fromJson(fullSite()).data());
    EXPECT_EQ(record, json::parse(R"({"id": "b", "name": "B", "category": "d", "core": true,
                                      "url": "https://b.example/u/{}", "regions": ["ru", "by"]})"));
    // A site used everywhere still says so, and absent optional keys are left out.
    const json plain = siteRecord(Site::fromJson(minimalSite()).data(), SiteKeyScope::all);
    EXPECT_EQ(plain["regions"], json::array());
    EXPECT_EQ(plain["core"], false);
    EXPECT_FALSE(plain.contains("probe"));
    EXPECT_FALSE(plain.contains("headers"));
}

TEST(SiteKeys, RuleKeysAndOnlyThemChangeTheFingerprint) {
    const QString base = ruleFingerprint(Site::fromJson(minimalSite()));
    const json full = fullSite();
    for (const SiteKey& key : siteKeys) {
        json changed = minimalSite();
        changed[key.json] = full[key.json];
        const bool differs = ruleFingerprint(Site::fromJson(changed)) != base;
        EXPECT_EQ(differs, key.rule != SiteKeyRule::none) << key.json;
    }
    // A key set to its default leaves the digest of sites written before it existed.
    json unset = minimalSite();
    unset["matchCase"] = false;
    EXPECT_EQ(ruleFingerprint(Site::fromJson(unset)), base);
}

// The quoted names of a tuple assigned at the start of a line of the converter.
std::set<std::string> converterTuple(const QString& source, const QString& name) {
    const QRegularExpression tuple(QStringLiteral("^%1\\s*=\\s*\\(([^)]*)\\)").arg(name),
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = tuple.match(source);
    std::set<std::string> names;
    if (!match.hasMatch()) {
        ADD_FAILURE() << "the converter has no " << name.toStdString() << " tuple";
        return names;
    }
    static const QRegularExpression quoted(QStringLiteral("[\"']([^\"']+)[\"']"));
    for (const QRegularExpressionMatch& item : quoted.globalMatch(match.captured(1))) {
        names.insert(item.captured(1).toStdString());
    }
    EXPECT_FALSE(names.empty()) << name.toStdString();
    return names;
}

TEST(SiteKeys, TheConverterWritesOnlyKeysTheProgramReads) {
    QFile file(QStringLiteral(TARNWICK_SOURCE_DIR "/tools/upstream_to_catalog.py"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString();
    const QString source = QString::fromUtf8(file.readAll());
    std::set<std::string> known;
    std::set<std::string> rule;
    for (const SiteKey& key : siteKeys) {
        known.insert(key.json);
        if (key.rule != SiteKeyRule::none) {
            rule.insert(key.json);
        }
    }
    // A key the program does not know would be dropped without a word when the catalogue loads.
    for (const std::string& key : converterTuple(source, QStringLiteral("KEY_ORDER"))) {
        EXPECT_TRUE(known.count(key)) << key << " is written by the converter but never read";
    }
    // What the converter takes from the stronger of two entries is the program's rule.
    for (const std::string& key : converterTuple(source, QStringLiteral("RULE_KEYS"))) {
        EXPECT_TRUE(rule.count(key)) << key << " is a rule key to the converter only";
    }
}

}  // namespace
}  // namespace tarnwick
