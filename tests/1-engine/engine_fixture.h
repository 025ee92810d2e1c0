/*
 * Gives the engine tests a short route to a site and readable output when they fail. A case fills
 * in plain fields, and make() moves them through Site::Init into a shared, immutable Site. The
 * stream operators turn verdicts and rules into their names, so an assertion can print words
 * instead of numbers.
 */
#pragma once

#include "scan_result.h"
#include "site.h"
#include "support/http_server.h"
#include "support/qt_print.h"

#include <QTest>

#include <optional>
#include <vector>

namespace tarnwick::test {

// A site built field by field; only what a case needs is set.
struct SiteEntry {
    QString url;
    ErrorType errorType = ErrorType::statusCode;
    QStringList errorMessages{};
    std::set<int> errorCodes{};
    std::optional<QString> errorUrl{};
    std::optional<QString> probe{};
    std::optional<QString> method{};
    std::optional<QString> regexCheck{};
    std::optional<std::vector<std::pair<QString, QString>>> headers{};
    QStringList presence{};
    QStringList blockMessages{};
    bool matchCase = false;
    QString id = QStringLiteral("site");

    // The id doubles as the name, and the category is fixed. Fields are copied and only the local
    // init is moved from, so one entry can be changed and made again.
    SitePtr make() const {
        Site::Init init;
        init.id = id;
        init.name = id;
        init.category = QStringLiteral("social");
        init.url = url;
        init.errorType = errorType;
        init.errorMessages = errorMessages;
        init.errorCodes = errorCodes;
        init.errorUrl = errorUrl;
        init.probe = probe;
        init.method = method;
        init.regexCheck = regexCheck;
        init.headers = headers;
        init.presence = presence;
        init.blockMessages = blockMessages;
        init.matchCase = matchCase;
        return std::make_shared<const Site>(std::move(init));
    }
};

}  // namespace tarnwick::test

namespace tarnwick {
inline std::ostream& operator<<(std::ostream& os, Verdict v) {
    return os << verdictName(v).toStdString();
}
inline std::ostream& operator<<(std::ostream& os, DetectionRule r) {
    return os << ruleName(r).toStdString();
}
}  // namespace tarnwick
