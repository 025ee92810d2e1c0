// Classification, request building and the body cap, without a network.
#include "engine_fixture.h"
#include "page_charset.h"
#include "probe.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

// Runs the pure parts of a probe on hand-made input: the verdict on an answer, the headers and
// method of a request, and the reading of a body. Small builders make a site entry for each kind
// of rule and can be nested to add texts or exact matching; make() turns the entry into the site
// that the probe functions take. Most tests are tables whose rows are passed to one function and
// compared with the expected outcome. The body tests instead feed a reader piece by piece until it
// refuses more, then ask it for the decoded text. This address is the builders' template filled
// with the handle "alice", and relative redirects are resolved against it.
const QUrl kTarget("https://ex.com/u/alice");

// One answer of a site and what must be made of it. The rule is compared as well as the verdict,
// because different reasons lead to the same verdict: a 404 is missingCode when the site lists it
// and missingStatus when it does not.
struct ClassifyCase {
    const char* name;
    SiteEntry site;
    int status;
    // Empty optional means no Location header at all, which is a different case from a header with
    // an empty value; both are in the table.
    std::optional<QString> location;
    QString body;
    Verdict verdict;
    DetectionRule rule;
};

// The base of the other builders. It leaves the error type at the entry's default, so the rows
// made with it alone exercise the status rule. Codes given here are the ones the site uses for a
// missing profile.
SiteEntry statusSite(std::set<int> codes = {}) {
    SiteEntry s;
    s.url = QStringLiteral("https://ex.com/u/{}");
    s.errorCodes = std::move(codes);
    return s;
}

// Starts from a status site without codes, so the texts are the only sign of absence that the
// entry itself names.
SiteEntry messageSite(QStringList messages) {
    SiteEntry s = statusSite();
    s.errorType = ErrorType::message;
    s.errorMessages = std::move(messages);
    return s;
}

// Without an error address there is nothing to compare a redirect with, and a redirect that has a
// location then counts as found.
SiteEntry redirectSite(std::optional<QString> errorUrl) {
    SiteEntry s = statusSite();
    s.errorType = ErrorType::responseUrl;
    s.errorUrl = std::move(errorUrl);
    return s;
}

// The same site with texts that are on a real profile page.
SiteEntry withPresence(SiteEntry s, QStringList presence) {
    s.presence = std::move(presence);
    return s;
}

// Takes the entry by value and returns it, so it can wrap another builder without changing an
// entry the caller still holds.
SiteEntry withBlockTexts(SiteEntry s, QStringList texts) {
    s.blockMessages = std::move(texts);
    return s;
}

// The same site with texts matched as written.
SiteEntry exactly(SiteEntry s) {
    s.matchCase = true;
    return s;
}

// The rows pin the order of the decisions. A 429 is rate limiting even with a challenge page; then
// come the blocking statuses, challenge markers and the site's block texts; then the site's own
// sign of absence; and presence texts last. So a listed 403 is still blocked, while a listed 503
// is notFound and not a server error. Moving one step ahead of another changes the outcome of at
// least one row.
TEST(Classify, DecisionTable) {
    using V = Verdict;
    using R = DetectionRule;
    // The error address is a template like the profile address. Its query does not take part in
    // the comparison, so a redirect to /login?next=... still matches it.
    const auto login = QStringLiteral("https://ex.com/login?from={}");
    const std::vector<ClassifyCase> cases = {
        // The blocking test comes before every site rule.
        {"marker in any case, 200",
         statusSite(),
         200,
         {},
         "<title>Just A Moment...</title>",
         V::blocked,
         R::browserCheck},
        {"403 even when listed", statusSite({403}), 403, {}, "", V::blocked, R::browserCheck},
        {"401", messageSite({"nope"}), 401, {}, "nope", V::blocked, R::browserCheck},
        // A request to slow down, whatever the page says.
        {"429", redirectSite(login), 429, {}, "", V::blocked, R::rateLimited},
        {"429 with a challenge page",
         statusSite(),
         429,
         {},
         "Just a moment...",
         V::blocked,
         R::rateLimited},
        {"999", statusSite(), 999, {}, "", V::blocked, R::browserCheck},
        {"marker beats message",
         messageSite({"nope"}),
         200,
         {},
         "nope CF-CHL-x",
         V::blocked,
         R::browserCheck},
        {"site's own block text in any case",
         withBlockTexts(messageSite({"nope"}), {"Access Denied By Guard"}),
         200,
         {},
         "nope <h1>access denied by guard</h1>",
         V::blocked,
         R::browserCheck},
        {"block text beats presence",
         withBlockTexts(withPresence(statusSite(), {"profile-card"}), {"slow down"}),
         200,
         {},
         "profile-card slow down",
         V::blocked,
         R::browserCheck},
        {"empty block text never matches",
         withBlockTexts(statusSite(), {""}),
         200,
         {},
         "anything",
         V::found,
         R::claimedStatus},
        // status_code.
        {"404 listed", statusSite({404}), 404, {}, "", V::notFound, R::missingCode},
        {"404 not listed", statusSite(), 404, {}, "", V::notFound, R::missingStatus},
        {"410 not listed", statusSite(), 410, {}, "", V::notFound, R::missingStatus},
        {"200 listed", statusSite({200}), 200, {}, "", V::notFound, R::missingCode},
        {"200", statusSite(), 200, {}, "", V::found, R::claimedStatus},
        {"399", statusSite(), 399, {}, "", V::found, R::claimedStatus},
        {"100", statusSite(), 100, {}, "", V::unclear, R::unexpected},
        {"199", statusSite(), 199, {}, "", V::unclear, R::unexpected},
        {"418", statusSite(), 418, {}, "", V::unclear, R::unexpected},
        {"499", statusSite(), 499, {}, "", V::unclear, R::unexpected},
        {"500", statusSite(), 500, {}, "", V::unclear, R::serverError},
        {"503 listed", statusSite({503}), 503, {}, "", V::notFound, R::missingCode},
        // message.
        {"message on 200",
         messageSite({"No such user"}),
         200,
         {},
         "x No such user x",
         V::notFound,
         R::missingMessage},
        {"title-case message, lower-case page",
         messageSite({"No Such User"}),
         200,
         {},
         "no such user",
         V::notFound,
         R::missingMessage},
        {"message on 404", messageSite({"gone"}), 404, {}, "gone", V::notFound, R::missingMessage},
        {"empty message never matches",
         messageSite({""}),
         200,
         {},
         "anything",
         V::found,
         R::claimedStatus},
        {"second message matches",
         messageSite({"", "absent"}),
         200,
         {},
         "ABSENT",
         V::notFound,
         R::missingMessage},
        {"no message, 302", messageSite({"gone"}), 302, {}, "", V::found, R::claimedStatus},
        {"no message, 404", messageSite({"gone"}), 404, {}, "here", V::notFound, R::missingStatus},
        {"no message, 503", messageSite({"gone"}), 503, {}, "here", V::unclear, R::serverError},
        {"message site ignores codes",
         [] {
             // Lists the very status that is answered. If the codes were read for a message site,
             // this row would become notFound with missingCode.
             auto s = messageSite({"gone"});
             s.errorCodes = {200};
             return s;
         }(),
         200,
         {},
         "here",
         V::found,
         R::claimedStatus},
        // presence texts.
        {"presence text on the page",
         withPresence(messageSite({"No such user"}), {"data-profile", "Followers"}),
         200,
         {},
         "<b>FOLLOWERS</b>",
         V::found,
         R::claimedStatus},
        {"neither presence nor not-found text",
         withPresence(messageSite({"No such user"}), {"data-profile"}),
         200,
         {},
         "<form>Log in to continue</form>",
         V::unclear,
         R::noProfileMark},
        {"not-found text comes before presence",
         withPresence(messageSite({"No such user"}), {"data-profile"}),
         200,
         {},
         "data-profile No such user",
         V::notFound,
         R::missingMessage},
        {"presence on a redirect answer",
         withPresence(messageSite({"gone"}), {"data-profile"}),
         302,
         {},
         "",
         V::unclear,
         R::noProfileMark},
        {"presence does not rescue a 404",
         withPresence(messageSite({"gone"}), {"data-profile"}),
         404,
         {},
         "data-profile",
         V::notFound,
         R::missingStatus},
        {"only empty presence texts: nothing to find",
         withPresence(messageSite({"gone"}), {""}),
         200,
         {},
         "a profile",
         V::unclear,
         R::noProfileMark},
        {"status site with presence, mark missing",
         withPresence(statusSite({404}), {"data-profile"}),
         200,
         {},
         "<p>soft error</p>",
         V::unclear,
         R::noProfileMark},
        {"status site with presence, listed code first",
         withPresence(statusSite({200}), {"data-profile"}),
         200,
         {},
         "data-profile",
         V::notFound,
         R::missingCode},
        {"redirect site with presence, 200 without mark",
         withPresence(redirectSite(login), {"data-profile"}),
         200,
         {},
         "",
         V::unclear,
         R::noProfileMark},
        {"redirect site with presence still follows its redirect",
         withPresence(redirectSite(login), {"data-profile"}), 302, QStringLiteral("/u/alice/"), "",
         V::found, R::claimedRedirect},
        // Texts matched as written; the challenge pages still in any case.
        {"exact not-found text in another case",
         exactly(messageSite({"Title"})),
         200,
         {},
         "<title>alice</title>",
         V::found,
         R::claimedStatus},
        {"exact not-found text as written",
         exactly(messageSite({"No Such User"})),
         200,
         {},
         "<p>No Such User</p>",
         V::notFound,
         R::missingMessage},
        {"exact presence text in another case",
         exactly(withPresence(messageSite({"gone"}), {"Followers"})),
         200,
         {},
         "<b>FOLLOWERS</b>",
         V::unclear,
         R::noProfileMark},
        {"exact presence text as written",
         exactly(withPresence(messageSite({"gone"}), {"Followers"})),
         200,
         {},
         "<b>Followers</b>",
         V::found,
         R::claimedStatus},
        {"exact block text in another case",
         exactly(withBlockTexts(statusSite(), {"Slow Down"})),
         200,
         {},
         "slow down, reader",
         V::found,
         R::claimedStatus},
        {"exact block text as written",
         exactly(withBlockTexts(statusSite(), {"Slow Down"})),
         200,
         {},
         "Slow Down",
         V::blocked,
         R::browserCheck},
        {"challenge page in any case for an exact site",
         exactly(messageSite({"gone"})),
         200,
         {},
         "<title>JUST A MOMENT...</title>",
         V::blocked,
         R::browserCheck},
        {"non-Latin text differs in case for an exact site",
         exactly(messageSite({QString::fromUtf8("Пользователь не найден")})),
         200,
         {},
         QString::fromUtf8("ПОЛЬЗОВАТЕЛЬ НЕ НАЙДЕН"),
         V::found,
         R::claimedStatus},
        // response_url.
        {"relative redirect to the error address, other query", redirectSite(login), 302,
         QStringLiteral("/login?next=%2Fu%2Falice"), "", V::notFound, R::missingRedirect},
        {"error address with trailing slash", redirectSite("https://EX.com/login/"), 301,
         QStringLiteral("https://ex.com/login"), "", V::notFound, R::missingRedirect},
        {"path differs in case", redirectSite(login), 302, QStringLiteral("/Login"), "", V::found,
         R::claimedRedirect},
        {"other host", redirectSite(login), 302, QStringLiteral("https://cdn.ex.com/login"), "",
         V::found, R::claimedRedirect},
        {"relative path resolves against the target", redirectSite("https://ex.com/u/login"), 302,
         QStringLiteral("login"), "", V::notFound, R::missingRedirect},
        {"no error address", redirectSite(std::nullopt), 302, QStringLiteral("/login"), "",
         V::found, R::claimedRedirect},
        {"redirect without location", redirectSite(login), 301, std::nullopt, "", V::unclear,
         R::unexpected},
        {"redirect with empty location", redirectSite(login), 303, QString(""), "", V::unclear,
         R::unexpected},
        {"200", redirectSite(login), 200, {}, "", V::found, R::claimedStatus},
        {"204", redirectSite(login), 204, {}, "", V::found, R::claimedStatus},
        {"404", redirectSite(login), 404, {}, "", V::notFound, R::missingStatus},
        {"502", redirectSite(login), 502, {}, "", V::unclear, R::serverError},
        {"response_url ignores codes",
         [] {
             // The same trap for a redirect site: 200 is listed and answered, and must still count
             // as found.
             auto s = redirectSite(std::nullopt);
             s.errorCodes = {200};
             return s;
         }(),
         200,
         {},
         "",
         V::found,
         R::claimedStatus},
    };
    for (const auto& c : cases) {
        const auto site = c.site.make();
        // The last field is the Retry-After pause, left unset here; a 503 would otherwise be
        // judged as rate limiting, as the next test shows.
        const Response response{c.status, c.location, c.body, {}};
        // The target decides what a relative location means. From /u/alice, "login" leads to
        // /u/login and "/login" to /login, so the same word can match one error address and miss
        // another.
        const auto [verdict, rule] = classify(*site, "alice", kTarget, response);
        EXPECT_EQ(verdict, c.verdict) << c.name;
        EXPECT_EQ(rule, c.rule) << c.name;
    }
}

// A 503 alone says that the server failed. With a Retry-After it becomes a request to wait, and
// the verdict moves from unclear to blocked.
TEST(Classify, A503AsksToSlowDownOnlyWithRetryAfter) {
    const auto site = statusSite().make();
    Response response{503, {}, "", {}};
    EXPECT_EQ(classify(*site, "alice", kTarget, response).second, DetectionRule::serverError);
    // Zero seconds is chosen on purpose: the presence of the header decides, not the length of the
    // pause. A test for a pause above zero would fail here.
    response.retryAfter = std::chrono::seconds(0);
    EXPECT_EQ(classify(*site, "alice", kTarget, response),
              std::pair(Verdict::blocked, DetectionRule::rateLimited));
}

TEST(Classify, RetryAfterInSecondsOrAsAnHttpDate) {
    // A fixed clock keeps the date rows exact: 07:28:30 GMT is 30 seconds from here. It is in UTC
    // because HTTP dates are given in GMT.
    const QDateTime now(QDate(2015, 10, 21), QTime(7, 28, 0), Qt::UTC);
    struct Case {
        const char* value;
        // Unset means that the value could not be used, which is kept apart from a valid pause of
        // zero.
        std::optional<long long> seconds;
    };
    // The second date form names no zone and must still be read as UTC to give 5 seconds. The
    // number too long for 64 bits has to end at the cap of 86400 like the others, not be dropped
    // as unreadable, and the largest 64-bit value must not overflow on the way there.
    const Case cases[] = {
        {"120", 120},
        {" 0 ", 0},
        {"Wed, 21 Oct 2015 07:28:30 GMT", 30},
        {"Wed Oct 21 07:28:05 2015", 5},
        // A date already past asks for no pause; nonsense asks for nothing.
        {"Wed, 21 Oct 2015 07:00:00 GMT", 0},
        // Longer than a day is a day, whatever a number or a date can hold.
        {"86400", 86400},
        {"86401", 86400},
        {"9223372036854775807", 86400},
        {"99999999999999999999999", 86400},
        {"Fri, 31 Dec 9999 23:59:59 GMT", 86400},
        {"-5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = parseRetryAfter(QByteArrayView(c.value), now);
        // Must be an ASSERT: it ends the test on a mismatch, so the expected seconds below are
        // read only when they exist.
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value()) << c.value;
        if (parsed) {
            EXPECT_EQ(parsed->count(), *c.seconds) << c.value;
        }
    }
}

TEST(Classify, EveryChallengeMarkerBlocksInAnyCase) {
    // Written in lower case here and upper-cased in the loop, so a match proves that case is
    // ignored.
    const QStringList markers = {"just a moment...",
                                 "attention required! | cloudflare",
                                 "cf-chl-",
                                 "verify you are human",
                                 "enable javascript and cookies to continue",
                                 "checking your browser before accessing",
                                 "unusual traffic from your computer"};
    for (const auto& m : markers) {
        EXPECT_TRUE(looksBlocked({200, {}, "<p>" + m.toUpper() + "</p>", {}})) << m;
        // Cutting two characters off leaves a near miss: "cf-chl-" becomes "cf-ch". The whole
        // marker has to be on the page, so ordinary text that merely begins like one does not
        // block.
        EXPECT_FALSE(looksBlocked({200, {}, "<p>" + m.left(m.size() - 2) + "</p>", {}})) << m;
    }
    // An empty page and a plain 404 are no sign of blocking; they have to reach the site's own
    // rule.
    EXPECT_FALSE(looksBlocked({200, {}, "", {}}));
    EXPECT_FALSE(looksBlocked({404, {}, "not here", {}}));
}

// Two addresses count as one target when host, ignoring case, and path, exactly, agree. Scheme,
// port, query and fragment are left out, as the first row shows.
TEST(Classify, SameTarget) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // A single trailing slash is ignored, not a run of them: "/login//" is reduced to "/login/",
    // which still differs from "/login". A subdomain such as www counts as another host.
    const Case cases[] = {
        {"https://ex.com/login", "http://EX.COM:8080/login?x=1#f", true},
        {"https://ex.com/login/", "https://ex.com/login", true},
        {"https://ex.com/login//", "https://ex.com/login", false},
        {"https://ex.com/", "https://ex.com/", true},
        {"https://ex.com/Login", "https://ex.com/login", false},
        {"https://ex.com/login", "https://www.ex.com/login", false},
        {"https://ex.com/a/login", "https://ex.com/login", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameTarget(QUrl(c.a), QUrl(c.b)), c.same) << c.a << " vs " << c.b;
    }
}

// Each pair is tried twice, first ignoring case and then as written, so one row holds both
// expectations.
TEST(Classify, Contains) {
    struct Case {
        QString page;
        QString text;
        bool ignoringCase;
        bool asWritten;
    };
    // An empty text is found nowhere, although Qt's own search finds an empty string in any page;
    // otherwise a blank entry in a site's list would match every answer. The umlaut row needs case
    // folding beyond ASCII, and the last row shows how a word can hit markup when case is ignored.
    const Case cases[] = {
        {"anything", "", false, false},
        {"Page Not Found", "Page Not Found", true, true},
        {"PAGE NOT FOUND", "page not found", true, false},
        {QString::fromUtf8("ÄRGER IM ÖL"), QString::fromUtf8("ärger im öl"), true, false},
        {"page not", "page not found", false, false},
        {"<title>x</title>", "Title", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contains(c.page, c.text), c.ignoringCase) << c.page << " / " << c.text;
        // The third argument asks for a match as written, which is what a site with matchCase set
        // gets.
        EXPECT_EQ(contains(c.page, c.text, true), c.asWritten) << c.page << " / " << c.text;
    }
}

// The checks go by index, so the order of the default headers is fixed here too: a new default
// header has to be added to the counts and positions below.
TEST(Probe, RequestHeadersAndMethod) {
    SiteEntry plain = statusSite();
    const auto defaults = requestHeaders(*plain.make());
    ASSERT_EQ(defaults.size(), 4u);
    EXPECT_EQ(defaults[0].first, "user-agent");
    EXPECT_EQ(defaults[0].second, probeUserAgent());
    EXPECT_EQ(defaults[1],
              std::make_pair(QByteArray("accept"), QByteArray("text/html,application/xhtml+xml,"
                                                              "application/xml;q=0.9,*/*;q=0.8")));
    EXPECT_EQ(defaults[2].second, "en-US,en;q=0.9");
    EXPECT_EQ(defaults[3], std::make_pair(QByteArray("cache-control"), QByteArray("no-cache")));

    SiteEntry custom = statusSite();
    // Mixed spellings show that header names are compared ignoring case, both when a default is
    // replaced and when Host is filtered out.
    custom.headers = std::vector<std::pair<QString, QString>>{
        {"Host", "evil.example"}, {"USER-AGENT", "bot/1"}, {"X-Extra", "1"}, {"hOsT", "x"}};
    const auto headers = requestHeaders(*custom.make());
    // Four defaults plus one: USER-AGENT replaces the value of the first default in its place,
    // both Host entries are dropped, and X-Extra is appended with its spelling kept.
    ASSERT_EQ(headers.size(), 5u);
    EXPECT_EQ(headers[0].second, "bot/1");
    EXPECT_EQ(headers[4], std::make_pair(QByteArray("X-Extra"), QByteArray("1")));
    // Host has to follow from the address that is asked, so a site's own value must not get
    // through in any spelling.
    for (const auto& h : headers) {
        EXPECT_NE(h.first.toLower(), "host");
    }

    struct Case {
        ErrorType type;
        std::optional<QString> method;
        QByteArray expected;
    };
    // A status rule needs no page, so HEAD is enough for it; the other two types ask with GET. A
    // method named by the site wins in both directions.
    const Case methods[] = {{ErrorType::statusCode, {}, "HEAD"},
                            {ErrorType::message, {}, "GET"},
                            {ErrorType::responseUrl, {}, "GET"},
                            {ErrorType::statusCode, QString("GET"), "GET"},
                            {ErrorType::message, QString("HEAD"), "HEAD"}};
    for (const auto& c : methods) {
        // Built afresh for each row and without presence or block texts, since such texts would
        // change the method by themselves.
        SiteEntry s = statusSite();
        s.errorType = c.type;
        s.method = c.method;
        EXPECT_EQ(requestMethod(*s.make()), c.expected) << errorTypeName(c.type);
    }
    // Texts read from the page need the page.
    EXPECT_EQ(requestMethod(*withPresence(statusSite(), {"x"}).make()), "GET");
    EXPECT_EQ(requestMethod(*withBlockTexts(statusSite(), {"x"}).make()), "GET");
    // A method named by the site comes before the need for the page: the texts alone would lead to
    // GET, as checked just above.
    SiteEntry headAnyway = withPresence(statusSite(), {"x"});
    headAnyway.method = QStringLiteral("HEAD");
    EXPECT_EQ(requestMethod(*headAnyway.make()), "HEAD");
}

TEST(Probe, TimeoutTextInWholeSeconds) {
    using namespace std::chrono_literals;
    // Longer times are not turned into minutes: 90 seconds stays "90 s".
    EXPECT_EQ(timeoutDetail(12s), "No answer within 12 s");
    EXPECT_EQ(timeoutDetail(90s), "No answer within 90 s");
    EXPECT_EQ(timeoutDetail(1s), "No answer within 1 s");
}

// take() answers whether more is wanted. A chunk is never split, so the total can pass the limit
// by part of one chunk, and once the limit is reached further chunks are not added.
TEST(Probe, BodyReaderTakesWholeChunksUpToTheLimit) {
    {
        BodyReader reader;
        const QByteArray chunk(100000, 'a');
        // Five chunks make 500000 bytes, still under the limit of 524288; the sixth brings the
        // total to 600000.
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(reader.take(chunk)) << i;
        }
        EXPECT_FALSE(reader.take(chunk));  // crosses the limit: taken whole, then stop
        EXPECT_EQ(reader.taken(), 600000);
        EXPECT_FALSE(reader.take(chunk));
        EXPECT_EQ(reader.taken(), 600000);
    }
    {
        // libcurl hands over 16 KiB pieces, so a long body reaches the limit exactly.
        BodyReader reader;
        const QByteArray chunk(16384, 'b');
        // 31 pieces of 16384 bytes make 507904. The next one lands exactly on 524288 and must
        // already return false: reaching the limit ends the reading, not just passing it.
        for (int i = 0; i < 31; ++i) {
            EXPECT_TRUE(reader.take(chunk));
        }
        EXPECT_FALSE(reader.take(chunk));
        EXPECT_EQ(reader.taken(), kBodyLimit);
        EXPECT_FALSE(reader.take(chunk));
        // Plain ASCII gives one character per byte, so the text is as long as the bytes taken.
        EXPECT_EQ(reader.text().size(), kBodyLimit);
    }
    BodyReader latin1;
    // The literal is in two parts because a hex escape takes in every hex digit that follows, and
    // the "e" would become part of it.
    latin1.take(
        "Gr\xfc\xdf"
        "e");
    // With no charset named, the bytes are read as UTF-8. The two that are invalid there become
    // one replacement character each, and the letters around them survive.
    EXPECT_EQ(latin1.text(), QString::fromUtf8("Gr\uFFFD\uFFFDe"));
}

// Both functions return the name in lower case, and an empty one when nothing usable is named, so
// a caller has a single case to test for.
TEST(Probe, CharsetNamedByContentTypeOrMeta) {
    struct Case {
        const char* text;
        const char* charset;
    };
    // The parameter may be quoted, spaced around the equals sign, or stand after or before others.
    // A name with a comma or a space in it is refused whole, not shortened to its valid beginning.
    const Case contentTypes[] = {
        {"text/html; charset=KOI8-R", "koi8-r"},
        {"text/html;charset=\"windows-1251\"", "windows-1251"},
        {"text/html; Charset = 'GBK' ; q=1", "gbk"},
        {"text/html; format=flowed; charset=big5", "big5"},
        {"text/html", ""},
        {"text/html; charset=", ""},
        {"", ""},
        // Converter options and odd characters are not passed on to the decoder.
        {"text/html; charset=utf-8,swaplfnl", ""},
        {"text/html; charset=koi8 r", ""},
    };
    for (const Case& c : contentTypes) {
        EXPECT_EQ(charsetOfContentType(c.text), c.charset) << c.text;
    }
    // A tag counts only where a browser would see one: not inside a comment, even one that is
    // never closed, and not inside another tag's attribute value. The element name has to match
    // whole, so "metadata" is no "meta".
    const Case metas[] = {
        {"<meta charset=\"KOI8-R\">", "koi8-r"},
        {"<meta charset=shift_jis />", "shift_jis"},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">",
         "windows-1251"},
        {"<meta content='text/html; charset=gbk' http-equiv='content-type' />", "gbk"},
        {"<meta\ncharset = \"euc-jp\"\n>", "euc-jp"},
        {"<meta name=\"viewport\" content=\"width=device-width\"><meta charset=\"big5\">", "big5"},
        // A content attribute counts only on a content-type pragma.
        {"<meta name=\"description\" content=\"text/html; charset=gbk\">", ""},
        {"<!-- <meta charset=\"koi8-r\"> --><meta charset=\"gbk\">", "gbk"},
        {"<!-- <meta charset=\"koi8-r\">", ""},
        {"<metadata charset=\"koi8-r\">", ""},
        {"<meta charset=\"koi8-r\"", ""},  // the tag does not end within the text
        {"<p title='<meta charset=gbk>'>", ""},
        {"<p title='<meta charset=gbk>'><meta charset=koi8-r>", "koi8-r"},
        {"<html><body>nothing</body></html>", ""},
    };
    for (const Case& c : metas) {
        EXPECT_EQ(charsetOfMeta(c.text), c.charset) << c.text;
    }
    const QByteArray head = "<meta charset=\"koi8-r\">";
    // Pads so that the closing bracket is the last byte looked at. The tag is 23 bytes long, so
    // one more space in front pushes its end out and the tag counts as unfinished.
    const QByteArray pad(kCharsetScanBytes - head.size(), ' ');
    EXPECT_EQ(charsetOfMeta(pad + head), "koi8-r");
    EXPECT_EQ(charsetOfMeta(pad + " " + head), "");  // cut by the end of what is looked at
}

// The cap can fall inside a character of several bytes. The text before it must still decode in
// the page's charset, and the stray bytes must not turn into some other character.
TEST(Probe, CharacterCutByTheBodyCapLeavesTheRestReadable) {
    struct Case {
        const char* contentType;
        const char* encoding;
        const char* character;  // UTF-8
        int kept;               // bytes of it before the cap
    };
    // The last row is labelled euc-kr but encoded as windows-949, the wider table that web pages
    // under that label use. Its character exists only in the wider one, so the label has to be
    // decoded with it.
    const Case cases[] = {
        {"text/html", "UTF-8", "界", 1},
        {"text/html", "UTF-8", "界", 2},
        {"text/html; charset=gbk", "GBK", "界", 1},
        {"text/html; charset=gb18030", "GB18030", "\xF0\x9F\x98\x80", 2},  // four bytes there
        {"text/html; charset=big5", "Big5", "界", 1},
        {"text/html; charset=shift_jis", "Shift_JIS", "界", 1},
        {"text/html; charset=euc-jp", "EUC-JP", "界", 1},
        {"text/html; charset=euc-kr", "windows-949", "똠", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " keeping " + std::to_string(c.kept));
        QStringEncoder encoder(c.encoding);
        // The tested character also opens the page, so the comparison below fails if the charset
        // itself was chosen wrongly and not only if the cut is handled badly.
        const QString missing = QString::fromUtf8(c.character) + " is nobody";
        const QByteArray lead = "<p>" + encoder.encode(missing) + "</p>";
        const QByteArray character = encoder.encode(QString::fromUtf8(c.character));
        ASSERT_FALSE(encoder.hasError());
        // Makes sure the character is really cut: at least one of its bytes has to lie past the
        // cap.
        ASSERT_GT(character.size(), c.kept);
        // Where the cut character begins. With one byte kept this is 524287, so its first byte is
        // the last one under the cap.
        const qsizetype before = kBodyLimit - c.kept;
        // The filler is a single byte in these encodings, so the count of bytes is also the count
        // of characters; the expected text below relies on that.
        QByteArray page = lead + QByteArray(before - lead.size(), 'x');
        page += character.repeated(20000);
        // Checks the layout before it is used: a wrong offset would put the cap between two
        // characters and the test would prove nothing.
        ASSERT_EQ(page.mid(before, character.size()), character);

        // In libcurl's 16 KiB pieces, as a long answer arrives.
        BodyReader reader;
        qsizetype at = 0;
        // Stops when the reader refuses more, at the 32nd piece. sliced() needs the full 16384
        // bytes to be there, which the repeated characters past the cap provide for.
        while (reader.take(QByteArrayView(page).sliced(at, 16384))) {
            at += 16384;
        }
        ASSERT_EQ(reader.taken(), kBodyLimit);
        const QString text = reader.text(c.contentType);
        const QString expected =
            QString::fromLatin1("<p>") + missing + "</p>" + QString(before - lead.size(), u'x');
        ASSERT_TRUE(text.startsWith(expected)) << text.left(40).toStdString();
        // What is left of the cut character is dropped or replaced, never read as more.
        const QString rest = text.sliced(expected.size());
        // At most one character for each byte kept. Nothing at all is accepted too, since a
        // decoder may drop an unfinished character.
        EXPECT_LE(rest.size(), c.kept);
        // Comparing the count with the length demands that every remaining character is the
        // replacement one; an empty rest passes as zero of zero.
        EXPECT_EQ(rest.count(QChar::ReplacementCharacter), rest.size()) << rest.toStdString();
    }
}

}  // namespace
}  // namespace tarnwick::test
