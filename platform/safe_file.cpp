#include "safe_file.h"

#include "native_name.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString describe(const QString &path, const char *what, int err) {
    return QStringLiteral("Cannot save \"%1\": %2 (%3)")
        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(err)),
             QString::fromLatin1(what));
}

// Writes all bytes from the file's start, in pieces, so that a failure part-way is seen.
bool writeAll(FileOperations &ops, int fd, const char *data, qint64 size, int *err) {
    constexpr qint64 kPiece = 1 << 20;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ops.pwrite(fd, data + done, size_t(std::min(kPiece, size - done)), off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = errno;
            return false;
        }
        if (n == 0) {
            *err = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

bool readAll(int fd, QByteArray &out, qint64 size, int *err) {
    out.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(size - done), off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = errno;
            return false;
        }
        if (n == 0)
            break; // shrank meanwhile
        done += n;
    }
    out.resize(done);
    return true;
}

int checkedSync(FileOperations &ops, int fd) { return ops.fsync(fd) == 0 ? 0 : errno; }

int checkedClose(FileOperations &ops, int fd) {
    // The descriptor is gone after close() whatever it returns; it is never retried.
    return ops.close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// Makes the folder entry of a rename durable. Not every file system can sync a folder,
// and the new content is already in place, so a failure here is not a failed save.
void syncFolder(const QByteArray &folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The longest name the folder takes, in bytes.
qsizetype longestName(const QByteArray &folder) {
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

// Creates a new, empty file under a temporary name beside the target; -1 with *err set when it cannot.
int createNamed(FileOperations &ops, const QByteArray &folder, const QByteArray &name, QByteArray *tempPath,
                int *err) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = folder + '/' + SafeFile::temporaryName(folder, name);
        const int fd = ops.createNew(tempPath->constData(), 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR) {
            *err = errno;
            return -1;
        }
    }
    *err = EEXIST;
    return -1;
}

// Gives the unnamed file a temporary name beside the target (never one that is taken); 0 or the errno.
int nameUnnamed(FileOperations &ops, int fd, const QByteArray &folder, const QByteArray &name,
                QByteArray *tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = folder + '/' + SafeFile::temporaryName(folder, name);
        if (ops.linkUnnamed(fd, tempPath->constData()) == 0)
            return 0;
        if (errno != EEXIST && errno != EINTR)
            return errno;
    }
    return EEXIST;
}

// The usual road: the new content goes into a file of its own in the target's folder, every write
// checked, synced, then renamed over the target and the folder synced. Where the file system allows it
// the file has no name while it is written, so a save killed part-way leaves nothing behind; it takes a
// temporary name only for the rename. Elsewhere it is made under that name from the start (a killed
// save then leaves it). Nothing but this file and the target is touched.
// Returns 0 on success, else the errno and what failed in *what.
int writeBeside(FileOperations &ops, const QByteArray &target, const QByteArray &folder,
                const QByteArray &name, const QByteArray &bytes, const struct stat *old, const char **what,
                bool *noTemporary) {
    bool unnamed = true;
    for (;;) {
        QByteArray temp;
        int err = 0;
        int fd = unnamed ? ops.createUnnamed(folder.constData(), 0666) : -1;
        if (fd < 0) {
            unnamed = false;
            fd = createNamed(ops, folder, name, &temp, &err);
        }
        if (fd < 0) {
            *what = "creating a temporary file beside it";
            *noTemporary = true;
            return err;
        }
        if (old) {
            // The new file keeps the old one's permissions and, where allowed, its owner.
            ::fchmod(fd, old->st_mode & 07777);
            if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
                if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
                    // Not allowed for a plain user; the file then belongs to the one who saved it.
                }
            }
        }
        if (!writeAll(ops, fd, bytes.constData(), bytes.size(), &err)) {
            *what = "writing";
        } else if ((err = checkedSync(ops, fd)) != 0) {
            *what = "flushing to disk";
        } else if (unnamed && (err = nameUnnamed(ops, fd, folder, name, &temp)) != 0) {
            if (err == ENOENT) {
                // No /proc to name the file through: the save starts again on the named road.
                ops.close(fd);
                unnamed = false;
                continue;
            }
            *what = "naming the new file beside it";
            temp.clear();
        }
        const int closeErr = checkedClose(ops, fd);
        if (!err && closeErr) {
            err = closeErr;
            *what = "closing";
        }
        if (!err && ops.rename(temp.constData(), target.constData()) != 0) {
            err = errno;
            *what = "replacing the file";
        }
        if (err) {
            if (!temp.isEmpty())
                ::unlink(temp.constData());
            return err;
        }
        syncFolder(folder);
        return 0;
    }
}

// The road for a writable file in a folder we may not write: the file is overwritten in
// place. Its space is reserved before any old byte is touched, and the old bytes are put
// back when a write still fails, so a failure leaves the old content.
int writeInPlace(FileOperations &ops, const QByteArray &target, const QByteArray &bytes, const char **what) {
    int err = 0;
    const int fd = ops.openReadWrite(target.constData());
    if (fd < 0) {
        *what = "opening the file to write it in place";
        return errno;
    }
    struct stat st {};
    QByteArray oldBytes;
    if (::fstat(fd, &st) != 0 || !readAll(fd, oldBytes, qint64(st.st_size), &err)) {
        if (!err)
            err = errno;
        *what = "reading the old content";
        ops.close(fd);
        return err;
    }
    const qint64 oldSize = oldBytes.size();
    const qint64 newSize = bytes.size();
    if (newSize > 0) {
        err = ops.reserve(fd, off_t(newSize));
        // A file system without reservation still gets every write checked below.
        if (err == EOPNOTSUPP || err == EINVAL)
            err = 0;
        if (err) {
            *what = "reserving space";
            if (ops.ftruncate(fd, off_t(oldSize)) != 0) {
                // The size is unchanged unless the reservation grew it; nothing more to do.
            }
            ops.close(fd);
            return err;
        }
    }
    if (!writeAll(ops, fd, bytes.constData(), newSize, &err)) {
        *what = "writing in place";
    } else if (ops.ftruncate(fd, off_t(newSize)) != 0) {
        err = errno;
        *what = "setting the file's length";
    } else if ((err = checkedSync(ops, fd)) != 0) {
        *what = "flushing to disk";
    }
    if (err) {
        int ignored = 0;
        // Best effort: the reserved space lets the old bytes go back where they were.
        if (writeAll(ops, fd, oldBytes.constData(), oldSize, &ignored) &&
            ops.ftruncate(fd, off_t(oldSize)) == 0)
            ops.fsync(fd);
        ops.close(fd);
        return err;
    }
    if (const int e = checkedClose(ops, fd)) {
        *what = "closing";
        return e;
    }
    return 0;
}

} // namespace

int FileOperations::createNew(const char *path, mode_t mode) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}
int FileOperations::createUnnamed(const char *folder, mode_t mode) {
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}
int FileOperations::linkUnnamed(int fd, const char *path) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}
int FileOperations::openReadWrite(const char *path) { return ::open(path, O_RDWR | O_CLOEXEC); }
ssize_t FileOperations::pwrite(int fd, const void *data, size_t size, off_t offset) {
    return ::pwrite(fd, data, size, offset);
}
int FileOperations::fsync(int fd) { return ::fsync(fd); }
int FileOperations::close(int fd) { return ::close(fd); }
int FileOperations::rename(const char *from, const char *to) { return ::rename(from, to); }
int FileOperations::reserve(int fd, off_t size) { return ::posix_fallocate(fd, 0, size); }
int FileOperations::ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }

FileOperations &FileOperations::system() {
    static FileOperations calls;
    return calls;
}

QByteArray SafeFile::temporaryName(const QByteArray &folder, const QByteArray &name) {
    const QByteArray suffix = '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
    qsizetype keep = std::min(name.size(), longestName(folder) - 1 - suffix.size());
    // A cut name ends on a whole UTF-8 character where it is UTF-8.
    for (int back = 0; back < 3 && keep > 0 && keep < name.size() && (uchar(name[keep]) & 0xc0) == 0x80;
         ++back)
        --keep;
    return '.' + name.left(std::max<qsizetype>(keep, 0)) + suffix;
}

bool SafeFile::write(const QString &path, const QByteArray &bytes, QString *error) {
    return write(FileOperations::system(), path, bytes, error);
}

bool SafeFile::write(FileOperations &ops, const QString &path, const QByteArray &bytes, QString *error) {
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot save: no file name");
        return false;
    }
    // Names are taken as the bytes they stand for, so that any file the system has can be saved.
    QByteArray target = NativeName::encode(path);
    if (!target.startsWith('/'))
        target = QFile::encodeName(QDir::currentPath()) + '/' + target;
    // A link is followed, so that saving through it changes the file it points to.
    struct stat link {};
    if (::lstat(target.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char *real = ::realpath(target.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        if (error)
            *error = describe(path, "it is a folder", EISDIR);
        return false;
    }
    const char *what = "";
    bool noTemporary = false;
    int err = writeBeside(ops, target, folder, name, bytes, exists ? &old : nullptr, &what, &noTemporary);
    // A folder we may not write can still hold a file we may write.
    if (noTemporary && exists && (err == EACCES || err == EPERM)) {
        const char *inPlaceWhat = "";
        const int inPlaceErr = writeInPlace(ops, target, bytes, &inPlaceWhat);
        if (inPlaceErr == 0)
            return true;
        err = inPlaceErr;
        what = inPlaceWhat;
    }
    if (err) {
        if (error)
            *error = describe(path, what, err);
        return false;
    }
    return true;
}
