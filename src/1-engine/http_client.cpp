/*
 * Drives libcurl's multi interface from the Qt event loop. libcurl names the sockets and the
 * timeout it waits for, notifiers and a timer watch them, and their signals go back in through
 * socketAction. Header and body data come out through the curl callbacks into the transfer's
 * handlers; processMessages then collects what has finished and reports it. The _active map keeps
 * a transfer alive from start until remove, whoever else holds it. _inCurl counts the calls into
 * libcurl under way: while it is above zero, cancel and close put their work off to the loop,
 * because libcurl's handles must not be removed from inside its own callbacks.
 */
#include "http_client.h"

#include <QSocketNotifier>

#include <curl/curl.h>

#include <mutex>

namespace tarnwick {

namespace {

// libcurl's global set-up has to come before its other calls. call_once also makes a second thread
// that builds its first client at the same moment wait until the set-up is complete.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The header keeps the multi handle as a void pointer, so that its users need not include curl's
// header; the type is put back here.
CURLM* multiOf(void* p) {
    return static_cast<CURLM*>(p);
}

// Sorts curl's codes into the coarse kinds callers act on. A code not listed, such as
// CURLE_OUT_OF_MEMORY, becomes `other`, so a code added by a newer libcurl still counts as a
// failure.
HttpError::Kind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpError::Kind::none;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return HttpError::Kind::tls;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PROXY:
            return HttpError::Kind::network;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Kind::timeout;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_TOO_MANY_REDIRECTS:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_RANGE_ERROR:
        case CURLE_HTTP_RETURNED_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::Kind::protocol;
        default:
            return HttpError::Kind::other;
    }
}

// The length is compared first because first(n) requires n to be within the view; a line "HT" is
// therefore simply no match for "HTTP/".
bool startsWithCI(QByteArrayView line, QByteArrayView prefix) {
    return line.size() >= prefix.size() &&
           line.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

}  // namespace

// What libcurl needs for one request. libcurl does not copy the error buffer or the header list,
// so both have to live as long as the easy handle that points to them.
struct HttpTransfer::Curl {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    ~Curl() {
        // The easy handle goes before the list it refers to. It must already be out of the multi
        // by now, which remove sees to before it resets this struct.
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

// The notifiers of one socket. Either stays null until libcurl first asks for that direction.
struct HttpClient::Watch {
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
};

namespace {

// The notifier may be the sender of the signal being handled, so it is never deleted at once.
void retire(std::unique_ptr<QSocketNotifier>& notifier) {
    // Disabled at once, because deletion waits for the loop and the descriptor may be closed, or
    // its number reused, before then.
    if (notifier) {
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
    }
}

size_t headerCallback(char* data, size_t size, size_t count, void* userp);
size_t writeCallback(char* data, size_t size, size_t count, void* userp);
int prereqCallback(void* userp, char*, char*, int, int);

}  // namespace

// Entry points for the curl callbacks, which are free functions.
struct TransferAccess {
    static size_t header(HttpTransfer* t, QByteArrayView line);
    static size_t write(HttpTransfer* t, QByteArrayView data);
    static void connected(HttpTransfer* t);
};

// Takes one header line, as libcurl delivers them, and builds _head from it. Every path returns
// the full raw size, line end included, since any other count would make libcurl abort the
// transfer.
size_t TransferAccess::header(HttpTransfer* t, QByteArrayView raw) {
    QByteArrayView line = raw;
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r')) {
        line.chop(1);
    }
    if (startsWithCI(line, "HTTP/")) {
        // A new answer (an interim one, a redirect or the final one) starts a new head.
        t->_head = HttpHead{};
        t->_final = false;
        // "HTTP/1.1 200 OK" splits into three parts and gives 200; "HTTP/2 404" has no reason
        // phrase and gives 404. A line without a number leaves the status 0.
        const auto parts = line.toByteArray().simplified().split(' ');
        t->_head.status = parts.size() > 1 ? parts[1].toInt() : 0;
        return raw.size();
    }
    if (t->_final) {
        return raw.size();  // trailers
    }
    // The empty line closes a head. With redirects followed, a 302 naming a location is passed
    // over here and the next status line replaces it; a 302 without a location, or one with an
    // empty value, has nowhere to lead and is reported through onHead.
    if (line.isEmpty()) {
        const int status = t->_head.status;
        bool hasLocation = false;
        for (const auto& h : t->_head.headers) {
            if (h.first.compare("location", Qt::CaseInsensitive) == 0 && !h.second.isEmpty()) {
                hasLocation = true;
            }
        }
        const bool interim = status >= 100 && status < 200;
        // libcurl follows any 3xx that names a location.
        const bool followed = t->_follow && status >= 300 && status < 400 && hasLocation;
        if (!interim && !followed) {
            t->_final = true;
            if (t->_handlers.onHead && !t->_cancelled) {
                t->_handlers.onHead(t->_head);
            }
        }
        return raw.size();
    }
    const auto colon = line.indexOf(':');
    // A line with no colon, or with nothing before it, is dropped. "Content-Type: text/html" gives
    // the name "Content-Type" and the value "text/html".
    if (colon > 0) {
        QByteArray name = line.first(colon).toByteArray();
        QByteArray value = line.sliced(colon + 1).toByteArray().trimmed();
        if (name.compare("location", Qt::CaseInsensitive) == 0) {
            // Counted even when the value is empty, and set back to 0 with each new head, so the
            // count belongs to one answer and not to a whole chain of redirects.
            ++t->_head.locationCount;
        }
        t->_head.headers.emplace_back(std::move(name), std::move(value));
    }
    return raw.size();
}

// Returning fewer bytes than were offered makes libcurl end the transfer with CURLE_WRITE_ERROR.
// _stoppedByReader lets processMessages tell a reader that had enough from a real failure. Without
// an onBody handler the data is counted as taken and discarded.
size_t TransferAccess::write(HttpTransfer* t, QByteArrayView data) {
    if (t->_cancelled || t->_stoppedByReader) {
        return 0;
    }
    if (t->_handlers.onBody && !t->_handlers.onBody(data)) {
        t->_stoppedByReader = true;
        return 0;
    }
    return static_cast<size_t>(data.size());
}

void TransferAccess::connected(HttpTransfer* t) {
    if (t->_handlers.onConnected && !t->_cancelled) {
        t->_handlers.onConnected();
    }
}

namespace {

size_t headerCallback(char* data, size_t size, size_t count, void* userp) {
    return TransferAccess::header(static_cast<HttpTransfer*>(userp),
                                  QByteArrayView(data, static_cast<qsizetype>(size * count)));
}

size_t writeCallback(char* data, size_t size, size_t count, void* userp) {
    return TransferAccess::write(static_cast<HttpTransfer*>(userp),
                                 QByteArrayView(data, static_cast<qsizetype>(size * count)));
}

// Anything but OK would abort the request, so a transfer that has been cancelled meanwhile also
// goes on from here and is ended by the other paths.
int prereqCallback(void* userp, char*, char*, int, int) {
    TransferAccess::connected(static_cast<HttpTransfer*>(userp));
    return CURL_PREREQFUNC_OK;
}

}  // namespace

// Defined here because the unique_ptr member needs the complete Curl type to destroy it, and the
// header only declares that type.
HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::cancel() {
    if (_cancelled) {
        return;
    }
    // Set before anything else: the callbacks, processMessages and failLater all check this flag,
    // so the handlers stay silent even while the removal is still waiting. A transfer without a
    // client has already been removed, or was never added, and needs no more than the flag.
    _cancelled = true;
    HttpClient* client = _client;
    if (!client) {
        return;
    }
    if (client->_inCurl > 0) {
        // Inside a libcurl callback: the write callback refuses further data, and the handle
        // is taken out from the loop.
        const auto it = client->_active.find(this);
        if (it != client->_active.end()) {
            auto self = it->second;
            // The captured shared pointer keeps the transfer alive until the loop gets there. With
            // the client as context the call is dropped if the client is destroyed first.
            QTimer::singleShot(0, client, [client, self] { client->remove(self.get()); });
        }
        return;
    }
    client->remove(this);
}

HttpClient::HttpClient(Options options, QObject* parent)
    : QObject(parent), _options(std::move(options)) {
    globalInit();
    CURLM* multi = curl_multi_init();
    _multi = multi;
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &HttpClient::onSocket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &HttpClient::onTimer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    // libcurl asks for one timeout at a time and names the next one itself, so the timer must not
    // repeat.
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
}

// Transfers still in flight get their `aborted` report even though the client is gone by then,
// because failLater does not tie its call to the client.
HttpClient::~HttpClient() {
    close();
}

// libcurl calls this whenever its interest in a socket changes; `what` is the complete new
// interest, not an addition to the old one.
int HttpClient::onSocket(void*, int fd, int what, void* userp, void*) {
    auto* self = static_cast<HttpClient*>(userp);
    if (what == CURL_POLL_REMOVE) {
        const auto it = self->_watches.find(fd);
        if (it != self->_watches.end()) {
            retire(it->second->read);
            retire(it->second->write);
            // The entry must go, since the system may give the same number to a later socket,
            // which then needs notifiers of its own.
            self->_watches.erase(it);
        }
        return 0;
    }
    auto& watch = self->_watches[fd];
    if (!watch) {
        watch = std::make_unique<Watch>();
    }
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (wantRead && !watch->read) {
        watch->read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(watch->read.get(), &QSocketNotifier::activated, self,
                [self, fd] { self->socketAction(fd, CURL_CSELECT_IN); });
    }
    if (wantWrite && !watch->write) {
        watch->write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        connect(watch->write.get(), &QSocketNotifier::activated, self,
                [self, fd] { self->socketAction(fd, CURL_CSELECT_OUT); });
    }
    // Notifiers are kept and switched, not rebuilt. When the interest goes from INOUT to IN, the
    // write notifier stays but is disabled; left on, it would fire over and over, as an idle
    // socket is nearly always writable.
    if (watch->read) {
        watch->read->setEnabled(wantRead);
    }
    if (watch->write) {
        watch->write->setEnabled(wantWrite);
    }
    return 0;
}

// A negative timeout means libcurl needs no timer now. A new value replaces the pending one, as
// start() on a running QTimer restarts it.
int HttpClient::onTimer(void*, long timeoutMs, void* userp) {
    auto* self = static_cast<HttpClient*>(userp);
    if (timeoutMs < 0) {
        self->_timer.stop();
    } else {
        // 0 fires from the loop, never from inside this callback.
        self->_timer.start(static_cast<int>(timeoutMs));
    }
    return 0;
}

// The one way in for socket events and timeouts. Messages are read after the counter is back down,
// so an onDone handler that cancels another transfer or closes the client normally has this done
// at once.
void HttpClient::socketAction(int fd, int mask) {
    if (!_multi) {
        return;
    }
    int running = 0;
    ++_inCurl;
    curl_multi_socket_action(multiOf(_multi), fd, mask, &running);
    --_inCurl;
    processMessages();
}

void HttpClient::processMessages() {
    if (!_multi) {
        return;
    }
    // The message and the easy handle do not outlive remove, so everything the report needs is
    // copied out first. The shared pointer keeps the transfer itself past its removal from
    // _active.
    struct Done {
        std::shared_ptr<HttpTransfer> transfer;
        CURLcode code;
        QString reason;  // curl's own words, read before the handle and its buffer go
        long connectCode;
        long proxyError;
    };
    std::vector<Done> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(_multi), &left)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        // The private pointer serves only as a key here; a transfer that is no longer in the map
        // is skipped.
        const auto it = _active.find(static_cast<HttpTransfer*>(priv));
        if (it != _active.end()) {
            const HttpTransfer& t = *it->second;
            const CURLcode code = msg->data.result;
            long connectCode = 0;
            long proxyError = 0;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_HTTP_CONNECTCODE, &connectCode);
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PROXY_ERROR, &proxyError);
            // The error buffer may be left empty, in which case curl's general text for the code
            // is used.
            done.push_back(
                {it->second, code,
                 QString::fromUtf8(t._curl && t._curl->error[0] ? t._curl->error
                                                                : curl_easy_strerror(code)),
                 connectCode, proxyError});
        }
    }
    // Every finished handle leaves the multi before any handler runs, so handlers may start
    // requests or close the client.
    for (auto& d : done) {
        remove(d.transfer.get());
    }
    for (auto& d : done) {
        HttpTransfer& t = *d.transfer;
        // The handler of an earlier entry in this same loop may have cancelled this one.
        if (t._cancelled) {
            continue;
        }
        t._cancelled = true;  // nothing after onDone
        HttpError error;
        if (d.code == CURLE_WRITE_ERROR && t._stoppedByReader) {
            // The reader took what it wanted; that is a finished read, not a failure.
        } else if (d.code != CURLE_OK) {
            error.kind = kindOf(d.code);
            error.message = d.reason;
            error.proxy = t._proxy;
            error.connectCode = d.connectCode;
            error.proxyError = d.code == CURLE_PROXY ? d.proxyError : 0;
            error.curlCode = int(d.code);
        }
        if (t._handlers.onDone) {
            // The handler is moved to a local so that it survives the clearing. Clearing first
            // lets go of whatever the other handlers captured, including a pointer back to this
            // transfer, which would otherwise keep it alive in a cycle.
            auto onDone = std::move(t._handlers.onDone);
            t._handlers = {};
            onDone(t._head, error);
        }
    }
}

// Ends the client's part in a transfer without calling a handler. A second call finds nothing in
// the map and returns, so a deferred cancel may arrive after the transfer has finished.
void HttpClient::remove(HttpTransfer* transfer) {
    const auto it = _active.find(transfer);
    if (it == _active.end()) {
        return;
    }
    // The map may hold the last reference, and `transfer` is still used below.
    auto keep = it->second;
    _active.erase(it);
    if (_multi && transfer->_curl && transfer->_curl->easy) {
        // Removing a handle can make libcurl call onSocket or onTimer, so it counts as being
        // inside. It has to come before the reset, which cleans up the easy handle.
        ++_inCurl;
        curl_multi_remove_handle(multiOf(_multi), transfer->_curl->easy);
        --_inCurl;
    }
    transfer->_curl.reset();
    transfer->_client = nullptr;
}

// Reports a failure from the loop, so that start and close return before a handler runs. A cancel
// made in between still silences it.
void HttpClient::failLater(std::shared_ptr<HttpTransfer> transfer, HttpError error) {
    QTimer::singleShot(0, [transfer, error] {
        if (transfer->_cancelled) {
            return;
        }
        transfer->_cancelled = true;
        if (auto onDone = std::move(transfer->_handlers.onDone)) {
            transfer->_handlers = {};
            onDone(transfer->_head, error);
        }
    });
}

std::shared_ptr<HttpTransfer> HttpClient::start(const HttpRequest& request, HttpHandlers handlers) {
    // Built with new because the constructor is private and make_shared could not reach it.
    std::shared_ptr<HttpTransfer> t(new HttpTransfer);
    t->_handlers = std::move(handlers);
    t->_follow = request.followRedirects;
    if (!_multi) {
        failLater(t, {HttpError::Kind::aborted, QStringLiteral("The client is closed")});
        return t;
    }
    t->_curl = std::make_unique<HttpTransfer::Curl>();
    CURL* easy = curl_easy_init();
    t->_curl->easy = easy;
    const QByteArray url = request.url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->_curl->error);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (_options.connectTimeout.count() > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(_options.connectTimeout.count()));
    }
    if (_options.idleTimeout.count() > 0) {
        // The option takes whole seconds, so the time is rounded up: 1500 ms gives 2, and 1 ms
        // gives 1 where plain division would give 0.
        const long seconds = static_cast<long>((_options.idleTimeout.count() + 999) / 1000);
        curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, seconds);
        // libcurl walks its whole name cache on every new connection, so with its default of a
        // minute a long scan over many hosts pays more per request as it goes. A retry or a
        // redirect follows within moments; kept-alive connections need no name at all.
        curl_easy_setopt(easy, CURLOPT_DNS_CACHE_TIMEOUT, 2L);
    }
    if (!_options.userAgent.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_USERAGENT, _options.userAgent.constData());
    }
    // Read once per request, so a later setProxy leaves transfers already started as they are.
    switch (_proxy.mode) {
        case ProxySetting::Mode::system:
            break;  // curl reads the environment itself
        case ProxySetting::Mode::direct:
            curl_easy_setopt(easy, CURLOPT_PROXY, "");
            break;
        case ProxySetting::Mode::manual: {
            const QByteArray proxy = _proxy.address.trimmed().toUtf8();
            curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());  // curl copies it
            // The environment's exceptions are for the environment's proxy, not for this one.
            curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
            break;
        }
    }
    t->_proxy = effectiveProxy(_proxy, request.url);
    if (request.method == "HEAD") {
        // HEAD needs its own option: sent as a custom method, it would leave libcurl waiting for
        // the body that the length header announces.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    for (const auto& [name, value] : request.headers) {
        // "Name;" is libcurl's way to send a header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ";" : name + ": " + value;
        t->_curl->headers = curl_slist_append(t->_curl->headers, line.constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->_curl->headers);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &headerCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &prereqCallback);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, t.get());

    // Entered before the handle is added, so that the transfer is owned and can be found from
    // libcurl's first callback on. Adding a handle makes libcurl ask for a timeout, and it is that
    // timer which sets the request going from the loop.
    t->_client = this;
    _active[t.get()] = t;
    ++_inCurl;
    const CURLMcode added = curl_multi_add_handle(multiOf(_multi), easy);
    --_inCurl;
    if (added != CURLM_OK) {
        // Takes the transfer out of _active again and frees its handle; only the report is left to
        // deliver.
        remove(t.get());
        failLater(t, {HttpError::Kind::other, QString::fromUtf8(curl_multi_strerror(added))});
    }
    return t;
}

void HttpClient::close() {
    if (!_multi) {
        return;
    }
    if (_inCurl > 0) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // A copy, because remove erases from _active and would upset a loop over the map itself.
    std::vector<std::shared_ptr<HttpTransfer>> aborted;
    for (auto& [ptr, t] : _active) {
        aborted.push_back(t);
    }
    for (auto& t : aborted) {
        remove(t.get());
        failLater(t, {HttpError::Kind::aborted, QStringLiteral("Connection closed by the client")});
    }
    ++_inCurl;
    // Cleaning up closes the pooled connections and may call onSocket for them, so the watches are
    // cleared only afterwards.
    curl_multi_cleanup(multiOf(_multi));
    --_inCurl;
    _multi = nullptr;
    _timer.stop();
    for (auto& [fd, watch] : _watches) {
        retire(watch->read);
        retire(watch->write);
    }
    _watches.clear();
}

void HttpClient::fetch(const QUrl& url, std::chrono::milliseconds timeout, qint64 maxBody,
                       std::function<void(const Fetched&)> done, HttpHeaders headers,
                       ProxySetting proxy) {
    // Each fetch has a client of its own, which finish closes and deletes. It therefore shares no
    // connections with other requests.
    auto* client = new HttpClient({timeout, timeout, {}});
    client->setProxy(std::move(proxy));
    struct State {
        Fetched fetched;
        bool finished = false;
        bool tooLong = false;
    };
    auto state = std::make_shared<State>();
    auto finish = [client, state, done](HttpError error) {
        // The deadline and onDone both end up here, and the first one wins. When the deadline
        // fires, close() makes the transfer report `aborted` later, and that second call stops at
        // this check.
        if (state->finished) {
            return;
        }
        state->finished = true;
        state->fetched.error = std::move(error);
        client->close();
        client->deleteLater();
        done(state->fetched);
    };
    // The connect timeout covers only the set-up; this timer bounds the whole request, body
    // included. It is tied to the client and goes with it.
    QTimer::singleShot(timeout, client, [finish, timeout] {
        finish({HttpError::Kind::network,
                QStringLiteral("No answer within %1 ms").arg(timeout.count())});
    });
    HttpRequest request;
    request.url = url;
    request.headers = std::move(headers);
    HttpHandlers handlers;
    handlers.onBody = [state, maxBody](QByteArrayView data) {
        // Checked before appending, so the body does not grow past the limit. With a limit of 1000
        // and 900 bytes held, a piece of 200 is refused whole, while one of 100 still fits.
        if (state->fetched.body.size() + data.size() > maxBody) {
            state->tooLong = true;
            return false;
        }
        state->fetched.body.append(data);
        return true;
    };
    handlers.onDone = [state, finish, maxBody](const HttpHead& head, const HttpError& error) {
        state->fetched.head = head;
        // A reader that stops counts as success, so without the tooLong flag a cut body would pass
        // for a complete one.
        if (error.ok() && state->tooLong) {
            finish({HttpError::Kind::protocol,
                    QStringLiteral("The answer is longer than %1 bytes").arg(maxBody)});
            return;
        }
        finish(error);
    };
    client->start(request, std::move(handlers));
}

}  // namespace tarnwick
