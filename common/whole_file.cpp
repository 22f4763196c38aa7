#include "whole_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace WHOLE_FILE_NAMESPACE {

namespace {

// Writes all bytes from the file's start, in pieces, so that a failure part-way is seen.
bool writeAll(FileOperations &ops, int fd, const char *data, size_t size, int *err) {
    constexpr size_t kPiece = 1 << 20;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ops.pwrite(fd, data + done, std::min(kPiece, size - done), off_t(done));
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
        done += size_t(n);
    }
    return true;
}

bool readAll(int fd, std::string &out, size_t size, int *err) {
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size - done, off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = errno;
            return false;
        }
        if (n == 0)
            break; // shrank meanwhile
        done += size_t(n);
    }
    out.resize(done);
    return true;
}

int checkedSync(FileOperations &ops, int fd) { return ops.fsync(fd) == 0 ? 0 : errno; }

int checkedClose(FileOperations &ops, int fd) {
    // The descriptor is gone after close() whatever it returns; it is never retried.
    return ops.close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// The longest name the folder takes, in bytes.
size_t longestName(const std::string &folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? size_t(limit) : size_t(NAME_MAX);
}

uint32_t randomNumber() {
    thread_local std::mt19937 engine{std::random_device{}()};
    return uint32_t(engine());
}

std::string base36(uint32_t n) {
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
        n /= 36;
    } while (n != 0);
    return digits;
}

// Creates a new, empty file under a temporary name beside the target; -1 with *err set when it cannot.
int createNamed(FileOperations &ops, const std::string &folder, const std::string &name,
                std::string *tempPath, int *err) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = folder + '/' + temporaryName(folder, name);
        const int fd = ops.createNew(tempPath->c_str(), 0666);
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
int nameUnnamed(FileOperations &ops, int fd, const std::string &folder, const std::string &name,
                std::string *tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = folder + '/' + temporaryName(folder, name);
        if (ops.linkUnnamed(fd, tempPath->c_str()) == 0)
            return 0;
        if (errno != EEXIST && errno != EINTR)
            return errno;
    }
    return EEXIST;
}

// The usual road: the new content goes into a file of its own in the target's folder, every write
// checked, synced, then renamed over the target and the folder synced. Where the file system allows it
// the file has no name while it is written, so a write killed part-way leaves nothing behind; it takes
// a temporary name only for the rename. Elsewhere it is made under that name from the start (a killed
// write then leaves it). Nothing but this file and the target is touched.
Outcome writeBeside(FileOperations &ops, const std::string &target, const std::string &folder,
                    const std::string &name, const char *data, size_t size, const struct stat *old) {
    bool unnamed = true;
    for (;;) {
        std::string temp;
        int err = 0;
        int fd = unnamed ? ops.createUnnamed(folder.c_str(), 0666) : -1;
        if (fd < 0) {
            unnamed = false;
            fd = createNamed(ops, folder, name, &temp, &err);
        }
        if (fd < 0)
            return {err, Step::Creating};
        if (old) {
            // The new file keeps the old one's permissions and, where allowed, its owner.
            ::fchmod(fd, old->st_mode & 07777);
            if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
                if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
                    // Not allowed for a plain user; the file then belongs to the one who wrote it.
                }
            }
        }
        Step step = Step::None;
        if (!writeAll(ops, fd, data, size, &err)) {
            step = Step::Writing;
        } else if ((err = checkedSync(ops, fd)) != 0) {
            step = Step::Flushing;
        } else if (unnamed && (err = nameUnnamed(ops, fd, folder, name, &temp)) != 0) {
            if (err == ENOENT) {
                // No /proc to name the file through: the write starts again on the named road.
                ops.close(fd);
                unnamed = false;
                continue;
            }
            step = Step::Naming;
            temp.clear();
        }
        const int closeErr = checkedClose(ops, fd);
        if (!err && closeErr) {
            err = closeErr;
            step = Step::Closing;
        }
        if (!err && ops.rename(temp.c_str(), target.c_str()) != 0) {
            err = errno;
            step = Step::Replacing;
        }
        if (err) {
            if (!temp.empty())
                ::unlink(temp.c_str());
            return {err, step};
        }
        // Not every file system can sync a folder, and the new content is already in place, so a
        // failure here is not a failed write.
        ops.syncFolder(folder.c_str());
        return {};
    }
}

// The road for a writable file in a folder that takes no new file: the file is overwritten in
// place. Its space is reserved before any old byte is touched, and the old bytes are put back when
// a write still fails, so a failure leaves the old content.
Outcome writeInPlace(FileOperations &ops, const std::string &target, const char *data, size_t size) {
    Outcome out;
    out.inPlace = true;
    int err = 0;
    const int fd = ops.openReadWrite(target.c_str());
    if (fd < 0) {
        out.error = errno;
        out.step = Step::OpeningInPlace;
        return out;
    }
    struct stat st {};
    std::string oldBytes;
    if (::fstat(fd, &st) != 0 || !readAll(fd, oldBytes, size_t(st.st_size), &err)) {
        out.error = err ? err : errno;
        out.step = Step::ReadingOld;
        ops.close(fd);
        return out;
    }
    const size_t oldSize = oldBytes.size();
    if (size > 0) {
        err = ops.reserve(fd, off_t(size));
        // A file system without reservation still gets every write checked below.
        if (err == EOPNOTSUPP || err == EINVAL)
            err = 0;
        if (err) {
            if (ops.ftruncate(fd, off_t(oldSize)) != 0) {
                // The size is unchanged unless the reservation grew it; nothing more to do.
            }
            ops.close(fd);
            out.error = err;
            out.step = Step::Reserving;
            return out;
        }
    }
    if (!writeAll(ops, fd, data, size, &err)) {
        out.step = Step::WritingInPlace;
    } else if (ops.ftruncate(fd, off_t(size)) != 0) {
        err = errno;
        out.step = Step::SettingLength;
    } else if ((err = checkedSync(ops, fd)) != 0) {
        out.step = Step::Flushing;
    }
    if (err) {
        int ignored = 0;
        // Best effort: the reserved space lets the old bytes go back where they were.
        if (writeAll(ops, fd, oldBytes.data(), oldSize, &ignored) && ops.ftruncate(fd, off_t(oldSize)) == 0)
            ops.fsync(fd);
        ops.close(fd);
        out.error = err;
        return out;
    }
    if (const int e = checkedClose(ops, fd)) {
        out.error = e;
        out.step = Step::Closing;
    }
    return out;
}

} // namespace

int FileOperations::createNew(const char *path, mode_t mode) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}
int FileOperations::createUnnamed(const char *folder, mode_t mode) {
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}
int FileOperations::linkUnnamed(int fd, const char *path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}
int FileOperations::openReadWrite(const char *path) { return ::open(path, O_RDWR | O_CLOEXEC); }
ssize_t FileOperations::pwrite(int fd, const void *data, size_t size, off_t offset) {
    return ::pwrite(fd, data, size, offset);
}
int FileOperations::fsync(int fd) { return ::fsync(fd); }
int FileOperations::close(int fd) { return ::close(fd); }
int FileOperations::rename(const char *from, const char *to) { return ::rename(from, to); }
int FileOperations::reserve(int fd, off_t size) {
    if (::fallocate(fd, 0, 0, size) == 0)
        return 0;
    // Where the file system has no fallocate, the C library takes the room block by block.
    return errno == EOPNOTSUPP ? ::posix_fallocate(fd, 0, size) : errno;
}
int FileOperations::ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int FileOperations::syncFolder(const char *folder) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int synced = ::fsync(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

FileOperations &FileOperations::system() {
    static FileOperations calls;
    return calls;
}

const char *describe(Step step) {
    switch (step) {
    case Step::None:
        return "";
    case Step::NoName:
        return "no file name";
    case Step::LookingUp:
        return "looking up the file";
    case Step::IsFolder:
        return "it is a folder";
    case Step::Creating:
        return "creating a temporary file beside it";
    case Step::Writing:
        return "writing";
    case Step::Flushing:
        return "flushing to disk";
    case Step::Naming:
        return "naming the new file beside it";
    case Step::Closing:
        return "closing";
    case Step::Replacing:
        return "replacing the file";
    case Step::OpeningInPlace:
        return "opening the file to write it in place";
    case Step::ReadingOld:
        return "reading the old content";
    case Step::Reserving:
        return "reserving space";
    case Step::WritingInPlace:
        return "writing in place";
    case Step::SettingLength:
        return "setting the file's length";
    }
    return "";
}

std::string temporaryName(const std::string &folder, const std::string &name, uint32_t number) {
    const std::string suffix = '.' + base36(number) + ".tmp";
    const size_t room = longestName(folder);
    size_t keep = room > 1 + suffix.size() ? std::min(name.size(), room - 1 - suffix.size()) : 0;
    // A cut name ends on a whole UTF-8 character where it is UTF-8.
    for (int back = 0; back < 3 && keep > 0 && keep < name.size() && (uint8_t(name[keep]) & 0xc0) == 0x80;
         ++back)
        --keep;
    return '.' + name.substr(0, keep) + suffix;
}

std::string temporaryName(const std::string &folder, const std::string &name) {
    return temporaryName(folder, name, randomNumber());
}

Outcome writeWholeFile(FileOperations &ops, const std::string &path, const void *data, size_t size,
                       InPlace inPlace) {
    if (path.empty())
        return {ENOENT, Step::NoName};
    std::string target = path;
    if (target[0] != '/') {
        if (char *here = ::getcwd(nullptr, 0)) {
            target = std::string(here) + '/' + target;
            std::free(here);
        }
    }
    // A link is followed, so that writing through it changes the file it points to.
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char *real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == 0 || slash == std::string::npos ? std::string("/") : target.substr(0, slash);
    const std::string name = target.substr(slash + 1);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A name the system cannot look up (longer than the folder takes, a file where a folder should
    // be, a folder we may not enter) cannot be opened either: nothing is made beside it.
    if (!exists && errno != ENOENT)
        return {errno, Step::LookingUp};
    if (exists && S_ISDIR(old.st_mode))
        return {EISDIR, Step::IsFolder};
    const char *bytes = static_cast<const char *>(data);
    Outcome out = writeBeside(ops, target, folder, name, bytes, size, exists ? &old : nullptr);
    // A folder that takes no new file can still hold a file we may write.
    const bool refused = out.error == EACCES || out.error == EPERM;
    if (out.step == Step::Creating && exists && (refused || inPlace == InPlace::WhenNoFileBeside)) {
        const Outcome inPlaceOut = writeInPlace(ops, target, bytes, size);
        // A file that cannot be opened either keeps the reason the folder gave, unless the folder
        // refused us (then the file's own reason tells more).
        if (inPlaceOut.error == 0 || refused || inPlaceOut.step != Step::OpeningInPlace)
            return inPlaceOut;
    }
    return out;
}

} // namespace WHOLE_FILE_NAMESPACE
