/*
 * Decodes an empty JSON object and checks that missing fields take their defaults: a named
 * upstream and licence, no sites, and empty strings elsewhere.
 */
#include "engine/site.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(SiteCatalog, EmptyDocumentGivesDefaults) {
    const SiteCatalog catalog = SiteCatalog::decode(std::string("{}"));
    EXPECT_TRUE(catalog.sites.empty());
    EXPECT_EQ(catalog.upstreamName, "Sherlock");
    EXPECT_EQ(catalog.upstreamLicense, "MIT");
    EXPECT_EQ(catalog.upstreamUrl, "");
    EXPECT_EQ(catalog.generated, "");
}

}  // namespace
}  // namespace tarnwick
