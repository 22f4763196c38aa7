#pragma once
// Full disks for tests of what happens when a save finds no room.
//
// FullFileSystem: a small file system of its own, a tmpfs mounted on a folder for the life of
// the object, then filled up with fill(). Mounting needs root; skipReason() says why it could
// not be had, for GTEST_SKIP.
//
// FileSizeLimit: no root needed. While it lives, the process's file-size limit (RLIMIT_FSIZE)
// is 0: the system refuses every write to a file (EFBIG), as it does past the end of a full
// disk, and the SIGXFSZ it sends is ignored.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

class FullFileSystem {
  public:
    // `inodes` above 0: the file system also holds at most that many files and folders.
    FullFileSystem(const QString &folder, int kilobytes, int inodes = 0) : folder_(folder) {
        if (::geteuid() != 0) {
            reason_ = "mounting a small tmpfs needs root; the full-disk case runs as root only";
            return;
        }
        QDir().mkpath(folder);
        QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        if (inodes > 0)
            options += ",nr_inodes=" + QByteArray::number(inodes);
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
            reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~FullFileSystem() {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    bool mounted() const { return mounted_; }
    const std::string &skipReason() const { return reason_; }
    QString path(const QString &name) const { return folder_ + u'/' + name; }

    // Takes every free byte with a file named "filler"; free() gives them back.
    void fill() const {
        QFile f(path(QStringLiteral("filler")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'f');
        while (f.write(block) > 0) {
        }
        while (f.write(block.left(1)) > 0) {
        }
    }
    void free() const { QFile::remove(path(QStringLiteral("filler"))); }
    // Takes every free inode with empty files "inode0", "inode1"...: the disk has room, but no
    // new file can be made.
    void fillInodes() const {
        for (int k = 0; k < 100000; ++k) {
            QFile f(path(QStringLiteral("inode%1").arg(k)));
            if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return;
        }
    }

  private:
    QString folder_;
    std::string reason_;
    bool mounted_ = false;
};

// Lets this process write files of at most `bytes` bytes (none by default) while it lives: a disk
// that fills up, without root. A write beyond it fails with EFBIG instead of ending the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes = 0) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return active_; }

    // Writes go through again.
    void lift() {
        if (lifted_)
            return;
        lifted_ = true;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool lifted_ = false;
    bool active_ = false;
};
