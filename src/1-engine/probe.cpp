/*
 * Checks whether a handle exists on a site by asking one address and judging the answer. A check
 * first tests the handle against the site's pattern and builds the address; if either fails, a
 * result is queued on the event loop and nothing is sent. Otherwise a send operation runs the
 * request under a timer, collects a bounded body and hands back either a response or a failure. A
 * response goes through the classifier, which tests for refusals before it reads anything about
 * the profile, and a failure becomes a failed result. Some refused HEAD requests are sent a second
 * time as GET before anything is judged.
 */
#include "probe.h"

#include "page_charset.h"

#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <array>
#include <exception>

namespace tarnwick {

namespace {

// Statuses after which a HEAD is repeated as GET. The GET's answer is final: a 405 to HEAD leads
// to a second request, a 405 to that one is classified.
constexpr std::array<int, 3> kRetryWithGet = {400, 405, 501};

// Keep these in lower case: when the site ignores case they are searched as they stand in the
// lowered page, where a capital would never match.
const std::array<QLatin1StringView, 7> kChallengeMarkers = {
    QLatin1StringView("just a moment..."),
    QLatin1StringView("attention required! | cloudflare"),
    QLatin1StringView("cf-chl-"),
    QLatin1StringView("verify you are human"),
    QLatin1StringView("enable javascript and cookies to continue"),
    QLatin1StringView("checking your browser before accessing"),
    QLatin1StringView("unusual traffic from your computer"),
};

// The page as a site's texts are searched in it: as written where the site matches case, else
// ignoring case, through a copy lowered once.
class PageText {
public:
    // Holds the page by reference, so the string must outlive this object. The lowered copy stays
    // empty when case matters.
    PageText(const QString& page, bool matchCase)
        : _page(page), _matchCase(matchCase), _lowered(matchCase ? QString() : page.toLower()) {}

    // An empty text counts as absent. QString finds an empty string in every page, so one blank
    // entry in a site's list would otherwise match everything.
    bool contains(const QString& text) const {
        if (text.isEmpty()) {
            return false;
        }
        // A hit as written spares lowering the searched text.
        return _page.contains(text) || (!_matchCase && _lowered.contains(text.toLower()));
    }
    bool containsAny(const QStringList& texts) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const QString& text) { return contains(text); });
    }
    // The common challenge pages are told in any case, whatever the site's texts.
    bool showsChallenge() const {
        // With case matching on there is no lowered copy to search, so the page itself is searched
        // ignoring case.
        return std::any_of(kChallengeMarkers.begin(), kChallengeMarkers.end(),
                           [&](QLatin1StringView marker) {
                               return _matchCase ? _page.contains(marker, Qt::CaseInsensitive)
                                                 : _lowered.contains(marker);
                           });
    }

private:
    const QString& _page;
    bool _matchCase;
    QString _lowered;
};

// The four statuses decide alone, even with an empty body. With any other status, a 200 or 503 for
// instance, only a challenge marker in the body tells a block.
bool looksBlocked(const Response& response, const PageText& page) {
    const int s = response.status;
    if (s == 401 || s == 403 || s == 429 || s == 999) {
        return true;
    }
    return !response.body.isEmpty() && page.showsChallenge();
}

// The last resort for statuses that the site's own rules left undecided: 410 means not found, 451
// is unexpected, 502 is a server error. Only 404 and 410 give a firm verdict.
std::pair<Verdict, DetectionRule> byStatus(int status) {
    if (status == 404 || status == 410) {
        return {Verdict::notFound, DetectionRule::missingStatus};
    }
    if (status < 500) {
        return {Verdict::unclear, DetectionRule::unexpected};
    }
    return {Verdict::unclear, DetectionRule::serverError};
}

// Takes off one slash at most and leaves the root path "/" alone, so "/a/" becomes "/a".
QString withoutTrailingSlash(QString path) {
    if (path.size() > 1 && path.endsWith(u'/')) {
        path.chop(1);
    }
    return path;
}

using Micros = std::chrono::microseconds;

Micros since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - start);
}

// One request in flight with its waits. Lives as long as the transfer's handlers or a pending
// timer refer to it.
class SendOp : public std::enable_shared_from_this<SendOp> {
public:
    // What is being waited for: the connection, then the head, then the end of the body.
    enum class Phase { open, head, body };

    SendOp(std::shared_ptr<HttpClient> client, QByteArray method, Micros timeout, SendDone done)
        : _client(std::move(client)),
          _method(std::move(method)),
          _timeout(timeout),
          _done(std::move(done)) {}

    ~SendOp() {
        if (_timer) {
            // This may run inside the timer's own signal.
            _timer->stop();
            // The timer is released first because the unique_ptr would delete it on the spot,
            // while deleteLater leaves that to the event loop.
            _timer.release()->deleteLater();
        }
    }

    // The operation must already be owned by a shared_ptr, as the handlers take weak and shared
    // references to it. Start it once: the callback is moved out when it ends.
    void start(const Site& site, const QUrl& uri) {
        // Kept for the failure messages and for telling a proxy's 407 from a site's.
        _proxy = effectiveProxy(_client->proxy(), uri);
        HttpRequest request;
        request.method = _method;
        request.url = uri;
        // Sites judged by their redirect need the 3xx answer itself with its location. Following
        // it would hide the evidence.
        request.followRedirects = site.errorType() != ErrorType::responseUrl;
        request.maxRedirects = kRedirectLimit;
        request.headers = requestHeaders(site);

        // Only onDone holds a strong reference and so keeps the operation alive. The other
        // handlers hold weak ones and do nothing once it is gone.
        std::weak_ptr<SendOp> weak = weak_from_this();
        HttpHandlers handlers;
        handlers.onConnected = [weak] {
            // Only the first connection moves the phase on. A later one neither turns it back nor
            // restarts the wait for the head.
            if (auto self = weak.lock(); self && self->_phase == Phase::open) {
                self->enter(Phase::head);
            }
        };
        handlers.onHead = [weak](const HttpHead& head) {
            if (auto self = weak.lock()) {
                // Neither a HEAD answer nor a 204 has a body to read, so chunks that arrive all
                // the same are accepted and dropped.
                self->_headOnly = self->_method == "HEAD" || head.status == 204;
                self->enter(Phase::body);
            }
        };
        handlers.onBody = [weak](QByteArrayView chunk) {
            // False tells the client that no more is wanted, here because the operation has ended
            // or is gone.
            auto self = weak.lock();
            if (!self || self->_finished) {
                return false;
            }
            return self->_headOnly || self->_body.take(chunk);
        };
        auto self = shared_from_this();
        handlers.onDone = [self](const HttpHead& head, const HttpError& error) {
            self->finished(head, error);
        };
        // Comes before the transfer starts, because finished() and timedOut() use the timer
        // without checking that it exists.
        enter(Phase::open);
        _transfer = _client->start(request, std::move(handlers));
    }

private:
    // Each wait has its own limit: entering a phase restarts the one timer.
    void enter(Phase phase) {
        _phase = phase;
        if (!_timer) {
            _timer = std::make_unique<QTimer>();
            _timer->setSingleShot(true);
            _timer->setTimerType(Qt::PreciseTimer);
            // The operation owns the timer, so a strong reference here would be a cycle that never
            // lets go.
            std::weak_ptr<SendOp> weak = weak_from_this();
            QObject::connect(_timer.get(), &QTimer::timeout, [weak] {
                if (auto self = weak.lock(); self && !self->_finished) {
                    self->timedOut();
                }
            });
        }
        // Rounds up, so 1500 microseconds wait 2 ms and a tiny limit does not become zero. Chunks
        // do not restart the timer, so the body wait covers the whole body. With a 12 s limit, a
        // slow answer can take close to 36 s over the three waits.
        _timer->start(std::chrono::ceil<std::chrono::milliseconds>(_timeout));
    }

    // The flag is set before the cancel, so that an onDone the cancel may bring about finds the
    // operation finished and reports nothing more.
    void timedOut() {
        _finished = true;
        _timer->stop();
        if (_transfer) {
            _transfer->cancel();
            _transfer.reset();
        }
        // Moved to a local first, so that whatever the callback captured is released when this
        // call returns and not when the operation dies.
        auto done = std::move(_done);
        done(std::nullopt, {SendFailure::Kind::timeout, throughProxy(timeoutDetail(_timeout))});
    }

    // A failure on the way through a proxy names it, so that a proxy that stops working during
    // a scan is seen for what it is.
    QString throughProxy(const QString& message) const {
        return _proxy.isEmpty() ? message : message + QStringLiteral(" (proxy %1)").arg(_proxy);
    }

    void finished(const HttpHead& head, const HttpError& error) {
        // The timeout has already reported, and the callback may run only once.
        if (_finished) {
            return;
        }
        _finished = true;
        _timer->stop();
        // Lets go of the transfer, whose onDone handler refers back to this operation.
        _transfer.reset();
        auto done = std::move(_done);
        if (!error.ok()) {
            SendFailure failure;
            failure.message = error.message;
            switch (error.kind) {
                case HttpError::Kind::tls:
                    failure.kind = SendFailure::Kind::tls;
                    break;
                case HttpError::Kind::network:
                    failure.kind = SendFailure::Kind::network;
                    break;
                case HttpError::Kind::protocol:
                    failure.kind = SendFailure::Kind::protocol;
                    break;
                case HttpError::Kind::timeout:
                    // The client's connection timeout and our connection wait have the same
                    // limit and start together: whichever fires first, the wait ran out.
                    failure.kind = SendFailure::Kind::timeout;
                    failure.message = timeoutDetail(_timeout);
                    break;
                default:
                    failure.kind = SendFailure::Kind::other;
                    break;
            }
            failure.message = throughProxy(failure.message);
            done(std::nullopt, failure);
            return;
        }
        // Sites do not send 407: through a proxy, it is the proxy's own refusal.
        if (head.status == 407 && !_proxy.isEmpty()) {
            // Reported as a failure so that the classifier never sees it. There a 407 would pass
            // for an unclear answer from the site.
            done(std::nullopt,
                 {SendFailure::Kind::other,
                  throughProxy(QStringLiteral("The proxy answered 407 Proxy Authentication "
                                              "Required"))});
            return;
        }
        // With two locations the target is ambiguous. This has to come before the loop below,
        // which would quietly keep the first.
        if (head.locationCount > 1) {
            done(std::nullopt, {SendFailure::Kind::protocol,
                                QStringLiteral("More than one location header in the answer")});
            return;
        }
        Response response;
        response.status = head.status;
        // A view into the head's own header bytes, so it is good only during this call.
        QByteArrayView contentType;
        for (const auto& [name, value] : head.headers) {
            if (name.compare("content-type", Qt::CaseInsensitive) == 0) {
                contentType = value;  // the last one, as browsers read it
            } else if (!response.location && name.compare("location", Qt::CaseInsensitive) == 0) {
                response.location = QString::fromUtf8(value);
            } else if (!response.retryAfter &&
                       name.compare("retry-after", Qt::CaseInsensitive) == 0) {
                // The first value that parses wins: an unreadable one leaves the field empty, and
                // a later header is tried.
                response.retryAfter = parseRetryAfter(value, QDateTime::currentDateTimeUtc());
            }
        }
        // The method and status are tested again because _headOnly is set only when onHead has
        // run.
        if (!_headOnly && _method != "HEAD" && head.status != 204) {
            response.body = _body.text(contentType);
        }
        done(std::move(response), {});
    }

    std::shared_ptr<HttpClient> _client;
    QByteArray _method;
    Micros _timeout;
    SendDone _done;
    // Held while the request runs and reset on either ending, which also breaks the cycle through
    // onDone.
    std::shared_ptr<HttpTransfer> _transfer;
    BodyReader _body;
    Phase _phase = Phase::open;
    std::unique_ptr<QTimer> _timer;
    QString _proxy;  // the proxy the request takes, password masked; empty when direct
    bool _headOnly = false;
    // Set before the callback runs. Whichever of timeout and completion comes second sees it and
    // stops.
    bool _finished = false;
};

// Builds the row for a check that got no usable answer. Only a timeout has a rule of its own; the
// other kinds share networkProblem and differ in the detail text. The status code keeps its
// default.
ScanResult failedResult(const QString& handle, const SitePtr& site, const SendFailure& failure,
                        Micros elapsed) {
    ScanResult r;
    r.handle = handle;
    r.site = site;
    r.verdict = Verdict::failed;
    r.rule = DetectionRule::networkProblem;
    switch (failure.kind) {
        case SendFailure::Kind::timeout:
            r.rule = DetectionRule::timeout;
            r.detail = failure.message;
            break;
        case SendFailure::Kind::tls:
            r.detail = QStringLiteral("TLS: ") + failure.message;
            break;
        case SendFailure::Kind::network:
            r.detail = QStringLiteral("Network: ") + failure.message;
            break;
        case SendFailure::Kind::protocol:
        case SendFailure::Kind::other:
            r.detail = failure.message;
            break;
    }
    r.checkedAt = nowMicros();
    r.elapsed = elapsed;
    return r;
}

}  // namespace

QByteArray probeUserAgent() {
    return QByteArrayLiteral(
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/131.0.0.0 Safari/537.36");
}

HttpHeaders requestHeaders(const Site& site) {
    HttpHeaders headers = {
        {"user-agent", probeUserAgent()},
        {"accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
        {"accept-language", "en-US,en;q=0.9"},
        {"cache-control", "no-cache"},
    };
    if (!site.headers()) {
        return headers;
    }
    for (const auto& [name, value] : *site.headers()) {
        if (name.compare(QLatin1String("host"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        const QByteArray n = name.toUtf8();
        const QByteArray v = value.toUtf8();
        bool replaced = false;
        // Only the value changes, so a default keeps its place and its spelling. Headers added
        // earlier are searched too: if a site lists the same name twice in different case, the
        // later value wins and the name is sent once.
        for (auto& h : headers) {
            if (h.first.compare(n, Qt::CaseInsensitive) == 0) {
                h.second = v;
                replaced = true;
            }
        }
        if (!replaced) {
            headers.emplace_back(n, v);
        }
    }
    return headers;
}

// A method set by the site is passed on as written and wins even over texts that need a body. The
// comparisons with "HEAD" in this code are case-sensitive.
QByteArray requestMethod(const Site& site) {
    if (site.method()) {
        return site.method()->toUtf8();
    }
    // Presence and block texts are read from the page, so a site that has them needs its body.
    const bool bodyless = site.errorType() == ErrorType::statusCode && site.presence().isEmpty() &&
                          site.blockMessages().isEmpty();
    return bodyless ? QByteArray("HEAD") : QByteArray("GET");
}

// Drops fractions: 12.9 s reads as 12, and half a second as 0.
QString timeoutDetail(std::chrono::microseconds timeout) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
    return QStringLiteral("No answer within %1 s").arg(seconds);
}

// Lowers the whole page on each call when case is ignored. To search one page for several texts,
// build a single PageText, as classify does.
bool contains(const QString& page, const QString& searched, bool matchCase) {
    return !searched.isEmpty() && PageText(page, matchCase).contains(searched);
}

bool looksBlocked(const Response& response) {
    return looksBlocked(response, PageText(response.body, false));
}

// Compares host and path only. Scheme, port, query and fragment are ignored, so "/login/?next=1"
// matches "/login" on the same host. Letter case counts in the path but not in the host.
bool sameTarget(const QUrl& a, const QUrl& b) {
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           withoutTrailingSlash(a.path()) == withoutTrailingSlash(b.path());
}

namespace {

// A live answer is a profile only when the site's presence texts, if it has any, are on it.
std::pair<Verdict, DetectionRule> liveAnswer(const Site& site, const PageText& page) {
    // Without presence texts the status alone is proof enough. With them, one match is sufficient
    // and none makes the answer unclear, not missing.
    if (!site.presence().isEmpty() && !page.containsAny(site.presence())) {
        return {Verdict::unclear, DetectionRule::noProfileMark};
    }
    return {Verdict::found, DetectionRule::claimedStatus};
}

}  // namespace

// The order of the tests sets their precedence: a request to pause, then a block, then the site's
// own error type, then the bare status. So a 403 is blocked even where the site lists 403 as its
// missing code. May throw when the site's error address cannot be built; check() catches that.
std::pair<Verdict, DetectionRule> classify(const Site& site, const QString& handle, const QUrl& uri,
                                           const Response& response) {
    // A site that asks for a pause is refusing for now, whatever its page says.
    if (response.status == 429 || (response.status == 503 && response.retryAfter)) {
        return {Verdict::blocked, DetectionRule::rateLimited};
    }
    // Built after the pause test, so an answer that ends there costs no lowering of the page. It
    // refers to the response's body, which outlives it here.
    const PageText page(response.body, site.matchCase());
    if (looksBlocked(response, page) || page.containsAny(site.blockMessages())) {
        return {Verdict::blocked, DetectionRule::browserCheck};
    }
    const int status = response.status;
    const ErrorType type = site.errorType();
    if (type == ErrorType::message) {
        // The text outranks the status: an error message on a 200 or a 500 page means not found
        // either way.
        if (page.containsAny(site.errorMessages())) {
            return {Verdict::notFound, DetectionRule::missingMessage};
        }
        if (status >= 200 && status <= 399) {
            return liveAnswer(site, page);
        }
        return byStatus(status);
    }
    if (type == ErrorType::responseUrl) {
        if (status >= 300 && status <= 399) {
            if (!response.location || response.location->isEmpty()) {
                return {Verdict::unclear, DetectionRule::unexpected};
            }
            // A location may be relative: "/login" is resolved against the address that was asked.
            const QUrl resolved = uri.resolved(QUrl(*response.location));
            const auto errorAddress = site.errorUri(handle);
            if (errorAddress && sameTarget(resolved, *errorAddress)) {
                return {Verdict::notFound, DetectionRule::missingRedirect};
            }
            // Any redirect other than to the error address counts as a profile, including when the
            // site has no error address. Presence texts are not looked for here.
            return {Verdict::found, DetectionRule::claimedRedirect};
        }
        if (status >= 200 && status <= 299) {
            return liveAnswer(site, page);
        }
        return byStatus(status);
    }
    // The site's codes come before the general ranges, so a site that lists 200 as missing gets
    // not found for it. A 404 it does not list still ends as not found through byStatus.
    if (site.errorCodes().count(status) > 0) {
        return {Verdict::notFound, DetectionRule::missingCode};
    }
    if (status >= 200 && status <= 399) {
        return liveAnswer(site, page);
    }
    return byStatus(status);
}

// For example, 520,000 bytes held plus a chunk of 16,384 are kept as 536,384, and the answer is
// false. Landing on exactly 524,288 is false as well.
bool BodyReader::take(QByteArrayView chunk) {
    // The last chunk is taken whole, so the text may pass the limit by up to one chunk. Reading
    // stops as soon as the limit is reached: a body that continues past exactly the limit
    // (a decompression bomb decodes in aligned chunks) is not read on to its end.
    if (_bytes.size() >= kBodyLimit) {
        return false;
    }
    _bytes.append(chunk);
    return _bytes.size() < kBodyLimit;
}

// Decodes all the bytes in one go, so a character split between two chunks is whole again. Only
// the cut at the limit can leave a broken one at the end.
QString BodyReader::text(QByteArrayView contentType) const {
    return decodePage(_bytes, contentType);
}

// The local pointer goes when this returns; from then on the onDone handler keeps the operation
// alive.
void send(const std::shared_ptr<HttpClient>& client, const Site& site, const QUrl& uri,
          const QByteArray& method, std::chrono::microseconds timeout, SendDone done) {
    auto op = std::make_shared<SendOp>(client, method, timeout, std::move(done));
    op->start(site, uri);
}

// Wraps the callback to drop the pause. Naming CheckAnswered picks the other overload.
void check(const std::shared_ptr<HttpClient>& client, const SitePtr& site, const QString& handle,
           std::chrono::microseconds timeout, CheckDone done) {
    check(client, site, handle, timeout,
          CheckAnswered([done = std::move(done)](std::optional<ScanResult> result,
                                                 std::optional<std::chrono::seconds>) {
              done(std::move(result));
          }));
}

std::optional<std::chrono::seconds> parseRetryAfter(QByteArrayView value, const QDateTime& now) {
    const QByteArray text = value.trimmed().toByteArray();
    // Empty text has to leave here: the digit test below holds for no characters at all and would
    // grant the longest pause.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool number = false;
    const qlonglong seconds = text.toLongLong(&number);
    if (number) {
        if (seconds < 0) {
            return std::nullopt;
        }
        // "120" gives two minutes, "999999" is cut to 86,400 seconds.
        return std::min(std::chrono::seconds(seconds), kLongestPause);
    }
    // Digits past what a number holds are still a pause, only a very long one.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // A value of twenty nines fails the conversion above because it does not fit in 64 bits,
        // and ends here.
        return kLongestPause;
    }
    // The preferred form ("Sun, 06 Nov 1994 08:49:37 GMT"), then C's asctime form.
    const QString date = QString::fromLatin1(text).simplified();
    QDateTime when;
    // The asctime form pads a one-digit day with a second space. The text was simplified to single
    // spaces, so the plain "d" matches it.
    for (const QLatin1StringView format : {QLatin1StringView("ddd, dd MMM yyyy HH:mm:ss 'GMT'"),
                                           QLatin1StringView("ddd MMM d HH:mm:ss yyyy")}) {
        // The C locale reads English day and month names whatever the user's language.
        when = QLocale::c().toDateTime(date, format);
        if (when.isValid()) {
            break;
        }
    }
    if (!when.isValid()) {
        return std::nullopt;
    }
    // GMT is matched as literal text, so the parsed time counts as local. This relabels the same
    // clock reading as UTC; a conversion would shift it by the local offset.
    when.setTimeSpec(Qt::UTC);
    const qint64 left = now.secsTo(when);
    // A past date gives a pause of zero, which is still a value: a 503 with one counts as rate
    // limited. A date two days ahead is cut to one day.
    return std::chrono::seconds(std::clamp<qint64>(left, 0, kLongestPause.count()));
}

// Each way out calls the callback once. The clock starts before the pattern test, so the elapsed
// time covers everything, a second request included.
void check(const std::shared_ptr<HttpClient>& client, const SitePtr& site, const QString& handle,
           std::chrono::microseconds timeout, CheckAnswered done) {
    const auto started = std::chrono::steady_clock::now();
    // Answers that need no request still arrive from the loop, like every other result.
    auto later = [](CheckAnswered done, std::optional<ScanResult> result) {
        QTimer::singleShot(0, [done = std::move(done), result = std::move(result)] {
            done(result, std::nullopt);
        });
    };
    const PatternMatch pattern = site->checkHandle(handle);
    if (pattern == PatternMatch::overLimit) {
        // The site's pattern could not decide within its limits: no answer for this site,
        // and nothing is sent.
        later(done,
              failedResult(handle, site,
                           {SendFailure::Kind::other,
                            QStringLiteral("The site's handle pattern gave up at its limits")},
                           since(started)));
        return;
    }
    // The site does not allow such a handle, so the row says skipped and not missing.
    if (pattern == PatternMatch::rejected) {
        ScanResult r;
        r.handle = handle;
        r.site = site;
        r.verdict = Verdict::skipped;
        r.rule = DetectionRule::invalidUsername;
        r.checkedAt = nowMicros();
        r.elapsed = since(started);
        later(std::move(done), std::move(r));
        return;
    }
    QUrl target;
    try {
        // The profile address is built even when a probe address replaces it, so a handle that
        // does not fit the profile template stops the check before anything is sent.
        const QUrl profile = site->profileUri(handle);
        const auto probe = site->probeUri(handle);
        target = probe ? *probe : profile;
    } catch (const CatalogError& e) {
        // A catalogue fault the handle brings out (a host name that ends in a dash): the site
        // still gets its row, saying why it was not asked.
        later(std::move(done),
              failedResult(handle, site, {SendFailure::Kind::other, QString::fromUtf8(e.what())},
                           since(started)));
        return;
    }
    const QByteArray method = requestMethod(*site);

    // Turns either outcome into the final row and serves both the first request and the GET retry.
    // It holds copies of all it needs, since the caller's arguments may be gone by then.
    auto finish = [site, handle, target, started, done](const std::optional<Response>& response,
                                                        const SendFailure& failure) {
        if (!response) {
            done(failedResult(handle, site, failure, since(started)), std::nullopt);
            return;
        }
        std::pair<Verdict, DetectionRule> decided;
        try {
            // Redirects are resolved against the address actually asked, which may be the probe
            // address and not the profile.
            decided = classify(*site, handle, target, *response);
        } catch (const std::exception& e) {
            // An error address whose template does not fill into a URI.
            done(failedResult(handle, site, {SendFailure::Kind::other, QString::fromUtf8(e.what())},
                              since(started)),
                 std::nullopt);
            return;
        }
        const auto [verdict, rule] = decided;
        ScanResult r;
        r.handle = handle;
        r.site = site;
        r.verdict = verdict;
        r.rule = rule;
        r.code = response->status;
        r.checkedAt = nowMicros();
        r.elapsed = since(started);
        // The pause is passed on whatever the verdict, so even a found profile can carry one.
        done(std::move(r), response->retryAfter);
    };

    send(client, *site, target, method, timeout,
         [client, site, target, method, timeout, finish](std::optional<Response> response,
                                                         SendFailure failure) {
             // Only a HEAD that got an answer is tried again. A timeout or network failure has no
             // response and goes straight to the result.
             const bool retry = method == "HEAD" && response &&
                                std::find(kRetryWithGet.begin(), kRetryWithGet.end(),
                                          response->status) != kRetryWithGet.end();
             if (!retry) {
                 finish(response, failure);
                 return;
             }
             // A new operation with its own three full waits, so a retried check can take twice as
             // long.
             send(client, *site, target, QByteArray("GET"), timeout, finish);
         });
}

}  // namespace tarnwick
