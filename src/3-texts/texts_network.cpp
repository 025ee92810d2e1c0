/*
 * Words the network settings page and the results of a proxy test. Most methods return one fixed
 * text; problem() and failed() choose theirs from an enum, the first for an address that was not
 * accepted as typed, the second for a proxy that did not work when checked. Addresses, schemes and
 * the port range are written into the sentences, so they have to be kept in step with the code
 * that applies them.
 */
#include "texts_network.h"

namespace tarnwick {

QString NetworkTexts::page() const {
    return tr("Network");
}
QString NetworkTexts::connection() const {
    return tr("Connection");
}
QString NetworkTexts::system() const {
    return tr("Use the system's proxy settings");
}
QString NetworkTexts::systemDetail() const {
    return tr("http_proxy, https_proxy, all_proxy and no_proxy as Tarnwick was started with.");
}
QString NetworkTexts::direct() const {
    return tr("Direct connection");
}
QString NetworkTexts::directDetail() const {
    return tr("No proxy, whatever the system names.");
}
QString NetworkTexts::manual() const {
    return tr("Manual proxy");
}
QString NetworkTexts::manualDetail() const {
    return tr("An HTTP, HTTPS, SOCKS4 or SOCKS5 proxy at the address below.");
}
QString NetworkTexts::tor() const {
    return tr("Tor");
}
QString NetworkTexts::torDetail() const {
    // The "h" in socks5h is what leaves name lookup to the proxy; with plain socks5 the client
    // would look names up itself and the sentence would no longer hold.
    return tr(
        "socks5h://127.0.0.1:9050. Tor must be running on this computer; it also resolves the "
        "site names, so no name lookup leaves the machine.");
}

QString NetworkTexts::address() const {
    return tr("Proxy address");
}
QString NetworkTexts::addressHint() const {
    return tr("socks5h://user@host:1080");
}
// Each case returns and there is no default, so the compiler can point out a new problem that has
// no text; the empty string at the end serves only values outside the enum.
QString NetworkTexts::problem(ProxyAddressProblem problem) const {
    switch (problem) {
        case ProxyAddressProblem::empty:
            return tr("Type the proxy's address.");
        case ProxyAddressProblem::noScheme:
            return tr("The address needs a scheme, as in socks5h://127.0.0.1:9050.");
        case ProxyAddressProblem::unknownScheme:
            return tr("The scheme must be http, https, socks4, socks4a, socks5 or socks5h.");
        case ProxyAddressProblem::noHost:
            return tr("The address has no host.");
        case ProxyAddressProblem::badPort:
            return tr("The address needs a port from 1 to 65535.");
        case ProxyAddressProblem::hasPath:
            return tr("A proxy address ends after the port.");
        case ProxyAddressProblem::unencodedCredentials:
            // The percent codes are meant to be read literally, so this text must not go through
            // arg(): the "%2" of "%2F" would be taken for a place marker and replaced.
            return tr(
                "Write @ in the user name or password as %40, / as %2F, ? as %3F, # as "
                "%23 and a space as %20.");
    }
    return {};
}
QString NetworkTexts::password() const {
    return tr("Proxy password");
}
QString NetworkTexts::passwordHint() const {
    return tr("Only if the proxy asks for one");
}
QString NetworkTexts::passwordNeedsUser() const {
    return tr("A password is sent only with a user name: write it as user@host in the address.");
}
QString NetworkTexts::passwordInKeyring() const {
    return tr("The password is kept in the desktop's keyring, never in the settings file.");
}
QString NetworkTexts::passwordForSession() const {
    return tr("No keyring answered: the password is kept only until Tarnwick quits.");
}

QString NetworkTexts::test() const {
    return tr("Test");
}
QString NetworkTexts::testing() const {
    return tr("Testing…");
}
QString NetworkTexts::testWorked(const QString& site) const {
    return tr("The proxy works: %1 answered through it.").arg(site);
}
QString NetworkTexts::testDirect() const {
    return tr("No proxy is in use: requests go straight to the sites.");
}
QString NetworkTexts::checkingProxy() const {
    return tr("Checking the proxy…");
}
// Picks the reason first, then sets it into one sentence with the proxy's name. What `detail`
// means depends on the fault: a number of seconds for a timeout, the whole reason for `other`, and
// unused for the rest.
QString NetworkTexts::failed(const ProxyCheckOutcome& outcome) const {
    // The command line's sentence, in the interface language.
    QString reason;
    switch (outcome.fault) {
        // Leaves the reason empty, so the sentence would end after its colon; the text makes sense
        // only for an outcome with a fault.
        case ProxyFault::none:
            break;
        case ProxyFault::unresolved:
            reason = tr("its host name could not be resolved");
            break;
        case ProxyFault::unreachable:
            reason = tr("it refused the connection or cannot be reached");
            break;
        case ProxyFault::timeout:
            // The unit is in the text, so `detail` has to be the bare number: "10" gives "no
            // answer within 10 s".
            reason = tr("no answer within %1 s").arg(outcome.detail);
            break;
        case ProxyFault::closed:
            reason = tr("it closed the connection without an answer");
            break;
        case ProxyFault::credentialsNeeded:
            reason = tr("it asks for a user name and password");
            break;
        case ProxyFault::credentialsRejected:
            reason = tr("it rejected the user name or password");
            break;
        case ProxyFault::other:
            // Shown as it came, so this reason stays in whatever language it was written in,
            // inside a translated sentence.
            reason = outcome.detail;
            break;
    }
    // One arg() call fills both places in a single pass. Chained calls would search the inserted
    // proxy too, and a percent code in its address, such as "%2F", could be mistaken for the
    // second marker.
    return tr("could not use the proxy %1: %2").arg(outcome.proxy, reason);
}

}  // namespace tarnwick
