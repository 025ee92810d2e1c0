/*
 * Tests that turn a site's answers for a known handle and a made-up one into a stored health, then
 * weigh scan results against it. siteHealthOf judges the pair of probes, a book keyed by site id
 * keeps the outcome with its time and rule digest, and applySiteHealth rewrites a result in place
 * while the entry still counts. An entry counts while it is within its lifetime, is not dated
 * after now, and carries the digest ruleFingerprint gives for the site. The digest tests guard
 * both directions: a changed rule must drop old checks, an unchanged one must keep them.
 */
#include "site_health.h"

#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tarnwick {
namespace {

using test::SiteEntry;

// The handle is the same in every probe, so the expected health rests on the verdicts alone. An
// empty verdict stands for a probe that was made but gave no result.
HealthProbe saw(std::optional<Verdict> verdict) {
    HealthProbe probe;
    probe.handle = QStringLiteral("h");
    probe.verdict = verdict;
    return probe;
}

TEST(SiteHealthOf, EachPairOfAnswersHasOneHealth) {
    const std::optional<Verdict> none;
    struct Case {
        std::optional<Verdict> claimed;
        std::optional<Verdict> absent;
        // Separates a second probe that was never made (false, an empty optional probe) from one
        // that was made. With false, the absent field above is used only in the failure text.
        bool absentTried;
        SiteHealth health;
    };
    // The rows fix an order of precedence: a known handle that is notFound outranks a blocked
    // second answer, and a made-up handle that is found outranks a blocked first answer. Healthy
    // needs both answers to be right, found and then notFound.
    const Case cases[] = {
        {Verdict::found, Verdict::notFound, true, SiteHealth::healthy},
        {Verdict::notFound, Verdict::notFound, true, SiteHealth::ruleBroken},
        // A known profile not found is a broken rule even when the other answer was refused.
        {Verdict::notFound, Verdict::blocked, true, SiteHealth::ruleBroken},
        {Verdict::found, Verdict::found, true, SiteHealth::falsePositive},
        {Verdict::blocked, Verdict::found, true, SiteHealth::falsePositive},
        {Verdict::blocked, Verdict::notFound, true, SiteHealth::blocked},
        {Verdict::found, Verdict::blocked, true, SiteHealth::blocked},
        {Verdict::failed, Verdict::notFound, true, SiteHealth::failed},
        {Verdict::found, Verdict::unclear, true, SiteHealth::failed},
        {Verdict::skipped, Verdict::notFound, true, SiteHealth::failed},
        // The engine gave no result (the template does not fill).
        {none, Verdict::notFound, true, SiteHealth::failed},
        // No made-up handle fits the site: a found claimed handle alone proves nothing.
        {Verdict::found, none, false, SiteHealth::failed},
        {Verdict::notFound, none, false, SiteHealth::ruleBroken},
    };
    for (const Case& c : cases) {
        const std::optional<HealthProbe> absent =
            c.absentTried ? std::optional<HealthProbe>(saw(c.absent)) : std::nullopt;
        // The verdicts are tested before they are dereferenced for the message, since some rows
        // hold an empty optional.
        EXPECT_EQ(siteHealthOf(saw(c.claimed), absent), c.health)
            << (c.claimed ? verdictName(*c.claimed).toStdString() : "none") << " / "
            << (c.absent ? verdictName(*c.absent).toStdString() : "none");
    }
    // With no probe at all the site is unchecked, which differs from failed: the table gives
    // failed to a claimed probe that was made and brought no verdict.
    EXPECT_EQ(siteHealthOf(std::nullopt, std::nullopt), SiteHealth::unchecked);
}

TEST(SiteHealthNames, RoundTripAndRejectUnknown) {
    // Going through the whole list also catches two healths that share a name, because the name
    // can lead back to only one of them.
    for (SiteHealth health : allSiteHealths) {
        EXPECT_EQ(siteHealthFromName(siteHealthName(health)), health);
    }
    // The round trip would still pass if a name were changed consistently on both sides, so one
    // spelling is pinned here.
    EXPECT_EQ(siteHealthName(SiteHealth::falsePositive), QStringLiteral("falsePositive"));
    EXPECT_FALSE(siteHealthFromName(QStringLiteral("Healthy")));
}

TEST(RuleFingerprint, ChangesWithEveryFieldThatDecidesACheck) {
    SiteEntry base{.url = QStringLiteral("https://a.example/{}")};
    const QString original = ruleFingerprint(*base.make());
    // A second site made from the same entry must give the same digest. Without this, a digest
    // that differed on every call would pass all the inequality checks below.
    EXPECT_EQ(ruleFingerprint(*base.make()), original);

    std::vector<std::pair<const char*, SiteEntry>> changed;
    // Each variant starts again from base, so it differs in one field and a failure points at that
    // field.
    SiteEntry e = base;
    e.url = QStringLiteral("https://a.example/u/{}");
    changed.emplace_back("url", e);
    e = base;
    e.errorType = ErrorType::message;
    changed.emplace_back("errorType", e);
    e = base;
    // The error type stays at base's value here, so the texts must count in the digest by
    // themselves and not only when the type changes with them.
    e.errorMessages = {QStringLiteral("gone")};
    changed.emplace_back("errorMsg", e);
    e = base;
    e.errorCodes = {404};
    changed.emplace_back("errorCode", e);
    e = base;
    e.regexCheck = QStringLiteral("^[a-z]+$");
    changed.emplace_back("regexCheck", e);
    e = base;
    e.probe = QStringLiteral("https://api.a.example/{}");
    changed.emplace_back("probe", e);
    e = base;
    // Naming GET outright gives another digest than leaving the method unset, as the Init further
    // down does.
    e.method = QStringLiteral("GET");
    changed.emplace_back("method", e);
    e = base;
    e.headers =
        std::vector<std::pair<QString, QString>>{{QStringLiteral("x"), QStringLiteral("1")}};
    changed.emplace_back("headers", e);
    for (const auto& [what, entry] : changed) {
        EXPECT_NE(ruleFingerprint(*entry.make()), original) << what;
    }

    // The name and category say nothing about the rule.
    Site::Init init;
    // Built through Init so that the name and category can be chosen. The url and error type are
    // copied from base because they are part of the digest.
    init.id = QStringLiteral("site");
    init.name = QStringLiteral("Another name");
    init.category = QStringLiteral("other");
    init.url = base.url;
    init.errorType = base.errorType;
    EXPECT_EQ(ruleFingerprint(Site(init)), original);
    // The claimed handle does not detect anything in a scan, but it decides what the check asked,
    // so a health measured with another handle must not carry over.
    init.claimed = QStringLiteral("blue");
    EXPECT_NE(ruleFingerprint(Site(init)), original);
}

TEST(AbsentHandle, FitsTheSitesPatternAndIsNeverTheClaimedOne) {
    const std::optional<QString> none;
    const std::optional<QString> patterns[] = {
        none,
        QStringLiteral("^[a-z]+$"),
        QStringLiteral("^[0-9]+$"),
        QStringLiteral("^[A-Z][a-z]+$"),
        QStringLiteral("^[a-zA-Z0-9_]{3,8}$"),
        QStringLiteral("^[a-z]+\\.[a-z]+$"),
    };
    for (const std::optional<QString>& pattern : patterns) {
        SiteEntry entry{.url = QStringLiteral("https://a.example/{}"), .regexCheck = pattern};
        const SitePtr site = entry.make();
        // One call could give a fitting handle by luck where the result varies from call to call,
        // so each pattern is tried twenty times.
        for (int round = 0; round < 20; ++round) {
            const std::optional<QString> handle = absentHandleFor(*site);
            // ASSERT rather than EXPECT, because the lines below dereference the handle.
            ASSERT_TRUE(handle) << pattern.value_or(QStringLiteral("(none)")).toStdString();
            EXPECT_TRUE(site->accepts(*handle)) << handle->toStdString();
            // The minimum holds even where the pattern would allow less: with {3,8} a handle of
            // three characters fits, but the result must have six to eight.
            EXPECT_GE(handle->size(), 6);
        }
    }
    // The pattern ^$ matches only an empty handle, so nothing usable can be made up and the result
    // is an empty optional. siteHealthOf then gets no second probe, the case its table covers with
    // absentTried false.
    SiteEntry impossible{.url = QStringLiteral("https://a.example/{}"),
                         .regexCheck = QStringLiteral("^$")};
    EXPECT_FALSE(absentHandleFor(*impossible.make()));
}

// Gives each test one site, one fixed moment, and helpers for a book with a single entry and for a
// scan result on that same site.
class ApplySiteHealth : public ::testing::Test {
protected:
    SitePtr site = SiteEntry{.url = QStringLiteral("https://a.example/{}")}.make();
    // Read once and used both to date entries and to judge them. A second reading of the clock
    // would push an entry that is exactly at the age limit past it.
    TimePoint now = nowMicros();

    // The entry carries the site's own digest and id, so by default it matches and only its health
    // and age decide. A negative age dates the check after now.
    SiteHealthBook bookWith(SiteHealth health, std::chrono::hours age) const {
        SiteHealthEntry entry;
        entry.siteId = site->id();
        entry.health = health;
        entry.checkedAt = now - age;
        entry.fingerprint = ruleFingerprint(*site);
        return {{entry.siteId, entry}};
    }
    // The code is fixed at 200 whatever the verdict, which lets a test see that applying a health
    // leaves it alone.
    ScanResult result(Verdict verdict, DetectionRule rule) const {
        ScanResult r;
        r.handle = QStringLiteral("ravelin");
        r.site = site;
        r.verdict = verdict;
        r.rule = rule;
        r.code = 200;
        return r;
    }
};

TEST_F(ApplySiteHealth, OnlyTheCaughtOutKindOfAnswerTurnsUnclear) {
    struct Case {
        SiteHealth health;
        Verdict verdict;
        DetectionRule rule;
        bool changes;
    };
    // Each health discredits at most one kind of answer: falsePositive discredits found,
    // ruleBroken discredits notFound. Even then the opposite answer stands, because a site that
    // says found to everyone is still believed when it says notFound.
    const Case cases[] = {
        {SiteHealth::falsePositive, Verdict::found, DetectionRule::claimedStatus, true},
        {SiteHealth::falsePositive, Verdict::notFound, DetectionRule::missingStatus, false},
        {SiteHealth::falsePositive, Verdict::blocked, DetectionRule::browserCheck, false},
        {SiteHealth::ruleBroken, Verdict::notFound, DetectionRule::missingMessage, true},
        {SiteHealth::ruleBroken, Verdict::found, DetectionRule::claimedStatus, false},
        {SiteHealth::ruleBroken, Verdict::failed, DetectionRule::timeout, false},
        {SiteHealth::ruleBroken, Verdict::skipped, DetectionRule::invalidUsername, false},
        {SiteHealth::healthy, Verdict::found, DetectionRule::claimedStatus, false},
        {SiteHealth::blocked, Verdict::found, DetectionRule::claimedStatus, false},
        {SiteHealth::failed, Verdict::notFound, DetectionRule::missingStatus, false},
        {SiteHealth::unchecked, Verdict::found, DetectionRule::claimedStatus, false},
    };
    for (const Case& c : cases) {
        // A fresh result for every row, since applySiteHealth edits the one it is given.
        ScanResult r = result(c.verdict, c.rule);
        // An hour is well inside the lifetime, so the age plays no part in these rows. The return
        // value tells whether the result was changed.
        EXPECT_EQ(applySiteHealth(r, bookWith(c.health, std::chrono::hours(1)), now), c.changes)
            << siteHealthName(c.health).toStdString() << " " << c.verdict;
        // Verdict and rule must move together, so that an unclear result also says the site was
        // the reason.
        EXPECT_EQ(r.verdict, c.changes ? Verdict::unclear : c.verdict);
        EXPECT_EQ(r.rule, c.changes ? DetectionRule::unreliableSite : c.rule);
        EXPECT_EQ(r.code, 200);  // what the site answered stays on the result
    }
}

TEST_F(ApplySiteHealth, AnOldCheckOrAChangedRuleNoLongerApplies) {
    const std::chrono::hours thirtyDays = siteHealthLifetime;
    ScanResult atLimit = result(Verdict::found, DetectionRule::claimedStatus);
    // The limit is inclusive: an entry exactly as old as the lifetime still applies. The second
    // entry below is one second older and no longer does.
    EXPECT_TRUE(applySiteHealth(atLimit, bookWith(SiteHealth::falsePositive, thirtyDays), now));
    ScanResult older = result(Verdict::found, DetectionRule::claimedStatus);
    SiteHealthBook book = bookWith(SiteHealth::falsePositive, thirtyDays);
    book.begin()->second.checkedAt -= std::chrono::seconds(1);
    EXPECT_FALSE(applySiteHealth(older, book, now));
    EXPECT_EQ(older.verdict, Verdict::found);

    SiteHealthBook otherRule = bookWith(SiteHealth::falsePositive, std::chrono::hours(1));
    // The entry is only an hour old, so nothing but the digest can make it void.
    otherRule.begin()->second.fingerprint = QStringLiteral("0123456789abcdef");
    ScanResult changed = result(Verdict::found, DetectionRule::claimedStatus);
    EXPECT_FALSE(applySiteHealth(changed, otherRule, now));

    // This result belongs to a site with another id, which has no entry in the book, so the lookup
    // finds nothing and the result stays as it is.
    ScanResult elsewhere = result(Verdict::found, DetectionRule::claimedStatus);
    elsewhere.site =
        SiteEntry{.url = QStringLiteral("https://b.example/{}"), .id = QStringLiteral("other")}
            .make();
    EXPECT_FALSE(applySiteHealth(elsewhere,
                                 bookWith(SiteHealth::falsePositive, std::chrono::hours(1)), now));
}

TEST_F(ApplySiteHealth, ACheckDatedAfterNowCountsForNothing) {
    using std::chrono::hours;
    struct Case {
        const char* name;
        hours age;  // negative: after now
        bool applies;
    };
    // Age zero is the boundary and still counts. The last row derives its age from a fixed date:
    // the hours from now to that date, made negative, so that now minus age lands near it.
    const Case cases[] = {
        {"now", hours(0), true},
        {"a day ago", hours(24), true},
        {"an hour ahead", hours(-1), false},
        {"in 2099",
         std::chrono::duration_cast<hours>(TimePoint(std::chrono::seconds(4'070'908'800)) - now) *
             -1,
         false},
    };
    for (const Case& c : cases) {
        const SiteHealthBook book = bookWith(SiteHealth::falsePositive, c.age);
        // effectiveHealth returns null for an entry that does not count. Both calls are checked so
        // that the plain lookup and the rewriting of results agree on which entries hold.
        EXPECT_EQ(effectiveHealth(book, *site, now) != nullptr, c.applies) << c.name;
        ScanResult r = result(Verdict::found, DetectionRule::claimedStatus);
        EXPECT_EQ(applySiteHealth(r, book, now), c.applies) << c.name;
        // Nor later on: the same entry still counts for nothing a month on.
        ScanResult later = result(Verdict::found, DetectionRule::claimedStatus);
        // Moving now on by 31 days makes the first two entries too old. The one dated an hour
        // ahead is then 31 days less an hour old, also past the lifetime, and the one in 2099 is
        // still in the future.
        EXPECT_EQ(applySiteHealth(later, book, now + hours(24 * 31)), false) << c.name;
    }
}

TEST(SiteCatalogClaimed, ReadsAStringAndIgnoresAnythingElse) {
    const SiteCatalog catalog = SiteCatalog::decode(std::string(R"({
      "categories": [{"id": "c", "name": "C"}],
      "sites": [
        {"id": "a", "name": "a", "category": "c", "url": "https://a/{}", "errorType": "status_code",
         "claimed": "blue"},
        {"id": "b", "name": "b", "category": "c", "url": "https://b/{}", "errorType": "status_code",
         "claimed": 3},
        {"id": "c", "name": "c", "category": "c", "url": "https://c/{}", "errorType": "status_code",
         "claimed": "  "},
        {"id": "d", "name": "d", "category": "c", "url": "https://d/{}", "errorType": "status_code"}
      ]})"));
    // A claimed value of the wrong type costs the site only that value. The site itself stays in
    // the catalogue and decoding does not fail.
    ASSERT_EQ(catalog.sites.size(), 4u);
    EXPECT_EQ(catalog.sites[0]->claimed(), QStringLiteral("blue"));
    EXPECT_FALSE(catalog.sites[1]->claimed());
    // A text of nothing but spaces counts as no claimed handle, so such a site is not probed with
    // a blank one.
    EXPECT_FALSE(catalog.sites[2]->claimed());
    EXPECT_FALSE(catalog.sites[3]->claimed());
}

TEST(RuleFingerprint, KeptChecksOfEarlierVersionsStayValid) {
    // Digests as earlier versions wrote them to site-health.json: a kept check holds only while
    // its site's digest is the same, so a change here voids every user's kept checks.
    struct Case {
        const char* name;
        const char* site;
        const char* digest;
    };
    const Case cases[] = {
        {"a bare status rule",
         R"({"id": "a", "name": "A", "category": "c", "url": "https://a.example/{}",
             "errorType": "status_code"})",
         "9d26b9b87a640370"},
        {"every rule key set",
         R"({"id": "b", "name": "B", "category": "c", "core": true, "url": "https://a.example/u/{}",
             "urlMain": "https://a.example/", "probe": "https://api.a.example/{}",
             "errorType": "message", "errorUrl": "https://a.example/gone",
             "errorMsg": ["No such user", "Пользователь не найден"], "errorCode": [410, 404],
             "regexCheck": "^[a-z0-9_]{3,20}$",
             "headers": {"X-Requested-With": "XMLHttpRequest", "Accept": "application/json"},
             "method": "get", "claimed": " blue ", "presence": ["data-profile"],
             "blockMsg": "Access denied", "regions": ["ru"], "source": "maigret"})",
         "468022cd266baec2"},
    };
    for (const Case& c : cases) {
        // ordered_json keeps the headers in the order of the text, where plain nlohmann::json
        // would sort the keys and put Accept first. The digest is then taken from the decoded
        // Site, not from the text.
        const Site site = Site::fromJson(nlohmann::ordered_json::parse(c.site));
        EXPECT_EQ(ruleFingerprint(site), QLatin1String(c.digest)) << c.name;
    }
}

}  // namespace
}  // namespace tarnwick
