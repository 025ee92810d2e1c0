#pragma once

// Reading the catalogue's JSON: a key whose value is null counts as missing, and every fault is
// a CatalogError that names the key and where it is.

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tarnwick {

// Raised when a catalogue document cannot be decoded, or a filled template is not a URI.
class CatalogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace catalogjson {

using json = nlohmann::ordered_json;

QString qs(const std::string& s);
// "key 'url'", or "site 'x': key 'url'" with a context.
QString where(const QString& context, const std::string& key);
[[noreturn]] void fail(const QString& message);
// None when the key is missing or null.
const json* field(const json& object, const char* key);
QString requiredString(const json& object, const char* key, const QString& context);
std::optional<QString> optionalString(const json& object, const char* key, const QString& context);
// Written form of a scalar: strings unchanged, null as the word null, others as JSON text.
QString textOf(const json& value);
// A template must make an address for an ordinary handle; what a particular handle brings out
// is the probe's to report.
void checkTemplate(const QString& templ, const QString& context, const char* key);

}  // namespace catalogjson
}  // namespace tarnwick
