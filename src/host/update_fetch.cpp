/*
 * Fetches one address at a time and hands the outcome to a callback. fetch() refuses bad or
 * overlapping requests, then collects the body through the client's handlers. The transfer's end
 * and the deadline both lead to _finish(), which resets the state and calls back once.
 */
#include "update_fetch.h"

#include "app_version.h"
#include "http_client.h"

#include <chrono>

namespace tarnwick {

QByteArray FeedFetcher::userAgent() {
    return QByteArrayLiteral("Tarnwick/") + appVersion;
}

FeedFetcher::FeedFetcher(QObject* parent)
    : QObject(parent),
      _client(
          new HttpClient({std::chrono::seconds(15), std::chrono::seconds(15), userAgent()}, this)) {
    _deadline.setSingleShot(true);
    // The deadline covers the fetch as a whole, however steadily data arrives.
    connect(&_deadline, &QTimer::timeout, this, [this] {
        if (_transfer) {
            _transfer->cancel();
        }
        FetchResult result;
        result.error = QStringLiteral("no answer within %1 s").arg(timeoutMs / 1000);
        _finish(result);
    });
}

// The transfer's handlers capture this, so it is cancelled before the members they use are gone.
FeedFetcher::~FeedFetcher() {
    if (_transfer) {
        _transfer->cancel();
    }
}

void FeedFetcher::setProxy(ProxySetting proxy) {
    _client->setProxy(std::move(proxy));
}

const ProxySetting& FeedFetcher::proxy() const {
    return _client->proxy();
}

void FeedFetcher::fetch(const QUrl& url, std::function<void(FetchResult)> done) {
    // Keeps done from running inside fetch() itself, and leaves _done alone so that a fetch under
    // way keeps its callback. If the fetcher is destroyed first, the pending answer is dropped
    // with it.
    const auto failLater = [this, done](const QString& error) {
        QTimer::singleShot(0, this, [done, error] {
            FetchResult result;
            result.error = error;
            done(result);
        });
    };
    if (_busy) {
        failLater(QStringLiteral("another fetch is running"));
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failLater(QStringLiteral("not an http or https address: %1").arg(url.toString()));
        return;
    }

    _busy = true;
    _done = std::move(done);
    _body.clear();
    _tooLong = false;
    HttpRequest request;
    request.url = url;
    // A redirect therefore arrives with its own 3xx status, which the update controller reports as
    // an error.
    request.followRedirects = false;
    HttpHandlers handlers;
    handlers.onBody = [this](QByteArrayView data) {
        // A body of exactly 1,048,576 bytes still fits. A chunk that would go past that is refused
        // whole.
        if (_body.size() + data.size() > bodyLimit) {
            _tooLong = true;
            return false;
        }
        _body.append(data);
        return true;
    };
    handlers.onDone = [this](const HttpHead& head, const HttpError& error) {
        FetchResult result;
        if (!error.ok()) {
            result.error = error.message;
        } else if (_tooLong) {
            result.error = QStringLiteral("the answer is larger than %1 bytes").arg(bodyLimit);
        } else {
            result.ok = true;
            result.status = head.status;
            result.body = _body;
        }
        _finish(result);
    };
    _deadline.start(timeoutMs);
    _transfer = _client->start(request, std::move(handlers));
}

void FeedFetcher::_finish(FetchResult result) {
    // Whichever of the transfer's end and the deadline comes second finds nothing left to finish.
    if (!_busy) {
        return;
    }
    _busy = false;
    _deadline.stop();
    // Possibly inside the transfer's own last call: let it go from the loop.
    QTimer::singleShot(0, this, [transfer = std::move(_transfer)] {});
    _body.clear();
    // Moved out and cleared before the call, because done may start the next fetch, which sets
    // _done again.
    auto done = std::move(_done);
    _done = nullptr;
    if (done) {
        done(result);
    }
}

}  // namespace tarnwick
