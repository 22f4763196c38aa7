#pragma once
// A small file system of its own for tests of what happens when the disk is full: a tmpfs
// mounted on a folder for the life of the object, then filled up with fill(). Mounting needs
// root; skipReason() says why it could not be had, for GTEST_SKIP.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "safe_file.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

class FullFileSystem {
  public:
    FullFileSystem(const QString &folder, int kilobytes) : folder_(folder) {
        if (::geteuid() != 0) {
            reason_ = "mounting a small tmpfs needs root; the full-disk case runs as root only";
            return;
        }
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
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

  private:
    QString folder_;
    std::string reason_;
    bool mounted_ = false;
};

// The full disk without a file system of its own: from now on every write of SafeFile fails with
// ENOSPC, until SafeFile::setFaultHookForTests({}) clears it.
inline void makeWritesFailAsOnAFullDisk() {
    SafeFile::setFaultHookForTests(
        [](SafeFile::Step s, qint64) { return s == SafeFile::Step::Write ? ENOSPC : 0; });
}
