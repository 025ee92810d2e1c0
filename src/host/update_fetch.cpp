#include "update_fetch.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <map>

namespace tarnwick {

// libcurl's multi "socket" interface on Qt's loop: one notifier per socket and direction as
// curl asks, one timer for curl's timeouts. curl is never called from inside its callbacks.
struct FeedFetcher::Transfer {
    FeedFetcher* owner = nullptr;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    QTimer timer;
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };
    std::map<curl_socket_t, Watch> watches;
    QByteArray body;
    bool overLimit = false;
    bool finished = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::function<void(FetchResult)> done;

    ~Transfer() {
        for (auto& [socket, watch] : watches) {
            delete watch.read;
            delete watch.write;
        }
        if (multi && easy) {
            curl_multi_remove_handle(multi, easy);
        }
        if (easy) {
            curl_easy_cleanup(easy);
        }
        if (multi) {
            curl_multi_cleanup(multi);
        }
    }

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        if (t->body.size() + static_cast<qint64>(bytes) > bodyLimit) {
            t->overLimit = true;
            return 0;
        }
        t->body.append(data, static_cast<qsizetype>(bytes));
        return bytes;
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
        auto* t = static_cast<Transfer*>(self);
        Watch& watch = t->watches[socket];
        const auto ensure = [t, socket](QSocketNotifier*& notifier, QSocketNotifier::Type type,
                                        int mask) {
            if (!notifier) {
                notifier = new QSocketNotifier(socket, type);
                QObject::connect(notifier, &QSocketNotifier::activated, t->owner,
                                 [t, socket, mask] { t->action(socket, mask); });
            }
        };
        if (what == CURL_POLL_REMOVE) {
            // Possibly inside that notifier's own signal: let it go from the loop.
            for (QSocketNotifier* n : {watch.read, watch.write}) {
                if (n) {
                    n->setEnabled(false);
                    n->deleteLater();
                }
            }
            t->watches.erase(socket);
            return 0;
        }
        const bool in = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
        const bool out = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
        if (in) {
            ensure(watch.read, QSocketNotifier::Read, CURL_CSELECT_IN);
        }
        if (out) {
            ensure(watch.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
        }
        if (watch.read) {
            watch.read->setEnabled(in);
        }
        if (watch.write) {
            watch.write->setEnabled(out);
        }
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* self) {
        auto* t = static_cast<Transfer*>(self);
        if (timeoutMs < 0) {
            t->timer.stop();
        } else {
            t->timer.start(static_cast<int>(timeoutMs));
        }
        return 0;
    }

    void action(curl_socket_t socket, int mask) {
        if (finished) {
            return;
        }
        int running = 0;
        curl_multi_socket_action(multi, socket, mask, &running);
        CURLMsg* message = nullptr;
        int left = 0;
        while ((message = curl_multi_info_read(multi, &left))) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                complete(message->data.result);
            }
        }
    }

    void complete(CURLcode code) {
        finished = true;
        timer.stop();
        FetchResult result;
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            result.ok = true;
            result.status = static_cast<int>(status);
            result.body = body;
        } else if (overLimit) {
            result.error = QStringLiteral("the answer is larger than %1 bytes").arg(bodyLimit);
        } else {
            result.error =
                QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        }
        // The transfer is torn down from the loop, outside of curl's own call stack.
        QPointer<FeedFetcher> guard(owner);
        QTimer::singleShot(0, owner, [guard, result] {
            if (!guard || !guard->_transfer) {
                return;
            }
            auto callback = std::move(guard->_transfer->done);
            guard->_transfer.reset();
            if (callback) {
                callback(result);
            }
        });
    }
};

FeedFetcher::FeedFetcher(QObject* parent) : QObject(parent) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

FeedFetcher::~FeedFetcher() = default;

bool FeedFetcher::busy() const {
    return _transfer != nullptr;
}

void FeedFetcher::fetch(const QUrl& url, std::function<void(FetchResult)> done) {
    const auto failLater = [this, done](const QString& error) {
        QTimer::singleShot(0, this, [done, error] {
            FetchResult result;
            result.error = error;
            done(result);
        });
    };
    if (_transfer) {
        failLater(QStringLiteral("another fetch is running"));
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failLater(QStringLiteral("not an http or https address: %1").arg(url.toString()));
        return;
    }

    auto t = std::make_unique<Transfer>();
    t->owner = this;
    t->done = std::move(done);
    t->multi = curl_multi_init();
    t->easy = curl_easy_init();
    if (!t->multi || !t->easy) {
        failLater(QStringLiteral("the HTTP client could not start"));
        return;
    }
    Transfer* raw = t.get();
    t->timer.setSingleShot(true);
    connect(&t->timer, &QTimer::timeout, this, [raw] { raw->action(CURL_SOCKET_TIMEOUT, 0); });

    const QByteArray address = url.toEncoded();
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, address.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, raw);
    curl_multi_setopt(t->multi, CURLMOPT_SOCKETFUNCTION, &Transfer::onSocket);
    curl_multi_setopt(t->multi, CURLMOPT_SOCKETDATA, raw);
    curl_multi_setopt(t->multi, CURLMOPT_TIMERFUNCTION, &Transfer::onTimer);
    curl_multi_setopt(t->multi, CURLMOPT_TIMERDATA, raw);
    _transfer = std::move(t);
    // Adding the handle asks for a timeout of 0 through the timer callback: the transfer
    // starts from the loop.
    curl_multi_add_handle(raw->multi, raw->easy);
}

}  // namespace tarnwick
