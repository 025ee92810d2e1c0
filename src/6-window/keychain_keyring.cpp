/*
 * Reads, stores and removes secrets through QtKeychain jobs. Each call sets up a job, connects its
 * finished signal and starts it; `done` runs when the job finishes and hears whether the keyring
 * answered. A missing entry counts as an answer when reading or removing, while other errors are
 * logged and reported as no answer.
 */
#include "keychain_keyring.h"

#include "debug_log.h"

#include <qt6keychain/keychain.h>

namespace tarnwick {

namespace {

void logFailure(const char* operation, const QKeychain::Job& job) {
    // The key names the proxy without its password; the secret itself is never logged.
    qCDebug(debugLog).noquote() << QStringLiteral("Keyring: %1 of '%2' failed: %3")
                                       .arg(QLatin1String(operation), job.key(), job.errorString());
}

}  // namespace

void KeychainKeyring::read(const QString& key, std::function<void(Answer)> done) {
    auto* job = new QKeychain::ReadPasswordJob(service());
    job->setInsecureFallback(false);
    job->setKey(key);
    // Connected before start(), so the result cannot be missed. QtKeychain jobs delete themselves
    // after finishing by default, so the pointer is not kept.
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job* finished) {
                         auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
                         switch (read->error()) {
                             case QKeychain::NoError:
                                 done({true, read->textData()});
                                 return;
                             case QKeychain::EntryNotFound:
                                 // An empty text with a positive answer means the keyring works
                                 // but holds nothing under this key, unlike the failure below.
                                 done({true, QString()});
                                 return;
                             default:
                                 logFailure("reading", *read);
                                 done({});
                                 return;
                         }
                     });
    job->start();
}

void KeychainKeyring::write(const QString& key, const QString& value,
                            std::function<void(bool answered)> done) {
    QKeychain::Job* job = nullptr;
    // An empty value removes the entry, so a later read() finds none.
    if (value.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(service());
    } else {
        auto* writeJob = new QKeychain::WritePasswordJob(service());
        writeJob->setTextData(value);
        job = writeJob;
    }
    job->setInsecureFallback(false);
    job->setKey(key);
    // `value` is a reference that may be gone when the job finishes, so the callback captures only
    // whether it was empty.
    QObject::connect(
        job, &QKeychain::Job::finished, job,
        [done = std::move(done), removing = value.isEmpty()](QKeychain::Job* finished) {
            const QKeychain::Error error = finished->error();
            // Removing an entry that does not exist already has the wanted result; the same error
            // while writing is a failure.
            const bool answered =
                error == QKeychain::NoError || (removing && error == QKeychain::EntryNotFound);
            if (!answered) {
                logFailure(removing ? "removal" : "writing", *finished);
            }
            done(answered);
        });
    job->start();
}

}  // namespace tarnwick
