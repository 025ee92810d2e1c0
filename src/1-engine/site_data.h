#pragma once

// What the catalogue says of one site, as plain data. Which catalogue key fills which field, and
// how each is read, written and compared, is the table of site_keys.h.

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tarnwick {

// How a site tells a missing profile; declaration order is the index of its name table.
enum class ErrorType { statusCode, message, responseUrl };
inline constexpr std::size_t errorTypeCount = 3;

// The catalogue's name ("status_code").
QString errorTypeName(ErrorType type);
std::optional<ErrorType> errorTypeFromName(QStringView name);

// Extra request headers in catalogue order.
using SiteHeaders = std::vector<std::pair<QString, QString>>;

struct SiteData {
    QString id;
    QString name;
    QString category;
    bool core = false;
    QString url;
    std::optional<QString> urlMain;
    std::optional<QString> probe;
    ErrorType errorType = ErrorType::statusCode;
    std::optional<QString> errorUrl;
    QStringList errorMessages;
    std::set<int> errorCodes;
    std::optional<QString> regexCheck;
    std::optional<SiteHeaders> headers;
    std::optional<QString> method;
    // A handle known to have a profile on the site, for its self-check.
    std::optional<QString> claimed;
    // Texts of which at least one is on a real profile page.
    QStringList presence;
    // Texts of the site's own block or captcha page.
    QStringList blockMessages;
    // The texts match as written rather than ignoring case.
    bool matchCase = false;
    // Lower-case two-letter country codes; empty for a site with a worldwide audience.
    QStringList regions;
    // The id of the upstream list the site came from.
    std::optional<QString> source;
};

}  // namespace tarnwick
