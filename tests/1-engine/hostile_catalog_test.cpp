// Catalogues written to hurt: each must end in a decoding error that names the entry, or decode
// to something that cannot hang, crash or inject.

#include "site.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarnwick {
namespace {

using nlohmann::json;

json site(json overrides = json::object()) {
    json s = {{"id", "Alpha"},
              {"name", "Alpha Site"},
              {"category", "social"},
              {"url", "https://alpha.example/{}"},
              {"errorType", "status_code"}};
    // Assigning by key replaces a field that exists and adds one that does not, such as
    // regexCheck. The merge is shallow: an object like headers is taken whole.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        s[it.key()] = it.value();
    }
    return s;
}

// The vector becomes a JSON array, and indexing the null document by key turns it into an object.
json withSites(std::vector<json> sites) {
    json document;
    document["sites"] = sites;
    return document;
}

// nested(2) gives "((a))". The length is 2 * depth + 1, so depth 500 makes 1001 characters and
// depth 20000 makes 40001, which lets the cases reach the length limit and the nesting limit
// separately.
std::string nested(int depth) {
    return std::string(std::size_t(depth), '(') + "a" + std::string(std::size_t(depth), ')');
}

// One bad document. `what` labels a failure in the test output and takes no part in the check.
struct Hostile {
    const char* what;
    json document;
    std::vector<std::string> mentions;  // the message names these
};

// Each row spoils one thing, and its words pin down which check refused it: 20,000 groups must
// fail on length, while 500 groups must get past that and fail on parentheses. The count
// 4294967297 is 2^32 + 1, which 32-bit arithmetic would wrap to a harmless 1. The NUL case passes
// an explicit length of 3, because a string built from a plain literal would end at the NUL.
TEST(HostileCatalog, RefusedAtLoadNamingTheEntry) {
    std::vector<Hostile> cases = {
        {"20,000 nested groups",
         withSites({site({{"regexCheck", nested(20000)}})}),
         {"Alpha", "regexCheck", "longer than"}},
        {"100,000 atoms",
         withSites({site({{"regexCheck", std::string(100000, 'a')}})}),
         {"Alpha", "regexCheck"}},
        {"nesting within the length",
         withSites({site({{"regexCheck", nested(500)}})}),
         {"Alpha", "regexCheck", "parenthes"}},
        {"repetition count that would wrap",
         withSites({site({{"regexCheck", "^a{4294967297}$"}})}),
         {"Alpha", "regexCheck", "too big"}},
        {"inline option", withSites({site({{"regexCheck", "(?i)^a$"}})}), {"Alpha", "(?"}},
        {"possessive quantifier",
         withSites({site({{"regexCheck", "^a++$"}})}),
         {"Alpha", "possessive"}},
        {"pattern verb",
         withSites({site({{"regexCheck", "(*LIMIT_MATCH=9999999)a"}})}),
         {"Alpha", "(*"}},
        {"PCRE-only escape", withSites({site({{"regexCheck", "^a\\Z"}})}), {"Alpha", "\\Z"}},
        {"POSIX class", withSites({site({{"regexCheck", "^[[:alpha:]]+$"}})}), {"Alpha", "POSIX"}},
        {"duplicate id in another case",
         withSites({site(), site({{"id", "ALPHA"}, {"name", "Other"}})}),
         {"ALPHA", "twice"}},
        {"manual id that is a site id",
         {{"sites", json::array({site()})},
          {"excluded", json::array({{{"name", "alpha"}, {"url", "https://m.example/{}"}}})}},
         {"alpha", "excluded entry"}},
        {"unknown errorType",
         withSites({site({{"errorType", "status"}})}),
         {"Alpha", "errorType", "status_code"}},
        {"address without {}",
         withSites({site({{"url", "https://alpha.example/"}})}),
         {"Alpha", "url", "{}"}},
        {"address that is never valid",
         withSites({site({{"url", "https://bad host/{}"}})}),
         {"Alpha", "url", "address"}},
        {"probe that is never valid",
         withSites({site({{"probe", "http://[::1/{}"}})}),
         {"Alpha", "probe"}},
        {"broken manual entry",
         {{"excluded", json::array({{{"name", "Broken"}, {"url", "https://bad host/{}"}}})}},
         {"Broken", "url"}},
        {"method smuggling a request",
         withSites({site({{"method", "GET /admin HTTP/1.1\r\nHost: x\r\n\r\nGET"}})}),
         {"Alpha", "method"}},
        {"empty method", withSites({site({{"method", ""}})}), {"Alpha", "method"}},
        {"method with a blank", withSites({site({{"method", "GET X"}})}), {"Alpha", "method"}},
        {"header value with CR LF",
         withSites({site({{"headers", {{"X-A", "1\r\nX-Injected: 1"}}}})}),
         {"Alpha", "X-A", "control"}},
        {"header value with NUL",
         withSites({site({{"headers", {{"X-A", std::string("a\0b", 3)}}}})}),
         {"Alpha", "X-A", "control"}},
        {"header name with a colon",
         withSites({site({{"headers", {{"X-A: b", "1"}}}})}),
         {"Alpha", "X-A: b"}},
        {"empty header name", withSites({site({{"headers", {{"", "1"}}}})}), {"Alpha", "header"}},
        {"null header value",
         withSites({site({{"headers", {{"X-A", nullptr}}}})}),
         {"Alpha", "X-A", "string"}},
        {"array header value",
         withSites({site({{"headers", {{"X-A", json::array({1, 2})}}}})}),
         {"Alpha", "X-A", "string"}},
    };
    // Each text is searched on every page.
    for (const char* key : {"presence", "errorMsg", "blockMsg"}) {
        // 65 is the first count above the limit of 64 that the message must name, and 10000 is far
        // beyond it. With three keys this adds six cases, each expecting its own key and count in
        // the message.
        for (const std::size_t count : {std::size_t(10000), std::size_t(65)}) {
            cases.push_back({key,
                             withSites({site({{key, std::vector<std::string>(count, "text")}})}),
                             {"Alpha", key, std::to_string(count) + " texts", "64"}});
        }
    }
    for (const Hostile& c : cases) {
        try {
            // Going through text exercises the parser as well. dump() escapes CR, LF and NUL, so
            // those documents are still valid JSON and the refusal has to come from the checks on
            // the decoded values.
            SiteCatalog::decode(c.document.dump());
            ADD_FAILURE() << c.what << ": decoded without error";
        } catch (const CatalogError& e) {
            const std::string message = e.what();
            // The search is case-sensitive: the duplicate id must be reported as "ALPHA", the
            // spelling of the second entry.
            for (const std::string& word : c.mentions) {
                EXPECT_NE(message.find(word), std::string::npos)
                    << c.what << ": \"" << message << "\" does not name " << word;
            }
        }
    }
}

// Both entries share a name and differ in address. The document has no "sites" key either, so this
// also shows that manual entries can stand alone.
TEST(HostileCatalog, ManualEntriesMayRepeatEachOther) {
    // Their rows are de-duplicated by id when they are added, so a repeat is not a fault.
    const SiteCatalog catalog = SiteCatalog::decode(
        json{{"excluded", json::array({{{"name", "X"}, {"url", "https://x.example/{}"}},
                                       {{"name", "X"}, {"url", "https://m.x.example/{}"}}})}}
            .dump());
    EXPECT_EQ(catalog.manualSites().size(), 2u);
}

// A run of 40 letters can be cut into groups for (a+)+ in 2^39 ways, and the final "-" makes every
// one of them miss the `$`. The matcher has to stop at a limit and say so, with a result distinct
// from an ordinary mismatch.
TEST(HostileCatalog, CatastrophicPatternGivesUpInsteadOfHanging) {
    const Site s = Site::fromJson(site({{"regexCheck", "(a+)+$"}}));
    EXPECT_EQ(s.checkHandle(QString(40, QLatin1Char('a')) + "-"), PatternMatch::overLimit);
    // accepts() has just two answers, and a pattern that gave up counts as a refusal.
    EXPECT_FALSE(s.accepts(QString(40, QLatin1Char('a')) + "-"));
    // Without the "-" the same pattern matches at once, so the limit depends on the work done and
    // not on the pattern's shape.
    EXPECT_EQ(s.checkHandle(QString(40, QLatin1Char('a'))), PatternMatch::accepted);
}

TEST(SitePattern, KeepsItsEcmaScriptMeaning) {
    struct Case {
        const char* pattern;
        const char* handle;
        bool accepted;
    };
    // Doubled backslashes reach the pattern engine as escapes, while "\v" and "\n" in the handle
    // column are the real characters. In the row for \1, "b" skips the optional group, the
    // back-reference matches nothing, and b then matches. In the lazy row, two letters are tried
    // first and `$` forces the third.
    const std::vector<Case> cases = {
        {"^a$", "a\n", false},     // `$` is the very end, not before a final line feed
        {"^a.b$", "a\rb", false},  // `.` stops at line ends
        {"^a.b$", "a-b", true},
        {"^\\u0061$", "a", true},  // \u with four hex digits
        {"^\\x41$", "A", true},
        {"^\\v$", "\v", true},  // one character, not a class of vertical space
        {"^\\v$", "\n", false},
        {"^(a)?\\1b$", "b", true},        // a group that did not take part matches empty
        {"^[^]$", "x", true},             // any character
        {"^a[]", "a", false},             // an empty class matches nothing
        {"^a(?<!b)$", "a", true},         // look-behind
        {"^(?<n>a)\\k<n>$", "aa", true},  // named groups
        {"^\\w+$", "é", false},           // \w is ASCII
        {"^a{2,}?$", "aaa", true},        // a lazy counted repetition is not possessive
        {"^\\d{1,3}$", "123", true},
    };
    // No exception is caught here, so a pattern that fromJson refuses fails the whole test.
    for (const Case& c : cases) {
        const Site s = Site::fromJson(site({{"regexCheck", c.pattern}}));
        EXPECT_EQ(s.accepts(QString::fromUtf8(c.handle)), c.accepted)
            << c.pattern << " on " << c.handle;
    }
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// Found by the catalogue fuzzer: a number too large for a double is not a syntax error to the
// JSON library, and escaped the decoder as a crash.
TEST(HostileCatalog, TextThatIsNotACatalogueIsACatalogueError) {
    // 1e999 is past the largest double, about 1.8e308, and the JSON library reports that with a
    // different exception type from its parse error. The third text ends inside an array, and the
    // bytes of the fourth can never occur in UTF-8.
    const std::vector<std::string> texts = {R"({"sites": 1e999})", R"({"upstream": -11e1111111})",
                                            R"({"sites": [)", std::string("\xff\xfe", 2)};
    // EXPECT_THROW also fails on an exception of another type, so a library error that leaks out
    // of decode() is caught here.
    for (const std::string& text : texts) {
        EXPECT_THROW(SiteCatalog::decode(text), CatalogError) << text;
    }
}

}  // namespace
}  // namespace tarnwick
