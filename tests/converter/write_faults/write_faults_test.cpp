// The SMF file on a disk that cannot take it: a previous file is never lost. Where no file can be
// made beside the target (no inodes left, a read-only folder), the converter may write in place
// only when the room for every byte is taken first.
//
// Two ways to the fault: a real small tmpfs with its inodes and blocks used up (needs root to
// mount), and, everywhere, the system calls themselves failing through the open() and
// fallocate() of this program, which stand in for the C library's (the program exports them, so
// the converter library loaded with dlopen calls them).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

namespace {
// 0: the call does what it always does; else it fails with this error number.
std::atomic<int> gNewFileFault{0}; // an open that must make a new file (O_CREAT | O_EXCL)
std::atomic<int> gReserveFault{0}; // fallocate
} // namespace

extern "C" int open(const char *path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (const int fault = gNewFileFault.load(); fault != 0 && (flags & O_CREAT) && (flags & O_EXCL)) {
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
using rendix_test::RendixLibrary;

namespace {

const std::string kDataError = "\x81\xf4\x81\xf3\x81\xf2 CONVERTER ERR! \x81\xf2\x81\xf3\x81\xf4\n "
                               "\xa5Message: file write data err!\n\n";

std::string ReadFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path &p, const std::string &bytes) { std::ofstream(p, std::ios::binary) << bytes; }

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
        fs::remove_all(dir);
    }

    RendixLibrary gs;
    fs::path dir;
    const std::string mml = Document("<1>=c4d4e4f4g4a4b4");
    std::string expected;
};

// No file can be made beside the target; what the disk has room for decides.
TEST_F(SmfWriteFaults, NoFileBesideTheTargetNeverCostsThePreviousFile) {
    struct Case {
        const char *name;
        int reserveFault; // what taking the room fails with (0: it succeeds)
        size_t oldSize;   // bytes of the previous file (0: there is none)
        bool written;     // the new file replaces it
    };
    const Case cases[] = {
        {"full disk, shorter previous file", ENOSPC, 10, false},
        {"full disk, longer previous file", ENOSPC, 4000, false},
        {"full disk, no previous file", ENOSPC, 0, false},
        {"size limit, shorter previous file", EFBIG, 10, false},
        {"no way to take room, shorter previous file", EOPNOTSUPP, 10, false},
        {"no way to take room, longer previous file", EOPNOTSUPP, 4000, true},
        {"room taken, shorter previous file", 0, 10, true},
        {"room taken, longer previous file", 0, 4000, true},
        {"room taken, no previous file", 0, 0, true},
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
        std::string log;
        const int result = gs.ConvertText(target.string(), mml, log);
        gNewFileFault = 0;
        gReserveFault = 0;
        if (c.written) {
            EXPECT_EQ(result, static_cast<int>(expected.size())) << log;
            EXPECT_EQ(ReadFile(target), expected);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(log, kDataError);
            if (c.oldSize > 0)
                EXPECT_EQ(ReadFile(target), old);
            else
                EXPECT_FALSE(fs::exists(target));
        }
        EXPECT_EQ(Entries(dir), fs::exists(target) ? 1 : 0);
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
