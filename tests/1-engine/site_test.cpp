/*
 * Tests how the catalogue's JSON becomes Site and SiteCatalog objects, and what those then answer.
 * Small documents are built from one valid site with keys overridden, turned into text and
 * decoded, so they pass through the same parser as a catalogue file. Two attitudes to bad input
 * are kept apart: some optional keys of the wrong form are dropped quietly, while others raise a
 * CatalogError that names the key and the site. Later tests cover the derived views, localised
 * names and reasons, handle patterns and the filling of address templates.
 */
#include "site.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/qt_print.h"

namespace tarnwick {
namespace {

using nlohmann::json;

// A minimal valid site; tests override or erase keys.
json siteJson(json overrides = json::object()) {
    json site = {{"id", "Alpha"},
                 {"name", "Alpha Site"},
                 {"category", "social"},
                 {"url", "https://alpha.example/{}"},
                 {"errorType", "status_code"}};
    // An override replaces the whole value and is not merged into it. A null override leaves the
    // key in place with the value null, so a test that needs a key to be missing has to erase it.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        site[it.key()] = it.value();
    }
    return site;
}

Site decodeSite(json overrides) {
    return Site::fromJson(siteJson(std::move(overrides)));
}

// Goes through text rather than handing over the json object, so the parser is tested too. This
// json type sorts its keys, which is why a test about key order must write its own text.
SiteCatalog decodeDoc(const json& document) {
    return SiteCatalog::decode(document.dump());
}

TEST(SiteCatalog, EmptyDocumentGivesDefaults) {
    const SiteCatalog catalog = SiteCatalog::decode(std::string("{}"));
    EXPECT_TRUE(catalog.sites.empty());
    // A document that names no source gets a default name and license, while the address and the
    // date stay empty.
    EXPECT_EQ(catalog.upstreamName, "Sherlock");
    EXPECT_EQ(catalog.upstreamLicense, "MIT");
    EXPECT_EQ(catalog.upstreamUrl, "");
    EXPECT_EQ(catalog.generated, "");
}

TEST(SiteCatalog, NullTopLevelKeysCountAsMissing) {
    const SiteCatalog catalog = decodeDoc({{"upstream", nullptr},
                                           {"categories", nullptr},
                                           {"sites", nullptr},
                                           {"excluded", nullptr},
                                           {"generated", nullptr},
                                           {"unknown", 42}});
    EXPECT_TRUE(catalog.categories.empty());
    EXPECT_TRUE(catalog.sites.empty());
    EXPECT_TRUE(catalog.excluded.empty());
    EXPECT_EQ(catalog.upstreamName, "Sherlock");
    EXPECT_EQ(catalog.generated, "");

    // Defaults apply key by key: the null license becomes MIT although the name and url beside it
    // are given.
    const SiteCatalog named = decodeDoc(
        {{"upstream", {{"name", "Other"}, {"url", "https://up.example/"}, {"license", nullptr}}},
         {"generated", "2026-12-15"}});
    EXPECT_EQ(named.upstreamName, "Other");
    EXPECT_EQ(named.upstreamUrl, "https://up.example/");
    EXPECT_EQ(named.upstreamLicense, "MIT");
    EXPECT_EQ(named.generated, "2026-12-15");
}

TEST(Site, FlagsOnlyForTheLiteralTrue) {
    // Nothing is converted to a flag. The text "true" and the number 1 both leave it off, and
    // neither is an error.
    const std::vector<std::pair<json, bool>> cases = {
        {true, true}, {false, false}, {"true", false}, {1, false}, {nullptr, false},
    };
    for (const auto& [value, set] : cases) {
        EXPECT_EQ(decodeSite({{"core", value}}).core(), set) << value.dump();
        EXPECT_EQ(decodeSite({{"matchCase", value}}).matchCase(), set) << value.dump();
    }
    EXPECT_FALSE(decodeSite({}).core());
    EXPECT_FALSE(decodeSite({}).matchCase());
}

TEST(Site, ErrorMessageForms) {
    // A single text becomes a list of one. In an array the elements that are not text are skipped
    // and the rest kept, and a value of any other type gives an empty list instead of an error.
    const std::vector<std::pair<json, QStringList>> cases = {
        {"No such user", {"No such user"}},
        {json::array({"No such user", 3, nullptr}), {"No such user"}},
        {json::array({"first", "second"}), {"first", "second"}},
        {3, {}},
        {json::object({{"a", "b"}}), {}},
        {nullptr, {}},
    };
    for (const auto& [value, messages] : cases) {
        EXPECT_EQ(decodeSite({{"errorMsg", value}}).errorMessages(), messages) << value.dump();
    }
    EXPECT_TRUE(decodeSite({}).errorMessages().isEmpty());
}

TEST(Site, ErrorCodeForms) {
    // A fraction is treated differently by place: 404.9 inside an array is cut to 404, while a
    // lone 404.5 gives no code. Repeats vanish because the codes form a set, and true is not taken
    // for 1.
    const std::vector<std::pair<json, std::set<int>>> cases = {
        {404, {404}},
        {json::array({404, 410.0, "x", 404}), {404, 410}},
        {json::array({404.9, true, nullptr}), {404}},
        {"404", {}},
        {404.5, {}},
        {nullptr, {}},
    };
    for (const auto& [value, codes] : cases) {
        EXPECT_EQ(decodeSite({{"errorCode", value}}).errorCodes(), codes) << value.dump();
    }
}

TEST(Site, PageTextsTakeTheFormsOfTheNotFoundText) {
    const std::vector<std::pair<json, QStringList>> cases = {
        {"Followers", {"Followers"}},
        {json::array({"Followers", 3, nullptr, "Posts"}), {"Followers", "Posts"}},
        {3, {}},
        {nullptr, {}},
        // An empty text is on no page: as a presence text it made every live page unclear.
        {"", {}},
        {json::array({"", "Posts", ""}), {"Posts"}},
        {json::array({" "}), {" "}},
    };
    // The three keys must read alike, so each value is tried on all of them. Only the empty text
    // is dropped, and a single space is kept as written.
    for (const auto& [value, texts] : cases) {
        EXPECT_EQ(decodeSite({{"presence", value}}).presence(), texts) << value.dump();
        EXPECT_EQ(decodeSite({{"blockMsg", value}}).blockMessages(), texts) << value.dump();
        EXPECT_EQ(decodeSite({{"errorMsg", value}}).errorMessages(), texts) << value.dump();
    }
    // Sixty-four equal texts must all come back, so the list is neither shortened nor cleared of
    // repeats, unlike the regions below.
    const QStringList most(64, QStringLiteral("Posts"));
    EXPECT_EQ(decodeSite({{"presence", std::vector<std::string>(64, "Posts")}}).presence(), most);
    const Site plain = decodeSite({});
    EXPECT_TRUE(plain.presence().isEmpty());
    EXPECT_TRUE(plain.blockMessages().isEmpty());
}

TEST(Site, RegionsAndSource) {
    const std::vector<std::pair<json, QStringList>> cases = {
        {json::array({"cn"}), {"cn"}},
        {json::array({"RU", "by", "ru"}), {"ru", "by"}},  // read in either case, once each
        {json::array(), {}},
        {nullptr, {}},
    };
    for (const auto& [value, regions] : cases) {
        const Site site = decodeSite({{"regions", value}});
        EXPECT_EQ(site.regions(), regions) << value.dump();
        // A site is global exactly when it lists no region, so an empty array, a null and a
        // missing key all mean the same.
        EXPECT_EQ(site.global(), regions.isEmpty()) << value.dump();
    }
    EXPECT_TRUE(decodeSite({}).global());
    EXPECT_EQ(decodeSite({{"source", "maigret"}}).source(), QStringLiteral("maigret"));
    EXPECT_FALSE(decodeSite({}).source().has_value());
}

TEST(SiteCatalog, UpstreamListAndTheSingleUpstreamOfOlderFiles) {
    const SiteCatalog old = decodeDoc(
        {{"upstream", {{"name", "Sherlock"}, {"url", "https://s.example/"}, {"license", "MIT"}}}});
    ASSERT_EQ(old.upstreams.size(), 1u);
    // The old form has no id, so it is made from the name in lower case: Sherlock becomes
    // sherlock. An entry of the new list without an id gets one in the same way.
    EXPECT_EQ(old.upstreams[0].id, "sherlock");
    EXPECT_EQ(old.upstreams[0].url, "https://s.example/");

    const SiteCatalog both = decodeDoc(
        {{"upstream", {{"name", "Old"}}},
         {"upstreams",
          json::array({{{"id", "maigret"}, {"name", "Maigret"}, {"url", "https://m.example/"}},
                       {{"name", "Sherlock"}, {"license", "Apache-2.0"}}})}});
    ASSERT_EQ(both.upstreams.size(), 2u);  // the list replaces the single entry
    EXPECT_EQ(both.upstreams[0].id, "maigret");
    EXPECT_EQ(both.upstreams[0].license, "MIT");
    EXPECT_EQ(both.upstreams[1].id, "sherlock");
    EXPECT_EQ(both.upstreams[1].license, "Apache-2.0");
    // The first list names the catalogue's source where one name is shown.
    EXPECT_EQ(both.upstreamName, "Maigret");
    EXPECT_EQ(both.upstreamUrl, "https://m.example/");

    EXPECT_TRUE(decodeDoc(json::object()).upstreams.empty());
}

TEST(SiteCatalog, RegionsOfTheCatalogue) {
    const SiteCatalog catalog =
        decodeDoc({{"sites", json::array({siteJson({{"id", "A"}, {"regions", {"ru", "cn"}}}),
                                          siteJson({{"id", "B"}}),
                                          siteJson({{"id", "C"}, {"regions", {"cn"}}})})}});
    // The regions of all sites are joined, without repeats and sorted: ru and cn from A and cn
    // from C give cn, ru. The global site B adds nothing.
    EXPECT_EQ(catalog.regions(), QStringList({"cn", "ru"}));
    EXPECT_TRUE(decodeDoc(json::object()).regions().isEmpty());
}

TEST(Site, MethodIsUpperCased) {
    EXPECT_EQ(decodeSite({{"method", "head"}}).method(), QStringLiteral("HEAD"));
    EXPECT_EQ(decodeSite({{"method", "Get"}}).method(), QStringLiteral("GET"));
    EXPECT_FALSE(decodeSite({}).method().has_value());
}

TEST(Site, HeaderValuesBecomeText) {
    const Site site = decodeSite(
        {{"headers", {{"X-Token", "abc"}, {"X-Count", 3}, {"X-Flag", true}, {"X-Tab", "a\tb"}}}});
    ASSERT_TRUE(site.headers().has_value());
    // Compared as maps because the order does not matter here, and the keys were already sorted
    // when the document was built.
    std::map<QString, QString> headers(site.headers()->begin(), site.headers()->end());
    const std::map<QString, QString> expected = {
        {"X-Token", "abc"}, {"X-Count", "3"}, {"X-Flag", "true"}, {"X-Tab", "a\tb"}};
    EXPECT_EQ(headers, expected);

    // Headers that are not an object are ignored as a whole, leaving the site without headers,
    // where a wrong type for the method or the probe is an error.
    for (const json& notAnObject : {json("X-Token: abc"), json::array({"a"}), json(5)}) {
        EXPECT_FALSE(decodeSite({{"headers", notAnObject}}).headers().has_value())
            << notAnObject.dump();
    }
}

TEST(Site, HeadersKeepCatalogueOrder) {
    // Decoded from text, as the catalogue is: keys out of alphabetical order must stay so.
    const SiteCatalog catalog = SiteCatalog::decode(std::string(
        R"({"sites": [{"id": "A", "name": "A", "category": "c", "url": "https://a.example/{}",)"
        R"( "errorType": "status_code", "headers": {"x-zeta": "1", "User-Agent": "2", "x-alpha": "3"}}]})"));
    const auto& headers = catalog.sites.front()->headers();
    ASSERT_TRUE(headers.has_value());
    const std::vector<std::pair<QString, QString>> expected = {
        {"x-zeta", "1"}, {"User-Agent", "2"}, {"x-alpha", "3"}};
    EXPECT_EQ(*headers, expected);
}

TEST(Site, NullOptionalKeysCountAsMissing) {
    const Site site = decodeSite({{"core", nullptr},
                                  {"urlMain", nullptr},
                                  {"probe", nullptr},
                                  {"errorUrl", nullptr},
                                  {"regexCheck", nullptr},
                                  {"method", nullptr},
                                  {"headers", nullptr}});
    EXPECT_FALSE(site.probe().has_value());
    EXPECT_FALSE(site.errorUrl().has_value());
    EXPECT_FALSE(site.regexCheckPattern().has_value());
    EXPECT_FALSE(site.method().has_value());
    EXPECT_FALSE(site.headers().has_value());
    // Without a pattern the site takes any handle, so a null pattern must not turn into one that
    // matches nothing.
    EXPECT_TRUE(site.accepts(QStringLiteral("anything")));
}

// One document that must be refused, with the words its error has to contain so that a catalogue's
// editor can find the place.
struct BadDocument {
    const char* what;
    json document;
    std::vector<std::string> mentions;  // the message must name these
};

TEST(SiteCatalog, BadDocumentsFailNamingTheKeyAndTheSite) {
    // Wraps one site in a document. The cases about categories, excluded entries and upstreams
    // build their own documents, since no site is involved.
    auto withSite = [](json site) { return json{{"sites", json::array({site})}}; };
    json noUrl = siteJson();
    noUrl.erase("url");
    json noCategoryName = {{"id", "social"}};
    // A missing key and a null one are the same error where the key is required, as the first two
    // cases show. The patterns are in the list because they must be refused while the catalogue
    // loads, not when a handle is first tried.
    const std::vector<BadDocument> cases = {
        {"missing url", withSite(noUrl), {"url", "Alpha", "missing"}},
        {"null name", withSite(siteJson({{"name", nullptr}})), {"name", "Alpha", "missing"}},
        {"numeric errorType", withSite(siteJson({{"errorType", 3}})), {"errorType", "Alpha"}},
        {"numeric urlMain", withSite(siteJson({{"urlMain", 5}})), {"urlMain", "Alpha"}},
        {"array probe", withSite(siteJson({{"probe", json::array()}})), {"probe", "Alpha"}},
        {"numeric method", withSite(siteJson({{"method", 1}})), {"method", "Alpha"}},
        {"numeric id", withSite(siteJson({{"id", 7}})), {"id"}},
        {"bad regex", withSite(siteJson({{"regexCheck", "([a-z"}})), {"regexCheck", "Alpha"}},
        {"variable look-behind",
         withSite(siteJson({{"regexCheck", "^(?<=a+)b"}})),
         {"regexCheck", "Alpha"}},
        {"site not an object", {{"sites", json::array({siteJson(), 1})}}, {"sites", "1"}},
        {"sites not an array", {{"sites", json::object()}}, {"sites"}},
        {"category not an object", {{"categories", json::array({"social"})}}, {"categories"}},
        {"category without name",
         {{"categories", json::array({noCategoryName})}},
         {"name", "social"}},
        {"excluded null element", {{"excluded", json::array({nullptr})}}, {"excluded"}},
        {"excluded without name",
         {{"excluded", json::array({json{{"url", "https://x/{}"}}})}},
         {"name"}},
        {"excluded numeric url",
         {{"excluded", json::array({json{{"name", "Minds"}, {"url", 3}}})}},
         {"url", "Minds"}},
        {"upstream not an object", {{"upstream", "Sherlock"}}, {"upstream"}},
        {"upstreams not an array", {{"upstreams", json::object()}}, {"upstreams"}},
        {"numeric upstream url",
         {{"upstreams", json::array({{{"id", "m"}, {"url", 5}}})}},
         {"url", "upstream"}},
        {"regions as a string", withSite(siteJson({{"regions", "cn"}})), {"regions", "Alpha"}},
        {"region that is not a code",
         withSite(siteJson({{"regions", {"cn", "china"}}})),
         {"regions", "Alpha", "china"}},
        {"numeric region", withSite(siteJson({{"regions", {86}}})), {"regions", "Alpha", "86"}},
        {"numeric source", withSite(siteJson({{"source", 1}})), {"source", "Alpha"}},
        {"numeric generated", {{"generated", 5}}, {"generated"}},
    };
    for (const BadDocument& bad : cases) {
        // Caught by hand instead of with EXPECT_THROW, because the message has to be read. An
        // exception of any other type is not caught here and fails the test.
        try {
            decodeDoc(bad.document);
            ADD_FAILURE() << bad.what << ": decoded without error";
        } catch (const CatalogError& e) {
            const std::string message = e.what();
            for (const std::string& word : bad.mentions) {
                EXPECT_NE(message.find(word), std::string::npos)
                    << bad.what << ": \"" << message << "\" does not name " << word;
            }
        }
    }
}

TEST(SiteCatalog, TextThatIsNotAJsonObjectFails) {
    // The texts fail for two reasons: some are not JSON at all, while "[1, 2]" and "\"sites\"" are
    // valid JSON but not an object. Callers see the same exception type for both.
    for (const char* text : {"", "not json", "[1, 2]", "\"sites\"", "{\"sites\": [}"}) {
        EXPECT_THROW(SiteCatalog::decode(std::string(text)), CatalogError) << text;
    }
}

// Shared by the name and view tests, with the odd cases built in: social is declared twice, empty
// has no sites, and C uses a category that no entry declares. D takes its category social from
// siteJson.
const json viewsDocument = {
    {"categories",
     json::array({{{"id", "social"},
                   {"name", "Social"},
                   {"nameZh", "社交"},
                   {"names", {{"ru", "Соцсети"}, {"de", "Soziales"}}}},
                  {{"id", "developer"}, {"name", "Developer"}, {"names", {{"zh", "开发者"}}}},
                  {{"id", "empty"},
                   {"name", "Empty"},
                   {"nameZh", nullptr},
                   {"names", {{"ru", ""}, {"de", nullptr}}}},
                  {{"id", "social"}, {"name", "Social again"}}})},
    {"sites", json::array({siteJson({{"id", "A"}, {"core", true}}),
                           siteJson({{"id", "B"}, {"category", "developer"}}),
                           siteJson({{"id", "C"}, {"category", "undeclared"}, {"core", true}}),
                           siteJson({{"id", "D"}})})},
};

QStringList idsOf(const SiteList& sites) {
    QStringList ids;
    for (const SitePtr& site : sites) {
        ids << site->id();
    }
    return ids;
}

// Names by language code: "nameZh" and the "names" object alike; what a language lacks (no
// key, null, empty) is the English name; an undeclared category is its id.
TEST(SiteCatalog, CategoryNames) {
    const SiteCatalog catalog = decodeDoc(viewsDocument);
    struct Case {
        const char* id;
        const char* language;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"social", "en", "Social"},  // the first declaration wins
        {"social", "zh", "社交"},           {"social", "ru", "Соцсети"},
        {"social", "de", "Soziales"},  // a further language needs no code
        {"social", "fr", "Social"},         {"developer", "zh", "开发者"},  // from "names" alone
        {"developer", "ru", "Developer"},   {"empty", "zh", "Empty"},
        {"empty", "ru", "Empty"},           {"empty", "de", "Empty"},
        {"undeclared", "en", "undeclared"}, {"undeclared", "ru", "undeclared"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(catalog.categoryName(QString::fromUtf8(c.id), QString::fromUtf8(c.language)),
                  QString::fromUtf8(c.name))
            << c.id << " " << c.language;
    }
    // Without a language the English name is given.
    EXPECT_EQ(catalog.categoryName("social"), "Social");
}

TEST(SiteCatalog, CategoryNamesThatAreNotTextFail) {
    for (const json& names : {json("Соцсети"), json::array({"ru"}), json({{"ru", 5}})}) {
        // Works on a copy, because the shared document is constant and the other tests rely on it.
        json document = viewsDocument;
        document["categories"][0]["names"] = names;
        // The error must come while decoding, not when a name is asked for. Null and empty names
        // are allowed, as the category empty shows, but a value that is a number or a list is not.
        EXPECT_THROW(decodeDoc(document), CatalogError) << names.dump();
    }
}

TEST(SiteCatalog, ViewsKeepCatalogueOrderAndAreComputedOnce) {
    const SiteCatalog catalog = decodeDoc(viewsDocument);
    // Although social is declared twice, its sites are listed once.
    EXPECT_EQ(idsOf(catalog.inCategory("social")), QStringList({"A", "D"}));
    EXPECT_EQ(idsOf(catalog.inCategory("developer")), QStringList({"B"}));
    EXPECT_TRUE(catalog.inCategory("empty").empty());
    // Sites carry the id, but no category declares it.
    EXPECT_TRUE(catalog.inCategory("undeclared").empty());
    // The lookup goes by id and not by name, so the shown name Social finds nothing.
    EXPECT_TRUE(catalog.inCategory("Social").empty());

    // C is a core site although its category is not declared, so the core view does not depend on
    // the categories.
    EXPECT_EQ(idsOf(catalog.coreSites()), QStringList({"A", "C"}));
    // Equal addresses show that a second call hands back the same stored list. Callers may
    // therefore call these views repeatedly without a new list being built each time.
    EXPECT_EQ(&catalog.coreSites(), &catalog.coreSites());
    EXPECT_EQ(&catalog.inCategory("social"), &catalog.inCategory("social"));
    EXPECT_EQ(&catalog.manualSites(), &catalog.manualSites());
    // The views share the catalogue's sites rather than copies.
    EXPECT_EQ(catalog.coreSites()[0].get(), catalog.sites[0].get());
}

TEST(SiteCatalog, ManualSitesComeFromExcludedEntriesWithATemplate) {
    const SiteCatalog catalog = decodeDoc(
        {{"excluded",
          json::array({
              {{"name", "Minds"}, {"url", "https://www.minds.com/{}/"}},
              {{"name", "X"}, {"id", "x"}, {"url", "https://x.com/{}"}, {"category", "social"}},
              {{"name", "NoTemplate"}, {"url", "https://no-template.example/"}},
              {{"name", "NoAddress"}, {"urlMain", "https://no-address.example/"}},
              {{"name", "NullCategory"}, {"url", "https://n.example/{}"}, {"category", nullptr}},
          })}});
    ASSERT_EQ(catalog.excluded.size(), 5u);  // all are listed, only three give rows
    const SiteList& manual = catalog.manualSites();
    // An entry gives a row when its url contains the {} placeholder. Where it has no id, the name
    // in lower case serves, so NullCategory becomes nullcategory.
    EXPECT_EQ(idsOf(manual), QStringList({"minds", "x", "nullcategory"}));
    ASSERT_EQ(manual.size(), 3u);

    const Site& minds = *manual[0];
    EXPECT_EQ(minds.name(), "Minds");
    // With no category given, or a null one, the row goes under manual, while an entry that names
    // a category keeps it.
    EXPECT_EQ(minds.category(), "manual");
    EXPECT_FALSE(minds.core());
    EXPECT_EQ(minds.errorType(), ErrorType::statusCode);
    // A manual row has only an address to open. Nothing that would drive a request or judge a
    // handle may be set on it.
    EXPECT_FALSE(minds.probe() || minds.errorUrl() || minds.method() || minds.headers() ||
                 minds.regexCheckPattern());
    EXPECT_EQ(minds.profileUri("ravelin").toString(), "https://www.minds.com/ravelin/");
    EXPECT_EQ(manual[1]->category(), "social");
    EXPECT_EQ(manual[2]->category(), "manual");
    EXPECT_EQ(catalog.excluded[3].urlMain, QStringLiteral("https://no-address.example/"));
}

TEST(ExcludedSite, ReasonForms) {
    struct Case {
        json reason;
        std::map<QString, QString> map;
        QString en;
        QString zh;
        QString ru;
    };
    // A plain text counts as the English reason. A language that is missing or empty falls back to
    // English, and if that is missing too the result is empty: with zh alone, asking for ru gives
    // "". The number 5 becomes the text "5" inside the object, but as the whole reason it is
    // ignored.
    const std::vector<Case> cases = {
        {"Sign-in needed",
         {{"en", "Sign-in needed"}},
         "Sign-in needed",
         "Sign-in needed",
         "Sign-in needed"},
        {{{"en", "Sign-in needed"}, {"zh", "需要登录"}, {"ru", "Нужен вход"}},
         {{"en", "Sign-in needed"}, {"zh", "需要登录"}, {"ru", "Нужен вход"}},
         "Sign-in needed",
         "需要登录",
         "Нужен вход"},
        {{{"en", "Sign-in needed"}, {"ru", ""}},
         {{"en", "Sign-in needed"}, {"ru", ""}},
         "Sign-in needed",
         "Sign-in needed",
         "Sign-in needed"},
        {{{"zh", "需要登录"}}, {{"zh", "需要登录"}}, "", "需要登录", ""},
        {{{"en", 5}}, {{"en", "5"}}, "5", "5", "5"},
        {5, {}, "", "", ""},
        {nullptr, {}, "", "", ""},
    };
    for (const Case& c : cases) {
        const ExcludedSite entry = ExcludedSite::fromJson({{"name", "P"}, {"reason", c.reason}});
        EXPECT_EQ(entry.reason, c.map) << c.reason.dump();
        EXPECT_EQ(entry.reasonText(QStringLiteral("en")), c.en) << c.reason.dump();
        EXPECT_EQ(entry.reasonText(QStringLiteral("zh")), c.zh) << c.reason.dump();
        EXPECT_EQ(entry.reasonText(QStringLiteral("ru")), c.ru) << c.reason.dump();
    }
}

TEST(Site, PatternIsACaseSensitiveSearch) {
    struct Case {
        const char* pattern;
        const char* handle;
        bool accepted;
    };
    // A pattern has to match somewhere in the handle, so one without anchors restricts less than
    // it may seem: "^[a-z]{2,4}" accepts "abcdefgh" because its first four letters match.
    const std::vector<Case> cases = {
        {"^[a-z]+$", "alice", true},
        {"^[a-z]+$", "Alice", false},  // case-sensitive
        {"[0-9]", "abc1def", true},    // a search, not a whole-string match
        {"[0-9]", "abcdef", false},
        {"^[a-z]{2,4}", "abcdefgh", true},  // anchored at the start only
        {"\\w+_\\w+", "first_last", true},
        {"\\w+_\\w+", "first-last", false},
        {"^(?!-)[a-z-]{2,}[a-z]$", "ab-c", true},  // look-ahead is ECMAScript
        {"^(?!-)[a-z-]{2,}[a-z]$", "-abc", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeSite({{"regexCheck", c.pattern}}).accepts(c.handle), c.accepted)
            << c.pattern << " on " << c.handle;
    }
}

TEST(Site, TemplatesTakeTheHandleVerbatimEverywhere) {
    const Site site = decodeSite({{"url", "https://{}.example.com/u/{}"},
                                  {"probe", "https://api.example.com/users?name={}&x={}"},
                                  {"errorUrl", "https://example.com/missing?u={}"}});
    // The handle goes in unchanged at both places, but host names have no case and the URL class
    // writes them in lower case. So D9 becomes d9 in the host and stays D9 in the path.
    EXPECT_EQ(site.profileUri("a.b-c_D9").toString(), "https://a.b-c_d9.example.com/u/a.b-c_D9");
    EXPECT_EQ(site.probeUri("Ra")->toString(), "https://api.example.com/users?name=Ra&x=Ra");
    EXPECT_EQ(site.errorUri("Ra")->toString(), "https://example.com/missing?u=Ra");

    const Site plain = decodeSite({});
    // Without a template the optional is empty, which is different from the error raised when a
    // template exists but cannot be filled.
    EXPECT_FALSE(plain.probeUri("Ra").has_value());
    EXPECT_FALSE(plain.errorUri("Ra").has_value());
}

TEST(Site, TemplateThatFillsToAnInvalidAddressRaises) {
    const Site site = decodeSite({{"url", "https://{}.example.com/"}});
    // In this template the handle becomes a host label, and a label may not end with a hyphen. The
    // template is fine by itself, so the failure can show only once a handle is filled in.
    EXPECT_THROW(site.profileUri("ends-"), CatalogError);
    // A host label may have at most 63 characters, so 64 must fail and 63, on the next line, must
    // pass.
    EXPECT_THROW(site.profileUri(QString(64, QLatin1Char('a'))), CatalogError);
    EXPECT_NO_THROW(site.profileUri(QString(63, QLatin1Char('a'))));
    // Here the template is at fault and the handle is not: the space in the host makes the address
    // invalid whatever is filled in.
    EXPECT_THROW(fillTemplate("https://bad host/{}", "ravelin"), CatalogError);
}

}  // namespace
}  // namespace tarnwick
