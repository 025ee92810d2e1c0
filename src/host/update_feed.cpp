/*
 * Turns the bytes of a feed document into an UpdateCheckResult. Version and build are checked
 * first, then the build is compared with the running one, and the download link is read only when
 * the feed's build is newer. A document that fails a check gives a result that carries just an
 * error text.
 */
#include "update_feed.h"

#include <QUrl>

#include <nlohmann/json.hpp>

#include <climits>
#include <exception>

namespace tarnwick::UpdateFeed {

namespace {

UpdateCheckResult failure(const QString& error) {
    UpdateCheckResult result;
    result.error = error;
    return result;
}

}  // namespace

UpdateCheckResult evaluate(const QByteArray& document, int runningBuild) {
    try {
        const auto feed = nlohmann::json::parse(document.toStdString(), nullptr, false);
        if (feed.is_discarded() || !feed.is_object()) {
            return failure(QStringLiteral("the update feed is not a JSON object"));
        }
        const auto version = feed.find("version");
        // The type test has to come first: get_ref() throws on a value that is not a string.
        if (version == feed.end() || !version->is_string() ||
            version->get_ref<const std::string&>().empty()) {
            return failure(QStringLiteral("the update feed has no version"));
        }
        const auto build = feed.find("build");
        // A build written as 12.0 or as a string is not an integer here and is refused. An
        // unsigned value too large for long long turns negative in get() and fails the lower
        // bound, so the cast to int below keeps the value.
        if (build == feed.end() || !build->is_number_integer() || build->get<long long>() < 1 ||
            build->get<long long>() > INT_MAX) {
            return failure(QStringLiteral("the update feed has no valid build number"));
        }
        UpdateCheckResult result;
        result.version = QString::fromStdString(version->get<std::string>());
        result.build = static_cast<int>(build->get<long long>());
        // The build alone decides, not the version text. Equal builds, such as 42 and 42, count as
        // up to date, with or without a link.
        if (result.build <= runningBuild) {
            result.kind = UpdateCheckResult::Kind::upToDate;
            return result;
        }
        // Only a web address is offered to the user: the feed must not point at a local file
        // or a script.
        const auto link = feed.find("downloadURL");
        const QUrl url =
            link != feed.end() && link->is_string()
                ? QUrl(QString::fromStdString(link->get<std::string>()), QUrl::StrictMode)
                : QUrl();
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
            return failure(QStringLiteral("the update feed has no valid download link"));
        }
        result.kind = UpdateCheckResult::Kind::updateAvailable;
        result.downloadURL = url.toString();
        return result;
    } catch (const std::exception& error) {
        return failure(QStringLiteral("the update feed could not be read: %1")
                           .arg(QString::fromUtf8(error.what())));
    }
}

}  // namespace tarnwick::UpdateFeed
