// The SMF file on a disk that cannot take it: a previous file is never lost. Where no file can be
// made beside the target (no inodes left, a read-only folder), the converter may write in place
// only when the room for every byte is taken first, and puts the old bytes back when a write fails.
//
// Two ways to the fault: a real small tmpfs with its inodes and blocks used up (needs root to
// mount), and, everywhere, the system calls themselves failing through the open(), fallocate(),
// write() and pwrite() of this program, which stand in for the C library's (the program exports
// them, so the converter library loaded with dlopen calls them).
#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/documents.h"
#include "support/rendix_loader.h"
#include "support/smf_files.h"

namespace {
// 0: the call does what it always does; else it fails with this error number.
std::atomic<int> gNewFileFault{0}; // an open that must make a new file (O_CREAT | O_EXCL)
std::atomic<int> gReserveFault{0}; // fallocate
// What a write into a file does: 0 as always; else the first such write takes only half its bytes,
// and the next one fails with this error number (the ones after it go through), or, with kKillWrite,
// the process is killed there.
constexpr int kKillWrite = -1;
std::atomic<int> gWriteFault{0};
std::atomic<int> gWritesSeen{0};

// True when a write of n bytes into fd is to be cut or stopped, with *take the bytes to write.
bool CutWrite(int fd, size_t n, size_t *take) {
    struct stat st;
    const int fault = gWriteFault.load();
    if (fault == 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int seen = gWritesSeen++;
    if (seen == 0) {
        *take = n / 2;
        return false;
    }
    if (seen > 1)
        return false; // a disk that was full for a moment: later writes go through
    if (fault == kKillWrite)
        ::kill(::getpid(), SIGKILL);
    errno = fault;
    return true;
}
} // namespace

extern "C" ssize_t write(int fd, const void *data, size_t n) {
    size_t take = n;
    if (CutWrite(fd, n, &take))
        return -1;
    return ::syscall(SYS_write, fd, data, take);
}

extern "C" ssize_t pwrite(int fd, const void *data, size_t n, off_t offset) {
    size_t take = n;
    if (CutWrite(fd, n, &take))
        return -1;
    return ::syscall(SYS_pwrite64, fd, data, take, offset);
}

extern "C" ssize_t pwrite64(int fd, const void *data, size_t n, off_t offset) {
    return pwrite(fd, data, n, offset);
}

extern "C" int open(const char *path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    // A file made new, under a name or without one (O_TMPFILE).
    const bool makesAFile = ((flags & O_CREAT) && (flags & O_EXCL)) || (flags & O_TMPFILE) == O_TMPFILE;
    if (const int fault = gNewFileFault.load(); fault != 0 && makesAFile) {
        errno = fault;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
    if (const int fault = gReserveFault.load(); fault != 0) {
        errno = fault;
        return -1;
    }
    const long r = ::syscall(SYS_fallocate, fd, mode, offset, length);
    return r == 0 ? 0 : -1;
}

namespace fs = std::filesystem;
using rendix_test::Document;
using rendix_test::ReadFile;
using rendix_test::RendixLibrary;
using rendix_test::WriteFile;

namespace {

const std::string &kDataError = rendix_test::kWriteDataErrorReport;
const std::string &kOpenError = rendix_test::kWriteOpenErrorReport;

// How a file differs from what it should hold, in a line (the bytes themselves would fill pages).
std::string Torn(const std::string &got, const std::string &want) {
    size_t same = 0;
    while (same < got.size() && same < want.size() && got[same] == want[same])
        ++same;
    return "holds " + std::to_string(got.size()) + " bytes for " + std::to_string(want.size()) +
           ", the first " + std::to_string(same) + " alike";
}

int Entries(const fs::path &dir) {
    int n = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir))
        ++n;
    return n;
}

class SmfWriteFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gs.Load("GS"));
        dir = fs::temp_directory_path() / ("write_faults_" + std::to_string(getpid()));
        fs::create_directories(dir);
        // What a conversion writes when nothing fails, to compare with.
        std::string log;
        ASSERT_GT(gs.ConvertText((dir / "expected.mid").string(), mml, log), 0) << log;
        expected = ReadFile(dir / "expected.mid");
        fs::remove(dir / "expected.mid");
    }
    void TearDown() override {
        gNewFileFault = 0;
        gReserveFault = 0;
        gWriteFault = 0;
        fs::remove_all(dir);
    }

    RendixLibrary gs;
    fs::path dir;
    const std::string mml = Document("<1>=c4d4e4f4g4a4b4");
    std::string expected;
};

// No file can be made beside the target; what the disk has room for decides. A previous file is
// written in place only once the room is taken, and gets its old bytes back when a write fails;
// without a previous file there is nothing to write into.
TEST_F(SmfWriteFaults, NoFileBesideTheTargetNeverCostsThePreviousFile) {
    struct Case {
        const char *name;
        int reserveFault;       // what taking the room fails with (0: it succeeds)
        int writeFault;         // what the second write fails with, after a first one took half (0: none)
        size_t oldSize;         // bytes of the previous file (0: there is none)
        const std::string *log; // the error report (nullptr: the new file replaces the old one)
    };
    const Case cases[] = {
        {"full disk, shorter previous file", ENOSPC, 0, 10, &kDataError},
        {"full disk, longer previous file", ENOSPC, 0, 4000, &kDataError},
        {"full disk, no previous file", ENOSPC, 0, 0, &kOpenError},
        {"size limit, shorter previous file", EFBIG, 0, 10, &kDataError},
        {"no fallocate, shorter previous file", EOPNOTSUPP, 0, 10, nullptr},
        {"no fallocate, longer previous file", EOPNOTSUPP, 0, 4000, nullptr},
        {"room taken, shorter previous file", 0, 0, 10, nullptr},
        {"room taken, longer previous file", 0, 0, 4000, nullptr},
        {"room taken, no previous file", 0, 0, 0, &kOpenError},
        {"a write fails part-way, shorter previous file", 0, EIO, 10, &kDataError},
        {"a write fails part-way, longer previous file", 0, EIO, 4000, &kDataError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / "song.mid";
        fs::remove(target);
        std::string old;
        for (size_t i = 0; i < c.oldSize; ++i)
            old += static_cast<char>('A' + i % 26);
        if (c.oldSize > 0)
            WriteFile(target, old);
        gNewFileFault = ENOSPC; // no inode left for a new file
        gReserveFault = c.reserveFault;
        gWritesSeen = 0;
        gWriteFault = c.writeFault;
        std::string log;
        const int result = gs.ConvertText(target.string(), mml, log);
        gNewFileFault = 0;
        gReserveFault = 0;
        gWriteFault = 0;
        if (!c.log) {
            EXPECT_EQ(result, static_cast<int>(expected.size())) << log;
            EXPECT_EQ(ReadFile(target), expected);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(log, *c.log);
            if (c.oldSize > 0)
                EXPECT_EQ(ReadFile(target), old);
            else
                EXPECT_FALSE(fs::exists(target));
        }
        EXPECT_EQ(Entries(dir), fs::exists(target) ? 1 : 0);
    }
}

// A name so long that "<name>.tmp<pid>_1" no longer fits the folder (the longest name is 255 bytes)
// is written beside and renamed all the same: a write that fails part-way, or a conversion killed
// while it writes, leaves the previous file exactly as it was and nothing beside it, and a new file
// shorter than the old one keeps none of the old tail.
TEST_F(SmfWriteFaults, ALongNameIsWrittenBesideAndNeverTearsThePreviousFile) {
    int probe = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    const bool unnamedFiles = probe >= 0;
    if (probe >= 0)
        ::close(probe);
    // The new file is big enough to be written in more than one piece.
    std::string longMml = "<1>=";
    for (int i = 0; i < 3000; ++i)
        longMml += "c16";
    longMml = Document(longMml);
    const fs::path scratch = dir / "long.mid";
    std::string log;
    ASSERT_GT(gs.ConvertText(scratch.string(), longMml, log), 4096) << log;
    const std::string longExpected = ReadFile(scratch);
    fs::remove(scratch);

    struct Case {
        const char *name;
        size_t oldSize;
        int writeFault; // as gWriteFault
    };
    const Case cases[] = {
        {"no fault, longer previous file", 300000, 0},
        {"no fault, shorter previous file", 10, 0},
        {"a write fails, longer previous file", 300000, ENOSPC},
        {"a write fails, shorter previous file", 10, ENOSPC},
        {"killed while writing, longer previous file", 300000, kKillWrite},
        {"killed while writing, shorter previous file", 10, kKillWrite},
    };
    for (const size_t base : {size_t(240), size_t(251)}) {
        const fs::path target = dir / (std::string(base, 'n') + ".mid");
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(base + 4) + " bytes, " + c.name);
            std::string old;
            for (size_t i = 0; i < c.oldSize; ++i)
                old += static_cast<char>('A' + i % 26);
            WriteFile(target, old);
            if (c.writeFault == kKillWrite) {
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    gWritesSeen = 0;
                    gWriteFault = kKillWrite;
                    std::string childLog;
                    gs.ConvertText(target.string(), longMml, childLog);
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
                EXPECT_TRUE(ReadFile(target) == old) << Torn(ReadFile(target), old);
                // Where the folder takes files without a name, a killed conversion leaves none.
                if (unnamedFiles) {
                    EXPECT_EQ(Entries(dir), 1);
                }
                for (const auto &e : fs::directory_iterator(dir)) {
                    if (e.path() != target)
                        fs::remove(e.path());
                }
                continue;
            }
            gWritesSeen = 0;
            gWriteFault = c.writeFault;
            const int result = gs.ConvertText(target.string(), longMml, log);
            gWriteFault = 0;
            if (c.writeFault == 0) {
                EXPECT_EQ(result, static_cast<int>(longExpected.size())) << log;
                EXPECT_TRUE(ReadFile(target) == longExpected) << Torn(ReadFile(target), longExpected);
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(log, kDataError);
                EXPECT_TRUE(ReadFile(target) == old) << Torn(ReadFile(target), old);
            }
            EXPECT_EQ(Entries(dir), 1);
        }
        fs::remove(target);
    }
}

// A small file system of its own: its inodes are used up, then its blocks.
TEST_F(SmfWriteFaults, ARealFileSystemWithoutInodesKeepsThePreviousFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const fs::path mnt = dir / "mnt";
    fs::create_directories(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k,nr_inodes=8") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        fs::path p;
        ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
    } unmount{mnt};

    const fs::path target = mnt / "song.mid";
    const std::string old = "previous SMF";
    WriteFile(target, old);
    // Every inode taken by empty files, then every block by one more that was made first.
    WriteFile(mnt / "blocks", "");
    for (int i = 0; i < 64; ++i) {
        const int fd =
            ::open((mnt / ("inode" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            break;
        ::close(fd);
    }
    ASSERT_LT(::open((mnt / "one more").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644), 0);
    {
        std::ofstream fill(mnt / "blocks", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && fill; ++i)
            fill.write(block.data(), block.size());
    }
    // A file that fits in the old one's block is written in place, as its room is there.
    std::string log;
    EXPECT_EQ(gs.ConvertText(target.string(), mml, log), static_cast<int>(expected.size())) << log;
    EXPECT_EQ(ReadFile(target), expected);
    WriteFile(target, old);
    // One that needs more blocks than the old one holds is not written, and the old one stays.
    std::string longMml = "<1>=";
    for (int i = 0; i < 3000; ++i)
        longMml += "c16";
    longMml = Document(longMml);
    EXPECT_EQ(gs.ConvertText(target.string(), longMml, log), 0);
    EXPECT_EQ(log, kDataError);
    EXPECT_EQ(ReadFile(target), old);

    // With blocks free again (inodes still used up) it is written where it is.
    fs::resize_file(mnt / "blocks", 0);
    EXPECT_GT(gs.ConvertText(target.string(), longMml, log), 4096) << log;
    EXPECT_GT(fs::file_size(target), 4096u);
}

} // namespace
