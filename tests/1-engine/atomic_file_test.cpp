// Writing a file in one piece: names up to the system's limit, and the temporary files that
// killed writes leave behind.

#include "atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ctime>

namespace tarnwick {
namespace {

std::optional<QString> writeText(const QString& path, const QByteArray& text) {
    return writeFileAtomically(path, [&](const ByteWriter& write) {
        write(std::string_view(text.constData(), std::size_t(text.size())));
    });
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList hiddenFiles(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

void age(const QString& path, int seconds) {
    const timespec then[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), then, 0), 0);
}

// A child process that writes `path` through the writer: the first piece, then it tells the
// parent on `ready` and waits for a byte on `go`. A byte 'k' kills it there; any other byte lets
// it finish the file.
pid_t startWriter(const QString& path, int ready, int go) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    const std::optional<QString> error = writeFileAtomically(path, [&](const ByteWriter& write) {
        write("first half of a report,");
        // A failed read or an early end lets it finish as a plain write.
        char order = 0;
        if (::write(ready, "r", 1) != 1 || ::read(go, &order, 1) != 1) {
            order = 0;
        }
        if (order == 'k') {
            ::kill(::getpid(), SIGKILL);
        }
        write(" second half");
    });
    ::_exit(error ? 1 : 0);
}

struct Writer {
    pid_t pid = -1;
    int go = -1;

    // Lets the writer go on ('k' kills it) and answers how it ended.
    int finish(char order) {
        EXPECT_EQ(::write(go, &order, 1), 1);
        ::close(go);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
};

// Starts a writer and waits until it holds its temporary file, half written.
Writer halfWritten(const QString& path) {
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = startWriter(path, ready[1], go[0]);
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    return {pid, go[1]};
}

TEST(AtomicFile, EveryNameTheSystemTakesCanBeWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Lengths in bytes; the longest is the limit of one name.
    const std::vector<QString> names = {
        QStringLiteral("r.csv"), QString(246, QLatin1Char('r')) + QStringLiteral(".csv"),
        QString(251, QLatin1Char('r')) + QStringLiteral(".csv"),
        QString(85, QChar(0x5B57)),  // three bytes each in UTF-8
    };
    for (const QString& name : names) {
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString path = dir.filePath(name);
        EXPECT_EQ(writeText(path, "old"), std::nullopt);
        EXPECT_EQ(writeText(path, "new"), std::nullopt);
        EXPECT_EQ(contents(path), QByteArray("new"));
    }
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());

    // One byte past the limit: the system's reason, and nothing left behind.
    const std::optional<QString> tooLong =
        writeText(dir.filePath(QString(256, QLatin1Char('r'))), "new");
    ASSERT_TRUE(tooLong.has_value());
    EXPECT_EQ(*tooLong, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
}

TEST(AtomicFile, AKilledWriteLeavesTheOldFileAndItsLeftoverGoesAMinuteLater) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("report.html"));
    ASSERT_EQ(writeText(report, "old report"), std::nullopt);

    Writer killed = halfWritten(report);
    const int status = killed.finish('k');
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(contents(report), QByteArray("old report"));
    const QStringList leftovers = hiddenFiles(dir.path());
    ASSERT_EQ(leftovers.size(), 1);
    const QString leftover = dir.filePath(leftovers.front());
    EXPECT_EQ(contents(leftover), QByteArray("first half of a report,"));

    // Files that only look alike, and one of another program's pattern, stay whatever their age.
    const QStringList strangers = {
        QStringLiteral(".report.html.k3j2.tmp"), QStringLiteral(".tarnwick-.tmp"),
        QStringLiteral(".tarnwick-AB12.tmp"), QStringLiteral(".tarnwick-ab12.tmp.keep")};
    for (const QString& name : strangers) {
        ASSERT_EQ(writeText(dir.filePath(name), "someone else's"), std::nullopt);
        age(dir.filePath(name), 3600);
    }

    // Under a minute old it may still be a writer at work.
    ASSERT_EQ(writeText(dir.filePath(QStringLiteral("other.csv")), "x"), std::nullopt);
    EXPECT_TRUE(QFile::exists(leftover));

    age(leftover, 61);
    ASSERT_EQ(writeText(dir.filePath(QStringLiteral("other.csv")), "y"), std::nullopt);
    EXPECT_FALSE(QFile::exists(leftover));
    for (const QString& name : strangers) {
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    }
    EXPECT_EQ(contents(report), QByteArray("old report"));
}

TEST(AtomicFile, ASlowWriterKeepsItsTemporaryFileWhateverItsAge) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("report.json"));

    Writer slow = halfWritten(report);
    const QStringList temporary = hiddenFiles(dir.path());
    ASSERT_EQ(temporary.size(), 1);
    age(dir.filePath(temporary.front()), 600);

    ASSERT_EQ(writeText(dir.filePath(QStringLiteral("other.csv")), "x"), std::nullopt);
    EXPECT_TRUE(QFile::exists(dir.filePath(temporary.front())));

    const int status = slow.finish('g');
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(report), QByteArray("first half of a report, second half"));
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
}

// A library that writes its file by name (the workbook's) gets a file the sweep knows: kept
// while it is held, however old, and gone with its holder.
TEST(AtomicFile, AScratchFileIsTheSweepsOnlyOnceItsHolderIsGone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path;
    {
        ScratchFile scratch;
        ASSERT_EQ(scratch.create(dir.path()), std::nullopt);
        path = QFile::decodeName(scratch.path());
        EXPECT_EQ(hiddenFiles(dir.path()), QStringList{QFileInfo(path).fileName()});
        // Written by name, as the library does: the same file, still held.
        QFile byName(path);
        ASSERT_TRUE(byName.open(QIODevice::WriteOnly | QIODevice::Truncate));
        byName.write("workbook");
        byName.close();
        age(path, 600);
        ASSERT_EQ(writeText(dir.filePath(QStringLiteral("other.csv")), "x"), std::nullopt);
        ASSERT_TRUE(QFile::exists(path));
        char read[8] = {};
        EXPECT_EQ(::pread(scratch.descriptor(), read, sizeof read, 0), 8);
        EXPECT_EQ(QByteArray(read, 8), QByteArray("workbook"));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
}

}  // namespace
}  // namespace tarnwick
