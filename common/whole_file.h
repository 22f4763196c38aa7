#pragma once
// The one writer for every file the kit writes: pages, backups, settings and layout files (through
// SafeFile, platform/safe_file.h), PDF prints, and the SMF files of the converter libraries. It uses
// only the standard library and the system's calls, so that the converter, which knows nothing of
// Qt, compiles the same source; each compiles it into a namespace of its own (the converter keeps
// its copy inside its libraries).
//
// A write either puts the whole new content in place or leaves the old file exactly as it was and
// says why; it never leaves an empty or half-written file behind a report of success.
//
// The usual road: a new file in the target's folder, every write checked, fsync, rename over the
// target, fsync of the folder. The new file has no name while it is written where the file system
// allows that (O_TMPFILE), so a write that is killed leaves nothing behind; it takes a temporary
// name beside the target only for the rename, cut to fit the longest name the folder takes. A write
// touches no file but the target and the one it made: a name never tells who made a file. When the
// folder does not let us make the temporary file but the target itself is writable, the file is
// written in place: its space is reserved first, the old bytes are kept in memory and put back when
// a write fails, and every step is still checked (a kill during that write leaves it torn).
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

#ifndef WHOLE_FILE_NAMESPACE
#define WHOLE_FILE_NAMESPACE wholefile
#endif

namespace WHOLE_FILE_NAMESPACE {

// The system calls a write makes, each returning what the call of that name returns and leaving
// errno set on failure (reserve returns the error number, as posix_fallocate does). The writer uses
// the system's own; another set can be handed to it, e.g. one that passes each call on to the
// system's and watches or changes what comes back.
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
    // Takes the room for the file's first `size` bytes (fallocate, else posix_fallocate).
    virtual int reserve(int fd, off_t size);
    virtual int ftruncate(int fd, off_t size);
    // Opens the folder, fsyncs it and closes it: makes a rename in it durable.
    virtual int syncFolder(const char *folder);

    // The system's calls, which the programs use.
    static FileOperations &system();
};

// The step of a write that failed.
enum class Step {
    None,
    NoName,         // the file name is empty
    LookingUp,      // the name cannot be looked up (too long, a folder on its way that is a file...)
    IsFolder,       // the name is a folder's
    Creating,       // no file could be made beside the target (nor written in place)
    Writing,        // writing the new file beside the target
    Flushing,       // fsync of the new file
    Naming,         // giving the unnamed file its temporary name
    Closing,        // closing the new file
    Replacing,      // the rename over the target
    OpeningInPlace, // opening the target to write it in place
    ReadingOld,     // reading the old content before writing in place
    Reserving,      // taking the room for the new content in place
    WritingInPlace, // writing the new content in place
    SettingLength,  // cutting the file to the new content's length in place
};

// The step in a few words, for error texts: "writing", "replacing the file"...
const char *describe(Step step);

// When the file is written in place because no file can be made beside it.
enum class InPlace {
    WhenFolderRefuses, // only when the folder refuses us (EACCES, EPERM)
    WhenNoFileBeside,  // whatever kept the file from being made (also no free inode)
};

struct Outcome {
    int error = 0; // the system's error number; 0 when the file was written
    Step step = Step::None;
    bool inPlace = false; // the in-place road was taken
};

// Writes `size` bytes as the whole content of the file `path` (the system's bytes; a relative path
// is taken from the working folder, a link is followed to the file it names). A new file takes
// the old one's permissions and, where allowed, its owner.
Outcome writeWholeFile(FileOperations &ops, const std::string &path, const void *data, size_t size,
                       InPlace inPlace = InPlace::WhenFolderRefuses);

// A name for a temporary file beside the file `name` in `folder` (both as the system's bytes):
// "." + name + "." + `number` in base 36 + ".tmp", the name cut so that the whole fits the longest
// name the folder takes; a cut name ends on a whole UTF-8 character.
std::string temporaryName(const std::string &folder, const std::string &name, uint32_t number);
// The same with a random number.
std::string temporaryName(const std::string &folder, const std::string &name);

} // namespace WHOLE_FILE_NAMESPACE
