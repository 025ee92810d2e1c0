/*
 * Keeps the latest self-check result of each site in a JSON file beside the other support files.
 * updateSiteHealth is the full round: under a lock file it reads the stored book, merges the fresh
 * entries into it and writes the result back, so that two processes do not lose each other's
 * entries. readSiteHealth answers with an empty book for a file it cannot use and drops single
 * malformed entries, while writeSiteHealth reports a reason as text on failure. Entries carry a
 * fingerprint of the site's rule, and the merge uses it to drop results obtained under a rule that
 * has since changed.
 */
#include "site_health_store.h"

#include "atomic_file.h"
#include "debug_log.h"
#include "report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using ordered_json = nlohmann::ordered_json;

constexpr int formatVersion = 1;
// A whole check's write takes well under a second; a lock held longer belongs to a process
// that hangs.
constexpr int lockWaitMs = 10000;

// Missing, null and non-string values all give none. That lets the readers take a null written by
// healthProbeJson for an absent value, with no exception thrown.
std::optional<QString> textAt(const ordered_json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

// None when the value is not a probe record; a record with an unknown verdict or rule name
// keeps only what it knows.
std::optional<HealthProbe> probeFromJson(const ordered_json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const std::optional<QString> handle = textAt(value, "handle");
    // The handle is the one part a probe cannot do without; everything after it is optional.
    if (!handle) {
        return std::nullopt;
    }
    HealthProbe probe;
    probe.handle = *handle;
    if (const std::optional<QString> verdict = textAt(value, "verdict")) {
        probe.verdict = verdictFromName(*verdict);
    }
    if (const std::optional<QString> rule = textAt(value, "rule")) {
        probe.rule = ruleFromName(*rule);
    }
    // A code that is null, text or a number with a fraction is left unset.
    if (const auto code = value.find("code"); code != value.end() && code->is_number_integer()) {
        probe.code = code->get<int>();
    }
    probe.detail = textAt(value, "detail");
    return probe;
}

// Health, time and fingerprint are all required. Without the fingerprint the merge could not tell
// whether the result still fits the site's rule, so such an entry is dropped whole.
std::optional<SiteHealthEntry> entryFromJson(const QString& id, const ordered_json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const std::optional<QString> healthName = textAt(value, "health");
    const std::optional<SiteHealth> health =
        healthName ? siteHealthFromName(*healthName) : std::nullopt;
    const std::optional<QString> when = textAt(value, "checkedAt");
    const std::optional<TimePoint> checkedAt = when ? parseUtcTimestamp(*when) : std::nullopt;
    // At this level "rule" holds the fingerprint of the site's rule; inside a probe the same key
    // holds the name of a detection rule.
    const std::optional<QString> fingerprint = textAt(value, "rule");
    if (!health || !checkedAt || !fingerprint) {
        return std::nullopt;
    }
    SiteHealthEntry entry;
    entry.siteId = id;
    entry.health = *health;
    entry.checkedAt = *checkedAt;
    entry.fingerprint = *fingerprint;
    // A null here is not an object, so probeFromJson turns it back into an absent probe.
    if (const auto claimed = value.find("claimed"); claimed != value.end()) {
        entry.claimed = probeFromJson(*claimed);
    }
    if (const auto absent = value.find("absent"); absent != value.end()) {
        entry.absent = probeFromJson(*absent);
    }
    return entry;
}

}  // namespace

QString siteHealthPath(const QString& supportDirectory) {
    return QDir(supportDirectory).filePath(QStringLiteral("site-health.json"));
}

std::optional<TimePoint> parseUtcTimestamp(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.(\d{3})(\d{3})?Z$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const year_month_day date{year(number(1)), month(unsigned(number(2))),
                              day(unsigned(number(3)))};
    // The pattern checks only the number of digits, so "2025-02-30" or hour 24 gets this far and
    // is refused here.
    if (!date.ok() || number(4) > 23 || number(5) > 59 || number(6) > 59) {
        return std::nullopt;
    }
    // Groups 7 and 8 are the milliseconds and the microseconds after them: ".120456" gives 120 *
    // 1000 + 456 = 120456, and ".120" gives 120000.
    const long long micros = number(7) * 1000LL + (match.captured(8).isEmpty() ? 0 : number(8));
    return TimePoint(duration_cast<microseconds>(sys_days(date).time_since_epoch()) +
                     hours(number(4)) + minutes(number(5)) + seconds(number(6)) +
                     microseconds(micros));
}

// Unknown verdict, rule and code are written as null so that the keys stay in place, but a detail
// is written only if asked for and present. The stored file asks for it; the check records of the
// command line do not.
nlohmann::ordered_json healthProbeJson(const HealthProbe& probe, bool withDetail) {
    ordered_json record;
    record["handle"] = probe.handle.toStdString();
    record["verdict"] = probe.verdict ? ordered_json(verdictName(*probe.verdict).toStdString())
                                      : ordered_json(nullptr);
    record["rule"] =
        probe.rule ? ordered_json(ruleName(*probe.rule).toStdString()) : ordered_json(nullptr);
    record["code"] = probe.code ? ordered_json(*probe.code) : ordered_json(nullptr);
    if (withDetail && probe.detail) {
        record["detail"] = probe.detail->toStdString();
    }
    return record;
}

SiteHealthBook readSiteHealth(const QString& path, QString* setAside) {
    SiteHealthBook book;
    // Logs the reason, hands it to a caller that wants it, and returns the book, still empty at
    // every place this is used. The file itself is not moved or changed.
    const auto aside = [&](const QString& reason) {
        qCDebug(debugLog).noquote()
            << QStringLiteral("Site health: %1 is set aside: %2").arg(path, reason);
        if (setAside) {
            *setAside = reason;
        }
        return book;
    };
    // Non-blocking, so that a pipe in the file's place is opened at once and then passed over.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No file, or no folder to hold one (a file named as the support folder): nothing to read.
        return errno == ENOENT || errno == ENOTDIR
                   ? book
                   : aside(QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat info {};
    // Asking the open descriptor, not the path, makes sure that the file examined is the one read
    // below, even if the path is replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return aside(QStringLiteral("it is not a regular file"));
    }
    // Refuses a file known to be too large before reading any of it; the loop below guards against
    // one that grows meanwhile.
    if (info.st_size > kSiteHealthLimit) {
        ::close(fd);
        return aside(QStringLiteral("it is larger than %1 MB").arg(kSiteHealthLimit >> 20));
    }
    QByteArray text;
    char buffer[65536];
    // Goes on at exactly the limit, because one more read must show whether the file ends there.
    // The text can pass the limit by at most one buffer, 65536 bytes.
    while (text.size() <= kSiteHealthLimit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Saved first because close() may change errno.
            const int error = errno;
            ::close(fd);
            return aside(QString::fromLocal8Bit(std::strerror(error)));
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, qsizetype(got));
    }
    ::close(fd);
    if (text.size() > kSiteHealthLimit) {
        return aside(QStringLiteral("it is larger than %1 MB").arg(kSiteHealthLimit >> 20));
    }
    // The false turns exceptions off: malformed text gives a discarded value, which is tested
    // next.
    const ordered_json document = ordered_json::parse(text.begin(), text.end(), nullptr, false);
    const auto sites = document.is_object() ? document.find("sites") : document.end();
    // The order matters: the iterator may be compared and followed only once the document is known
    // to be an object that has the key. Such a file gives an empty book and a log line, but no
    // reason in setAside.
    if (document.is_discarded() || !document.is_object() || sites == document.end() ||
        !sites->is_object()) {
        qCDebug(debugLog).noquote()
            << QStringLiteral("Site health: %1 is not a site-health file; starting afresh")
                   .arg(path);
        return book;
    }
    for (auto it = sites->begin(); it != sites->end(); ++it) {
        const QString id = QString::fromStdString(it.key());
        // An entry that cannot be read is left out alone; the others are still kept.
        if (std::optional<SiteHealthEntry> entry = entryFromJson(id, it.value())) {
            book.emplace(id, std::move(*entry));
        }
    }
    return book;
}

// Takes the stored book by value and changes that copy. Stored entries of sites the catalogue no
// longer lists are kept, since only listed sites are compared.
SiteHealthBook mergeSiteHealth(SiteHealthBook kept, const std::vector<SiteHealthEntry>& fresh,
                               const SiteCatalog& catalog) {
    for (const SitePtr& site : catalog.sites) {
        const auto it = kept.find(site->id());
        // A result found under another rule says nothing about the present one. A site whose
        // fingerprint went from A to B loses its stored entry and has none until it is checked
        // again.
        if (it != kept.end() && it->second.fingerprint != ruleFingerprint(*site)) {
            kept.erase(it);
        }
    }
    // Runs after the pruning, so fresh entries are not compared with the catalogue and replace
    // stored ones. If a site occurs twice in the list, the later entry wins.
    for (const SiteHealthEntry& entry : fresh) {
        kept.insert_or_assign(entry.siteId, entry);
    }
    return kept;
}

std::optional<QString> writeSiteHealth(const QString& path, const SiteHealthBook& book) {
    struct stat link {};
    // lstat looks at the link itself, where stat would follow it. A path that does not exist yet
    // fails the call and goes on to be written.
    if (::lstat(QFile::encodeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return QStringLiteral(
            "it is a symbolic link, and the file it leads to is not written; remove the link");
    }
    ordered_json document;
    document["version"] = formatVersion;
    ordered_json sites = ordered_json::object();
    for (const auto& [id, entry] : book) {
        ordered_json record;
        record["health"] = siteHealthName(entry.health).toStdString();
        record["checkedAt"] = Report::timestamp(entry.checkedAt).toStdString();
        record["rule"] = entry.fingerprint.toStdString();
        record["claimed"] =
            entry.claimed ? healthProbeJson(*entry.claimed, true) : ordered_json(nullptr);
        record["absent"] =
            entry.absent ? healthProbeJson(*entry.absent, true) : ordered_json(nullptr);
        sites[id.toStdString()] = std::move(record);
    }
    document["sites"] = std::move(sites);
    // The whole text is made before the file is touched, so a failure while building it leaves the
    // old file alone. One space of indent puts each key on its own line.
    const std::string text = document.dump(1) + "\n";
    return writeFileAtomically(path, [&](const ByteWriter& write) { write(text); });
}

// The caller gets a merged book on every path, also when nothing could be written; then problem
// says why and the fresh results exist only in the returned book.
SiteHealthUpdate updateSiteHealth(const QString& path, const std::vector<SiteHealthEntry>& fresh,
                                  const SiteCatalog& catalog) {
    SiteHealthUpdate update;
    const QString lockPath = path + QStringLiteral(".lock");
    // Only a regular file can be a lock: a pipe would hang the lock's reading for ever, and a
    // folder or a link would pass for a lock some other process holds until the wait ran out.
    if (struct stat lockStat{}; ::lstat(QFile::encodeName(lockPath).constData(), &lockStat) == 0 &&
                                !S_ISREG(lockStat.st_mode)) {
        // Without the lock the file is still read and merged, for the answer only; writing now
        // could undo another process's update.
        update.book = mergeSiteHealth(readSiteHealth(path, &update.setAside), fresh, catalog);
        update.problem =
            QStringLiteral("its lock file %1 is not a regular file; remove it").arg(lockPath);
        return update;
    }
    // A lock file left empty by a process killed while making it; a held one is kept.
    if (const QFileInfo lockInfo(lockPath); lockInfo.isFile() && lockInfo.size() == 0) {
        QLockFile(lockPath).removeStaleLockFile();
    }
    // The lock is released when this object goes out of scope, after the write at the end.
    QLockFile lock(lockPath);
    // Waits up to ten seconds for another process to finish before giving up.
    if (!lock.tryLock(lockWaitMs)) {
        update.book = mergeSiteHealth(readSiteHealth(path, &update.setAside), fresh, catalog);
        // LockFailedError means that somebody else has the lock; other errors, such as a folder
        // without write permission, mean that the lock file could not be created.
        update.problem = lock.error() == QLockFile::LockFailedError
                             ? QStringLiteral("another process holds its lock")
                             : QStringLiteral("its lock file %1 cannot be made").arg(lockPath);
        return update;
    }
    // The read has to come after the lock is taken. With a book read earlier, entries stored by
    // another process during the wait would be overwritten.
    update.book = mergeSiteHealth(readSiteHealth(path, &update.setAside), fresh, catalog);
    update.problem = writeSiteHealth(path, update.book);
    return update;
}

}  // namespace tarnwick
