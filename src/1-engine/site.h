#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "catalog_json.h"
#include "site_data.h"
#include "site_pattern.h"

namespace tarnwick {

// The catalogue's own texts (category names, the manual platforms' reasons) are data in English
// and in any further language the catalogue names by its code ("zh", "ru"); a text that a
// language lacks is read in English.
inline constexpr const char* catalogueEnglish = "en";

struct SiteCategory {
    QString id;
    QString name;  // English
    // Language code -> name, for the languages besides English: "nameZh" and the "names" object.
    std::map<QString, QString> names;

    static SiteCategory fromJson(const nlohmann::ordered_json& object);
    // The name in the language, English where it has none.
    QString nameIn(const QString& language) const;
};

class LazyPattern;

class Site {
public:
    // The catalogue's fields; see site_keys.h for the key that fills each.
    using Init = SiteData;

    // For a catalogue whose patterns were compiled when it was built, the pattern compiles when
    // a handle is first checked, rather than now.
    enum class Pattern { compileNow, compileOnFirstUse };

    // Throws CatalogError when regexCheck does not compile (unless compiled on first use).
    explicit Site(SiteData data, Pattern pattern = Pattern::compileNow);

    static Site fromJson(const nlohmann::ordered_json& object);

    const SiteData& data() const { return _data; }
    const QString& id() const { return _data.id; }
    const QString& name() const { return _data.name; }
    const QString& category() const { return _data.category; }
    bool core() const { return _data.core; }
    const QString& url() const { return _data.url; }
    const std::optional<QString>& probe() const { return _data.probe; }
    ErrorType errorType() const { return _data.errorType; }
    const QStringList& errorMessages() const { return _data.errorMessages; }
    const std::set<int>& errorCodes() const { return _data.errorCodes; }
    const std::optional<QString>& errorUrl() const { return _data.errorUrl; }
    const std::optional<SiteHeaders>& headers() const { return _data.headers; }
    const std::optional<QString>& method() const { return _data.method; }
    const std::optional<QString>& regexCheckPattern() const { return _data.regexCheck; }
    const std::optional<QString>& claimed() const { return _data.claimed; }
    const QStringList& presence() const { return _data.presence; }
    const QStringList& blockMessages() const { return _data.blockMessages; }
    bool matchCase() const { return _data.matchCase; }
    const QStringList& regions() const { return _data.regions; }
    bool global() const { return _data.regions.isEmpty(); }
    const std::optional<QString>& source() const { return _data.source; }

    // The address shown to the user and written to every report. Throws CatalogError when the
    // filled template is not a valid URI.
    QUrl profileUri(const QString& handle) const;
    std::optional<QUrl> probeUri(const QString& handle) const;
    std::optional<QUrl> errorUri(const QString& handle) const;
    // A search, not a whole-string match: only an anchored pattern constrains the whole handle.
    bool accepts(const QString& handle) const;
    // The same search, telling a refusal from a match that gave up at its limits.
    PatternMatch checkHandle(const QString& handle) const;

private:
    SiteData _data;
    // The compiled pattern, or the means to compile it once on first use.
    std::shared_ptr<LazyPattern> _regex;
};

using SitePtr = std::shared_ptr<const Site>;
using SiteList = std::vector<SitePtr>;

// Replaces every "{}" with the handle verbatim and parses the result as a URI.
QUrl fillTemplate(const QString& templ, const QString& handle);

struct ExcludedSite {
    QString name;
    std::map<QString, QString> reason;  // language code -> text
    std::optional<QString> id;
    std::optional<QString> url;
    std::optional<QString> urlMain;
    QString category = QStringLiteral("manual");

    static ExcludedSite fromJson(const nlohmann::ordered_json& object);
    // The reason in the language, else in English; empty when neither exists.
    QString reasonText(const QString& language) const;
};

// A public site list the catalogue derives from.
struct Upstream {
    QString id;
    QString name;
    QString url;
    QString license = QStringLiteral("MIT");
};

class SiteCatalog {
public:
    std::vector<SiteCategory> categories;
    SiteList sites;
    std::vector<ExcludedSite> excluded;
    QString generated;
    // Every upstream list, in catalogue order; the three fields below name the first one.
    std::vector<Upstream> upstreams;
    QString upstreamName = QStringLiteral("Sherlock");
    QString upstreamUrl;
    QString upstreamLicense = QStringLiteral("MIT");

    // Throws CatalogError naming the problem (key and site id where known).
    static SiteCatalog decode(const std::string& text);
    static SiteCatalog decode(const QByteArray& text);
    static SiteCatalog fromJson(const nlohmann::ordered_json& object);
    // Parses the text; the text may be released before the document is decoded.
    static nlohmann::ordered_json parse(const char* begin, const char* end);
    // Decodes a parsed document, releasing each element once it is decoded, so that a large
    // catalogue does not need its whole document and its whole model at once.
    static SiteCatalog fromParsed(nlohmann::ordered_json&& document);

    const SiteList& coreSites() const;
    const SiteList& manualSites() const;
    // Empty when no category declares the id, even when sites carry it.
    const SiteList& inCategory(const QString& id) const;
    // The declared category's name in the language (see SiteCategory::nameIn); the id itself
    // when no category declares it.
    QString categoryName(const QString& id,
                         const QString& language = QLatin1String(catalogueEnglish)) const;
    // Every region some site carries, sorted.
    QStringList regions() const;

private:
    static SiteCatalog _build(nlohmann::ordered_json& object, bool release);

    // Views are filled on first read and kept; the catalogue never changes after decoding.
    mutable std::optional<SiteList> _core;
    mutable std::optional<SiteList> _manual;
    mutable std::optional<std::map<QString, SiteList>> _byCategory;
    mutable std::optional<std::map<QString, std::size_t>> _categoryAt;
};

}  // namespace tarnwick
