// The probe against the scripted server: requests, retries, redirects, failures and hostile
// answers. Every case must end as exactly one result.
#include "probe.h"
#include "engine_fixture.h"
#include "http_client.h"

#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <chrono>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// The deleter closes the client at once but leaves its destruction to the event loop, so the last
// reference may be dropped while one of the client's own calls is still on the stack. The one
// limit given fills both duration fields.
std::shared_ptr<HttpClient> makeClient(std::chrono::milliseconds timeout = 5000ms) {
    return std::shared_ptr<HttpClient>(new HttpClient({timeout, timeout, probeUserAgent()}),
                                       [](HttpClient* c) {
                                           c->close();
                                           c->deleteLater();
                                       });
}

// Holds what the callback reported. The count is kept apart from the result because an empty
// result is also an answer, and because a second answer would otherwise just overwrite the first
// unnoticed.
struct Checked {
    int calls = 0;
    std::optional<ScanResult> result;
};

// Runs one check and waits for it; also makes sure no second answer follows.
Checked check(const std::shared_ptr<HttpClient>& client, const SitePtr& site,
              const QString& handle = "alice", std::chrono::microseconds timeout = 5s) {
    // The callback holds its own reference to this state. If the wait below gives up, an answer
    // that comes later still writes to live memory and not to a dead stack frame.
    auto out = std::make_shared<Checked>();
    // The qualified name picks the engine's function; the helpers in this namespace have the same
    // name.
    tarnwick::check(client, site, handle, timeout, [out](std::optional<ScanResult> r) {
        ++out->calls;
        out->result = std::move(r);
    });
    // The 15 s are far above the 1 s and 5 s limits used here, so an answer that never comes is
    // reported as a failure and does not hang the run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->calls > 0; }, 15000));
    // Twenty more milliseconds of event loop give a wrong second callback the chance to arrive
    // before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(out->calls, 1);
    return *out;
}

// Ordinary answers get a generous limit so that a loaded machine does not turn them into
// timeouts; the cases about limits use one second.
Checked check(const SitePtr& site, const QString& handle = "alice") {
    // Every call makes a new client, so no connection carries over from one check to the next. A
    // test about reuse has to hold on to one client and pass it in.
    return check(makeClient(5000ms), site, handle, 5s);
}

Checked checkWithin1s(const SitePtr& site) {
    // The client's own limits and the limit of the check are both one second, so whichever runs
    // out first, the result is expected to read "No answer within 1 s".
    return check(makeClient(1000ms), site, "alice", 1s);
}

// Builds a site that points at the scripted server. The handle replaces "{}" in the path, and a
// path without it, such as "/loop", is requested as it stands. Tests may change the entry before
// they call make().
SiteEntry at(const HttpServer& server, const QString& path,
             ErrorType type = ErrorType::statusCode) {
    SiteEntry s;
    s.url = server.url(path);
    s.errorType = type;
    return s;
}

// GoogleTest builds a new fixture for each test, so scripted replies, recorded requests and the
// port do not leak between tests. Within one test they stay until they are replaced or cleared.
class ProbeNet : public ::testing::Test {
protected:
    HttpServer server;
};

TEST_F(ProbeNet, HeadAnsweredWith405IsRetriedOnceWithGet) {
    for (int status : {400, 405, 501}) {
        // Without this the count of two below would hold only in the first round.
        server.clearRecords();
        // The reply depends on the method: HEAD gets the status under test and GET gets 404. A
        // result with code 404 can therefore only come from the second request.
        server.on("/u/alice", [status](const Received& r) {
            Reply reply;
            reply.status = r.method == "HEAD" ? status : 404;
            return reply;
        });
        const auto got = check(at(server, "/u/{}").make());
        ASSERT_TRUE(got.result);
        EXPECT_EQ(got.result->verdict, Verdict::notFound) << status;
        EXPECT_EQ(got.result->rule, DetectionRule::missingStatus);
        EXPECT_EQ(got.result->code, 404);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].method, "HEAD");
        EXPECT_EQ(requests[1].method, "GET");
    }
    // No retry for any other status, and no retry of a GET.
    server.clearRecords();
    // Here the HEAD itself is answered with 404, which is final, so a single request is recorded.
    server.on("/u/alice", Reply{.status = 404});
    EXPECT_EQ(check(at(server, "/u/{}").make()).result->code, 404);
    EXPECT_EQ(server.requestCount(), 1);

    server.clearRecords();
    server.on("/u/alice", Reply{.status = 405});
    // A message site starts with GET because it needs the body, so a 405 has no other method to
    // fall back on and becomes the result.
    auto get = at(server, "/u/{}", ErrorType::message);
    const auto got = check(get.make());
    EXPECT_EQ(got.result->code, 405);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ProbeNet, HeadMessageSiteRetriesAndOtherwiseSeesNoBody) {
    auto site = at(server, "/m/{}", ErrorType::message);
    // Forces HEAD on a site that is judged by its body. The 501 leads to a GET, and only that
    // second answer carries the text that gives missingMessage.
    site.method = "HEAD";
    site.errorMessages = {"no such user"};
    server.on("/m/alice", [](const Received& r) {
        Reply reply;
        reply.status = r.method == "HEAD" ? 501 : 200;
        reply.body = "no such user";
        return reply;
    });
    auto got = check(site.make());
    EXPECT_EQ(got.result->verdict, Verdict::notFound);
    EXPECT_EQ(got.result->rule, DetectionRule::missingMessage);
    EXPECT_EQ(server.requestCount(), 2);

    server.clearRecords();
    // Now HEAD succeeds with 200, so nothing triggers a retry, even though a GET would have found
    // the message.
    server.on("/m/alice", Reply{.status = 200, .body = "no such user"});
    got = check(site.make());
    EXPECT_EQ(got.result->verdict, Verdict::found);  // the HEAD answer has no body to match
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ProbeNet, SendsBrowserHeadersInOrderAndSiteHeadersExceptHost) {
    auto site = at(server, "/h/{}", ErrorType::message);
    // Three different fates: the Host entry is dropped whatever its case, User-Agent replaces the
    // default without being sent twice, and X-Extra is added after the standard headers.
    site.headers = std::vector<std::pair<QString, QString>>{
        {"HOST", "evil.example"}, {"User-Agent", "bot/1"}, {"X-Extra", "yes"}};
    // No reply is registered for this path, so the server answers 404. The request is recorded all
    // the same, and that is what this test looks at.
    ASSERT_TRUE(check(site.make()).result);
    // value(0) gives an empty record when no request came, so the expectations fail where indexing
    // an empty list would abort the run.
    const auto r = server.requests().value(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/h/alice");
    EXPECT_EQ(r.headerCount("host"), 1);
    // Host must name the address really requested, port included.
    EXPECT_EQ(r.header("host"), QStringLiteral("127.0.0.1:%1").arg(server.port()).toUtf8());
    EXPECT_EQ(r.headerCount("user-agent"), 1);
    EXPECT_EQ(r.header("user-agent"), "bot/1");
    QList<QByteArray> names;
    for (const auto& h : r.headers) {
        names << h.first.toLower();
    }
    // A missing name gives -1. The user agent's presence is checked above, and a later name that
    // is missing stands on the right of a comparison and makes it fail.
    const auto pos = [&](const char* n) { return names.indexOf(QByteArray(n)); };
    EXPECT_LT(pos("user-agent"), pos("accept"));
    EXPECT_LT(pos("accept"), pos("accept-language"));
    EXPECT_LT(pos("accept-language"), pos("cache-control"));
    EXPECT_LT(pos("cache-control"), pos("x-extra"));
    EXPECT_EQ(r.header("cache-control"), "no-cache");

    // The default user agent when the site does not replace it.
    server.clearRecords();
    ASSERT_TRUE(check(at(server, "/h/{}").make()).result);
    EXPECT_EQ(server.requests().value(0).header("user-agent"), probeUserAgent());
}

TEST_F(ProbeNet, ProbeAddressIsRequestedWhenThereIsOne) {
    auto site = at(server, "/profile/{}");
    // With a probe address set, the site's ordinary address is for show: the server must see one
    // request for "/api/alice" and none for "/profile/alice".
    site.probe = server.url("/api/{}");
    server.on("/api/alice", Reply{.status = 200});
    const auto got = check(site.make());
    EXPECT_EQ(got.result->verdict, Verdict::found);
    EXPECT_EQ(server.requestCount("/api/alice"), 1);
    EXPECT_EQ(server.requestCount("/profile/alice"), 0);
}

TEST_F(ProbeNet, RejectedHandleIsSkippedWithoutARequest) {
    auto site = at(server, "/u/{}");
    // "Bad.Name" breaks the pattern twice, by its capitals and by its dot. A handle the site could
    // not have is skipped, not failed, and so carries neither a code nor a detail.
    site.regexCheck = "^[a-z]+$";
    const auto got = check(site.make(), "Bad.Name");
    ASSERT_TRUE(got.result);
    EXPECT_EQ(got.result->verdict, Verdict::skipped);
    EXPECT_EQ(got.result->rule, DetectionRule::invalidUsername);
    EXPECT_FALSE(got.result->code);
    EXPECT_FALSE(got.result->detail);
    EXPECT_EQ(server.requestCount(), 0);
}

// These cases cannot be judged at all, unlike a handle the pattern rejects, so they end as failed
// with a detail that tells the reason.
TEST_F(ProbeNet, HandleThatMakesNoAddressOrOverrunsThePatternFailsWithoutARequest) {
    struct Case {
        const char* what;
        SiteEntry site;
        const char* handle;
        const char* detail;
    };
    SiteEntry badTemplate;
    // The bracket opens an IPv6 address and is never closed, so no handle can make this valid.
    badTemplate.url = "http://[::1/{}";
    SiteEntry badHost;
    // The handle becomes part of the host here. "ends-" would give the label "ends-" before
    // ".example.com", and a host label may not end in a hyphen.
    badHost.url = "https://{}.example.com/";
    auto hang = at(server, "/u/{}");
    // The nested repeats let a run of a's be split in exponentially many ways, and the closing "-"
    // in the handle makes the matcher try them before it can give up. Matching must stop at a
    // limit and be reported as a pattern problem, not as a rejected handle.
    hang.regexCheck = "(a+)+$";
    const std::vector<Case> cases = {
        {"template", badTemplate, "alice", "not a valid address"},
        {"host from the handle", badHost, "ends-", "not a valid address"},
        {"catastrophic pattern", hang, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-", "pattern"},
    };
    for (const Case& c : cases) {
        const auto got = check(makeClient(), c.site.make(), c.handle);
        ASSERT_TRUE(got.result) << c.what;
        EXPECT_EQ(got.result->verdict, Verdict::failed) << c.what;
        EXPECT_EQ(got.result->rule, DetectionRule::networkProblem) << c.what;
        EXPECT_FALSE(got.result->code) << c.what;
        ASSERT_TRUE(got.result->detail) << c.what;
        EXPECT_TRUE(got.result->detail->contains(c.detail))
            << c.what << ": " << *got.result->detail;
    }
    // Checked once after the loop, so it covers all three cases: none of them may reach the
    // network.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ProbeNet, RedirectsAreFollowedUpToSix) {
    // Each path points to the next, so "/r7" first points to "/r8". The registration after the
    // loop replaces that with the final 200.
    for (int i = 1; i <= 7; ++i) {
        server.on(QStringLiteral("/r%1").arg(i),
                  Reply{.status = 302,
                        .headers = {{"Location", QStringLiteral("/r%1").arg(i + 1).toUtf8()}}});
    }
    server.on("/r7", Reply{.status = 200});
    auto six = check(at(server, "/r{}").make(), "1");  // r1 -> ... -> r7: six redirects
    EXPECT_EQ(six.result->verdict, Verdict::found);
    EXPECT_EQ(six.result->code, 200);

    // One more step in front makes the chain r0 to r7, which needs seven redirects and so passes
    // the limit by one.
    server.on("/r0", Reply{.status = 302, .headers = {{"Location", "/r1"}}});
    auto seven = check(at(server, "/r{}").make(), "0");
    EXPECT_EQ(seven.result->verdict, Verdict::failed);
    EXPECT_EQ(seven.result->rule, DetectionRule::networkProblem);
    // Although several 302 answers were received, none of them is the final one, so no code is
    // reported.
    EXPECT_FALSE(seven.result->code);
    // The client's own words, without a prefix.
    EXPECT_TRUE(seven.result->detail->contains("redirect", Qt::CaseInsensitive))
        << *seven.result->detail;

    server.on("/loop", Reply{.status = 301, .headers = {{"Location", "/loop"}}});
    const auto loop = check(at(server, "/loop").make());
    EXPECT_EQ(loop.result->verdict, Verdict::failed);
    // Seven requests are the first one plus the six redirects that are followed. The seventh
    // answer asks for one more and ends the check.
    EXPECT_EQ(server.requestCount("/loop"), 7);
}

TEST_F(ProbeNet, ResponseUrlSitesSeeTheFirstAnswer) {
    auto site = at(server, "/u/{}", ErrorType::responseUrl);
    // The site's error address is absolute while the server sends a relative location with a
    // query. "/login?next=alice" must still count as a redirect to "/login", whereas "/bob/home"
    // leads elsewhere and counts as a claimed profile.
    site.errorUrl = server.url("/login");
    server.on("/u/alice", Reply{.status = 302, .headers = {{"Location", "/login?next=alice"}}});
    server.on("/u/bob", Reply{.status = 302, .headers = {{"Location", "/bob/home"}}});
    const auto alice = check(site.make(), "alice");
    EXPECT_EQ(alice.result->rule, DetectionRule::missingRedirect);
    EXPECT_EQ(alice.result->code, 302);
    EXPECT_EQ(check(site.make(), "bob").result->rule, DetectionRule::claimedRedirect);
    // For this error type the first answer is the evidence, so following it would lose the 302 and
    // its location. Neither target may be requested.
    EXPECT_EQ(server.requestCount("/login"), 0);
    EXPECT_EQ(server.requestCount("/bob/home"), 0);
}

TEST_F(ProbeNet, SecondLocationHeaderInTheFinalAnswerIsAProtocolFailure) {
    // With two different locations there is no telling which one to judge by, so the answer is
    // refused. The names differ in case to make sure they are counted as the same header.
    server.on("/two", Reply{.status = 302, .headers = {{"Location", "/a"}, {"location", "/b"}}});
    auto site = at(server, "/two", ErrorType::responseUrl);
    const auto got = check(site.make());
    EXPECT_EQ(got.result->verdict, Verdict::failed);
    EXPECT_EQ(got.result->rule, DetectionRule::networkProblem);
    // The "Network: " prefix marks connection trouble. This failure is found in an answer that
    // arrived intact, so its text stands without it.
    EXPECT_FALSE(got.result->detail->startsWith("Network: "));
    EXPECT_FALSE(got.result->detail->isEmpty());

    // Once is fine, also on an answer that is not a redirect.
    server.on("/one", Reply{.status = 200, .headers = {{"Location", "/a"}}});
    EXPECT_EQ(check(at(server, "/one", ErrorType::responseUrl).make()).result->verdict,
              Verdict::found);
}

TEST_F(ProbeNet, BodiesAreDecodedAndSearched) {
    // The text sits 70000 bytes in, so it is found only if the search covers more than the start
    // of the body. The spaces after it keep it from being the last thing received.
    const QByteArray page = QByteArray(70000, ' ') + "Sorry, Nobody Here" + QByteArray(1000, ' ');
    auto site = at(server, "/{}", ErrorType::message);
    // Written in lower case while the page has capitals: by default the comparison ignores case.
    site.errorMessages = {"sorry, nobody here"};
    struct Case {
        const char* name;
        Reply reply;
    };
    const std::vector<Case> cases = {
        {"plain", Reply{.body = page}},
        {"chunked in small pieces",
         Reply{.body = page, .framing = Reply::Framing::chunked, .chunkSize = 7}},
        {"gzip", Reply{.headers = {{"Content-Encoding", "gzip"}}, .body = gzipEncode(page)}},
        {"read to close", Reply{.body = page, .framing = Reply::Framing::close}},
    };
    // Matched as written, the lower-case text is not on the page, and the text as written is.
    auto exact = site;
    exact.matchCase = true;
    auto asWritten = exact;
    asWritten.errorMessages = {"Sorry, Nobody Here"};
    // Each way of sending the same page must give the same three outcomes, so framing and
    // compression have no influence on the verdict.
    for (const auto& c : cases) {
        server.on("/alice", c.reply);
        const auto got = check(site.make());
        EXPECT_EQ(got.result->rule, DetectionRule::missingMessage) << c.name;
        EXPECT_EQ(got.result->code, 200) << c.name;
        // With case respected the lower-case text does not match, and a 200 without any not-found
        // text counts as a claimed profile.
        EXPECT_EQ(check(exact.make()).result->rule, DetectionRule::claimedStatus) << c.name;
        EXPECT_EQ(check(asWritten.make()).result->rule, DetectionRule::missingMessage) << c.name;
    }
}

// Encodes a text and fails the test if the charset is unknown to Qt or cannot hold a character.
// Without the second check a replacement character would be sent and the page would fail to match
// for the wrong reason.
QByteArray encoded(const char* charset, const QString& text) {
    QStringEncoder encoder(charset);
    EXPECT_TRUE(encoder.isValid()) << charset;
    const QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError()) << charset;
    return bytes;
}

// A missing profile is told by its not-found text and a real one by its presence text, both
// only readable in the page's own charset.
TEST_F(ProbeNet, PagesAreReadInTheCharsetTheyName) {
    const QString ru = QString::fromUtf8("Пользователь не найден");
    const QString ruProfile = QString::fromUtf8("Профиль пользователя");
    const QString zh = QString::fromUtf8("用户不存在");
    const QString zhProfile = QString::fromUtf8("个人主页");
    const QString tw = QString::fromUtf8("找不到使用者");
    const QString twProfile = QString::fromUtf8("個人檔案");
    const QString ja = QString::fromUtf8("ユーザーが見つかりません");
    const QString jaProfile = QString::fromUtf8("プロフィール");
    const QString ko = QString::fromUtf8("똠방각하 사용자를 찾을 수 없습니다");
    const QString koProfile = QString::fromUtf8("프로필");
    const QString el = QString::fromUtf8("Ο χρήστης δεν βρέθηκε");
    const QString elProfile = QString::fromUtf8("Προφίλ χρήστη");
    const QString pl = QString::fromUtf8("Nie znaleziono użytkownika");
    const QString plProfile = QString::fromUtf8("Profil użytkownika");
    const QString de = QString::fromUtf8("Benutzer nicht gefunden – Grüße");
    const QString deProfile = QString::fromUtf8("Über mich");
    const QString tr = QString::fromUtf8("Kullanıcı bulunamadı");
    const QString trProfile = QString::fromUtf8("Kullanıcı profili");
    // The 4200 spaces push whatever is appended here beyond the part of the page that is searched
    // for a meta charset.
    const QByteArray padding = "<!doctype html><html><head><title>x</title>" +
                               QByteArray(4200, ' ') + "<link rel=\"icon\" href=\"/i\">";
    // One row describes two pages, one for a missing and one for a real profile, sent with the
    // same headers and the same markup around the text.
    struct Case {
        const char* name;
        QByteArray contentType;  // empty: no Content-Type header
        QByteArray head;         // before the text, in ASCII
        // When this is null the ready-made bytes at the end of the row are sent, while the two
        // strings still say what the probe must read from them.
        const char* encoding;    // what the server writes the texts in
        QString missing;
        QString present;
        bool readable = true;  // false: the texts cannot be read, the verdict stays unclear
        // The texts as sent, for a charset Qt cannot write.
        QByteArray missingBytes{};
        QByteArray presentBytes{};
    };
    // Where the label and the encoding of a row differ, the row checks how a label is interpreted:
    // gb2312 is read as GBK, for example, and iso-8859-1 as windows-1252.
    const std::vector<Case> cases = {
        {"windows-1251 in the header", "text/html; charset=windows-1251", "", "windows-1251", ru,
         ruProfile},
        {"windows-1251 in meta http-equiv", "text/html",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">",
         "windows-1251", ru, ruProfile},
        {"KOI8-R in the header", "text/html; charset=\"KOI8-R\"", "", "KOI8-R", ru, ruProfile},
        {"KOI8-R in meta charset, no Content-Type", "", "<meta charset=koi8-r>", "KOI8-R", ru,
         ruProfile},
        {"GBK in the header", "text/html;charset=GBK", "", "GBK", zh, zhProfile},
        {"GBK in meta charset", "text/html",
         "<meta name=\"x\" content=\"y\"><meta charset=\"gbk\"/>", "GBK", zh, zhProfile},
        {"gb2312 label, a character only GBK has", "text/html; charset=gb2312", "", "GBK",
         QString::fromUtf8("镕 ") + zh, zhProfile},
        {"GB18030 in the header", "text/html; charset=gb18030", "", "GB18030", zh, zhProfile},
        {"Big5 in the header", "text/html; charset=big5", "", "Big5", tw, twProfile},
        {"Big5 in meta http-equiv", "",
         "<meta http-equiv='content-type' content='text/html; charset=Big5'>", "Big5", tw,
         twProfile},
        {"Shift_JIS in the header", "text/html; charset=Shift_JIS", "", "Shift_JIS", ja, jaProfile},
        {"Shift_JIS in meta charset", "", "<meta charset=\"shift_jis\">", "Shift_JIS", ja,
         jaProfile},
        {"EUC-JP in the header", "text/html; charset=EUC-JP", "", "EUC-JP", ja, jaProfile},
        {"EUC-JP in meta charset", "text/html", "<meta charset=euc-jp>", "EUC-JP", ja, jaProfile},
        // Pages said to be EUC-KR use syllables only windows-949 has, as browsers assume.
        {"EUC-KR in the header", "text/html; charset=euc-kr", "", "windows-949", ko, koProfile},
        {"EUC-KR in meta charset", "", "<meta charset=\"EUC-KR\">", "windows-949", ko, koProfile},
        {"ISO-8859-1 read as windows-1252", "text/html; charset=iso-8859-1", "", "windows-1252", de,
         deProfile},
        {"ISO-8859-2 in the header", "text/html; charset=iso-8859-2", "", "ISO-8859-2", pl,
         plProfile},
        {"ISO-8859-5 in meta charset", "", "<meta charset=iso-8859-5>", "ISO-8859-5", ru,
         ruProfile},
        {"ISO-8859-7 in the header", "text/html; charset=ISO-8859-7", "", "ISO-8859-7", el,
         elProfile},
        {"ISO-8859-9 in meta http-equiv", "",
         "<meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-9\">", "ISO-8859-9",
         tr, trProfile},
        {"ISO-8859-15 in the header", "text/html; charset=iso-8859-15", "", "ISO-8859-15",
         QString::fromUtf8("Prix 5 € introuvable"), QString::fromUtf8("Œuvres")},
        {"ISO-8859-16 in the header", "text/html; charset=iso-8859-16", "", nullptr,
         QString::fromUtf8("Utilizatorul nu există; încercați și altceva"),
         QString::fromUtf8("Profilul țării"), true,
         "Utilizatorul nu exist\xe3; \xeencerca\xfei \xbai altceva", "Profilul \xfe\xe3rii"},
        {"the header wins over the meta", "text/html; charset=windows-1251",
         "<meta charset=\"koi8-r\">", "windows-1251", ru, ruProfile},
        {"unknown charset read as UTF-8", "text/html; charset=x-klingon", "", "UTF-8", ru,
         ruProfile},
        {"meta saying UTF-16 read as UTF-8", "", "<meta charset=\"utf-16\">", "UTF-8", zh,
         zhProfile},
        {"no charset anywhere: UTF-8", "text/html", "", "UTF-8", zh, zhProfile},
        {"UTF-16 with a byte order mark", "", "", "UTF-16LE", ru, ruProfile},
        {"meta past the first kilobytes is not read", "", padding + "<meta charset=koi8-r>",
         "KOI8-R", ru, ruProfile, false},
        {"meta in a comment is not read", "",
         "<!-- <meta charset=\"windows-1251\"> --><title>x</title>", "windows-1251", ru, ruProfile,
         false},
        {"a JSON answer is not searched for a meta", "application/json",
         "<meta charset=\"windows-1251\">", "windows-1251", ru, ruProfile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The null test comes first because one row has no encoding name.
        const bool utf16 = c.encoding && QByteArray(c.encoding).startsWith("UTF-16");
        const auto body = [&](const QString& text, const QByteArray& bytes) {
            if (utf16) {
                // In UTF-16 the tags too take two bytes per character, so the whole page is
                // encoded and the mark goes in front. The row's head text is not used in this
                // branch.
                return QByteArray("\xff\xfe", 2) + encoded(c.encoding, "<p>" + text + "</p>");
            }
            // The other charsets used here write these tags with the same bytes as ASCII, so only
            // the text itself needs encoding.
            return "<html><head>" + c.head + "</head><body><p>" +
                   (c.encoding ? encoded(c.encoding, text) : bytes) + "</p>" +
                   QByteArray(300, ' ') + "</body></html>";
        };
        HeaderList headers;
        // An empty value leaves the header out completely, which is a different case from sending
        // one without a charset.
        if (!c.contentType.isEmpty()) {
            headers.append({"Content-Type", c.contentType});
        }
        server.on("/ghost", Reply{.headers = headers, .body = body(c.missing, c.missingBytes)});
        server.on("/alice", Reply{.headers = headers, .body = body(c.present, c.presentBytes)});
        auto site = at(server, "/{}", ErrorType::message);
        site.errorMessages = {c.missing};
        // Setting a presence text as well makes a wrong decoding visible. With only a not-found
        // text, an unreadable page would match nothing and pass as found; now it matches neither
        // and ends as noProfileMark.
        site.presence = {c.present};
        const auto missing = check(site.make(), "ghost");
        const auto present = check(site.make(), "alice");
        ASSERT_TRUE(missing.result && present.result);
        if (c.readable) {
            EXPECT_EQ(missing.result->rule, DetectionRule::missingMessage);
            EXPECT_EQ(present.result->verdict, Verdict::found);
            EXPECT_EQ(present.result->rule, DetectionRule::claimedStatus);
        } else {
            // Both pages end alike: the probe read them in the wrong charset, so neither text is
            // recognised and it must not guess in either direction.
            EXPECT_EQ(missing.result->rule, DetectionRule::noProfileMark);
            EXPECT_EQ(present.result->rule, DetectionRule::noProfileMark);
        }
    }
}

TEST_F(ProbeNet, PageInItsCharsetBeyondTheCapIsReadUpToIt) {
    // Two-byte text past the cap, sent in odd-sized pieces: the read stops wherever a piece
    // ends, often inside a character.
    const QString filler = QString::fromUtf8("用户资料页面内容。").repeated(40000);
    // The not-found text stands before the filler and so within the cap. The charset is named only
    // in the page, which means the cut body must still be searched for its meta and decoded.
    const QByteArray page = "<html><head><meta charset=\"gbk\"></head><body><p>" +
                            encoded("GBK", QString::fromUtf8("用户不存在")) + "</p>" +
                            encoded("GBK", filler) + "</body></html>";
    // Guards the premise: the filler alone is 9 characters of 2 bytes, 40000 times, or 720000
    // bytes. If the cap were raised past the page, this stops the test before it passes without
    // testing anything.
    ASSERT_GT(page.size(), kBodyLimit + 100000);
    server.on("/alice", Reply{.body = page, .framing = Reply::Framing::chunked, .chunkSize = 4093});
    auto site = at(server, "/{}", ErrorType::message);
    site.errorMessages = {QString::fromUtf8("用户不存在")};
    EXPECT_EQ(check(site.make()).result->rule, DetectionRule::missingMessage);
}

TEST_F(ProbeNet, BodyIsCappedAfterTheLimitPlusOneChunk) {
    auto site = at(server, "/{}", ErrorType::message);
    site.errorMessages = {"late marker"};
    // The message sits after the cap: it is never seen, although the page is served whole.
    const QByteArray late = QByteArray(600 * 1024, 'x') + "late marker";
    server.on("/alice", Reply{.body = late});
    EXPECT_EQ(check(site.make()).result->verdict, Verdict::found);
    // Within the first 512 KiB it is seen.
    server.on("/alice", Reply{.body = QByteArray(500 * 1024, 'x') + "late marker" +
                                      QByteArray(300 * 1024, 'y')});
    // This page also exceeds the cap, with the marker at 500 KiB and 300 KiB after it. Reaching
    // the cap is therefore not a failure: what was read up to there is still judged.
    EXPECT_EQ(check(site.make()).result->verdict, Verdict::notFound);
}

TEST_F(ProbeNet, NoContentAndHeadAnswersAreNotRead) {
    // A 204 has no body by definition, so a message site has nothing to search and must settle on
    // the status without waiting for content.
    server.on("/alice", Reply{.status = 204});
    auto got = check(at(server, "/{}", ErrorType::message).make());
    EXPECT_EQ(got.result->verdict, Verdict::found);
    EXPECT_EQ(got.result->code, 204);
}

TEST_F(ProbeNet, KeptAliveConnectionIsReusedByTheNextCheck) {
    // The client is held across all three checks, since the connection belongs to it. Calling the
    // helper that makes its own client would give three connections.
    auto client = makeClient();
    const auto site = at(server, "/u/{}", ErrorType::message).make();
    check(client, site, "a");
    check(client, site, "b");
    check(client, site, "c");
    // The path is not registered, so these are three 404 answers. They must be received to their
    // end, or the connection could not carry the next request.
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connectionCount(), 1);
}

// One broken server and the failure expected from it. A detail of nullptr asks for some text
// without the "Network: " and "TLS: " prefixes, an empty one accepts any text that is not empty,
// and anything else must equal the whole detail.
struct FailureCase {
    const char* name;
    Reply reply;
    DetectionRule rule;
    const char* detailPrefix;  // nullptr: any text without the two prefixes
};

TEST_F(ProbeNet, HostileAndBrokenServersEndAsOneFailedResult) {
    // The timeout rows fail at different stages: before the head, within it, and within the body.
    // The slow body would take 100 pieces times 300 ms, about 30 s, while never being idle for
    // long, so a limit on silence alone would not stop it. The body closed early promises 100000
    // bytes and delivers 5000, which must not pass as a complete page.
    const std::vector<FailureCase> cases = {
        {"never answers", Reply{.stall = Reply::Stall::silent}, DetectionRule::timeout,
         "No answer within 1 s"},
        {"header section never ends", Reply{.chunkDelayMs = 50, .stall = Reply::Stall::head},
         DetectionRule::timeout, "No answer within 1 s"},
        {"body never ends", Reply{.body = "partial", .stall = Reply::Stall::body},
         DetectionRule::timeout, "No answer within 1 s"},
        {"slowloris body", Reply{.body = QByteArray(100, 'x'), .chunkSize = 1, .chunkDelayMs = 300},
         DetectionRule::timeout, "No answer within 1 s"},
        {"head arrives too late", Reply{.headDelayMs = 1500}, DetectionRule::timeout,
         "No answer within 1 s"},
        {"malformed status line", Reply{.raw = "HTTP/1.1 twohundred OK\r\n\r\n"},
         DetectionRule::networkProblem, nullptr},
        {"garbage instead of HTTP", Reply{.raw = "hello there\r\n\r\n"},
         DetectionRule::networkProblem, nullptr},
        {"closed before any answer", Reply{.raw = " "}, DetectionRule::networkProblem, nullptr},
        {"reset mid-body", Reply{.body = QByteArray(200000, 'x'), .resetAfter = 5000},
         DetectionRule::networkProblem, ""},
        {"closed mid-body",
         Reply{.headers = {{"Content-Length", "100000"}},
               .body = QByteArray(5000, 'x'),
               .close = true},
         DetectionRule::networkProblem, nullptr},
        {"broken gzip",
         Reply{.headers = {{"Content-Encoding", "gzip"}},
               .body = QByteArray("\x1f\x8b\x08\x00garbage-garbage", 19)},
         DetectionRule::networkProblem, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/alice", c.reply);
        // A steady clock is not moved by changes to the system time.
        const auto started = std::chrono::steady_clock::now();
        const auto got = checkWithin1s(at(server, "/{}", ErrorType::message).make());
        const auto took = std::chrono::steady_clock::now() - started;
        ASSERT_TRUE(got.result);
        EXPECT_EQ(got.result->verdict, Verdict::failed);
        EXPECT_EQ(got.result->rule, c.rule);
        // Several of these servers send a good status line before they break. The code is still
        // withheld, because an answer that did not arrive whole is no evidence about the profile.
        EXPECT_FALSE(got.result->code);
        ASSERT_TRUE(got.result->detail);
        const QString detail = *got.result->detail;
        if (c.detailPrefix == nullptr) {
            EXPECT_FALSE(detail.isEmpty());
            EXPECT_FALSE(detail.startsWith("Network: ") || detail.startsWith("TLS: ")) << detail;
        } else if (*c.detailPrefix) {
            EXPECT_EQ(detail, c.detailPrefix);
        } else {
            EXPECT_GT(detail.size(), 0);
        }
        // Measured from outside and with room for a slow machine, this catches a check that runs
        // far beyond its one second, for example by trying again after a timeout.
        EXPECT_LT(took, 4s);
        // A timeout must not be reported before the full second has passed; the other failures may
        // come at once.
        EXPECT_GE(got.result->elapsed, c.rule == DetectionRule::timeout ? 1s : 0s);
        // Stalled replies would otherwise keep their connections open into the next case.
        server.dropConnections();
    }
}

TEST_F(ProbeNet, ResetAndRefusedConnectionsAreNetworkFailures) {
    server.on("/alice", Reply{.body = QByteArray(200000, 'x'), .resetAfter = 5000});
    // Uses the five-second limit, so a slow machine does not turn the reset into a timeout, and
    // checks the prefix that the table above leaves open.
    const auto reset = check(at(server, "/{}", ErrorType::message).make());
    EXPECT_TRUE(reset.result->detail->startsWith("Network: ")) << *reset.result->detail;

    // Takes a port that was free a moment ago: the server listens just long enough to learn the
    // number, and its destruction at the end of the block frees it. Connecting there should then
    // be refused at once.
    quint16 closedPort = 0;
    {
        HttpServer gone;
        closedPort = gone.port();
    }
    SiteEntry refused;
    refused.url = QStringLiteral("http://127.0.0.1:%1/{}").arg(closedPort);
    const auto got = check(refused.make());
    EXPECT_EQ(got.result->rule, DetectionRule::networkProblem);
    EXPECT_TRUE(got.result->detail->startsWith("Network: ")) << *got.result->detail;
    // curl's own account of this failure names the port; its generic text for the code does not.
    EXPECT_TRUE(got.result->detail->contains(QString::number(closedPort))) << *got.result->detail;
}

TEST_F(ProbeNet, TlsFailuresAndStalls) {
    // A peer that answers the handshake with plain text fails it at once.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    // The lambda refers to the listener by reference, which is sound because the listener is also
    // the sender and the connection ends with it. The accepted socket is the listener's child and
    // is destroyed with it. Disconnecting waits until the written bytes have gone out.
    QObject::connect(&plain, &QTcpServer::newConnection, [&] {
        auto* socket = plain.nextPendingConnection();
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
    });
    SiteEntry site;
    site.url = QStringLiteral("https://127.0.0.1:%1/{}").arg(plain.serverPort());
    const auto refused = check(site.make());
    EXPECT_EQ(refused.result->verdict, Verdict::failed);
    EXPECT_EQ(refused.result->rule, DetectionRule::networkProblem);
    EXPECT_TRUE(refused.result->detail->startsWith("TLS: ")) << *refused.result->detail;
    // The reason has to say more than that the handshake failed, so a fallback to the library's
    // fixed text for the error code is caught here.
    EXPECT_NE(*refused.result->detail, "TLS: SSL connect error");  // the generic text

    // A peer that never answers the handshake: the connection wait runs out.
    site.url = QStringLiteral("https://127.0.0.1:%1/{}").arg(server.port());
    const auto stalled = checkWithin1s(site.make());
    EXPECT_EQ(stalled.result->rule, DetectionRule::timeout);
    EXPECT_EQ(stalled.result->detail, "No answer within 1 s");
}

TEST_F(ProbeNet, EndlessAndBombBodiesAreCappedAndClassified) {
    auto site = at(server, "/{}", ErrorType::message);
    site.errorMessages = {"never there"};
    struct Case {
        const char* name;
        Reply reply;
    };
    // The cast is needed because 4 shifted by 30 does not fit in an int.
    static const QByteArray bomb = gzipZeros(qint64(4) << 30);  // decodes to 4 GiB
    // Neither body can be read to its end: one never finishes, and the other grows to 4 GiB when
    // decoded. The cap has to count decoded bytes, since the compressed size gives no hint of what
    // comes out.
    const std::vector<Case> cases = {
        {"endless chunked stream",
         Reply{.body = QByteArray(16384, 'z'), .stall = Reply::Stall::stream}},
        {"gzip bomb", Reply{.headers = {{"Content-Encoding", "gzip"}}, .body = bomb}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/alice", c.reply);
        const auto got = check(at(server, "/{}", ErrorType::message).make());
        // Stopping at the cap is a normal end of reading, so the 200 counts and the verdict is
        // found, in contrast to a body that breaks off.
        EXPECT_EQ(got.result->verdict, Verdict::found);
        EXPECT_EQ(got.result->code, 200);
        // An end this early shows that the size stopped the read and not the clock.
        EXPECT_LT(got.result->elapsed, 3s);  // well before the 5 s limit
        server.dropConnections();
    }
}

TEST_F(ProbeNet, HugeHeaderSectionEndsAsOneResult) {
    Reply reply;
    // A hundred headers of 8192 bytes come to 819200 bytes of values, spread over distinct names
    // so that no single line is extreme.
    for (int i = 0; i < 100; ++i) {
        reply.headers.append({"X-Big-" + QByteArray::number(i), QByteArray(8192, 'h')});
    }
    server.on("/alice", reply);
    const auto got = check(at(server, "/{}", ErrorType::message).make());
    ASSERT_TRUE(got.result);
    // libcurl may take it or refuse it as too large; either way it is one result.
    EXPECT_TRUE(got.result->verdict == Verdict::found ||
                got.result->rule == DetectionRule::networkProblem)
        << got.result->verdict;
}

// The outcome depends on how the site is judged. A script address in Location is mere data for a
// response_url site, which does not follow it, but a failure for a status_code site, which would
// have to.
TEST_F(ProbeNet, HostileAnswersEachEndInOneSoundResult) {
    struct Case {
        const char* what;
        const char* type;
        Reply reply;
        Verdict verdict;
    };
    // The byte strings with NUL need their length given, or they would end at the first NUL. Among
    // the large heads, ten thousand short lines amount to only 60000 bytes and are accepted, while
    // a single line of 200000 bytes is refused.
    const std::vector<Case> cases = {
        {"body of NUL and bytes that are not UTF-8", "message",
         Reply{.body = QByteArray("\0\xff\xfe<h1>x\xc3", 9)}, Verdict::found},
        {"control characters in the location", "response_url",
         Reply{.raw =
                   "HTTP/1.1 302 Found\r\nLocation: /x\x01\x1b[2Jy\r\nContent-Length: 0\r\n\r\n"},
         Verdict::found},
        {"location to a script address", "response_url",
         Reply{.status = 302, .headers = {{"Location", "javascript:alert(1)"}}}, Verdict::found},
        {"redirect to a local file", "status_code",
         Reply{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}}, Verdict::failed},
        {"redirect to a script address", "status_code",
         Reply{.status = 301, .headers = {{"Location", "javascript:alert(1)"}}}, Verdict::failed},
        {"status beyond three digits", "status_code",
         Reply{.raw = "HTTP/1.1 99999 Huge\r\nContent-Length: 0\r\n\r\n"}, Verdict::failed},
        {"header line of 200 KB", "status_code",
         Reply{.headers = {{"X-Big", QByteArray(200000, 'a')}}}, Verdict::failed},
        {"ten thousand headers", "status_code",
         Reply{.raw = "HTTP/1.1 200 OK\r\n" + QByteArray("X: y\r\n").repeated(10000) +
                      "Content-Length: 0\r\n\r\n"},
         Verdict::found},
        {"answer that is not HTTP", "status_code", Reply{.raw = "\x16\x03\x01garbage\r\n\r\n"},
         Verdict::failed},
    };
    for (const Case& c : cases) {
        server.on("/h/alice", c.reply);
        // The type is given by name and looked up here; the result is dereferenced unchecked, so a
        // new row must use a name the lookup knows.
        const auto got =
            check(at(server, "/h/{}", *errorTypeFromName(QString::fromLatin1(c.type))).make());
        ASSERT_TRUE(got.result) << c.what;
        EXPECT_EQ(got.result->verdict, c.verdict)
            << c.what << ": " << got.result->detail.value_or("").toStdString();
        // Only a failure owes the user an explanation, so the detail is checked for those rows
        // alone.
        if (c.verdict == Verdict::failed) {
            EXPECT_TRUE(got.result->detail && !got.result->detail->isEmpty()) << c.what;
        }
    }
}

}  // namespace
}  // namespace tarnwick::test
