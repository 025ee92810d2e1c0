/*
 * Reads typed fields out of parsed JSON objects and turns a missing or mistyped one into a
 * CatalogError that names the place and the key. The readers look a value up through field() and
 * leave through fail(), which does not return.
 */
#include "catalog_json.h"

#include "site.h"

#include <nlohmann/json.hpp>

namespace tarnwick::catalogjson {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QString where(const QString& context, const std::string& key) {
    return context.isEmpty() ? QStringLiteral("key '%1'").arg(qs(key))
                             : QStringLiteral("%1: key '%2'").arg(context, qs(key));
}

void fail(const QString& message) {
    throw CatalogError(message.toStdString());
}

// An explicit null counts as missing. The pointer leads into `object`, so it lasts only as long as
// that value stays unchanged.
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

// A string is taken without its quotes, while other values keep their JSON spelling: the number
// 200 becomes the text 200.
QString textOf(const json& value) {
    if (value.is_string()) {
        return qs(value.get<std::string>());
    }
    return qs(value.dump());
}

void checkTemplate(const QString& templ, const QString& context, const char* key) {
    try {
        // Only the exception matters here: a sample name is filled in and the result dropped.
        fillTemplate(templ, QStringLiteral("tarnwick"));
    } catch (const CatalogError& e) {
        fail(where(context, key) + QStringLiteral(" does not make an address: ") +
             QString::fromUtf8(e.what()));
    }
}

}  // namespace tarnwick::catalogjson
