#pragma once

// The check of one handle on one site: the request, the bounded read of its answer and the
// classification of that answer into a verdict.

#include "http_client.h"
#include "scan_result.h"
#include "site.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarnwick {

// The part of an answer that classification needs.
struct Response {
    int status = 0;
    std::optional<QString> location;
    QString body;
    // The pause the site asked for (Retry-After), from when the answer came.
    std::optional<std::chrono::seconds> retryAfter;
};

// The longest pause a site is granted: anything longer asked for counts as this much, so that
// no later sum or conversion of a pause can overflow.
inline constexpr std::chrono::seconds kLongestPause = std::chrono::hours(24);

// A Retry-After value, in seconds or as an HTTP date (a date past `now` gives no pause), at most
// kLongestPause.
std::optional<std::chrono::seconds> parseRetryAfter(QByteArrayView value, const QDateTime& now);

inline constexpr qint64 kBodyLimit = 524288;
inline constexpr int kRedirectLimit = 6;

QByteArray probeUserAgent();
// The four browser headers, then the site's own (a site header replaces a default of the same
// name in any letter case; `host` is never sent).
HttpHeaders requestHeaders(const Site& site);
// The site's method, else HEAD for status-code sites and GET for the others.
QByteArray requestMethod(const Site& site);
// "No answer within 12 s".
QString timeoutDetail(std::chrono::microseconds timeout);

std::pair<Verdict, DetectionRule> classify(const Site& site, const QString& handle, const QUrl& uri,
                                           const Response& response);
bool looksBlocked(const Response& response);
bool sameTarget(const QUrl& a, const QUrl& b);
// A site's text on the page: ignoring case unless the site matches case.
bool contains(const QString& page, const QString& searched, bool matchCase = false);

// The bounded body: chunks are taken whole until the limit is reached, then reading stops.
class BodyReader {
public:
    // Returns false once the reader wants no more.
    bool take(QByteArrayView chunk);
    // Decodes what was taken in the charset the answer's Content-Type or the page names, else
    // as UTF-8; malformed sequences replaced.
    QString text(QByteArrayView contentType = {}) const;
    qint64 taken() const { return _bytes.size(); }

private:
    QByteArray _bytes;
};

struct SendFailure {
    enum class Kind { timeout, tls, network, protocol, other };
    Kind kind = Kind::other;
    QString message;
};

// One request with the three waits (connection, head, body) each limited to `timeout`.
// `done` is called exactly once, from the event loop.
using SendDone = std::function<void(std::optional<Response>, SendFailure)>;
void send(const std::shared_ptr<HttpClient>& client, const Site& site, const QUrl& uri,
          const QByteArray& method, std::chrono::microseconds timeout, SendDone done);

// The whole check; `done` gets the result, or nothing when the site's template does not make
// a valid address. Called exactly once, from the event loop (or at once when nothing is sent).
using CheckDone = std::function<void(std::optional<ScanResult>)>;
void check(const std::shared_ptr<HttpClient>& client, const SitePtr& site, const QString& handle,
           std::chrono::microseconds timeout, CheckDone done);
// The same, also telling the pause the site asked for with its answer, if any.
using CheckAnswered =
    std::function<void(std::optional<ScanResult>, std::optional<std::chrono::seconds> retryAfter)>;
void check(const std::shared_ptr<HttpClient>& client, const SitePtr& site, const QString& handle,
           std::chrono::microseconds timeout, CheckAnswered done);

}  // namespace tarnwick
