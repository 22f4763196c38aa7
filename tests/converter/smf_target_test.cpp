// The name a conversion writes its SMF file to: a link, a name as long as the folder takes or
// longer, a file its user may not write. Each either ends with the whole new file where the name
// leads, or with the open failure and everything as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "../support/ordinary_user.h"
#include "support/documents.h"
#include "support/rendix_loader.h"
#include "support/smf_files.h"
#include "support/smf_reader.h"

using rendix_test::Document;
using rendix_test::ReadFile;
using rendix_test::RendixLibrary;
using rendix_test::WriteFile;

namespace fs = std::filesystem;

namespace {

// The names in a folder, links not followed.
std::set<std::string> Names(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

mode_t ModeOf(const fs::path &p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

class SmfTarget : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gs.Load("GS"));
        dir = fs::temp_directory_path() / ("smf_target_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::string log;
        ASSERT_GT(gs.ConvertText((dir / "expected.mid").string(), mml, log), 0) << log;
        expected = ReadFile(dir / "expected.mid");
        fs::remove(dir / "expected.mid");
        ASSERT_LT(expected.size(), 200u); // much shorter than the old files below
    }
    void TearDown() override { fs::remove_all(dir); }

    // An independent reader takes the file whole: its chunks end where the file ends.
    static void ExpectReadable(const fs::path &p) {
        const rendix_test::SmfView v = rendix_test::ReadWithMido(p.string());
        EXPECT_TRUE(v.ok) << v.error;
        EXPECT_TRUE(v.chunksCoverFile);
        EXPECT_EQ(v.tracks.size(), 1u);
    }

    RendixLibrary gs;
    fs::path dir;
    const std::string mml = Document("<1>=c4d4e4");
    std::string expected;
    const std::string old = std::string(5000, 'o');
};

// Through a link the file it names takes exactly the new SMF (nothing of a longer old file's tail),
// and the link stays the same link: beside its file, into another folder, and a link to a link.
TEST_F(SmfTarget, ALinkedFileTakesTheWholeNewFile) {
    const fs::path here = dir / "here", elsewhere = dir / "elsewhere";
    fs::create_directories(here);
    fs::create_directories(elsewhere);
    struct Case {
        const char *name;
        fs::path file;              // the file the links lead to
        std::vector<fs::path> hops; // each link, from the one converted to, and what it holds
        std::vector<fs::path> holds;
    };
    const Case cases[] = {
        {"a link beside its file", here / "file.mid", {here / "song.mid"}, {"file.mid"}},
        {"a link into another folder", elsewhere / "file.mid", {here / "song.mid"}, {elsewhere / "file.mid"}},
        {"a link to a link",
         elsewhere / "file.mid",
         {here / "song.mid", here / "hop.mid"},
         {"hop.mid", "../elsewhere/file.mid"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file, old);
        for (size_t i = 0; i < c.hops.size(); ++i)
            fs::create_symlink(c.holds[i], c.hops[i]);
        const std::set<std::string> namesHere = Names(here), namesElsewhere = Names(elsewhere);
        std::string log;
        EXPECT_EQ(gs.ConvertText(c.hops.front().string(), mml, log), int(expected.size())) << log;
        const std::string got = ReadFile(c.file);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
        ExpectReadable(c.file);
        for (size_t i = 0; i < c.hops.size(); ++i) {
            EXPECT_TRUE(fs::is_symlink(c.hops[i]));
            EXPECT_EQ(fs::read_symlink(c.hops[i]), c.holds[i]);
        }
        EXPECT_EQ(Names(here), namesHere);
        EXPECT_EQ(Names(elsewhere), namesElsewhere);
        for (const fs::path &p : c.hops)
            fs::remove(p);
        fs::remove(c.file);
    }
}

// A name the folder takes (255 bytes here, ASCII or UTF-8) is written; a longer one cannot be
// opened, and nothing is made beside it.
TEST_F(SmfTarget, ANameLongerThanTheFolderTakesCannotBeOpened) {
    const fs::path folder = dir / "names";
    fs::create_directories(folder);
    if (::pathconf(folder.c_str(), _PC_NAME_MAX) != 255)
        GTEST_SKIP() << "the folder's longest name is not 255 bytes";
    // A name of `bytes` bytes ending in ".mid", of three-byte characters as far as they go when wide.
    const auto nameOf = [](size_t bytes, bool wide) {
        std::string n;
        while (wide && n.size() + 3 + 4 <= bytes)
            n += "\xe6\x9b\xb2";
        return n + std::string(bytes - 4 - n.size(), 'n') + ".mid";
    };
    for (const bool wide : {false, true}) {
        for (const size_t bytes : {size_t(255), size_t(256), size_t(258)}) {
            const std::string name = nameOf(bytes, wide);
            ASSERT_EQ(name.size(), bytes);
            SCOPED_TRACE(std::to_string(bytes) + (wide ? " bytes, UTF-8" : " bytes, ASCII"));
            std::string log;
            const int result = gs.ConvertText((folder / name).string(), mml, log);
            if (bytes <= 255) {
                EXPECT_EQ(result, int(expected.size())) << log;
                EXPECT_TRUE(ReadFile(folder / name) == expected);
                ExpectReadable(folder / name);
                EXPECT_EQ(Names(folder), std::set<std::string>{name});
                fs::remove(folder / name);
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(log, rendix_test::kWriteOpenErrorReport);
                EXPECT_TRUE(Names(folder).empty());
            }
        }
    }
}

// A file its user may not write is not replaced, though its folder would take a new file renamed
// over it: the conversion fails to open it, and the file keeps its bytes and its mode, also through
// a link. The same folder's writable files are replaced. The conversions run as an ordinary user,
// since root may write any file.
TEST_F(SmfTarget, AFileItsUserMayNotWriteIsNotReplaced) {
    const fs::path folder = dir / "mine";
    fs::create_directories(folder);
    ASSERT_TRUE(OrdinaryUser::giveToOrdinaryUser(folder.string()));
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *name;
        mode_t mode;
        bool othersFile; // the file is root's, not the converting user's
        bool throughLink;
        bool replaced;
    };
    const Case cases[] = {
        {"write-protected", 0444, false, false, false},
        {"no permission at all", 0000, false, false, false},
        {"a link to a write-protected file", 0444, false, true, false},
        {"another user's file", 0644, true, false, false},
        {"writable", 0644, false, false, true},
        {"a link to a writable file", 0600, false, true, true},
    };
    for (const Case &c : cases) {
        if (c.othersFile && !root)
            continue; // only root can make a file of another user here
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "song.mid";
        const fs::path named = c.throughLink ? folder / "link.mid" : file;
        WriteFile(file, old);
        if (!c.othersFile) {
            ASSERT_TRUE(OrdinaryUser::giveToOrdinaryUser(file.string()));
        }
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        if (c.throughLink)
            fs::create_symlink("song.mid", named);
        const std::set<std::string> before = Names(folder);
        std::string log;
        int result = -1;
        {
            OrdinaryUser user;
            ASSERT_TRUE(user.ok());
            result = gs.ConvertText(named.string(), mml, log);
        }
        EXPECT_EQ(ModeOf(file), c.mode);
        EXPECT_EQ(Names(folder), before);
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0); // so that a test run by the file's owner reads it
        if (c.replaced) {
            EXPECT_EQ(result, int(expected.size())) << log;
            EXPECT_TRUE(ReadFile(file) == expected);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(log, rendix_test::kWriteOpenErrorReport);
            EXPECT_TRUE(ReadFile(file) == old);
        }
        EXPECT_EQ(fs::is_symlink(named), c.throughLink);
        fs::remove(named);
        fs::remove(file);
    }
}

} // namespace
