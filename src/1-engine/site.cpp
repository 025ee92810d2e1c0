/*
 * Turns catalogue JSON into an in-memory model of sites, categories, excluded entries and upstream
 * lists, and answers questions about that model. Both decode overloads parse the text and pass the
 * document on to _build, which checks shapes, builds each part and refuses clashing ids. A Site
 * then fills its address templates with a handle and tests handles against its optional pattern,
 * held in a LazyPattern. The catalogue's derived views are built from the public lists on first
 * read and cached in mutable members, so those lists must be complete before a view is first asked
 * for.
 */
#include "site.h"

#include "site_keys.h"

#include <QSet>

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

namespace tarnwick {

using namespace catalogjson;

// A site's handle pattern, compiled at once when its catalogue is decoded, or on first use when
// the catalogue's patterns were compiled as it was built.
class LazyPattern {
public:
    explicit LazyPattern(QString text) : _text(std::move(text)) {}
    // None when the pattern does not compile.
    const SitePattern* get();

    // Written by Site's constructor, before any other holder can see the object, so get() can read
    // it without synchronisation.
    std::shared_ptr<const SitePattern> compiled;

private:
    QString _text;
    std::once_flag _once;
    // Written only inside the call_once; stays null when the text does not compile.
    std::shared_ptr<const SitePattern> _late;
};

namespace {

// The name is read before the id because a missing id falls back to the lower-cased name: an
// object with neither key gets the name "Sherlock" and the id "sherlock".
Upstream upstreamFromJson(const json& object, const QString& context) {
    Upstream upstream;
    upstream.name = optionalString(object, "name", context).value_or(QStringLiteral("Sherlock"));
    upstream.id = optionalString(object, "id", context).value_or(upstream.name.toLower());
    upstream.url = optionalString(object, "url", context).value_or(QString());
    upstream.license = optionalString(object, "license", context).value_or(QStringLiteral("MIT"));
    return upstream;
}

// Returns the same reference it was given, so a caller can check and iterate in one expression.
// Every element is checked before the first is used, and the index in the message counts from 0.
const json& arrayOfObjects(const json& value, const char* key) {
    if (!value.is_array()) {
        fail(QStringLiteral("key '%1' must be an array").arg(key));
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_object()) {
            fail(QStringLiteral("element %1 of '%2' is not an object").arg(i).arg(key));
        }
    }
    return value;
}

}  // namespace

const SitePattern* LazyPattern::get() {
    // Set before the site was shared when it was compiled at once; otherwise the first caller
    // compiles it and the others wait for that.
    if (!compiled) {
        // The exception is caught inside the lambda, so call_once counts a failed compile as done:
        // a bad pattern is tried once and every later call gets null. Were it to escape, the next
        // caller would compile again.
        std::call_once(_once, [this] {
            try {
                _late = SitePattern::compile(_text);
            } catch (const std::invalid_argument&) {
            }
        });
        return _late.get();
    }
    return compiled.get();
}

QUrl fillTemplate(const QString& templ, const QString& handle) {
    QString filled = templ;
    // Inserted text is not scanned again, so a handle that itself contains "{}" is kept as it is.
    // A template ending in "/u/{}" with the handle "ann" ends in "/u/ann".
    filled.replace(QStringLiteral("{}"), handle);
    // Strict mode rejects malformed addresses instead of repairing them, so a handle with
    // characters a URL may not hold can end in the CatalogError below.
    QUrl url(filled, QUrl::StrictMode);
    if (!url.isValid()) {
        throw CatalogError(QStringLiteral("not a valid address: %1 (%2)")
                               .arg(filled, url.errorString())
                               .toStdString());
    }
    return url;
}

SiteCategory SiteCategory::fromJson(const json& object) {
    SiteCategory category;
    category.id = requiredString(object, "id", QStringLiteral("category"));
    const QString context = QStringLiteral("category '%1'").arg(category.id);
    category.name = requiredString(object, "name", context);
    // Read before the "names" object, so a "zh" entry there overwrites this one.
    if (std::optional<QString> zh = optionalString(object, "nameZh", context)) {
        category.names[QStringLiteral("zh")] = *zh;
    }
    if (const json* names = field(object, "names")) {
        if (!names->is_object()) {
            fail(where(context, "names") + QStringLiteral(" must be an object"));
        }
        const QString namesContext = where(context, "names");
        for (auto it = names->begin(); it != names->end(); ++it) {
            if (std::optional<QString> name =
                    optionalString(*names, it.key().c_str(), namesContext)) {
                category.names[qs(it.key())] = *name;
            }
        }
    }
    return category;
}

QString SiteCategory::nameIn(const QString& language) const {
    auto it = names.find(language);
    // An empty translation counts as missing and gives the English name.
    return it != names.end() && !it->second.isEmpty() ? it->second : name;
}

// Without a regexCheck, _regex stays null, which checkHandle reads as a site that accepts every
// handle.
Site::Site(SiteData data, Pattern pattern) : _data(std::move(data)) {
    if (!_data.regexCheck) {
        return;
    }
    // A once_flag can be neither copied nor moved, so the pattern lives behind a shared pointer: a
    // Site stays copyable, and its copies share one compiled pattern.
    _regex = std::make_shared<LazyPattern>(*_data.regexCheck);
    if (pattern == Pattern::compileNow) {
        try {
            _regex->compiled = SitePattern::compile(*_data.regexCheck);
        } catch (const std::invalid_argument& e) {
            fail(QStringLiteral("site '%1': regexCheck does not compile: %2")
                     .arg(_data.id, QString::fromUtf8(e.what())));
        }
    }
}

Site Site::fromJson(const json& object) {
    return Site(readSiteData(object));
}

QUrl Site::profileUri(const QString& handle) const {
    return fillTemplate(_data.url, handle);
}

std::optional<QUrl> Site::probeUri(const QString& handle) const {
    if (!_data.probe) {
        return std::nullopt;
    }
    return fillTemplate(*_data.probe, handle);
}

std::optional<QUrl> Site::errorUri(const QString& handle) const {
    if (!_data.errorUrl) {
        return std::nullopt;
    }
    return fillTemplate(*_data.errorUrl, handle);
}

bool Site::accepts(const QString& handle) const {
    // A match that gave up at its limits is not accepted either; callers that must tell it from a
    // refusal use checkHandle.
    return checkHandle(handle) == PatternMatch::accepted;
}

PatternMatch Site::checkHandle(const QString& handle) const {
    if (!_regex) {
        return PatternMatch::accepted;
    }
    const SitePattern* pattern = _regex->get();
    // A pattern that was checked when the catalogue was built compiles; should it not, the site
    // cannot decide, as when a match gives up.
    return pattern ? pattern->search(handle) : PatternMatch::overLimit;
}

ExcludedSite ExcludedSite::fromJson(const json& object) {
    ExcludedSite site;
    site.name = requiredString(object, "name", QStringLiteral("excluded entry"));
    const QString context = QStringLiteral("excluded entry '%1'").arg(site.name);
    if (const json* reason = field(object, "reason")) {
        // A plain string is taken as the English text, an object as language code to text. A
        // reason of another type is ignored, leaving the map empty.
        if (reason->is_string()) {
            site.reason[QStringLiteral("en")] = qs(reason->get<std::string>());
        } else if (reason->is_object()) {
            for (auto it = reason->begin(); it != reason->end(); ++it) {
                site.reason[qs(it.key())] = textOf(it.value());
            }
        }
    }
    site.id = optionalString(object, "id", context);
    site.url = optionalString(object, "url", context);
    // The same "{}" test decides in manualSites whether the entry becomes a site. A url without
    // the placeholder is kept, but skips the template check.
    if (site.url && site.url->contains(QStringLiteral("{}"))) {
        checkTemplate(*site.url, context, "url");  // it makes a manual row
    }
    site.urlMain = optionalString(object, "urlMain", context);
    site.category = optionalString(object, "category", context).value_or(QStringLiteral("manual"));
    return site;
}

QString ExcludedSite::reasonText(const QString& language) const {
    if (auto it = reason.find(language); it != reason.end() && !it->second.isEmpty()) {
        return it->second;
    }
    // The English text is returned even when empty, since there is nothing further to fall back
    // to.
    auto it = reason.find(QLatin1String(catalogueEnglish));
    return it != reason.end() ? it->second : QString();
}

SiteCatalog SiteCatalog::decode(const QByteArray& text) {
    return fromParsed(parse(text.cbegin(), text.cend()));
}

SiteCatalog SiteCatalog::decode(const std::string& text) {
    return fromParsed(parse(text.data(), text.data() + text.size()));
}

json SiteCatalog::parse(const char* begin, const char* end) {
    json document;
    try {
        document = json::parse(begin, end);
    } catch (const json::exception& e) {
        // A syntax error, or a number too large for a double (out_of_range): both are text
        // that is not a catalogue.
        fail(
            QStringLiteral("the catalogue is not valid JSON: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!document.is_object()) {
        fail(QStringLiteral("the catalogue must be a JSON object"));
    }
    return document;
}

SiteCatalog SiteCatalog::fromParsed(json&& document) {
    // Taking the document into a local empties the caller's object and frees what remains of it on
    // return, also when decoding throws.
    json owned = std::move(document);
    return _build(owned, true);
}

SiteCatalog SiteCatalog::fromJson(const json& object) {
    // Nothing is released when `release` is false, so the object is only read.
    return _build(const_cast<json&>(object), false);
}

SiteCatalog SiteCatalog::_build(json& object, bool release) {
    SiteCatalog catalog;
    if (const json* upstream = field(object, "upstream")) {
        if (!upstream->is_object()) {
            fail(QStringLiteral("key 'upstream' must be an object"));
        }
        catalog.upstreams.push_back(upstreamFromJson(*upstream, QStringLiteral("upstream")));
    }
    // The list replaces the single entry of older catalogues.
    if (const json* upstreams = field(object, "upstreams")) {
        catalog.upstreams.clear();
        for (const json& u : arrayOfObjects(*upstreams, "upstreams")) {
            // The size is read before the push, so messages count upstreams from 0, as
            // arrayOfObjects does.
            catalog.upstreams.push_back(
                upstreamFromJson(u, QStringLiteral("upstream %1").arg(catalog.upstreams.size())));
        }
    }
    // With no upstream, as when "upstreams" is an empty array, the three fields keep the defaults
    // from their declarations.
    if (!catalog.upstreams.empty()) {
        catalog.upstreamName = catalog.upstreams.front().name;
        catalog.upstreamUrl = catalog.upstreams.front().url;
        catalog.upstreamLicense = catalog.upstreams.front().license;
    }
    if (const json* categories = field(object, "categories")) {
        for (const json& c : arrayOfObjects(*categories, "categories")) {
            catalog.categories.push_back(SiteCategory::fromJson(c));
        }
    }
    // Uses find rather than the const field helper because the elements may be overwritten below.
    // A null "sites" is treated like a missing one.
    if (auto sites = object.find("sites"); sites != object.end() && !sites->is_null()) {
        arrayOfObjects(*sites, "sites");
        catalog.sites.reserve(sites->size());
        for (json& s : *sites) {
            catalog.sites.push_back(std::make_shared<const Site>(Site::fromJson(s)));
            if (release) {
                // Assigning null frees the element's contents but keeps the array's length, so the
                // loop's iterators stay valid. It must follow the decoding, which reads the
                // element.
                s = json();
            }
        }
    }
    if (const json* excluded = field(object, "excluded")) {
        for (const json& e : arrayOfObjects(*excluded, "excluded")) {
            catalog.excluded.push_back(ExcludedSite::fromJson(e));
        }
    }
    catalog.generated = optionalString(object, "generated", QString()).value_or(QString());
    // The command line selects sites by id ignoring case, and results are sorted and told
    // apart by id. Manual entries may repeat one another: their rows are de-duplicated by id.
    QSet<QString> ids;
    for (const SitePtr& site : catalog.sites) {
        // Lower-casing makes "Alpha" and "alpha" collide.
        const QString key = site->id().toLower();
        if (ids.contains(key)) {
            fail(QStringLiteral("site '%1': its id is used twice (ids are compared ignoring case)")
                     .arg(site->id()));
        }
        ids.insert(key);
    }
    // This call also fills the cached manual list, so it has to come after the excluded entries
    // are decoded. Manual ids are looked up but not inserted, which is what lets them repeat one
    // another.
    for (const SitePtr& site : catalog.manualSites()) {
        if (ids.contains(site->id().toLower())) {
            fail(QStringLiteral("excluded entry '%1': its id is also a site's id (ids are compared "
                                "ignoring case)")
                     .arg(site->id()));
        }
    }
    return catalog;
}

const SiteList& SiteCatalog::coreSites() const {
    if (!_core) {
        SiteList core;
        for (const SitePtr& site : sites) {
            if (site->core()) {
                core.push_back(site);
            }
        }
        // The list is built in a local and moved in last, so the cache is set only once it is
        // complete. It shares the Site objects with sites and keeps their order.
        _core = std::move(core);
    }
    return *_core;
}

const SiteList& SiteCatalog::manualSites() const {
    if (!_manual) {
        SiteList manual;
        for (const ExcludedSite& entry : excluded) {
            if (!entry.url || !entry.url->contains(QStringLiteral("{}"))) {
                continue;
            }
            Site::Init init;
            // An entry named "Foo Bar" without an id gets "foo bar"; this derived id also takes
            // part in the clash check in _build.
            init.id = entry.id.value_or(entry.name.toLower());
            init.name = entry.name;
            init.category = entry.category;
            init.url = *entry.url;
            manual.push_back(std::make_shared<const Site>(std::move(init)));
        }
        _manual = std::move(manual);
    }
    return *_manual;
}

const SiteList& SiteCatalog::inCategory(const QString& id) const {
    if (!_byCategory) {
        // One pass over the sites: a catalogue of many categories costs no more than one.
        std::map<QString, SiteList> byCategory;
        for (const SiteCategory& category : categories) {
            // Every declared category gets a list, even if no site uses it; a repeated id leaves
            // the first entry alone. Sites of undeclared categories find no list below and are
            // left out.
            byCategory.try_emplace(category.id);
        }
        for (const SitePtr& site : sites) {
            const auto it = byCategory.find(site->category());
            if (it != byCategory.end()) {
                it->second.push_back(site);
            }
        }
        _byCategory = std::move(byCategory);
    }
    // Static because the function returns a reference, which must outlive the call when the id is
    // unknown.
    static const SiteList empty;
    auto it = _byCategory->find(id);
    return it != _byCategory->end() ? it->second : empty;
}

// Collected anew on each call: sites carrying "us, de" and "de" give "de, us".
QStringList SiteCatalog::regions() const {
    QStringList all;
    for (const SitePtr& site : sites) {
        for (const QString& region : site->regions()) {
            if (!all.contains(region)) {
                all << region;
            }
        }
    }
    all.sort();
    return all;
}

QString SiteCatalog::categoryName(const QString& id, const QString& language) const {
    if (!_categoryAt) {
        std::map<QString, std::size_t> at;
        // Walks backwards so that the lowest index is written last: for the ids a, b, a the entry
        // for a is first 2, then 0. The test compares before decrementing, so an empty list never
        // enters the body.
        for (std::size_t i = categories.size(); i-- > 0;) {
            at[categories[i].id] = i;  // the first of a repeated id stays
        }
        _categoryAt = std::move(at);
    }
    const auto it = _categoryAt->find(id);
    // The index is checked against the current size because categories is a public vector that
    // could have shrunk since the map was cached.
    if (it == _categoryAt->end() || it->second >= categories.size()) {
        return id;
    }
    return categories[it->second].nameIn(language);
}

}  // namespace tarnwick
