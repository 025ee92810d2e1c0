/*
 * Sends one request through the configured proxy and sorts the result into a fault of the proxy or
 * none. A target is chosen from the sites first; checkProxy then starts the client and a timer,
 * whose callbacks share one state object. The end of the request goes to a judging step that reads
 * HTTP status, CONNECT code and curl error in a fixed order. Every outcome of a started request
 * passes through finish, where the first call wins, closes the client and reports.
 */
#include "proxy_check.h"

#include "http_client.h"
#include "probe.h"

#include <QRegularExpression>
#include <QTimer>

#include <curl/curl.h>

#include <memory>

namespace tarnwick {

namespace {

// SOCKS replies about the site behind the proxy: the proxy itself answered.
bool siteSideSocksError(long code) {
    switch (code) {
        case CURLPX_REPLY_CONNECTION_REFUSED:
        case CURLPX_REPLY_HOST_UNREACHABLE:
        case CURLPX_REPLY_NETWORK_UNREACHABLE:
        case CURLPX_REPLY_TTL_EXPIRED:
        case CURLPX_RESOLVE_HOST:  // a local name lookup for socks4/socks5, not the proxy
            return true;
        // Other codes, such as a rejected login or a closed connection, are told apart in judge.
        default:
            return false;
    }
}

// Held by shared_ptr in the timer and the handlers, because they run after checkProxy has
// returned.
struct CheckState {
    std::function<void(const ProxyCheckOutcome&)> done;
    ProxyCheckOutcome outcome;
    // Created without a parent and released by finish; null while no request has been set up.
    HttpClient* client = nullptr;
    // Set by onConnected and read by judge to tell a failure at the proxy from one behind it.
    bool connected = false;
    bool finished = false;
    bool hasCredentials = false;
    // True when no CONNECT is expected: the proxy takes the plain request itself, so its 407
    // arrives as the status of the response.
    bool forwardsPlainHttp = false;
    QString proxyHost;  // an HTTP proxy answering for a plain http site itself
    QString password;
};

// The timer and the end of the request can both get here, and only the first to arrive reports.
void finish(const std::shared_ptr<CheckState>& state, ProxyFault fault, QString detail = {}) {
    if (state->finished) {
        return;
    }
    // Set before the client is closed and done is called, so that a handler reached from either of
    // them returns at the test above.
    state->finished = true;
    state->outcome.fault = fault;
    // An empty search text would make replace() insert the stars around every character.
    if (!state->password.isEmpty()) {
        detail.replace(state->password, QStringLiteral("***"));
    }
    state->outcome.detail = detail;
    if (state->client) {
        state->client->close();
        // finish may be running inside one of the client's own handlers, so the client must not be
        // destroyed until control is back in the event loop.
        state->client->deleteLater();
    }
    state->done(state->outcome);
}

ProxyFault credentialsFault(const CheckState& state) {
    return state.hasCredentials ? ProxyFault::credentialsRejected : ProxyFault::credentialsNeeded;
}

// The order of the tests matters, since several can hold for the same result and the first one
// decides.
void judge(const std::shared_ptr<CheckState>& state, const HttpHead& head, const HttpError& error) {
    // Must come before the next test, which would take any status, 407 included, for an answer of
    // the site.
    if (head.status == 407 && state->forwardsPlainHttp) {
        finish(state, credentialsFault(*state));
        return;
    }
    // A status counts even with an error, because the body handler stops the transfer once the
    // head is in. A CONNECT code rules this out and is judged below.
    if (error.ok() || (head.status > 0 && error.connectCode == 0)) {
        finish(state, ProxyFault::none);
        return;
    }
    // libcurl names the proxy's host when it is the proxy's name that has no address.
    if (error.curlCode == CURLE_COULDNT_RESOLVE_PROXY ||
        (error.curlCode == CURLE_COULDNT_RESOLVE_HOST && !state->proxyHost.isEmpty() &&
         error.message.contains(state->proxyHost, Qt::CaseInsensitive))) {
        finish(state, ProxyFault::unresolved);
        return;
    }
    // Of the replies to CONNECT only 407 concerns the proxy's own login, so it is picked out
    // before the general case below.
    if (error.connectCode == 407) {
        finish(state, credentialsFault(*state));
        return;
    }
    if (error.connectCode != 0) {
        finish(state, ProxyFault::none);  // it answered CONNECT, about the site
        return;
    }
    if (error.curlCode == CURLE_PROXY) {
        if (siteSideSocksError(error.proxyError)) {
            finish(state, ProxyFault::none);
        } else if (error.proxyError == CURLPX_USER_REJECTED) {
            finish(state, ProxyFault::credentialsRejected);
        } else if (error.proxyError == CURLPX_NO_AUTH) {
            // No login method was agreed on, which means either that none was offered or that the
            // given one did not suit; credentialsFault chooses by whether a user name was given.
            finish(state, credentialsFault(*state));
        } else if (error.proxyError == CURLPX_CLOSED || error.proxyError == CURLPX_RECV_CONNECT ||
                   error.proxyError == CURLPX_RECV_AUTH) {
            finish(state, ProxyFault::closed);
        } else {
            finish(state, ProxyFault::other, error.message);
        }
        return;
    }
    if (error.kind == HttpError::Kind::timeout) {
        finish(state, ProxyFault::timeout);
        return;
    }
    // Past the proxy's hand-shake, a failure belongs to the site (a plain http request through
    // an HTTP proxy has no hand-shake: there only an answer counts).
    if (state->connected && !state->forwardsPlainHttp) {
        finish(state, ProxyFault::none);
        return;
    }
    // Without a completed hand-shake, curl's code is all that is left to go by.
    switch (error.curlCode) {
        case CURLE_COULDNT_CONNECT:
            finish(state, ProxyFault::unreachable);
            return;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            finish(state, ProxyFault::closed);
            return;
        default:
            finish(state, ProxyFault::other, error.message);
            return;
    }
}

}  // namespace

QString proxyFaultText(const ProxyCheckOutcome& outcome) {
    switch (outcome.fault) {
        case ProxyFault::none:
            return {};
        case ProxyFault::unresolved:
            return QStringLiteral("its host name could not be resolved");
        case ProxyFault::unreachable:
            return QStringLiteral("it refused the connection or cannot be reached");
        case ProxyFault::timeout:
            // For this fault the detail holds only the number of seconds, so each caller reporting
            // a timeout must supply it.
            return QStringLiteral("no answer within %1 s").arg(outcome.detail);
        case ProxyFault::closed:
            return QStringLiteral("it closed the connection without an answer");
        case ProxyFault::credentialsNeeded:
            return QStringLiteral("it asks for a user name and password");
        case ProxyFault::credentialsRejected:
            return QStringLiteral("it rejected the user name or password");
        case ProxyFault::other:
            return outcome.detail;
    }
    return {};
}

QString ProxyCheckOutcome::message() const {
    // Both values go into one arg() call. With chained calls, a "%20" in the user name would be
    // read as the place marker %2 and be overwritten by the reason.
    return QStringLiteral("could not use the proxy %1: %2").arg(proxy, proxyFaultText(*this));
}

// The handle is only needed to build an address. A handle in the path or query is dropped with
// them, while one that forms part of the host name stays.
QUrl proxyCheckTarget(const Site& site) {
    const std::optional<QUrl> probe = site.probeUri(QStringLiteral("tarnwick"));
    QUrl root = probe ? *probe : site.profileUri(QStringLiteral("tarnwick"));
    root.setPath(QStringLiteral("/"));
    root.setQuery(QString());
    root.setFragment(QString());
    return root;
}

// Sites are tried in list order, and the first one with a non-empty proxy address wins. A manual
// setting with an empty address therefore gives none.
std::optional<QUrl> proxyCheckTarget(const ProxySetting& setting, const SiteList& sites) {
    if (setting.mode == ProxySetting::Mode::direct) {
        return std::nullopt;
    }
    for (const SitePtr& site : sites) {
        const QUrl target = proxyCheckTarget(*site);
        if (!effectiveProxyAddress(setting, target).isEmpty()) {
            return target;
        }
    }
    return std::nullopt;
}

void checkProxy(const ProxySetting& setting, const QUrl& target, std::chrono::milliseconds timeout,
                std::function<void(const ProxyCheckOutcome&)> done) {
    auto state = std::make_shared<CheckState>();
    state->done = std::move(done);
    const QString proxy = effectiveProxyAddress(setting, target);
    state->outcome.proxy = maskedProxyAddress(proxy);
    if (proxy.isEmpty()) {
        state->finished = true;
        // done runs here before checkProxy returns, with the default fault none and an empty
        // proxy.
        state->done(state->outcome);
        return;
    }
    // libcurl takes an address without a scheme for an HTTP proxy.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const ProxyAddressCheck address =
        checkProxyAddress(proxy.contains(scheme) ? proxy : QStringLiteral("http://") + proxy);
    state->hasCredentials = !address.user.isEmpty();
    // Stays empty when the address has a problem. judge tests for that, as every message contains
    // the empty text.
    state->proxyHost = address.host;
    state->password = address.password;
    // The environment's address is not checked as it is typed: an unencoded "@" in its
    // password would otherwise show as a proxy name that cannot be resolved.
    if (address.problem == ProxyAddressProblem::unencodedCredentials) {
        finish(state, ProxyFault::other, proxyProblemText(*address.problem));
        return;
    }
    state->forwardsPlainHttp = (address.scheme == QLatin1String("http") ||
                                address.scheme == QLatin1String("https") || !address.ok()) &&
                               target.scheme() == QLatin1String("http");
    state->client = new HttpClient({timeout, timeout, probeUserAgent()});
    state->client->setProxy(setting);
    // Limits the check as a whole. The client is the timer's context, so the timer does not fire
    // once the client is gone.
    QTimer::singleShot(timeout, state->client, [state, timeout] {
        // Rounded up to whole seconds: a limit of 2500 ms is reported as 3, and one below a second
        // as 1 instead of 0.
        finish(state, ProxyFault::timeout,
               QString::number(std::chrono::ceil<std::chrono::seconds>(timeout).count()));
    });
    HttpRequest request;
    request.url = target;
    // A redirect already is an answer of the site, and its destination might take another proxy or
    // none.
    request.followRedirects = false;
    HttpHandlers handlers;
    handlers.onConnected = [state] { state->connected = true; };
    handlers.onBody = [](QByteArrayView) { return false; };  // the head is enough
    handlers.onDone = [state, timeout](const HttpHead& head, const HttpError& error) {
        // Caught before judge because only here is the limit at hand for the detail.
        if (error.kind == HttpError::Kind::timeout) {
            finish(state, ProxyFault::timeout,
                   QString::number(std::chrono::ceil<std::chrono::seconds>(timeout).count()));
            return;
        }
        judge(state, head, error);
    };
    state->client->start(request, std::move(handlers));
}

}  // namespace tarnwick
