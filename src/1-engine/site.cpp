#include "site.h"

#include "site_regions.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>

namespace tarnwick {

// Ordered: a site's extra headers are sent in the order the catalogue lists them.
using json = nlohmann::ordered_json;

// A site's handle pattern, compiled at once when its catalogue is decoded, or on first use when
// the catalogue's patterns were compiled as it was built.
class LazyPattern {
public:
    explicit LazyPattern(QString text) : _text(std::move(text)) {}
    // None when the pattern does not compile.
    const SitePattern* get();

    std::shared_ptr<const SitePattern> compiled;

private:
    QString _text;
    std::once_flag _once;
    std::shared_ptr<const SitePattern> _late;
};

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QString where(const QString& context, const std::string& key) {
    return context.isEmpty() ? QStringLiteral("key '%1'").arg(qs(key))
                             : QStringLiteral("%1: key '%2'").arg(context, qs(key));
}

[[noreturn]] void fail(const QString& message) {
    throw CatalogError(message.toStdString());
}

// A key whose value is null counts as missing.
const json* field(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

QString requiredString(const json& object, const char* key, const QString& context) {
    const json* value = field(object, key);
    if (!value) {
        fail(where(context, key) + QStringLiteral(" is missing"));
    }
    if (!value->is_string()) {
        fail(where(context, key) + QStringLiteral(" must be a string"));
    }
    return qs(value->get<std::string>());
}

std::optional<QString> optionalString(const json& object, const char* key, const QString& context) {
    const json* value = field(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        fail(where(context, key) + QStringLiteral(" must be a string"));
    }
    return qs(value->get<std::string>());
}

// Written form of a scalar: strings unchanged, null as the word null, others as JSON text.
QString textOf(const json& value) {
    if (value.is_string()) {
        return qs(value.get<std::string>());
    }
    return qs(value.dump());
}

std::optional<int> asCode(const json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto v = value.get<std::uint64_t>();
            return v <= std::uint64_t(std::numeric_limits<int>::max()) ? std::optional<int>(int(v))
                                                                       : std::nullopt;
        }
        auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return int(v);
    }
    if (value.is_number_float()) {
        double d = std::trunc(value.get<double>());
        if (!std::isfinite(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return int(d);
    }
    return std::nullopt;
}

// RFC 9110 token characters: what a method and a header name are made of.
bool isToken(const QString& text) {
    static const QLatin1StringView marks("!#$%&'*+-.^_`|~");
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool alnum =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!alnum && !(u < 128 && marks.contains(QLatin1Char(char(u))))) {
            return false;
        }
    }
    return true;
}

// A header value may hold tabs but no other control character: a CR or LF would end the line
// and start a header, or a request, of the catalogue's making.
bool isFieldValue(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t') || u == 0x7F) {
            return false;
        }
    }
    return true;
}

// A string or an array of strings; other elements and other values add nothing.
QStringList textList(const json& object, const char* key) {
    QStringList texts;
    if (const json* value = field(object, key)) {
        if (value->is_string()) {
            texts << qs(value->get<std::string>());
        } else if (value->is_array()) {
            for (const json& text : *value) {
                if (text.is_string()) {
                    texts << qs(text.get<std::string>());
                }
            }
        }
    }
    return texts;
}

QStringList regionList(const json& object, const QString& context) {
    QStringList regions;
    const json* value = field(object, "regions");
    if (!value) {
        return regions;
    }
    if (!value->is_array()) {
        fail(where(context, "regions") + QStringLiteral(" must be an array of country codes"));
    }
    for (const json& entry : *value) {
        const QString code = entry.is_string() ? qs(entry.get<std::string>()).toLower() : QString();
        if (!isRegionCode(code)) {
            fail(where(context, "regions") +
                 QStringLiteral(" holds %1, not a two-letter country code").arg(qs(entry.dump())));
        }
        if (!regions.contains(code)) {
            regions << code;
        }
    }
    return regions;
}

Upstream upstreamFromJson(const json& object, const QString& context) {
    Upstream upstream;
    upstream.name = optionalString(object, "name", context).value_or(QStringLiteral("Sherlock"));
    upstream.id = optionalString(object, "id", context).value_or(upstream.name.toLower());
    upstream.url = optionalString(object, "url", context).value_or(QString());
    upstream.license = optionalString(object, "license", context).value_or(QStringLiteral("MIT"));
    return upstream;
}

const QStringList& knownErrorTypes() {
    static const QStringList types = {QStringLiteral("status_code"), QStringLiteral("message"),
                                      QStringLiteral("response_url")};
    return types;
}

// A template must make an address for an ordinary handle; what a particular handle brings out
// is the probe's to report.
void checkTemplate(const QString& templ, const QString& context, const char* key) {
    try {
        fillTemplate(templ, QStringLiteral("tarnwick"));
    } catch (const CatalogError& e) {
        fail(where(context, key) + QStringLiteral(" does not make an address: ") +
             QString::fromUtf8(e.what()));
    }
}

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
    filled.replace(QStringLiteral("{}"), handle);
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
    return it != names.end() && !it->second.isEmpty() ? it->second : name;
}

Site::Site(Init init)
    : _id(std::move(init.id)),
      _name(std::move(init.name)),
      _category(std::move(init.category)),
      _core(init.core),
      _url(std::move(init.url)),
      _probe(std::move(init.probe)),
      _errorType(std::move(init.errorType)),
      _errorMessages(std::move(init.errorMessages)),
      _errorCodes(std::move(init.errorCodes)),
      _errorUrl(std::move(init.errorUrl)),
      _headers(std::move(init.headers)),
      _method(std::move(init.method)),
      _regexPattern(std::move(init.regexCheck)),
      _claimed(std::move(init.claimed)),
      _presence(std::move(init.presence)),
      _blockMessages(std::move(init.blockMessages)),
      _regions(std::move(init.regions)),
      _source(std::move(init.source)) {
    if (!_regexPattern) {
        return;
    }
    _regex = std::make_shared<LazyPattern>(*_regexPattern);
    if (!init.patternChecked) {
        try {
            _regex->compiled = SitePattern::compile(*_regexPattern);
        } catch (const std::invalid_argument& e) {
            fail(QStringLiteral("site '%1': regexCheck does not compile: %2")
                     .arg(_id, QString::fromUtf8(e.what())));
        }
    }
}

Site Site::fromJson(const json& object) {
    Init init;
    init.id = requiredString(object, "id", QStringLiteral("site"));
    const QString context = QStringLiteral("site '%1'").arg(init.id);
    init.name = requiredString(object, "name", context);
    init.category = requiredString(object, "category", context);
    const json* core = field(object, "core");
    init.core = core && core->is_boolean() && core->get<bool>();
    init.url = requiredString(object, "url", context);
    if (!init.url.contains(QStringLiteral("{}"))) {
        fail(where(context, "url") + QStringLiteral(" has no {} for the handle"));
    }
    checkTemplate(init.url, context, "url");
    optionalString(object, "urlMain", context);  // type-checked, then dropped
    init.probe = optionalString(object, "probe", context);
    if (init.probe) {
        checkTemplate(*init.probe, context, "probe");
    }
    init.errorType = requiredString(object, "errorType", context);
    if (!knownErrorTypes().contains(init.errorType)) {
        fail(where(context, "errorType") + QStringLiteral(" must be one of ") +
             knownErrorTypes().join(QStringLiteral(", ")));
    }
    init.errorUrl = optionalString(object, "errorUrl", context);
    if (init.errorUrl) {
        checkTemplate(*init.errorUrl, context, "errorUrl");
    }

    init.errorMessages = textList(object, "errorMsg");
    init.presence = textList(object, "presence");
    init.blockMessages = textList(object, "blockMsg");
    init.regions = regionList(object, context);
    init.source = optionalString(object, "source", context);
    if (const json* code = field(object, "errorCode")) {
        if (code->is_number_integer()) {
            if (auto c = asCode(*code)) {
                init.errorCodes.insert(*c);
            }
        } else if (code->is_array()) {
            for (const json& c : *code) {
                if (auto v = asCode(c)) {
                    init.errorCodes.insert(*v);
                }
            }
        }
    }
    init.regexCheck = optionalString(object, "regexCheck", context);
    // Only the self-check reads it: a value that is not a usable handle means "none" rather
    // than a catalogue that does not load.
    if (const json* claimed = field(object, "claimed"); claimed && claimed->is_string()) {
        const QString handle = qs(claimed->get<std::string>()).trimmed();
        if (!handle.isEmpty()) {
            init.claimed = handle;
        }
    }
    if (auto method = optionalString(object, "method", context)) {
        init.method = method->toUpper();
        if (!isToken(*init.method)) {
            fail(where(context, "method") + QStringLiteral(" is not an HTTP method name"));
        }
    }
    if (const json* headers = field(object, "headers"); headers && headers->is_object()) {
        std::vector<std::pair<QString, QString>> list;
        for (auto it = headers->begin(); it != headers->end(); ++it) {
            const QString name = qs(it.key());
            const QString header = QStringLiteral("header '%1'").arg(name);
            if (!isToken(name)) {
                fail(where(context, "headers") + QStringLiteral(": ") + header +
                     QStringLiteral(" is not a valid header name"));
            }
            // Numbers and booleans have one written form; null, arrays and objects have none
            // that a site could expect.
            const json& raw = it.value();
            if (!raw.is_string() && !raw.is_number() && !raw.is_boolean()) {
                fail(where(context, "headers") + QStringLiteral(": ") + header +
                     QStringLiteral(" must be a string"));
            }
            const QString value = textOf(raw);
            if (!isFieldValue(value)) {
                fail(where(context, "headers") + QStringLiteral(": ") + header +
                     QStringLiteral(" holds a control character"));
            }
            list.emplace_back(name, value);
        }
        init.headers = std::move(list);
    }
    return Site(std::move(init));
}

QUrl Site::profileUri(const QString& handle) const {
    return fillTemplate(_url, handle);
}

std::optional<QUrl> Site::probeUri(const QString& handle) const {
    if (!_probe) {
        return std::nullopt;
    }
    return fillTemplate(*_probe, handle);
}

std::optional<QUrl> Site::errorUri(const QString& handle) const {
    if (!_errorUrl) {
        return std::nullopt;
    }
    return fillTemplate(*_errorUrl, handle);
}

bool Site::accepts(const QString& handle) const {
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
            catalog.upstreams.push_back(
                upstreamFromJson(u, QStringLiteral("upstream %1").arg(catalog.upstreams.size())));
        }
    }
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
    if (auto sites = object.find("sites"); sites != object.end() && !sites->is_null()) {
        arrayOfObjects(*sites, "sites");
        catalog.sites.reserve(sites->size());
        for (json& s : *sites) {
            catalog.sites.push_back(std::make_shared<const Site>(Site::fromJson(s)));
            if (release) {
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
        const QString key = site->id().toLower();
        if (ids.contains(key)) {
            fail(QStringLiteral("site '%1': its id is used twice (ids are compared ignoring case)")
                     .arg(site->id()));
        }
        ids.insert(key);
    }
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
            init.id = entry.id.value_or(entry.name.toLower());
            init.name = entry.name;
            init.category = entry.category;
            init.url = *entry.url;
            init.errorType = QStringLiteral("status_code");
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
    static const SiteList empty;
    auto it = _byCategory->find(id);
    return it != _byCategory->end() ? it->second : empty;
}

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
        for (std::size_t i = categories.size(); i-- > 0;) {
            at[categories[i].id] = i;  // the first of a repeated id stays
        }
        _categoryAt = std::move(at);
    }
    const auto it = _categoryAt->find(id);
    if (it == _categoryAt->end() || it->second >= categories.size()) {
        return id;
    }
    return categories[it->second].nameIn(language);
}

}  // namespace tarnwick
