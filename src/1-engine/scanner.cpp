#include "scanner.h"

#include "http_client.h"
#include "probe.h"

#include <QTimer>

#include <algorithm>

namespace tarnwick {

namespace {

// The state of one scan: its client, its position in the list and its probes in flight.
class ScanRun : public ScanStream, public std::enable_shared_from_this<ScanRun> {
public:
    ScanRun(QString handle, SiteList sites, int concurrency, std::chrono::microseconds timeout)
        : _handle(std::move(handle)),
          _sites(std::move(sites)),
          _concurrency(std::max(concurrency, 1)),
          _timeout(timeout) {}

    ~ScanRun() override { closeClient(); }

    void listen(ResultCallback onResult, DoneCallback onDone) override {
        if (_listened || _cancelled) {
            return;
        }
        _listened = true;
        _onResult = std::move(onResult);
        _onDone = std::move(onDone);
        const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(_timeout);
        // Deleted from the loop: the last reference may go inside one of its own callbacks.
        _client.reset(new HttpClient({limit, limit, probeUserAgent()}), [](HttpClient* client) {
            client->close();
            client->deleteLater();
        });
        const auto starts = std::min<std::size_t>(_concurrency, _sites.size());
        for (std::size_t i = 0; i < starts; ++i) {
            pump();
        }
        if (_sites.empty()) {
            // Like every other event of the stream, the end arrives from the loop.
            QTimer::singleShot(0, [self = shared_from_this()] { self->closeIfDone(); });
        }
    }

    void cancel() override {
        if (_cancelled) {
            return;
        }
        _cancelled = true;
        closeClient();
        _closed = true;
    }

private:
    void pump() {
        if (_cancelled || _next >= _sites.size()) {
            closeIfDone();
            return;
        }
        const SitePtr site = _sites[_next++];
        ++_inFlight;
        _check(_client, site, _handle, _timeout,
               [self = shared_from_this()](std::optional<ScanResult> result) {
                   self->probeFinished(std::move(result));
               });
    }

    void probeFinished(std::optional<ScanResult> result) {
        if (result && !_cancelled && !_closed && _onResult) {
            _onResult(std::move(*result));
        }
        --_inFlight;
        pump();
        closeIfDone();
    }

    void closeIfDone() {
        if (_inFlight != 0) {
            return;
        }
        if (!_cancelled && _next < _sites.size()) {
            return;
        }
        closeClient();
        if (!_closed) {
            _closed = true;
            if (!_cancelled && _onDone) {
                _onDone();
            }
        }
    }

    void closeClient() {
        if (_client) {
            _client->close();
        }
    }

    QString _handle;
    SiteList _sites;
    int _concurrency;
    std::chrono::microseconds _timeout;
    std::shared_ptr<HttpClient> _client;
    ResultCallback _onResult;
    DoneCallback _onDone;
    std::size_t _next = 0;
    int _inFlight = 0;
    bool _listened = false;
    bool _cancelled = false;
    bool _closed = false;
};

}  // namespace

std::shared_ptr<ScanStream> Scanner::scan(const QString& handle, SiteList sites) const {
    return std::make_shared<ScanRun>(handle, std::move(sites), _concurrency, _timeout);
}

}  // namespace tarnwick
