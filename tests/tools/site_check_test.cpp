// The catalogue check against a loopback server that plays sites whose rules still hold and
// sites that drifted away from their catalogue entry.

#include "site_check/site_check.h"

#include "support/http_server.h"
#include "support/qt_print.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tarnwick {
namespace {

using nlohmann::json;
using test::HttpServer;
using test::Received;
using test::Reply;

// Each site lives under its own first path segment; the handle is the second one.
Reply playSite(const Received& request) {
    // "/steady/alice" splits into an empty part, "steady" and "alice", hence the indexes 1 and 2.
    // value() gives an empty array for a part that is not there.
    const QList<QByteArray> parts = request.path().split('/');
    const QByteArray site = parts.value(1);
    const QByteArray handle = parts.value(2);
    const bool alice = handle == "alice";
    if (site == "steady" || site == "noclaimed") {
        return Reply{.status = alice ? 200 : 404};
    }
    if (site == "message") {
        return Reply{.body = alice ? "<h1>alice</h1>" : "<p>No such user</p>"};
    }
    if (site == "reworded") {  // the catalogue still looks for "No such user"
        return Reply{.body = alice ? "<h1>alice</h1>" : "<p>This account does not exist</p>"};
    }
    // An absent handle is sent to the address the catalogue lists as errorUrl, with a query added,
    // so the rule has to match despite the extra text.
    if (site == "redirect") {
        if (alice) {
            return Reply{.status = 200};
        }
        return Reply{.status = 302, .headers = {{"Location", "/signup?from=" + handle}}};
    }
    if (site == "welcomeall") {  // answers 200 for every handle now
        return Reply{.status = 200, .body = "<h1>Welcome</h1>"};
    }
    if (site == "vanished") {  // the claimed profile is gone
        return Reply{.status = 404};
    }
    if (site == "walled") {
        return Reply{.status = 403};
    }
    // Only the claimed handle exists here, and its underscore is what the site's pattern demands.
    if (site == "narrow") {
        return Reply{.status = handle == "ann_lee" ? 200 : 404};
    }
    // A path outside the known sites gets neither the 200 nor the 404 that the status sites answer
    // with.
    return Reply{.status = 500};
}

class SiteCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running against a server that is not
        // there.
        ASSERT_TRUE(server.listening());
        // Only the default: a test may set another fallback before its first request, as the
        // concurrency test does.
        server.setFallback(playSite);
    }

    // Only %1 is filled in, so "steady" gives the path "/steady/{}" and the braces stay as the
    // place for the handle. Keys in `extra` are merged last and would replace those set here.
    json site(const char* id, const char* path, const char* errorType,
              json extra = json::object()) const {
        json entry = {{"id", id},
                      {"name", std::string(id) + " Site"},
                      {"category", "social"},
                      {"url", server.url(QStringLiteral("/%1/{}").arg(path)).toStdString()},
                      {"errorType", errorType}};
        entry.update(extra);
        return entry;
    }

    // Ten sites, of which the first five hold and the last five do not. The tests index reports by
    // this order and count requests from it, so adding or moving a site means changing those
    // numbers as well. Unmatchable shares the path of Steady but has no claimed handle and a
    // digits-only pattern that no random candidate fits, so it is never requested. The excluded
    // entry is not among the checked sites.
    json document() const {
        const json alice = {{"claimed", "alice"}};
        return {
            {"categories", json::array({{{"id", "social"}, {"name", "Social"}}})},
            {"sites",
             json::array({
                 site("Steady", "steady", "status_code", alice),
                 site("Message", "message", "message",
                      {{"claimed", "alice"}, {"errorMsg", "No such user"}}),
                 site("Redirect", "redirect", "response_url",
                      {{"claimed", "alice"}, {"errorUrl", server.url("/signup").toStdString()}}),
                 site("NoClaimed", "noclaimed", "status_code"),
                 site("Narrow", "narrow", "status_code",
                      {{"claimed", "ann_lee"}, {"regexCheck", "^[a-z]+_[a-z]+$"}}),
                 site("WelcomeAll", "welcomeall", "status_code", alice),
                 site("Vanished", "vanished", "status_code", alice),
                 site("Reworded", "reworded", "message",
                      {{"claimed", "alice"}, {"errorMsg", "No such user"}}),
                 site("Walled", "walled", "status_code", alice),
                 site("Unmatchable", "steady", "status_code", {{"regexCheck", "^[0-9]+$"}}),
             })},
            {"excluded", json::array({{{"name", "Minds"}, {"url", "https://minds.invalid/{}"}}})}};
    }

    QString writeCatalogue(const json& doc) {
        const QString path = dir.filePath(QStringLiteral("sites.json"));
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. The file is closed, and its data written out, when `file` goes out of
        // scope.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(doc.dump()));
        return path;
    }

    HttpServer server;
    QTemporaryDir dir;
};

// Gives nothing both for a check that was not made and for an outcome without a result, so a plain
// comparison with std::nullopt covers either.
std::optional<Verdict> verdictOf(const std::optional<CheckOutcome>& outcome) {
    if (!outcome || !outcome->result) {
        return std::nullopt;
    }
    return outcome->result->verdict;
}

TEST_F(SiteCheckTest, TellsSitesWhoseRuleHoldsFromSitesThatDrifted) {
    const json doc = document();
    const SiteCatalog catalog = SiteCatalog::decode(doc.dump());
    // Fixed candidates make the chosen handles predictable. Only the second has the underscore
    // that Narrow requires.
    const QStringList randoms = {"qzxwvkjhgfdp", "qzx_wvk", "qzxwvkjh"};
    int lastProgress = 0;
    int progressTotal = 0;
    SiteCheckOptions options;
    options.concurrency = 4;
    options.timeout = std::chrono::seconds(5);
    options.progress = [&](int done, int total) {
        // Even with four requests at a time, progress has to count up by exactly one per call,
        // without gaps or repeats.
        EXPECT_EQ(done, lastProgress + 1);
        lastProgress = done;
        progressTotal = total;
    };
    const std::vector<SiteCheckReport> reports =
        checkSites(catalog.sites, claimedHandles(doc), randoms, options);

    struct Expected {
        const char* id;
        bool holds;
        std::optional<Verdict> claimed;  // none: not checked
        std::optional<Verdict> absent;
    };
    // A site holds when the claimed handle is found and the random one is not. NoClaimed passes on
    // the random half alone, while Unmatchable fails because nothing could be checked. Reworded
    // shows the drift of a message rule: its new text lacks "No such user", so the absent handle
    // counts as found.
    const std::vector<Expected> expected = {
        {"Steady", true, Verdict::found, Verdict::notFound},
        {"Message", true, Verdict::found, Verdict::notFound},
        {"Redirect", true, Verdict::found, Verdict::notFound},
        {"NoClaimed", true, std::nullopt, Verdict::notFound},
        {"Narrow", true, Verdict::found, Verdict::notFound},
        {"WelcomeAll", false, Verdict::found, Verdict::found},
        {"Vanished", false, Verdict::notFound, Verdict::notFound},
        {"Reworded", false, Verdict::found, Verdict::found},
        {"Walled", false, Verdict::blocked, Verdict::blocked},
        {"Unmatchable", false, std::nullopt, std::nullopt},
    };
    // Fatal, since the loop reads `reports` at each index of `expected`.
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SiteCheckReport& report = reports[i];
        const Expected& want = expected[i];
        EXPECT_EQ(report.site->id(), want.id);
        EXPECT_EQ(report.holds(), want.holds) << want.id;
        EXPECT_EQ(verdictOf(report.claimed), want.claimed) << want.id;
        EXPECT_EQ(verdictOf(report.absent), want.absent) << want.id;
    }
    // A random handle that fits the site's pattern was found for the narrow site.
    ASSERT_TRUE(reports[4].absent.has_value());
    // Narrow is at index 4. The first candidate has no underscore and does not fit its pattern, so
    // the second is used.
    EXPECT_EQ(reports[4].absent->handle, "qzx_wvk");
    // Steady has no pattern, so the first candidate is taken.
    EXPECT_EQ(reports[0].absent->handle, "qzxwvkjhgfdp");
    // Nine sites with a claimed handle or a fitting random one: 8 claimed + 9 random requests.
    EXPECT_EQ(progressTotal, 17);
    EXPECT_EQ(lastProgress, 17);
    // The server saw one request per check: nothing was asked twice, and the 302 of Redirect was
    // not followed, which would have made 18.
    EXPECT_EQ(server.requestCount(), 17);
}

TEST_F(SiteCheckTest, KeepsToItsConcurrency) {
    server.setFallback([](const Received& request) {
        Reply reply = playSite(request);
        // The delay keeps each request open long enough for others to overlap with it; with
        // immediate answers the peak could stay at one.
        reply.headDelayMs = 80;
        return reply;
    });
    const json doc = document();
    const SiteCatalog catalog = SiteCatalog::decode(doc.dump());
    SiteCheckOptions options;
    options.concurrency = 3;
    options.timeout = std::chrono::seconds(5);
    // The handles differ from run to run but their shapes do not: one of them is letters,
    // underscore, letters, which fits Narrow, so the count is 17 here too.
    checkSites(catalog.sites, claimedHandles(doc), randomHandleCandidates(), options);
    EXPECT_EQ(server.requestCount(), 17);
    // The limit is strict, while the lower bound asks only for some overlap and not for the full
    // three, which would depend on timing.
    EXPECT_LE(server.maxInFlight(), 3);
    EXPECT_GE(server.maxInFlight(), 2);  // and it does run requests side by side
}

TEST(SiteCheck, ClaimedHandlesComeFromTheDocument) {
    // Only the first entry counts. The others lack a claimed handle, have a number instead of a
    // string, lack an id, or are no object at all; they are passed over without an error.
    const json doc = {{"sites", json::array({
                                    {{"id", "A"}, {"claimed", "alice"}},
                                    {{"id", "B"}},
                                    {{"id", "C"}, {"claimed", 5}},
                                    {{"claimed", "orphan"}},
                                    "not an object",
                                })}};
    const std::map<QString, QString> expected = {{"A", "alice"}};
    EXPECT_EQ(claimedHandles(doc), expected);
    // A document without "sites" gives an empty map rather than an exception.
    EXPECT_TRUE(claimedHandles(json::object()).empty());
}

TEST(SiteCheck, RandomCandidatesDifferAndHaveTheirShapes) {
    const QStringList first = randomHandleCandidates();
    const QStringList second = randomHandleCandidates();
    // Fatal, because the checks below index the list up to 2.
    ASSERT_EQ(first.size(), 3);
    // Compares the whole lists. They hold 12 + 12 + 8 = 32 random letters, so two equal draws are
    // out of the question in practice.
    EXPECT_NE(first, second);
    EXPECT_TRUE(QRegularExpression("^[a-z]{12}$").match(first[0]).hasMatch()) << first[0];
    EXPECT_TRUE(QRegularExpression("^[a-z]{6}_[a-z]{6}$").match(first[1]).hasMatch()) << first[1];
    EXPECT_TRUE(QRegularExpression("^[a-z]{8}$").match(first[2]).hasMatch()) << first[2];
}

struct ToolRun {
    // Stays -1 until the tool has returned, a value none of the tests expect.
    int code = -1;
    QString out;
    QString err;
};

// Calls the tool's entry point directly, so exit code and both outputs can be compared without
// starting a process. The streams are flushed before the strings are handed back, so the tests see
// the complete text.
ToolRun runInProcess(const QStringList& args) {
    ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = runSiteCheck(args, out, err);
    out.flush();
    err.flush();
    return run;
}

// The record's "sites" lists only the sites that fail, in catalogue order. at() throws if a key is
// missing, which fails the test.
QStringList failingIds(const json& record) {
    QStringList ids;
    for (const json& site : record.at("sites")) {
        ids << QString::fromStdString(site.at("id").get<std::string>());
    }
    return ids;
}

TEST_F(SiteCheckTest, ReportsTheFailingSitesAsJson) {
    const QString path = writeCatalogue(document());
    const ToolRun run = runInProcess({"--json", "--quiet", "--timeout", "5", path});
    // Sites that do not hold make the exit code 1, although the run itself went well.
    EXPECT_EQ(run.code, 1);
    // With --quiet the progress lines, which otherwise go to the error output, are gone.
    EXPECT_EQ(run.err, "");
    const json record = json::parse(run.out.toStdString());
    EXPECT_EQ(record.at("type"), "siteCheck");
    // The ten entries of "sites"; the excluded one is not counted.
    EXPECT_EQ(record.at("checked"), 10);
    EXPECT_EQ(record.at("holding"), 5);
    EXPECT_EQ(record.at("failing"), 5);
    EXPECT_EQ(failingIds(record),
              QStringList({"WelcomeAll", "Vanished", "Reworded", "Walled", "Unmatchable"}));

    // Positions here are those in the failing list, not in the catalogue: 0 is WelcomeAll, 1 is
    // Vanished and 4 is Unmatchable.
    const json& welcome = record.at("sites").at(0);
    EXPECT_EQ(welcome.at("claimed").at("holds"), true);
    EXPECT_EQ(welcome.at("absent").at("holds"), false);
    EXPECT_EQ(welcome.at("absent").at("expected"), "notFound");
    EXPECT_EQ(welcome.at("absent").at("verdict"), "found");
    // For WelcomeAll the random handle got the 200 that stands for a claimed one, so the rule
    // reported is claimedStatus; the 404 of Vanished gives missingStatus.
    EXPECT_EQ(welcome.at("absent").at("rule"), "claimedStatus");
    EXPECT_EQ(welcome.at("absent").at("code"), 200);
    const json& vanished = record.at("sites").at(1);
    EXPECT_EQ(vanished.at("claimed").at("handle"), "alice");
    EXPECT_EQ(vanished.at("claimed").at("verdict"), "notFound");
    EXPECT_EQ(vanished.at("claimed").at("rule"), "missingStatus");
    const json& unmatchable = record.at("sites").at(4);
    // A check that was not made is written as null, which tells it apart from one that failed.
    EXPECT_TRUE(unmatchable.at("claimed").is_null());
    EXPECT_TRUE(unmatchable.at("absent").is_null());
}

TEST_F(SiteCheckTest, ReportsTheFailingSitesAsText) {
    const QString path = writeCatalogue(document());
    const ToolRun run =
        runInProcess({"--timeout", "5", "--site", "steady,WELCOMEALL", "--site", "Walled", path});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.startsWith("Sites whose rule no longer holds:\n")) << run.out;
    EXPECT_TRUE(run.out.contains(QStringLiteral("WelcomeAll (WelcomeAll Site, social) ")));
    // The handle is random, so only its shape is matched. WelcomeAll has no pattern and gets the
    // first candidate, twelve letters long.
    EXPECT_TRUE(run.out.contains(QRegularExpression(
        "  random \"[a-z]{12}\": found \\(claimedStatus, status 200\\), expected notFound\n")))
        << run.out;
    EXPECT_TRUE(run.out.contains(
        "  claimed \"alice\": blocked (browserCheck, status 403), expected found\n"))
        << run.out;
    // Steady holds, so it shows up only in the summary's count.
    EXPECT_FALSE(run.out.contains(QStringLiteral("Steady ("))) << run.out;
    EXPECT_TRUE(run.out.endsWith("3 sites checked: 1 hold, 2 do not.\n")) << run.out;
    // Three sites with a claimed and a random handle each make 3 * 2 = 6 requests.
    EXPECT_TRUE(run.err.endsWith("checked 6/6\n")) << run.err;

    const ToolRun steady = runInProcess({"--quiet", "--site", "Steady", path});
    // With every chosen site holding, the exit code is 0 and the summary is the only output.
    EXPECT_EQ(steady.code, 0);
    EXPECT_EQ(steady.out, "1 sites checked: 1 hold, 0 do not.\n");
}

TEST_F(SiteCheckTest, RefusesBadArgumentsAndUnreadableCatalogues) {
    const QString good = writeCatalogue(document());
    const QString broken = dir.filePath("broken.json");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An entry with an id but no name: valid JSON that the catalogue decoder refuses.
    file.write(R"({"sites": [{"id": "A"}]})");
    // Closed by hand so the text is on disk before the tool opens the file.
    file.close();

    // Code 2 stands for arguments the tool cannot use, code 4 for a catalogue it cannot read or
    // decode.
    struct Case {
        QStringList args;
        int code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--concurrency", "0", good}, 2, "--concurrency takes a whole number from 1 to 64"},
        {{"--timeout", "soon", good}, 2, "--timeout takes a whole number"},
        {{"--timeout"}, 2, "--timeout needs a value"},
        {{"--frobnicate", good}, 2, "unknown option '--frobnicate'"},
        {{good, good}, 2, "only one catalogue file"},
        {{"--site", "Nowhere", good}, 2, "unknown site 'nowhere'"},
        {{dir.filePath("missing.json")}, 4, "could not read the catalogue"},
        {{broken}, 4, "key 'name' is missing"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runInProcess(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ');
        EXPECT_TRUE(run.err.contains(c.message)) << c.args.join(' ') << ": " << run.err;
        // Refusals go to the error output only, so a reader of the normal output does not get half
        // a report.
        EXPECT_EQ(run.out, "") << c.args.join(' ');
    }
    // Covers all the cases above at once: each was refused before a request went out.
    EXPECT_EQ(server.requestCount(), 0);

    // Help works without a catalogue argument and counts as success.
    const ToolRun help = runInProcess({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith("tarnwick-site-check:")) << help.out;
}

TEST_F(SiteCheckTest, TheProgramChecksTheCatalogueTarnwickSitesNames) {
    const QString path = writeCatalogue(document());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Names the catalogue through the environment, as the arguments below carry no file.
    env.insert("TARNWICK_SITES", path);
    process.setProcessEnvironment(env);
    process.start(TARNWICK_SITE_CHECK_PATH, {"--json", "--quiet", "--timeout", "5"});
    // The server answers from this loop, so wait by spinning it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000));
    // NotRunning is also the state of a program that could not be started, so the exit code and
    // the output have to show that it ran.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const json record = json::parse(process.readAllStandardOutput().toStdString());
    EXPECT_EQ(failingIds(record),
              QStringList({"WelcomeAll", "Vanished", "Reworded", "Walled", "Unmatchable"}));
    // The same 17 requests as in process: the program read this catalogue and reached this server.
    EXPECT_EQ(server.requestCount(), 17);
}

}  // namespace
}  // namespace tarnwick
