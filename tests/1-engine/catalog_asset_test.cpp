// Checks the catalogue that ships inside the library: the rest of the program names some of its
// sites and counts, and a template or pattern fault here would only show up in a scan.

#include "probe.h"
#include "site.h"
#include "site_asset.h"
#include "site_compiled.h"
#include "site_health.h"
#include "site_keys.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <set>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/qt_print.h"

namespace tarnwick {
namespace {

// The source the library's compiled catalogue was built from.
QByteArray builtInText() {
    QFile file(QStringLiteral(TARNWICK_SOURCE_DIR "/assets/sites.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the catalogue's source cannot be read";
        return {};
    }
    return file.readAll();
}

class BuiltInCatalog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        text = new QByteArray(builtInText());
        try {
            catalog = new SiteCatalog(SiteCatalog::decode(*text));
        } catch (const CatalogError& e) {
            FAIL() << "the built-in catalogue does not decode: " << e.what();
        }
    }
    static void TearDownTestSuite() {
        delete catalog;
        delete text;
        catalog = nullptr;
        text = nullptr;
    }
    void SetUp() override { ASSERT_NE(catalog, nullptr); }

    static const SiteCatalog& cat() { return *catalog; }
    static nlohmann::json raw() { return nlohmann::json::parse(text->toStdString()); }
    static nlohmann::json rawList(const char* key) { return raw().at(key); }

    static inline QByteArray* text = nullptr;
    static inline SiteCatalog* catalog = nullptr;
};

TEST_F(BuiltInCatalog, HasTheCountsTheHelpTextPromises) {
    EXPECT_GE(cat().sites.size(), 400u);
    EXPECT_EQ(cat().coreSites().size(), 45u);
    EXPECT_EQ(cat().upstreamName, "Sherlock");
    EXPECT_EQ(cat().upstreamLicense, "MIT");
    EXPECT_TRUE(cat().upstreamUrl.startsWith("https://")) << cat().upstreamUrl;
    EXPECT_FALSE(cat().generated.isEmpty());
}

// Every key a site has, and its rule's fingerprint, in one comparable text.
std::string fieldsOf(const Site& site) {
    return siteRecord(site.data(), SiteKeyScope::all).dump() + ruleFingerprint(site).toStdString();
}

TEST_F(BuiltInCatalog, TheCompiledFormIsTheSourceDecoded) {
    qunsetenv("TARNWICK_SITES");
    const SiteCatalog compiled = loadCatalog();
    ASSERT_EQ(compiled.sites.size(), cat().sites.size());
    for (std::size_t i = 0; i < compiled.sites.size(); ++i) {
        EXPECT_EQ(fieldsOf(*compiled.sites[i]), fieldsOf(*cat().sites[i]));
        EXPECT_EQ(compiled.sites[i]->presence(), cat().sites[i]->presence());
        EXPECT_EQ(compiled.sites[i]->accepts("ravelin"), cat().sites[i]->accepts("ravelin"));
        EXPECT_EQ(compiled.sites[i]->accepts("-"), cat().sites[i]->accepts("-"));
    }
    ASSERT_EQ(compiled.categories.size(), cat().categories.size());
    EXPECT_EQ(compiled.categories.front().name, cat().categories.front().name);
    EXPECT_EQ(compiled.excluded.size(), cat().excluded.size());
    EXPECT_EQ(compiled.upstreamUrl, cat().upstreamUrl);
    EXPECT_EQ(compiled.generated, cat().generated);
    EXPECT_EQ(compiled.coreSites().size(), 45u);

    // Read from data that goes away, or that lies at an odd address, the texts are copies.
    const QByteArray data = compileCatalog(*text);
    QByteArray shifted = QByteArray(1, '\0') + data;
    const SiteCatalog copied = loadCompiledCatalog(QByteArray(data));
    const SiteCatalog odd = loadCompiledCatalogInPlace(shifted.constData() + 1, data.size());
    shifted.fill('\xff');
    ASSERT_EQ(copied.sites.size(), cat().sites.size());
    ASSERT_EQ(odd.sites.size(), cat().sites.size());
    for (std::size_t i = 0; i < copied.sites.size(); ++i) {
        EXPECT_EQ(fieldsOf(*copied.sites[i]), fieldsOf(*cat().sites[i]));
        EXPECT_EQ(fieldsOf(*odd.sites[i]), fieldsOf(*cat().sites[i]));
    }

    // Damaged data is a loading error, never a partial catalogue.
    EXPECT_THROW(loadCompiledCatalog(data.left(data.size() / 2)), CatalogError);
    EXPECT_THROW(loadCompiledCatalog(QByteArray("{}")), CatalogError);
    EXPECT_THROW(loadCompiledCatalog(data + QByteArray(4, '\0')), CatalogError);
    // Sites written with another table of keys.
    QByteArray otherKeys = data;
    otherKeys[8] = otherKeys[8] == 'a' ? 'b' : 'a';
    EXPECT_THROW(loadCompiledCatalog(otherKeys), CatalogError);
}

TEST_F(BuiltInCatalog, IdsAreUniqueAcrossSitesAndManualSitesIgnoringCase) {
    // The command line selects sites by id ignoring case and splits --site at commas.
    QSet<QString> seen;
    SiteList all = cat().sites;
    all.insert(all.end(), cat().manualSites().begin(), cat().manualSites().end());
    for (const SitePtr& site : all) {
        EXPECT_FALSE(site->id().isEmpty());
        EXPECT_FALSE(site->id().contains(QRegularExpression(QStringLiteral("[\\s,]"))))
            << site->id();
        EXPECT_FALSE(seen.contains(site->id().toLower())) << "duplicate id " << site->id();
        seen.insert(site->id().toLower());
    }
}

TEST_F(BuiltInCatalog, EverySiteBelongsToADeclaredLowerCaseCategory) {
    QSet<QString> declared;
    for (const SiteCategory& category : cat().categories) {
        EXPECT_EQ(category.id, category.id.toLower()) << category.id;
        EXPECT_FALSE(declared.contains(category.id)) << "category declared twice: " << category.id;
        declared.insert(category.id);
    }
    std::size_t listed = 0;
    for (const SiteCategory& category : cat().categories) {
        EXPECT_FALSE(cat().inCategory(category.id).empty()) << "empty category " << category.id;
        listed += cat().inCategory(category.id).size();
    }
    for (const SitePtr& site : cat().sites) {
        EXPECT_TRUE(declared.contains(site->category()))
            << site->id() << " has undeclared category " << site->category();
    }
    EXPECT_EQ(listed, cat().sites.size());
}

TEST_F(BuiltInCatalog, EveryCategoryIsNamedInEnglishChineseAndRussian) {
    // The decoder falls back to the English name, so look at the document itself.
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04ff}]"));
    for (const auto& category : rawList("categories")) {
        const std::string id = category.value("id", "");
        ASSERT_TRUE(category.contains("name") && category["name"].is_string()) << id;
        EXPECT_FALSE(category["name"].get<std::string>().empty()) << id;
        ASSERT_TRUE(category.contains("nameZh") && category["nameZh"].is_string()) << id;
        const QString zh = QString::fromStdString(category["nameZh"].get<std::string>());
        EXPECT_TRUE(zh.contains(chinese)) << id << ": " << zh;
        const auto names = category.find("names");
        ASSERT_TRUE(names != category.end() && names->contains("ru") && (*names)["ru"].is_string())
            << id;
        const QString ru = QString::fromStdString((*names)["ru"].get<std::string>());
        EXPECT_TRUE(ru.contains(cyrillic)) << id << ": " << ru;
    }
}

TEST_F(BuiltInCatalog, HasTheSitesAndCategoryTheHelpTextUses) {
    auto find = [](const SiteList& list, const QString& id) -> SitePtr {
        for (const SitePtr& site : list) {
            if (site->id() == id) {
                return site;
            }
        }
        return nullptr;
    };
    const SiteList& developer = cat().inCategory(QStringLiteral("developer"));
    EXPECT_NE(find(developer, QStringLiteral("GitHub")), nullptr);
    EXPECT_NE(find(developer, QStringLiteral("GitLab")), nullptr);

    const SiteList& manual = cat().manualSites();
    for (const auto& [id, name] :
         {std::pair{"x", "X"}, {"facebook", "Facebook"}, {"vk", "VK"}, {"minds", "Minds"}}) {
        const SitePtr site = find(manual, QString::fromUtf8(id));
        ASSERT_NE(site, nullptr) << id;
        EXPECT_EQ(site->name(), QString::fromUtf8(name));
        EXPECT_TRUE(site->url().contains(QStringLiteral("{}")));
    }
}

TEST_F(BuiltInCatalog, ExcludedEntriesExplainThemselvesInEveryLanguage) {
    for (const ExcludedSite& entry : cat().excluded) {
        EXPECT_FALSE(entry.reasonText(QStringLiteral("en")).isEmpty()) << entry.name;
        for (const char* language : {"zh", "ru"}) {
            const auto reason = entry.reason.find(QString::fromLatin1(language));
            ASSERT_NE(reason, entry.reason.end()) << entry.name << " " << language;
            EXPECT_NE(reason->second, entry.reason.at(QStringLiteral("en")))
                << entry.name << " " << language;
        }
    }
}

// Handles at the edges of what parsing lets through (1 to 64 characters of letters, digits,
// dot, dash and underscore). A site must either refuse a handle or build valid addresses for it.
const QStringList& edgeHandles() {
    static const QStringList handles = {
        QStringLiteral("a"),
        QStringLiteral("Z9"),
        QStringLiteral("abcd1234"),
        QStringLiteral("john_doe"),
        QString(64, QLatin1Char('a')),
        QStringLiteral("a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6q7r8s9t0u1v2w3x4y5z6A7B8C9D0E1F2"),
        QStringLiteral("A.b-c_d") + QString(57, QLatin1Char('e')),
        QStringLiteral("trailing-"),
        QStringLiteral("trailing."),
        QStringLiteral("trailing_"),
        QStringLiteral("two..dots"),
        QStringLiteral("a.b.c"),
        QStringLiteral("9-_.x"),
    };
    return handles;
}

TEST_F(BuiltInCatalog, EveryTemplateFillsToAValidAddressForEveryAcceptedHandle) {
    int longest = 0;
    for (const QString& handle : edgeHandles()) {
        longest += handle.size() == 64;
    }
    ASSERT_EQ(longest, 3);
    SiteList all = cat().sites;
    all.insert(all.end(), cat().manualSites().begin(), cat().manualSites().end());
    for (const SitePtr& site : all) {
        EXPECT_TRUE(site->url().contains(QStringLiteral("{}"))) << site->id();
        if (site->probe()) {
            EXPECT_TRUE(site->probe()->contains(QStringLiteral("{}"))) << site->id();
        }
        int accepted = 0;
        for (const QString& handle : edgeHandles()) {
            if (!site->accepts(handle)) {
                continue;
            }
            ++accepted;
            try {
                const QUrl profile = site->profileUri(handle);
                // Hosts are lower-cased by the parser, paths are not.
                EXPECT_TRUE(profile.toString().contains(handle, Qt::CaseInsensitive))
                    << site->id() << " " << profile.toString();
                EXPECT_FALSE(profile.scheme().isEmpty()) << site->id();
                if (auto probe = site->probeUri(handle)) {
                    EXPECT_FALSE(probe->host().isEmpty()) << site->id();
                }
                if (auto error = site->errorUri(handle)) {
                    EXPECT_FALSE(error->host().isEmpty()) << site->id();
                }
            } catch (const CatalogError& e) {
                ADD_FAILURE() << site->id() << " accepts " << handle << " but: " << e.what();
            }
        }
        EXPECT_GT(accepted, 0) << site->id() << " accepts none of the sample handles";
    }
}

TEST_F(BuiltInCatalog, EverySiteHasARuleTheProbeCanApply) {
    // A text rule may look for texts of a real profile page instead of a not-found text.
    std::set<QString> presenceOf;
    for (const auto& entry : rawList("sites")) {
        const auto presence = entry.find("presence");
        if (presence != entry.end() && !presence->empty()) {
            presenceOf.insert(QString::fromStdString(entry.at("id").get<std::string>()));
        }
    }
    for (const SitePtr& site : cat().sites) {
        if (site->errorType() == ErrorType::message) {
            bool anyText = presenceOf.count(site->id()) > 0;
            for (const QString& message : site->errorMessages()) {
                anyText = anyText || !message.isEmpty();
            }
            EXPECT_TRUE(anyText) << site->id() << " has no text to look for";
        }
        if (site->errorType() == ErrorType::responseUrl) {
            // Without it every redirect would count as a profile.
            EXPECT_TRUE(site->errorUrl().has_value()) << site->id();
        }
        if (site->method()) {
            // The probe sends no body.
            EXPECT_TRUE(*site->method() == QLatin1String("GET") ||
                        *site->method() == QLatin1String("HEAD"))
                << site->id() << " " << *site->method();
        }
    }
}

TEST_F(BuiltInCatalog, ClaimedHandlesPassTheirSitesPattern) {
    // The check tool scans each site with its claimed handle; a refused one tells it nothing.
    std::map<QString, SitePtr> byId;
    for (const SitePtr& site : cat().sites) {
        byId[site->id()] = site;
    }
    for (const auto& entry : rawList("sites")) {
        // Every site can be checked: sites --check has a handle that should be found.
        ASSERT_TRUE(entry.contains("claimed")) << entry.at("id").get<std::string>();
        const QString id = QString::fromStdString(entry.at("id").get<std::string>());
        const QString handle = QString::fromStdString(entry.at("claimed").get<std::string>());
        ASSERT_TRUE(byId.count(id)) << id;
        EXPECT_TRUE(byId[id]->accepts(handle)) << id << " refuses its claimed handle " << handle;
        EXPECT_NO_THROW(byId[id]->profileUri(handle)) << id;
    }
}

TEST_F(BuiltInCatalog, EveryPatternCompilesWithinTheLimits) {
    int patterns = 0;
    for (const SitePtr& site : cat().sites) {
        if (const auto& pattern = site->regexCheckPattern()) {
            ++patterns;
            EXPECT_LE(pattern->size(), kPatternMaxLength) << site->id();
            EXPECT_NO_THROW(SitePattern::compile(*pattern)) << site->id() << " " << *pattern;
        }
    }
    EXPECT_GT(patterns, 0);
}

TEST_F(BuiltInCatalog, NoTwoSitesShareAHostAndProfilePath) {
    // The same page twice would be scanned twice and counted as two finds.
    std::map<QString, QString> seen;
    for (const SitePtr& site : cat().sites) {
        const QUrl url = site->profileUri(QStringLiteral("tarnwick"));
        QString host = url.host().toLower();
        if (host.startsWith(QLatin1String("www."))) {
            host.remove(0, 4);
        }
        QString path = url.path();
        while (path.endsWith(u'/')) {
            path.chop(1);
        }
        const QString key = host + path + (url.hasQuery() ? u'?' + url.query() : QString());
        const auto [it, inserted] = seen.emplace(key, site->id());
        EXPECT_TRUE(inserted) << site->id() << " and " << it->second << " both check " << key;
    }
}

// Pages that show no profile: the usual head and navigation, a login form, a forum engine's
// shell. A text found on one of them proves nothing about a handle.
std::map<QString, QString> neutralPages() {
    std::map<QString, QString> pages;
    const QDir folder(QStringLiteral(TARNWICK_SOURCE_DIR "/tools/catalogue/neutral"));
    for (const QString& name : folder.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            pages[name] = QString::fromUtf8(file.readAll());
        }
    }
    return pages;
}

TEST_F(BuiltInCatalog, NoSitesTextIsFoundOnAPageWithoutAProfile) {
    const auto pages = neutralPages();
    ASSERT_GE(pages.size(), 3u);
    for (const SitePtr& site : cat().sites) {
        QStringList texts = site->presence();
        texts << site->errorMessages() << site->blockMessages();
        for (const auto& [name, page] : pages) {
            for (const QString& text : texts) {
                // Case folded: a superset of a comparison as written.
                if (!page.contains(text, Qt::CaseInsensitive)) {
                    continue;
                }
                // The core set keeps its rules by hand; those that read an API or a feed may
                // look for markup that only an HTML page, here the sign of absence, carries.
                EXPECT_TRUE(site->core() && site->probe())
                    << site->id() << ": " << text << " is on " << name;
            }
            if (site->core()) {
                continue;
            }
            // As the probe reads a live answer: neither a profile by its presence text, nor
            // absent by its not-found text, nor blocked by its block text.
            const QString handle = site->claimed().value_or(QStringLiteral("alice"));
            const auto [verdict, rule] =
                classify(*site, handle, site->profileUri(handle), {200, {}, page, {}});
            EXPECT_FALSE(verdict == Verdict::found && !site->presence().isEmpty())
                << site->id() << " finds a profile on " << name;
            EXPECT_NE(rule, DetectionRule::missingMessage) << site->id() << " on " << name;
            EXPECT_NE(rule, DetectionRule::browserCheck) << site->id() << " on " << name;
        }
    }
}

}  // namespace
}  // namespace tarnwick
