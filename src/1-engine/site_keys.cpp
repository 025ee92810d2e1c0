/*
 * Moves one catalogue site between JSON and SiteData by walking the siteKeys table. Each walk
 * visits the row's member pointer, and the field's type then picks the readKey, valueOf or
 * RuleLines overload; key.kind separates kinds that share a type. Reading checks values as it goes
 * and stops at the first failure, so the writing side works on fields that already have their
 * normal form. Row order matters: it sets the order of the record's keys and of the fingerprint
 * lines.
 */
#include "site_keys.h"

#include "catalog_json.h"
#include "site_regions.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace tarnwick {

using namespace catalogjson;

namespace {

// The field type each kind is read into.
constexpr std::size_t fieldOf(SiteKeyKind kind) {
    switch (kind) {
        case SiteKeyKind::text:
        case SiteKeyKind::profileUrl:
            return 0;
        case SiteKeyKind::address:
        case SiteKeyKind::optionalText:
        case SiteKeyKind::method:
        case SiteKeyKind::handle:
            return 1;
        case SiteKeyKind::flag:
            return 2;
        case SiteKeyKind::errorType:
            return 3;
        case SiteKeyKind::texts:
        case SiteKeyKind::regions:
            return 4;
        case SiteKeyKind::codes:
            return 5;
        case SiteKeyKind::headers:
            return 6;
    }
    // One past the last index of the variant, which no field can have: a kind without a case above
    // therefore fails the static_assert below instead of passing unnoticed.
    return std::variant_size_v<SiteField>;
}

// Runs at compile time over the whole table. Without it a row could pair `regions` with a
// std::set<int> field, say, and still compile: the overload for the field would run and ignore the
// kind.
constexpr bool kindsFitTheirFields() {
    for (const SiteKey& key : siteKeys) {
        if (key.field.index() != fieldOf(key.kind)) {
            return false;
        }
    }
    return true;
}
static_assert(kindsFitTheirFields(), "a site key's kind does not fit its field");

std::optional<int> asCode(const json& value) {
    if (value.is_number_integer()) {
        // The JSON library keeps unsigned and signed integers apart, so each is compared in its
        // own 64-bit type before narrowing. Casting first would let 4294967700 wrap round to 404.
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
        // Drops the fraction towards zero, so 404.9 becomes 404. The range test must come before
        // the cast, since converting a double that does not fit in an int is undefined.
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
        // The test for u < 128 comes before the narrowing to char: U+0121 cut to eight bits would
        // be 0x21, which is '!' and would pass as a mark.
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

// An empty text would be found nowhere: as a presence text it would make every live page
// unclear. Each text is searched on every page, so their number is bounded.
QStringList textList(const json& value, const SiteKey& key, const QString& context) {
    QStringList texts;
    if (value.is_string()) {
        texts << qs(value.get<std::string>());
    } else if (value.is_array()) {
        // Counts every entry of the array, before non-strings and empty texts are dropped: 65
        // entries fail even when some of them would have been ignored.
        if (value.size() > std::size_t(siteTextLimit)) {
            fail(where(context, key.json) + QStringLiteral(" holds %1 texts, more than the %2 a "
                                                           "site may have")
                                                .arg(value.size())
                                                .arg(siteTextLimit));
        }
        for (const json& text : value) {
            if (text.is_string()) {
                texts << qs(text.get<std::string>());
            }
        }
    }
    // A null QString compares equal to an empty one, so this removes every empty text. Nothing
    // here trims, so a text of spaces stays.
    texts.removeAll(QString());
    return texts;
}

QStringList regionList(const json& value, const SiteKey& key, const QString& context) {
    if (!value.is_array()) {
        fail(where(context, key.json) + QStringLiteral(" must be an array of country codes"));
    }
    QStringList regions;
    for (const json& entry : value) {
        // An entry that is not a string becomes an empty code, which isRegionCode refuses, so both
        // sorts of bad entry end in the same message. Unlike textList, which skips what it cannot
        // use, one bad entry here fails the site.
        const QString code = entry.is_string() ? qs(entry.get<std::string>()).toLower() : QString();
        if (!isRegionCode(code)) {
            fail(where(context, key.json) +
                 QStringLiteral(" holds %1, not a two-letter country code").arg(qs(entry.dump())));
        }
        // Keeps the first of each code, compared after lower-casing: ["CN", "ru", "cn"] gives cn,
        // ru.
        if (!regions.contains(code)) {
            regions << code;
        }
    }
    return regions;
}

// The set sorts the codes and holds each once, so [410, 404, 404] and [404, 410] give the same
// fingerprint lines.
std::set<int> codeSet(const json& value) {
    std::set<int> codes;
    if (value.is_number_integer()) {
        if (auto c = asCode(value)) {
            codes.insert(*c);
        }
    } else if (value.is_array()) {
        for (const json& c : value) {
            if (auto v = asCode(c)) {
                codes.insert(*v);
            }
        }
    }
    return codes;
}

std::optional<SiteHeaders> headerList(const json& value, const SiteKey& key,
                                      const QString& context) {
    // No headers and an empty object stay distinct: the first is nullopt and is left out of the
    // record, the second is an empty list and is written as {}.
    if (!value.is_object()) {
        return std::nullopt;
    }
    SiteHeaders list;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const QString name = qs(it.key());
        const QString header = QStringLiteral("header '%1'").arg(name);
        if (!isToken(name)) {
            fail(where(context, key.json) + QStringLiteral(": ") + header +
                 QStringLiteral(" is not a valid header name"));
        }
        // Numbers and booleans have one written form; null, arrays and objects have none
        // that a site could expect.
        const json& raw = it.value();
        if (!raw.is_string() && !raw.is_number() && !raw.is_boolean()) {
            fail(where(context, key.json) + QStringLiteral(": ") + header +
                 QStringLiteral(" must be a string"));
        }
        const QString text = textOf(raw);
        if (!isFieldValue(text)) {
            fail(where(context, key.json) + QStringLiteral(": ") + header +
                 QStringLiteral(" holds a control character"));
        }
        list.emplace_back(name, text);
    }
    return list;
}

void readKey(const json& object, const SiteKey& key, QString& out, const QString& context) {
    out = requiredString(object, key.json, context);
    if (key.kind == SiteKeyKind::profileUrl) {
        // Only the profile address must have a place for the handle; keys of kind `address` go
        // through checkTemplate alone.
        if (!out.contains(QStringLiteral("{}"))) {
            fail(where(context, key.json) + QStringLiteral(" has no {} for the handle"));
        }
        checkTemplate(out, context, key.json);
    }
}

void readKey(const json& object, const SiteKey& key, std::optional<QString>& out,
             const QString& context) {
    if (key.kind == SiteKeyKind::handle) {
        // Only the self-check reads it: a value that is not a usable handle means "none" rather
        // than a catalogue that does not load.
        const json* value = field(object, key.json);
        // Trimming comes before the emptiness test, so a string of blanks also counts as none.
        const QString handle =
            value && value->is_string() ? qs(value->get<std::string>()).trimmed() : QString();
        out = handle.isEmpty() ? std::nullopt : std::optional<QString>(handle);
        return;
    }
    out = optionalString(object, key.json, context);
    if (!out) {
        return;
    }
    if (key.kind == SiteKeyKind::address) {
        checkTemplate(*out, context, key.json);
    } else if (key.kind == SiteKeyKind::method) {
        *out = out->toUpper();
        // Checked after upper-casing, so "get" and "GET" are stored alike and give the same
        // fingerprint line. An empty method is refused too, as isToken needs at least one
        // character.
        if (!isToken(*out)) {
            fail(where(context, key.json) + QStringLiteral(" is not an HTTP method name"));
        }
    }
}

// A missing key, 1 and "true" all read as false. The unused context parameter stays because
// readSiteData calls every overload with the same four arguments.
void readKey(const json& object, const SiteKey& key, bool& out, const QString&) {
    const json* value = field(object, key.json);
    out = value && value->is_boolean() && value->get<bool>();
}

void readKey(const json& object, const SiteKey& key, ErrorType& out, const QString& context) {
    const QString name = requiredString(object, key.json, context);
    const std::optional<ErrorType> type = errorTypeFromName(name);
    if (!type) {
        QStringList names;
        // Casting the index back relies on the ErrorType values running from 0 to errorTypeCount -
        // 1 without gaps.
        for (std::size_t i = 0; i < errorTypeCount; ++i) {
            names << errorTypeName(ErrorType(i));
        }
        // Must not return: the line after this block dereferences `type`.
        fail(where(context, key.json) + QStringLiteral(" must be one of ") +
             names.join(QStringLiteral(", ")));
    }
    out = *type;
}

void readKey(const json& object, const SiteKey& key, QStringList& out, const QString& context) {
    const json* value = field(object, key.json);
    if (!value) {
        out.clear();
    } else if (key.kind == SiteKeyKind::regions) {
        out = regionList(*value, key, context);
    } else {
        out = textList(*value, key, context);
    }
}

void readKey(const json& object, const SiteKey& key, std::set<int>& out, const QString&) {
    const json* value = field(object, key.json);
    out = value ? codeSet(*value) : std::set<int>();
}

void readKey(const json& object, const SiteKey& key, std::optional<SiteHeaders>& out,
             const QString& context) {
    const json* value = field(object, key.json);
    out = value ? headerList(*value, key, context) : std::nullopt;
}

// These overloads take plain values; siteRecord unwraps optionals first. toStdString gives UTF-8,
// the encoding the JSON library expects.
json valueOf(const QString& text) {
    return text.toStdString();
}

json valueOf(bool flag) {
    return flag;
}

json valueOf(ErrorType type) {
    return errorTypeName(type).toStdString();
}

json valueOf(const QStringList& texts) {
    // Starting from json::array() makes an empty list come out as [], where a default json would
    // be null.
    json list = json::array();
    for (const QString& text : texts) {
        list.push_back(text.toStdString());
    }
    return list;
}

json valueOf(const std::set<int>& codes) {
    json list = json::array();
    for (int code : codes) {
        list.push_back(code);
    }
    return list;
}

json valueOf(const SiteHeaders& headers) {
    json object = json::object();
    for (const auto& [name, value] : headers) {
        // Names are compared exactly, so "Accept" and "accept" remain two keys, while a repeated
        // name keeps its last value.
        object[name.toStdString()] = value.toStdString();
    }
    return object;
}

// One line per value, each tagged, so that moving text from one key to another changes the
// fingerprint.
class RuleLines {
public:
    // Keeps references to both arguments, so an instance must not outlive them; ruleLines makes a
    // fresh one for each row.
    RuleLines(const SiteKey& key, QStringList& lines) : _key(key), _lines(lines) {}

    void operator()(const QString& value) { add(value); }
    // The sign keeps absence apart from any value: a missing probe gives "probe=-", while a probe
    // whose text is "-" gives "probe=+-".
    void operator()(const std::optional<QString>& value) {
        if (value) {
            add(QLatin1Char('+') + *value);
        } else if (_key.rule == SiteKeyRule::always) {
            add(QStringLiteral("-"));
        }
    }
    void operator()(bool value) {
        if (value || _key.rule == SiteKeyRule::always) {
            add(value ? QStringLiteral("true") : QStringLiteral("false"));
        }
    }
    void operator()(ErrorType type) { add(errorTypeName(type)); }
    // An empty list adds no line under either rule. Texts keep their catalogue order, so
    // reordering them changes the lines.
    void operator()(const QStringList& texts) {
        for (const QString& text : texts) {
            add(text);
        }
    }
    void operator()(const std::set<int>& codes) {
        for (int code : codes) {
            add(QString::number(code));
        }
    }
    // Missing headers add nothing even under `always`, unlike an optional string, which leaves a
    // "-" line.
    void operator()(const std::optional<SiteHeaders>& headers) {
        if (!headers) {
            return;
        }
        // One line a header, under the tag fingerprints have always used.
        for (const auto& [name, value] : *headers) {
            _lines << QStringLiteral("header=") + name + QLatin1Char(':') + value;
        }
    }

private:
    void add(const QString& value) {
        _lines << QLatin1String(_key.json) + QLatin1Char('=') + value;
    }

    const SiteKey& _key;
    QStringList& _lines;
};

}  // namespace

SiteData readSiteData(const json& object) {
    SiteData site;
    // The id is read ahead of the loop so that every later message can name the site; a failure on
    // the id itself is reported under plain "site". The loop then reads it again as an ordinary
    // row.
    const QString context =
        QStringLiteral("site '%1'").arg(requiredString(object, "id", QStringLiteral("site")));
    for (const SiteKey& key : siteKeys) {
        std::visit([&](auto member) { readKey(object, key, site.*member, context); }, key.field);
    }
    return site;
}

json siteRecord(const SiteData& site, SiteKeyScope scope) {
    json record = json::object();
    for (const SiteKey& key : siteKeys) {
        if (scope == SiteKeyScope::shown && !key.shown) {
            continue;
        }
        std::visit(
            [&](auto member) {
                const auto& value = site.*member;
                // Picks out the optional fields at compile time. The test needs the lambda to be
                // generic: with a fixed type, a missing has_value would be an error instead of
                // false.
                if constexpr (requires { value.has_value(); }) {
                    if (value) {
                        record[key.json] = valueOf(*value);
                    }
                } else {
                    record[key.json] = valueOf(value);
                }
            },
            key.field);
    }
    return record;
}

// For a site with no probe and error codes 404 and 410, the lines include "probe=-",
// "errorCode=404" and "errorCode=410". A changed tag, order or format changes the fingerprint of
// sites whose rule is the same.
QStringList ruleLines(const SiteData& site) {
    QStringList lines;
    for (const SiteKey& key : siteKeys) {
        if (key.rule != SiteKeyRule::none) {
            std::visit([&](auto member) { RuleLines(key, lines)(site.*member); }, key.field);
        }
    }
    return lines;
}

}  // namespace tarnwick
