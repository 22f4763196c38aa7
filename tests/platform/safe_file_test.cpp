#include "safe_file.h"

#include "failing_file_operations.h"
#include "full_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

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
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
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

TEST_F(SafeFileTest, SavingThroughALinkChangesTheFileItPointsTo) {
    const QString real = path("real.txt"), link = path("link.txt");
    putFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    QString error;
    ASSERT_TRUE(SafeFile::write(link, "new", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), "new");
}

// Every step of both roads failing: the old file stays whole, nothing is left beside it,
// and the error names the file and the cause.
// On the in-place road a call fails once: the same calls put the old bytes back.
TEST_F(SafeFileTest, AFailingStepLeavesTheOldFileWholeAndSaysWhy) {
    using Call = FailingFileOperations::Call;
    struct Case {
        const char *name;
        bool inPlace; // the temporary file cannot be made, so the file is written in place
        Call call;
        off_t atByte;
        int err;
    };
    const Case cases[] = {
        {"no temporary file, no folder", false, Call::CreateNew, 0, ENOSPC},
        {"first write", false, Call::Write, 0, ENOSPC},
        {"write part-way", false, Call::Write, 1 << 20, ENOSPC},
        {"sync", false, Call::Sync, 0, EIO},
        {"close", false, Call::Close, 0, EIO},
        {"rename", false, Call::Rename, 0, EXDEV},
        {"in place: open", true, Call::OpenReadWrite, 0, EACCES},
        {"in place: reserve", true, Call::Reserve, 0, ENOSPC},
        {"in place: write part-way", true, Call::Write, 1 << 20, EIO},
        {"in place: length", true, Call::Truncate, 0, EIO},
        {"in place: sync", true, Call::Sync, 0, EIO},
    };
    const QString p = path("page.txt");
    const QByteArray old = text(2 << 20, 'o'), fresh = text(3 << 20, 'n');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        putFile(p, old);
        FailingFileOperations calls;
        if (c.inPlace)
            calls.fail(Call::CreateNew, EACCES);
        calls.fail(c.call, c.err, c.atByte, /*once=*/c.inPlace);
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

// A save killed (kill -9) while it writes its temporary file leaves that file behind; the next save of
// the same file removes it. Nothing else goes: not the temporary file of a save that is writing at the
// same moment, not another file's, not a name that only looks like one of ours.
TEST_F(SafeFileTest, TheNextSaveRemovesOnlyTheTemporaryFilesThatKilledSavesLeft) {
    const QString p = path("page.txt");
    putFile(p, "old");
    const QRegularExpression ours(QStringLiteral("^\\.page\\.txt\\.[0-9a-z]{1,7}\\.tmp$"));
    // The temporary names of page.txt, less a folder and a link so named further down.
    const auto temporaries = [&] {
        QStringList found = entries(dir.path()).filter(ours);
        found.removeAll(QStringLiteral(".page.txt.dir1.tmp"));
        found.removeAll(QStringLiteral(".page.txt.lnk.tmp"));
        return found;
    };

    // A save of the same file that is writing right now, held inside its write until released.
    class HeldWhileWriting : public FileOperations {
      public:
        HeldWhileWriting(int tell, int wait) : tell_(tell), wait_(wait) {}
        ssize_t pwrite(int fd, const void *data, size_t size, off_t offset) override {
            char c = 0;
            if (::write(tell_, "w", 1) != 1 || ::read(wait_, &c, 1) != 1)
                return -1;
            return FileOperations::pwrite(fd, data, size, offset);
        }

      private:
        int tell_, wait_;
    };
    struct RunningSave {
        int inWrite[2] = {-1, -1}, release[2] = {-1, -1};
        pid_t pid = -1;
        // Lets the save finish; true when it succeeded.
        bool finish() {
            if (pid <= 0)
                return false;
            int status = 0;
            const bool released = ::write(release[1], "g", 1) == 1;
            const bool waited = ::waitpid(std::exchange(pid, -1), &status, 0) > 0;
            return released && waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        ~RunningSave() {
            finish();
            for (int fd : {inWrite[0], inWrite[1], release[0], release[1]})
                if (fd >= 0)
                    ::close(fd);
        }
    } running;
    ASSERT_EQ(::pipe(running.inWrite), 0);
    ASSERT_EQ(::pipe(running.release), 0);
    running.pid = ::fork();
    ASSERT_GE(running.pid, 0);
    if (running.pid == 0) {
        HeldWhileWriting calls(running.inWrite[1], running.release[0]);
        ::_exit(SafeFile::write(calls, p, "written last", nullptr) ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(running.inWrite[0], &c, 1), 1);
    const QStringList runningOnes = temporaries();
    ASSERT_EQ(runningOnes.size(), 1);

    // A save that dies half-way through its write.
    class KilledWhileWriting : public FileOperations {
        ssize_t pwrite(int fd, const void *data, size_t size, off_t offset) override {
            FileOperations::pwrite(fd, data, size / 2, offset);
            ::raise(SIGKILL);
            return -1;
        }
    };
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        KilledWhileWriting calls;
        SafeFile::write(calls, p, text(1 << 20, 'k'), nullptr);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(temporaries().size(), 2);
    putFile(path(".page.txt.zz9.tmp"), "left by another killed save");

    // Names that are not this file's temporary files, and things that are not files.
    const QStringList strangers = {".other.txt.abc.tmp", ".page.txt.ABC.tmp",     ".page.txt.abcdefgh.tmp",
                                   "page.txt.abc.tmp",   ".page.txt.abc.tmp.bak", ".page.txt.a.b.tmp",
                                   ".page.txt..tmp"};
    for (const QString &name : strangers)
        putFile(dir.filePath(name), "not ours");
    ASSERT_TRUE(QDir().mkdir(path(".page.txt.dir1.tmp")));
    putFile(path("elsewhere"), "kept");
    ASSERT_TRUE(QFile::link(path("elsewhere"), path(".page.txt.lnk.tmp")));

    QString error;
    ASSERT_TRUE(SafeFile::write(p, "saved", &error)) << error.toStdString();
    EXPECT_EQ(readFile(p), "saved");
    EXPECT_EQ(temporaries().join(' ').toStdString(), runningOnes.join(' ').toStdString());

    EXPECT_TRUE(running.finish());
    EXPECT_EQ(readFile(p), "written last");
    QStringList expected = strangers;
    expected << ".page.txt.dir1.tmp"
             << ".page.txt.lnk.tmp"
             << "elsewhere"
             << "page.txt";
    expected.sort();
    QStringList left = entries(dir.path());
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(readFile(path("elsewhere")), "kept");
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
        if (inPlace)
            calls.fail(FailingFileOperations::CreateNew, EACCES);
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
        if (inPlace)
            calls.fail(FailingFileOperations::CreateNew, EACCES);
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
