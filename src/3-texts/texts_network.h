#pragma once

#include "proxy.h"
#include "proxy_check.h"

#include <QCoreApplication>
#include <QString>

namespace tarnwick {

// The Network page of the settings dialog, and the proxy's failure before a scan.
class NetworkTexts {
    Q_DECLARE_TR_FUNCTIONS(NetworkTexts)

public:
    QString page() const;
    QString connection() const;
    QString system() const;
    QString systemDetail() const;
    QString direct() const;
    QString directDetail() const;
    QString manual() const;
    QString manualDetail() const;
    QString tor() const;
    QString torDetail() const;

    QString address() const;
    QString addressHint() const;
    // What is wrong with the typed address, in a sentence.
    QString problem(ProxyAddressProblem problem) const;
    QString password() const;
    QString passwordHint() const;
    QString passwordNeedsUser() const;
    QString passwordInKeyring() const;
    QString passwordForSession() const;

    QString test() const;
    QString testing() const;
    // `site` is the host the test reached.
    QString testWorked(const QString& site) const;
    QString testDirect() const;
    // The scan button while the proxy is checked before a run.
    QString checkingProxy() const;
    // "could not use the proxy <address>: <reason>", the password masked.
    QString failed(const ProxyCheckOutcome& outcome) const;
};

}  // namespace tarnwick
