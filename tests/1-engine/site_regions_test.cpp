/*
 * Tests which sites fall within a user's regions. localeRegions derives a choice from a locale
 * name, parseRegionChoice and regionChoiceText carry a choice to and from stored text, and
 * defaultRegions prefers the stored text and falls back to the locale. sitesInRegions then applies
 * the choice to a site list, where a site without regions belongs to every choice.
 */
#include "site_regions.h"

#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(Regions, LocaleGivesItsTerritoryWhateverItsLanguage) {
    const std::vector<std::pair<const char*, QStringList>> cases = {
        {"zh_CN", {"cn"}},
        {"ru_RU", {"ru"}},
        {"en_US", {"us"}},
        {"de_AT", {"at"}},
        {"zh_TW", {"tw"}},
        // Pairs Qt has no locale data for keep their territory.
        {"en_RU.UTF-8", {"ru"}},
        {"de_CN", {"cn"}},
        {"fr_RU.ISO-8859-1", {"ru"}},
        {"sr_RS@latin", {"rs"}},
        {"zh-Hant-TW", {"tw"}},
        {"uz_Cyrl_UZ", {"uz"}},
        // Without a territory, the language's usual one.
        {"ru", {"ru"}},
        {"ru.UTF-8", {"ru"}},
        // No country at all.
        {"es_419", {}},
        {"C", {}},
        {"C.UTF-8", {}},
        {"POSIX", {}},
        {"", {}},
    };
    for (const auto& [name, codes] : cases) {
        const RegionChoice choice = localeRegions(QString::fromLatin1(name));
        // A locale never widens the choice to all regions. A name without a country gives an empty
        // code list, which leaves just the global sites.
        EXPECT_FALSE(choice.all) << name;
        EXPECT_EQ(choice.codes, codes) << name;
    }
}

TEST(Regions, ChoiceTextReadsBack) {
    struct Case {
        const char* text;
        std::optional<RegionChoice> choice;
        // The text is written in one normal form, lower case, sorted and without repeats, so it
        // may differ from what was read.
        const char* written;
    };
    // For example "ru,cn" reads as cn and ru and is written "cn,ru". One bad part voids the whole
    // text: "cn," has an empty last part, and all cannot be combined with a code.
    const std::vector<Case> cases = {
        {"all", RegionChoice{true, {}}, "all"},
        {" ALL ", RegionChoice{true, {}}, "all"},
        {"none", RegionChoice{}, "none"},
        {"ru,cn", RegionChoice{false, {"cn", "ru"}}, "cn,ru"},
        {"CN, cn", RegionChoice{false, {"cn"}}, "cn"},
        {"", std::nullopt, ""},
        {"cn,", std::nullopt, ""},
        {"chn", std::nullopt, ""},
        {"all,cn", std::nullopt, ""},
        {"c1", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = parseRegionChoice(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.has_value(), c.choice.has_value()) << c.text;
        if (parsed && c.choice) {
            EXPECT_TRUE(*parsed == *c.choice) << c.text;
            EXPECT_EQ(regionChoiceText(*parsed), QString::fromLatin1(c.written)) << c.text;
        }
    }
    // A stored choice that does not read leaves the locale's.
    const QString china = QStringLiteral("zh_CN.UTF-8");
    EXPECT_EQ(defaultRegions(QStringLiteral("ru"), china).codes, QStringList{"ru"});
    EXPECT_EQ(defaultRegions(QStringLiteral("garbage"), china).codes, QStringList{"cn"});
    EXPECT_EQ(defaultRegions(std::nullopt, china).codes, QStringList{"cn"});
    // A stored none is a real choice and not a missing one, so the Chinese locale must not fill it
    // in.
    EXPECT_TRUE(defaultRegions(QStringLiteral("none"), china).codes.isEmpty());
}

TEST(Regions, ScopeCountsGlobalSitesAndTheChosenRegions) {
    auto site = [](const char* id, QStringList regions) {
        Site::Init init;
        init.id = QString::fromLatin1(id);
        init.name = init.id;
        init.category = QStringLiteral("social");
        init.url = QStringLiteral("https://ex.com/{}");
        init.regions = std::move(regions);
        return std::make_shared<const Site>(std::move(init));
    };
    const SiteList sites = {site("g1", {}),     site("cn1", {"cn"}), site("ru1", {"ru"}),
                            site("g2", {}),     site("cn2", {"cn"}), site("both", {"cn", "ru"}),
                            site("jp1", {"jp"})};
    // The two global sites are in every count. Choosing cn adds cn1, cn2 and both, which makes 5.
    // Choosing cn and ru gives 6 and not 7, because the site with both regions counts once. jp1
    // appears only when all is chosen.
    const std::vector<std::pair<RegionChoice, int>> cases = {
        {RegionChoice{}, 2},
        {RegionChoice{false, {"cn"}}, 5},
        {RegionChoice{false, {"ru"}}, 4},
        {RegionChoice{false, {"cn", "ru"}}, 6},
        {RegionChoice{false, {"us"}}, 2},
        {RegionChoice{true, {}}, 7},
    };
    for (const auto& [choice, count] : cases) {
        EXPECT_EQ(int(sitesInRegions(sites, choice).size()), count) << regionChoiceText(choice);
    }
    const SiteList chinese = sitesInRegions(sites, RegionChoice{false, {"cn"}});
    EXPECT_EQ(chinese[1]->id(), "cn1");  // catalogue order
    // Unlike the count of 5 above for the choice cn, this counts only sites that name the region,
    // so the global ones are left out.
    EXPECT_EQ(regionSiteCount(sites, "cn"), 3);
    EXPECT_EQ(regionSiteCount(sites, "us"), 0);
}

}  // namespace
}  // namespace tarnwick
