// The catalogue decoder on arbitrary text: it decodes or raises CatalogError, and whatever it
// decodes can be matched, filled and reported without a crash or a hang.

#include "report.h"
#include "site.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwick;
    SiteCatalog catalog;
    try {
        catalog = SiteCatalog::decode(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const CatalogError&) {
        return 0;
    }
    catalog.coreSites();
    for (const SiteCategory& category : catalog.categories) {
        catalog.inCategory(category.id);
        catalog.categoryName(category.id, QStringLiteral("zh"));
    }
    std::vector<ScanResult> results;
    const QStringList handles = {QStringLiteral("alice"), QStringLiteral("a-"),
                                 QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-")};
    std::size_t count = 0;
    for (const SiteList* list :
         {static_cast<const SiteList*>(&catalog.sites), &catalog.manualSites()}) {
        for (const SitePtr& site : *list) {
            if (++count > 32) {
                break;
            }
            for (const QString& handle : handles) {
                site->checkHandle(handle);
                ScanResult result;
                result.handle = handle;
                result.site = site;
                result.verdict = Verdict::found;
                results.push_back(result);
            }
        }
    }
    for (const ScanResult& result : results) {
        // What the HTML report decides for every row: the text, and whether it is a link.
        const QString text = Report::profileText(result);
        Report::isWebAddress(QUrl(text, QUrl::StrictMode));
    }
    Report::csv(results);
    Report::json(results, catalog, QStringLiteral("2026-01-01T00:00:00.000Z"));
    return 0;
}
