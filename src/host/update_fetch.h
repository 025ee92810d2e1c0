#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "proxy.h"

#include <functional>
#include <memory>

namespace tarnwick {

class HttpClient;
class HttpTransfer;

struct FetchResult {
    bool ok = false;  // an HTTP answer arrived (any status)
    int status = 0;
    QByteArray body;
    QString error;  // when not ok: the client's message
};

// One plain HTTP GET at a time, on the library's HTTP client in the Qt event loop. It goes to
// the given address only (no redirects followed), carries no cookies and names itself only by
// the program's version.
class FeedFetcher : public QObject {
public:
    // "Tarnwick/" and the version.
    static QByteArray userAgent();
    static constexpr qint64 bodyLimit = 1 << 20;
    static constexpr int timeoutMs = 30000;

    explicit FeedFetcher(QObject* parent = nullptr);
    ~FeedFetcher() override;

    // The answer comes later on the loop. A fetch while another runs fails at once (later).
    void fetch(const QUrl& url, std::function<void(FetchResult)> done);
    bool busy() const { return _busy; }
    // For the fetches started from now on; the environment's unless set.
    void setProxy(ProxySetting proxy);
    const ProxySetting& proxy() const;

private:
    void _finish(FetchResult result);

    HttpClient* _client;
    std::shared_ptr<HttpTransfer> _transfer;
    QTimer _deadline;
    QByteArray _body;
    bool _tooLong = false;
    bool _busy = false;
    std::function<void(FetchResult)> _done;
};

}  // namespace tarnwick
