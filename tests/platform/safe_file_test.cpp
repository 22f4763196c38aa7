#include "safe_file.h"

#include "failing_file_operations.h"
#include "full_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void putFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A text of the given size that differs from every other one made with another seed.
QByteArray text(qint64 size, char seed) {
    QByteArray b(size, seed);
    for (qint64 i = 0; i < size; i += 61)
        b[i] = '\n';
    return b;
}

QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class SafeFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(SafeFileTest, WritesNewAndReplacesOldKeepingPermissionsAndLeavingNothingElse) {
    const QString p = path("page.txt");
    QString error;
    ASSERT_TRUE(SafeFile::write(p, "first", &error)) << error.toStdString();
    EXPECT_EQ(readFile(p), "first");
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0640), 0);
    ASSERT_TRUE(SafeFile::write(p, text(3 << 20, 'x'), &error)) << error.toStdString();
    EXPECT_EQ(readFile(p), text(3 << 20, 'x'));
    ASSERT_TRUE(SafeFile::write(p, QByteArray(), &error));
    EXPECT_EQ(QFileInfo(p).size(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("page.txt")});
}

// The new file keeps the old one's owner where the saver may give it (root), on both roads.
TEST_F(SafeFileTest, TheOldFilesOwnerStaysWhereTheSaverMayKeepIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner";
    const QString p = path("page.txt");
    const QByteArray f = QFile::encodeName(p);
    for (bool unnamedRefused : {false, true}) {
        SCOPED_TRACE(unnamedRefused ? "no file without a name" : "file without a name");
        putFile(p, "old");
        ASSERT_EQ(::chown(f.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(f.constData(), 0604), 0);
        FailingFileOperations calls;
        if (unnamedRefused)
            calls.fail(FailingFileOperations::CreateUnnamed, EOPNOTSUPP);
        QString error;
        ASSERT_TRUE(SafeFile::write(calls, p, "new", &error)) << error.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(f.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
        EXPECT_EQ(readFile(p), "new");
    }
}

TEST_F(SafeFileTest, SavingThroughALinkChangesTheFileItPointsTo) {
    const QString real = path("real.txt"), link = path("link.txt");
    putFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    QString error;
    ASSERT_TRUE(SafeFile::write(link, "new", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), "new");
}

// Every step of every road failing: the old file stays whole, nothing is left beside it, and the
// error names the file and the cause. The named road is the one of a file system that refuses a file
// without a name; on the in-place road a call fails once: the same calls put the old bytes back.
TEST_F(SafeFileTest, AFailingStepLeavesTheOldFileWholeAndSaysWhy) {
    using Call = FailingFileOperations::Call;
    enum Road { Unnamed, Named, InPlace };
    struct Case {
        const char *name;
        Road road;
        Call call;
        off_t atByte;
        int err;
    };
    const Case cases[] = {
        {"no temporary file, no folder", Named, Call::CreateNew, 0, ENOSPC},
        {"first write", Unnamed, Call::Write, 0, ENOSPC},
        {"write part-way", Unnamed, Call::Write, 1 << 20, ENOSPC},
        {"sync", Unnamed, Call::Sync, 0, EIO},
        {"naming", Unnamed, Call::LinkUnnamed, 0, EDQUOT},
        {"close", Unnamed, Call::Close, 0, EIO},
        {"rename", Unnamed, Call::Rename, 0, EXDEV},
        {"named: write part-way", Named, Call::Write, 1 << 20, ENOSPC},
        {"named: sync", Named, Call::Sync, 0, EIO},
        {"named: close", Named, Call::Close, 0, EIO},
        {"named: rename", Named, Call::Rename, 0, EXDEV},
        {"in place: open", InPlace, Call::OpenReadWrite, 0, EACCES},
        {"in place: reserve", InPlace, Call::Reserve, 0, ENOSPC},
        {"in place: write part-way", InPlace, Call::Write, 1 << 20, EIO},
        {"in place: length", InPlace, Call::Truncate, 0, EIO},
        {"in place: sync", InPlace, Call::Sync, 0, EIO},
    };
    const QString p = path("page.txt");
    const QByteArray old = text(2 << 20, 'o'), fresh = text(3 << 20, 'n');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        putFile(p, old);
        FailingFileOperations calls;
        if (c.road != Unnamed)
            calls.fail(Call::CreateUnnamed, c.road == Named ? EOPNOTSUPP : EACCES);
        if (c.road == InPlace)
            calls.fail(Call::CreateNew, EACCES);
        calls.fail(c.call, c.err, c.atByte, /*once=*/c.road == InPlace);
        QString error;
        EXPECT_FALSE(SafeFile::write(calls, p, fresh, &error));
        EXPECT_TRUE(error.contains(p)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(c.err)))) << error.toStdString();
        EXPECT_TRUE(readFile(p) == old);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("page.txt")});
    }
}

TEST_F(SafeFileTest, AFolderThatCannotTakeATemporaryFileStillSavesAWritableFileInPlace) {
    const QString p = path("page.txt");
    putFile(p, text(5000, 'o'));
    FailingFileOperations calls;
    calls.fail(FailingFileOperations::CreateUnnamed, EACCES);
    calls.fail(FailingFileOperations::CreateNew, EACCES);
    QString error;
    for (const QByteArray &fresh : {text(9000, 'l'), text(10, 's'), QByteArray()}) {
        ASSERT_TRUE(SafeFile::write(calls, p, fresh, &error)) << error.toStdString();
        EXPECT_TRUE(readFile(p) == fresh);
    }
    // Without the file there is nothing to write in place: the first cause is told.
    EXPECT_FALSE(SafeFile::write(calls, path("new.txt"), "x", &error));
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << error.toStdString();
}

// A save changes no file but its own, whatever the names beside it look like: a user's notes and
// backups named like temporary files, another open page's file, a hard link, a link, a folder, a
// pipe. On both roads, also where the file system refuses a file without a name.
TEST_F(SafeFileTest, ASaveTouchesNoFileButItsOwnWhateverTheNamesBesideIt) {
    const QString p = path("song.mml");
    const QString kept = path("kept.txt");
    putFile(kept, "kept");
    const QStringList notes = {".song.mml.bak.tmp", ".song.mml.1.tmp", ".song.mml.backup.tmp",
                               ".song.mml.ro.tmp", ".song.mml.notes.tmp"};
    for (const QString &name : notes)
        putFile(dir.filePath(name), "a user's own " + name.toUtf8());
    ASSERT_EQ(::chmod(QFile::encodeName(path(".song.mml.ro.tmp")).constData(), 0444), 0);
    ASSERT_EQ(::link(QFile::encodeName(kept).constData(),
                     QFile::encodeName(path(".song.mml.hard.tmp")).constData()),
              0);
    ASSERT_TRUE(QFile::link(kept, path(".song.mml.sym.tmp")));
    ASSERT_TRUE(QDir().mkdir(path(".song.mml.dir.tmp")));
    putFile(path(".song.mml.dir.tmp/inside"), "inside");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(".song.mml.fifo.tmp")).constData(), 0600), 0);

    // Each entry beside the page as the system has it: identity, kind and mode, links, size, content.
    const auto snapshot = [&] {
        QStringList out;
        for (const QString &name : entries(dir.path())) {
            if (name == QStringLiteral("song.mml"))
                continue;
            struct stat st {};
            if (::lstat(QFile::encodeName(dir.filePath(name)).constData(), &st) != 0) {
                out << name + QStringLiteral(" gone");
                continue;
            }
            QString line = QStringLiteral("%1 %2 %3 %4 %5 ")
                               .arg(name)
                               .arg(quint64(st.st_ino))
                               .arg(uint(st.st_mode), 0, 8)
                               .arg(quint64(st.st_nlink))
                               .arg(qint64(st.st_size));
            if (S_ISREG(st.st_mode))
                line += QString::fromUtf8(readFile(dir.filePath(name)));
            else if (S_ISLNK(st.st_mode))
                line += QFileInfo(dir.filePath(name)).symLinkTarget();
            out << line;
        }
        return out;
    };
    const QStringList before = snapshot();
    ASSERT_EQ(before.size(), notes.size() + 5);

    using Call = FailingFileOperations::Call;
    struct Road {
        const char *name;
        Call refused; // CreateNew, never refused here, for none
        int err;
    };
    for (const Road &road : {Road{"file without a name", Call::CreateNew, 0},
                             Road{"no file without a name", Call::CreateUnnamed, EOPNOTSUPP},
                             Road{"no /proc to name it through", Call::LinkUnnamed, ENOENT}}) {
        SCOPED_TRACE(road.name);
        putFile(p, "old");
        FailingFileOperations calls;
        if (road.err)
            calls.fail(road.refused, road.err);
        QString error;
        ASSERT_TRUE(SafeFile::write(calls, p, "saved", &error)) << error.toStdString();
        EXPECT_EQ(readFile(p), "saved");
        EXPECT_EQ(snapshot().join('\n').toStdString(), before.join('\n').toStdString());
    }
    EXPECT_EQ(entries(path(".song.mml.dir.tmp")), QStringList{QStringLiteral("inside")});
}

// A save killed (kill -9) while it writes leaves nothing behind where the file system has files
// without a name (tmpfs here). Where it has none, the save writes under a temporary name, and a save
// killed then leaves that file: the next save does not take it for its own.
TEST_F(SafeFileTest, ASaveKilledWhileItWritesLeavesNothingBehindWhereTheFileSystemAllows) {
    const int probe = ::open("/dev/shm", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "no tmpfs folder that takes a file without a name (O_TMPFILE) at /dev/shm: "
                     << std::strerror(errno);
    ::close(probe);
    QTemporaryDir folder(QStringLiteral("/dev/shm/safe_file_test-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString p = folder.filePath(QStringLiteral("page.txt"));

    // Dies half-way through its write.
    class KilledWhileWriting : public FailingFileOperations {
        ssize_t pwrite(int fd, const void *data, size_t size, off_t offset) override {
            FileOperations::pwrite(fd, data, size / 2, offset);
            ::raise(SIGKILL);
            return -1;
        }
    };
    for (bool unnamedRefused : {false, true}) {
        SCOPED_TRACE(unnamedRefused ? "no file without a name" : "file without a name");
        putFile(p, "old");
        const pid_t killed = ::fork();
        ASSERT_GE(killed, 0);
        if (killed == 0) {
            KilledWhileWriting calls;
            if (unnamedRefused)
                calls.fail(FailingFileOperations::CreateUnnamed, EOPNOTSUPP);
            SafeFile::write(calls, p, text(1 << 20, 'k'), nullptr);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(killed, &status, 0), killed);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(readFile(p), "old");
        const QStringList left = entries(folder.path());
        if (!unnamedRefused) {
            EXPECT_EQ(left, QStringList{QStringLiteral("page.txt")});
            continue;
        }
        const QStringList temporaries =
            left.filter(QRegularExpression(QStringLiteral("^\\.page\\.txt\\.[0-9a-z]{1,7}\\.tmp$")));
        ASSERT_EQ(temporaries.size(), 1) << left.join(' ').toStdString();
        EXPECT_EQ(left.size(), 2) << left.join(' ').toStdString();
        QString error;
        ASSERT_TRUE(SafeFile::write(p, "saved", &error)) << error.toStdString();
        EXPECT_EQ(readFile(p), "saved");
        EXPECT_EQ(entries(folder.path()), left);
    }
}

// A temporary name is cut to fit the longest name the folder takes (255 bytes here), and a cut name
// ends on a whole UTF-8 character. The random number's digits (1 to 7 in base 36) move the cut: each
// length is tried, so that a cut falls inside a three-byte character every time the test runs.
TEST_F(SafeFileTest, ATemporaryNameIsCutToFitOnAWholeCharacter) {
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray wide = QString(85, QChar(0x66f2)).toUtf8(); // 85 three-byte characters
    ASSERT_EQ(wide.size(), 255);
    const QByteArray names[] = {QByteArray(240, 'a') + ".mml", QByteArray(246, 'b') + ".mml",
                                QByteArray(251, 'c') + ".mml", wide, "page.mml"};
    bool cutMidCharacter = false;
    quint32 number = 1;
    for (int digits = 1; digits <= 7; ++digits, number *= 36) {
        const QByteArray suffix = '.' + QByteArray::number(number, 36) + ".tmp";
        ASSERT_EQ(suffix.size(), digits + 5);
        for (const QByteArray &name : names) {
            SCOPED_TRACE((QByteArray::number(name.size()) + " bytes, " + suffix).toStdString());
            const qsizetype room = 255 - 1 - suffix.size();
            qsizetype keep = std::min(name.size(), room);
            const bool midCharacter = keep < name.size() && (uchar(name[keep]) & 0xc0) == 0x80;
            cutMidCharacter = cutMidCharacter || midCharacter;
            while (keep < name.size() && (uchar(name[keep]) & 0xc0) == 0x80)
                --keep;
            const QByteArray temporary = SafeFile::temporaryName(folder, name, number);
            EXPECT_EQ(temporary, '.' + name.left(keep) + suffix);
            EXPECT_LE(temporary.size(), 255);
            EXPECT_TRUE(QString::fromUtf8(temporary).toUtf8() == temporary); // cut on a whole character
        }
    }
    EXPECT_TRUE(cutMidCharacter);
    // The random ones have that form too.
    const QByteArray temporary = SafeFile::temporaryName(folder, wide);
    EXPECT_LE(temporary.size(), 255);
    EXPECT_TRUE(QString::fromUtf8(temporary).toUtf8() == temporary);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.(\\x{66f2})+\\.[0-9a-z]{1,7}\\.tmp$"))
                    .match(QString::fromUtf8(temporary))
                    .hasMatch())
        << temporary.toStdString();
}

// Any name the file system takes for the file saves (here up to 255 bytes, the most ext4 and tmpfs
// take): a file without a name has no name to be too long, and a temporary name is cut to fit.
TEST_F(SafeFileTest, ANameAsLongAsTheFileSystemTakesSaves) {
    const QByteArray wide = QString(85, QChar(0x66f2)).toUtf8(); // 85 three-byte characters
    const QByteArray names[] = {QByteArray(240, 'a') + ".mml", QByteArray(246, 'b') + ".mml",
                                QByteArray(251, 'c') + ".mml", wide};
    for (const QByteArray &name : names) {
        SCOPED_TRACE(name.size());
        const QString p = dir.path() + u'/' + QString::fromUtf8(name);
        for (bool unnamedRefused : {false, true}) {
            SCOPED_TRACE(unnamedRefused ? "no file without a name" : "file without a name");
            FailingFileOperations calls;
            if (unnamedRefused)
                calls.fail(FailingFileOperations::CreateUnnamed, EOPNOTSUPP);
            QString error;
            EXPECT_TRUE(SafeFile::write(calls, p, "saved " + name, &error)) << error.toStdString();
            EXPECT_EQ(readFile(p), "saved " + name);
            EXPECT_EQ(entries(dir.path()), QStringList{QString::fromUtf8(name)});
        }
        QFile::remove(p);
    }
}

// A longer name cannot be saved: the save says so before it makes any file beside it.
TEST_F(SafeFileTest, ANameLongerThanTheFileSystemTakesIsRefusedBeforeAnythingIsMade) {
    const QByteArray wide = QString(84, QChar(0x66f2)).toUtf8(); // 84 three-byte characters
    const QByteArray names[] = {QByteArray(252, 'a') + ".mml", QByteArray(254, 'b') + ".mml", wide + "cccc",
                                wide + "cccccc"};
    for (const QByteArray &name : names) {
        SCOPED_TRACE(name.size());
        FailingFileOperations calls;
        QString error;
        EXPECT_FALSE(SafeFile::write(calls, dir.path() + u'/' + QString::fromUtf8(name), "x", &error));
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))))
            << error.toStdString();
        EXPECT_TRUE(calls.made().empty());
        EXPECT_TRUE(entries(dir.path()).isEmpty());
    }
}

// The folder is synced after the rename, on both roads beside the file, so that the new name is on
// disk; a folder that cannot be synced does not fail the save, as the new content is in place. The
// folder synced is the one the rename changed: the file's own, also when it was reached by a link
// from another folder.
TEST_F(SafeFileTest, TheFolderIsSyncedAfterTheRename) {
    using Call = FailingFileOperations::Call;
    ASSERT_TRUE(QDir().mkpath(path("real")));
    const QString real = path("real/page.txt"), link = path("link.txt");
    ASSERT_TRUE(QFile::link(real, link));
    const std::string realFolder =
        QFile::encodeName(QFileInfo(path("real")).canonicalFilePath()).toStdString();
    const std::string realFile = realFolder + "/page.txt";
    for (bool throughLink : {false, true}) {
        for (bool unnamedRefused : {false, true}) {
            for (bool syncFails : {false, true}) {
                SCOPED_TRACE(std::string(throughLink ? "through a link, " : "") +
                             (unnamedRefused ? "named" : "unnamed") + (syncFails ? ", sync fails" : ""));
                putFile(real, "old");
                FailingFileOperations calls;
                if (unnamedRefused)
                    calls.fail(Call::CreateUnnamed, EOPNOTSUPP);
                if (syncFails)
                    calls.fail(Call::SyncFolder, EINVAL);
                QString error;
                EXPECT_TRUE(SafeFile::write(calls, throughLink ? link : real, "new", &error))
                    << error.toStdString();
                EXPECT_EQ(readFile(real), "new");
                EXPECT_TRUE(QFileInfo(link).isSymLink());
                const std::vector<Call> &made = calls.made();
                ASSERT_GE(made.size(), 2u);
                EXPECT_EQ(made[made.size() - 2], Call::Rename);
                EXPECT_EQ(made.back(), Call::SyncFolder);
                EXPECT_EQ(std::count(made.begin(), made.end(), Call::SyncFolder), 1);
                const std::vector<std::string> &renamed = calls.names()[made.size() - 2];
                ASSERT_EQ(renamed.size(), 2u);
                EXPECT_EQ(renamed[0].substr(0, renamed[0].rfind('/')), realFolder);
                EXPECT_EQ(renamed[1], realFile);
                EXPECT_EQ(calls.names().back(), std::vector<std::string>{realFolder});
            }
        }
    }
}

// The same on a real folder the saving user may not write (as root the save runs in a child
// process as "nobody", since root may write every folder).
TEST_F(SafeFileTest, ARealReadOnlyFolderWithAWritableFile) {
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString p = folder + QStringLiteral("/page.txt");
    putFile(p, "old text");
    const QByteArray f = QFile::encodeName(p), d = QFile::encodeName(folder);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        ASSERT_EQ(::chown(f.constData(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(d.constData(), 0555), 0);
    bool saved = false;
    if (root) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool ok =
                ::setgid(65534) == 0 && ::setuid(65534) == 0 && SafeFile::write(p, "new text", nullptr);
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        QString error;
        saved = SafeFile::write(p, "new text", &error);
        EXPECT_TRUE(saved) << error.toStdString();
    }
    ::chmod(d.constData(), 0755);
    EXPECT_TRUE(saved);
    EXPECT_EQ(readFile(p), "new text");
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("page.txt")});
}

// Where the system refuses every write (here by the file-size limit, which needs no root), the
// save fails on both roads and the old file is whole.
TEST_F(SafeFileTest, RefusedWritesOnBothRoads) {
    const QString p = path("page.txt");
    const QByteArray old = text(10000, 'o'), fresh = text(16000, 'n');
    putFile(p, old);
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "beside");
        FailingFileOperations calls;
        if (inPlace) {
            calls.fail(FailingFileOperations::CreateUnnamed, EACCES);
            calls.fail(FailingFileOperations::CreateNew, EACCES);
        }
        QString error;
        {
            FileSizeLimit full;
            EXPECT_FALSE(SafeFile::write(calls, p, fresh, &error));
        }
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
        EXPECT_TRUE(readFile(p) == old);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("page.txt")});
    }
}

// A small file system filled up: the save fails on both roads, the old file is whole, and
// once space is freed the same save succeeds.
TEST_F(SafeFileTest, ARealFullFileSystem) {
    const FullFileSystem disk(path("small"), 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    const QString p = disk.path(QStringLiteral("page.txt"));
    const QByteArray old = text(10000, 'o'), fresh = text(16000, 'n');
    putFile(p, old);
    disk.fill();
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "beside");
        FailingFileOperations calls;
        if (inPlace) {
            calls.fail(FailingFileOperations::CreateUnnamed, EACCES);
            calls.fail(FailingFileOperations::CreateNew, EACCES);
        }
        QString error;
        EXPECT_FALSE(SafeFile::write(calls, p, fresh, &error));
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << error.toStdString();
        EXPECT_TRUE(readFile(p) == old);
        EXPECT_EQ(entries(disk.path(QString())),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("page.txt")}));
    }
    disk.free();
    QString error;
    EXPECT_TRUE(SafeFile::write(p, fresh, &error)) << error.toStdString();
    EXPECT_TRUE(readFile(p) == fresh);
}
