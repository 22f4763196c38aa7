#pragma once
// SafeFile: the one writer for every file the programs save (pages, backups, settings, layout
// files; the converter libraries, which use only the standard library, write their SMF files by
// the same rule in their own code). A save either puts the whole new content in place or leaves the old
// file exactly as it was and says why; it never leaves an empty or half-written file
// behind a report of success.
//
// The usual road: a new file in the target's folder, every write checked, fsync, rename over the
// target, fsync of the folder. The new file has no name while it is written where the file system
// allows that (O_TMPFILE), so a save that is killed leaves nothing behind; it takes a temporary name
// beside the target only for the rename. A save touches no file but the target and the one it made:
// a name never tells who made a file. When the folder does not let us
// make the temporary file but the target itself is writable, the file is written in place:
// its space is reserved first, the old bytes are kept in memory and put back when a write
// fails, and every step is still checked.
//
//   QString error;
//   if (!SafeFile::write(path, bytes, &error)) showError(error);
#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The system calls a save makes, each returning what the call of that name returns and
// leaving errno set on failure (reserve returns the error number, as posix_fallocate does).
// SafeFile::write uses the system's own; another set can be handed to it, e.g. one that
// passes each call on to the system's and watches or changes what comes back.
class FileOperations {
  public:
    virtual ~FileOperations() = default;
    // open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode): a new file without a name in the folder.
    virtual int createUnnamed(const char *folder, mode_t mode);
    // linkat() through /proc/self/fd: gives the file of createUnnamed its first name, never one taken.
    virtual int linkUnnamed(int fd, const char *path);
    // open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode): a new file that did not exist.
    virtual int createNew(const char *path, mode_t mode);
    // open(path, O_RDWR | O_CLOEXEC): an existing file to write in place.
    virtual int openReadWrite(const char *path);
    virtual ssize_t pwrite(int fd, const void *data, size_t size, off_t offset);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char *from, const char *to);
    virtual int reserve(int fd, off_t size);
    virtual int ftruncate(int fd, off_t size);

    // The system's calls, which the programs use.
    static FileOperations &system();
};

class SafeFile {
  public:
    // Writes bytes as the whole content of path. On failure returns false, leaves any old
    // file whole, removes what it made, and sets *error (when given) to a text naming the file.
    static bool write(const QString &path, const QByteArray &bytes, QString *error);
    // The same through the given system calls.
    static bool write(FileOperations &calls, const QString &path, const QByteArray &bytes, QString *error);
    // A name for a temporary file beside the file `name` in `folder` (both as the system's bytes):
    // "." + name + "." + a random base-36 number + ".tmp", the name cut so that the whole fits
    // the longest name the folder takes.
    static QByteArray temporaryName(const QByteArray &folder, const QByteArray &name);
};
