#pragma once

// The keys of a catalogue site, one row each: reading the catalogue, its compiled form, the
// rule's fingerprint and the site records of the faces all go through this table, so a new key
// is a field of SiteData, a row here and the code that uses it.

#include "site_data.h"

#include <QStringList>

#include <array>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace tarnwick {

// How a value is read beyond its JSON type.
enum class SiteKeyKind {
    text,          // a string, required
    profileUrl,    // an address template with {} for the handle, required
    address,       // an address template
    optionalText,  // a string
    method,        // an HTTP method name, upper-cased
    handle,        // a handle, trimmed; anything but a non-blank string counts as none
    flag,          // set only by the literal true
    errorType,     // one of the error type names, required
    texts,         // a string or an array of strings (others ignored); empty texts are dropped
    codes,         // an integer or an array of them; other values are ignored
    headers,       // an object of header names and values; anything else is ignored
    regions,       // an array of two-letter country codes
};

// Whether the key belongs to the site's rule, and so to its fingerprint: a kept self-check of
// the site holds only while its rule is unchanged.
enum class SiteKeyRule {
    none,
    // In the fingerprint even when absent.
    always,
    // In the fingerprint only when set: sites without a key added later keep their fingerprint.
    whenSet,
};

using SiteField = std::variant<QString SiteData::*, std::optional<QString> SiteData::*,
                               bool SiteData::*, ErrorType SiteData::*, QStringList SiteData::*,
                               std::set<int> SiteData::*, std::optional<SiteHeaders> SiteData::*>;

struct SiteKey {
    const char* json;
    SiteKeyKind kind;
    SiteField field;
    SiteKeyRule rule;
    // In the public record of a site (`sites --json`).
    bool shown;
};

// The rule keys keep the order they have always had in the fingerprint.
inline constexpr std::array<SiteKey, 20> siteKeys = {{
    {"id", SiteKeyKind::text, &SiteData::id, SiteKeyRule::none, true},
    {"name", SiteKeyKind::text, &SiteData::name, SiteKeyRule::none, true},
    {"category", SiteKeyKind::text, &SiteData::category, SiteKeyRule::none, true},
    {"core", SiteKeyKind::flag, &SiteData::core, SiteKeyRule::none, true},
    {"url", SiteKeyKind::profileUrl, &SiteData::url, SiteKeyRule::always, true},
    {"urlMain", SiteKeyKind::optionalText, &SiteData::urlMain, SiteKeyRule::none, false},
    {"probe", SiteKeyKind::address, &SiteData::probe, SiteKeyRule::always, false},
    {"errorType", SiteKeyKind::errorType, &SiteData::errorType, SiteKeyRule::always, false},
    {"errorUrl", SiteKeyKind::address, &SiteData::errorUrl, SiteKeyRule::always, false},
    {"errorMsg", SiteKeyKind::texts, &SiteData::errorMessages, SiteKeyRule::always, false},
    {"errorCode", SiteKeyKind::codes, &SiteData::errorCodes, SiteKeyRule::always, false},
    {"regexCheck", SiteKeyKind::optionalText, &SiteData::regexCheck, SiteKeyRule::always, false},
    {"headers", SiteKeyKind::headers, &SiteData::headers, SiteKeyRule::always, false},
    {"method", SiteKeyKind::method, &SiteData::method, SiteKeyRule::always, false},
    {"claimed", SiteKeyKind::handle, &SiteData::claimed, SiteKeyRule::always, false},
    {"presence", SiteKeyKind::texts, &SiteData::presence, SiteKeyRule::whenSet, false},
    {"blockMsg", SiteKeyKind::texts, &SiteData::blockMessages, SiteKeyRule::whenSet, false},
    {"matchCase", SiteKeyKind::flag, &SiteData::matchCase, SiteKeyRule::whenSet, false},
    {"regions", SiteKeyKind::regions, &SiteData::regions, SiteKeyRule::none, true},
    {"source", SiteKeyKind::optionalText, &SiteData::source, SiteKeyRule::none, false},
}};

// The most texts a site may list under one key: a page is searched for each of them.
inline constexpr int siteTextLimit = 64;

// Reads every key of a catalogue site. Throws CatalogError naming the site and the key.
SiteData readSiteData(const nlohmann::ordered_json& object);

enum class SiteKeyScope { shown, all };
// The site's keys as the catalogue writes them, in table order; absent optional keys are left
// out, lists and flags are always written.
nlohmann::ordered_json siteRecord(const SiteData& site, SiteKeyScope scope = SiteKeyScope::shown);

// The rule keys as tagged lines ("url=...", "errorMsg=..."), in table order.
QStringList ruleLines(const SiteData& site);

}  // namespace tarnwick
