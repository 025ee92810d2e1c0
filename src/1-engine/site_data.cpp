/*
 * Translates between ErrorType and the catalogue's names through one table, indexed by the enum's
 * value one way and searched by name the other.
 */
#include "site_data.h"

#include "enum_table.h"

#include <array>

namespace tarnwick {

namespace {

struct ErrorTypeRow {
    ErrorType type;
    const char* name;
};

constexpr std::array<ErrorTypeRow, errorTypeCount> errorTypeTable = {{
    {ErrorType::statusCode, "status_code"},
    {ErrorType::message, "message"},
    {ErrorType::responseUrl, "response_url"},
}};
static_assert(rowsFollowEnum(errorTypeTable, &ErrorTypeRow::type),
              "one row per error type, in declaration order");

}  // namespace

QString errorTypeName(ErrorType type) {
    // The value is used as an index without a range check, so it has to be a declared enumerator.
    return QString::fromLatin1(errorTypeTable[std::size_t(type)].name);
}

std::optional<ErrorType> errorTypeFromName(QStringView name) {
    for (const ErrorTypeRow& row : errorTypeTable) {
        // The match is exact, including case; an unknown or empty name gives none.
        if (name == QLatin1StringView(row.name)) {
            return row.type;
        }
    }
    return std::nullopt;
}

}  // namespace tarnwick
