#pragma once

#include "proxy.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tarnwick {

using HttpHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

// The head of the final answer (after any redirects the client followed).
struct HttpHead {
    int status = 0;
    HttpHeaders headers;
    // How often the answer carried a location header; more than once is a protocol fault.
    int locationCount = 0;
};

struct HttpError {
    enum class Kind {
        none,
        tls,       // the TLS handshake or certificate check failed
        network,   // socket level: name resolution, refused, reset, connection timeout
        protocol,  // malformed answers, too many redirects, truncated bodies
        timeout,   // the connection (with its TLS handshake) was not ready within connectTimeout
        aborted,   // the client was closed while the request was in flight
        other,
    };
    HttpError() = default;
    HttpError(Kind kind, QString message) : kind(kind), message(std::move(message)) {}

    Kind kind = Kind::none;
    QString message;
    // The proxy the request took (password masked), empty when it went direct.
    QString proxy;
    // The proxy's answer to CONNECT (0 when there was none) and, for a SOCKS failure, curl's
    // CURLPX_* code for it.
    long connectCode = 0;
    long proxyError = 0;
    // libcurl's own code for the failure.
    int curlCode = 0;

    bool ok() const { return kind == Kind::none; }
};

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    bool followRedirects = true;
    int maxRedirects = 6;
    // Sent in this order after the request line. An empty value is sent as an empty header.
    HttpHeaders headers;
};

// What a request reports. onConnected, onHead and onBody run inside libcurl's own callbacks:
// they may record, start or stop timers and return, but must not call into the client (cancel
// and close are deferred when they do). onDone always runs from the event loop and is the last
// call a transfer makes; it may start requests, cancel, close the client or schedule its
// deletion.
struct HttpHandlers {
    // The connection is ready and the request is about to be sent (again for each redirect).
    std::function<void()> onConnected;
    // The final answer's header section is complete.
    std::function<void(const HttpHead&)> onHead;
    // A piece of the decoded body; return false to stop reading (the transfer then ends as a
    // success with what was taken).
    std::function<bool(QByteArrayView)> onBody;
    std::function<void(const HttpHead&, const HttpError&)> onDone;
};

class HttpTransfer;
struct TransferAccess;

// libcurl's multi interface on the Qt event loop of the calling thread. One client is one pool
// of kept-alive connections. Destroy it with deleteLater() or from outside its callbacks.
class HttpClient : public QObject {
public:
    struct Options {
        // Limits the connection set-up; 0 = libcurl's default.
        std::chrono::milliseconds connectTimeout{0};
        // Kept-alive connections idle longer than this are not reused; 0 = libcurl's default.
        std::chrono::milliseconds idleTimeout{0};
        QByteArray userAgent;
    };

    explicit HttpClient(Options options, QObject* parent = nullptr);
    ~HttpClient() override;

    // For the requests started from now on; the environment's unless set.
    void setProxy(ProxySetting proxy) { _proxy = std::move(proxy); }
    const ProxySetting& proxy() const { return _proxy; }

    // Starts a request. The returned handle cancels it; keeping it is optional.
    std::shared_ptr<HttpTransfer> start(const HttpRequest& request, HttpHandlers handlers);

    // Closes with force: every request in flight ends with an `aborted` error (delivered later
    // from the loop) and every connection is closed. Requests started afterwards fail the same
    // way. Closing again does nothing.
    void close();
    bool isClosed() const { return _multi == nullptr; }
    int activeTransfers() const { return static_cast<int>(_active.size()); }

    // One GET for callers that just want a small document: the body is read up to `maxBody`
    // bytes (an answer longer than that fails), the whole request limited to `timeout`.
    struct Fetched {
        HttpHead head;
        QByteArray body;
        HttpError error;
    };
    static void fetch(const QUrl& url, std::chrono::milliseconds timeout, qint64 maxBody,
                      std::function<void(const Fetched&)> done, HttpHeaders headers = {},
                      ProxySetting proxy = {});

private:
    friend class HttpTransfer;
    struct Watch;

    static int onSocket(void* easy, int fd, int what, void* userp, void* socketp);
    static int onTimer(void* multi, long timeoutMs, void* userp);
    void socketAction(int fd, int mask);
    void processMessages();
    void remove(HttpTransfer* transfer);
    void failLater(std::shared_ptr<HttpTransfer> transfer, HttpError error);

    Options _options;
    ProxySetting _proxy;
    void* _multi = nullptr;
    QTimer _timer;
    std::map<int, std::unique_ptr<Watch>> _watches;
    std::map<HttpTransfer*, std::shared_ptr<HttpTransfer>> _active;
    int _inCurl = 0;  // depth of calls into libcurl that may call back
};

class HttpTransfer {
public:
    ~HttpTransfer();
    // Stops the request; no handler is called afterwards.
    void cancel();

private:
    friend class HttpClient;
    friend struct TransferAccess;
    struct Curl;
    HttpTransfer() = default;

    HttpClient* _client = nullptr;
    std::unique_ptr<Curl> _curl;
    HttpHandlers _handlers;
    HttpHead _head;  // the answer being received
    bool _follow = true;
    bool _final = false;
    bool _stoppedByReader = false;
    bool _cancelled = false;
    QString _proxy;  // masked, for the messages of failures
};

}  // namespace tarnwick
