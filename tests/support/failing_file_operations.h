#pragma once
// The system's file calls with failures a test chooses, for SafeFile::write(calls, ...):
//
//   FailingFileOperations calls;
//   calls.fail(FailingFileOperations::Write, ENOSPC, /*fromByte=*/1 << 20);
//   EXPECT_FALSE(SafeFile::write(calls, path, bytes, &error));
//
// A failing call does nothing and returns as the system's call fails, with errno set. A file system
// that refuses a file without a name (O_TMPFILE) is CreateUnnamed failing with EOPNOTSUPP; a folder
// that takes no new file at all fails both CreateUnnamed and CreateNew. Every call made is listed in
// made(), in order, and the names it was given in names().
#include "safe_file.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

class FailingFileOperations : public FileOperations {
  public:
    enum Call {
        CreateUnnamed,
        LinkUnnamed,
        CreateNew,
        OpenReadWrite,
        Write,
        Sync,
        Close,
        Rename,
        Reserve,
        Truncate,
        SyncFolder
    };

    // Fails every later `call` with err (a write only from byte `fromByte` of the file on);
    // `once`: only the first such call, the later ones go through again.
    void fail(Call call, int err, off_t fromByte = 0, bool once = false) {
        rules_.push_back({call, err, fromByte, once, false});
    }

    int createUnnamed(const char *folder, mode_t mode) override {
        return failing(CreateUnnamed, 0, nullptr, {folder}) ? -1
                                                            : FileOperations::createUnnamed(folder, mode);
    }
    int linkUnnamed(int fd, const char *path) override {
        return failing(LinkUnnamed, 0, nullptr, {path}) ? -1 : FileOperations::linkUnnamed(fd, path);
    }
    int createNew(const char *path, mode_t mode) override {
        return failing(CreateNew, 0, nullptr, {path}) ? -1 : FileOperations::createNew(path, mode);
    }
    int openReadWrite(const char *path) override {
        return failing(OpenReadWrite, 0, nullptr, {path}) ? -1 : FileOperations::openReadWrite(path);
    }
    ssize_t pwrite(int fd, const void *data, size_t size, off_t offset) override {
        return failing(Write, offset) ? -1 : FileOperations::pwrite(fd, data, size, offset);
    }
    int fsync(int fd) override { return failing(Sync) ? -1 : FileOperations::fsync(fd); }
    int close(int fd) override {
        // The descriptor is closed all the same, as a failing close() does.
        const bool fails = failing(Close);
        const int saved = errno;
        FileOperations::close(fd);
        errno = saved;
        return fails ? -1 : 0;
    }
    int rename(const char *from, const char *to) override {
        return failing(Rename, 0, nullptr, {from, to}) ? -1 : FileOperations::rename(from, to);
    }
    int reserve(int fd, off_t size) override {
        int err = 0;
        return failing(Reserve, 0, &err) ? err : FileOperations::reserve(fd, size);
    }
    int ftruncate(int fd, off_t size) override {
        return failing(Truncate) ? -1 : FileOperations::ftruncate(fd, size);
    }
    int syncFolder(const char *folder) override {
        return failing(SyncFolder, 0, nullptr, {folder}) ? -1 : FileOperations::syncFolder(folder);
    }

    // The calls made so far, in order.
    const std::vector<Call> &made() const { return made_; }
    // The names each of those calls was given, in the same order: the folder, the path, or from and
    // to of a rename; none for a call on an open file.
    const std::vector<std::vector<std::string>> &names() const { return names_; }

  private:
    struct Rule {
        Call call;
        int err;
        off_t fromByte;
        bool once;
        bool spent;
    };
    bool failing(Call call, off_t offset = 0, int *err = nullptr, std::vector<std::string> names = {}) {
        made_.push_back(call);
        names_.push_back(std::move(names));
        for (Rule &r : rules_) {
            if (r.call != call || r.spent || offset < r.fromByte)
                continue;
            r.spent = r.once;
            errno = r.err;
            if (err)
                *err = r.err;
            return true;
        }
        return false;
    }
    std::vector<Rule> rules_;
    std::vector<Call> made_;
    std::vector<std::vector<std::string>> names_;
};
