// The seven exports of the four libraries, loaded with dlopen by name.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "support/documents.h"
#include "support/rendix_loader.h"
#include "support/smf_reader.h"

using rendix_test::Document;
using rendix_test::RendixLibrary;

namespace fs = std::filesystem;

namespace {

// First line of every error log. The tests compare logs against it either exactly or with
// rfind(..., 0), which matches only when the text starts the log.
const std::string kErrHead = "\x81\xf4\x81\xf3\x81\xf2 CONVERTER ERR! \x81\xf2\x81\xf3\x81\xf4\n";

// Fixture that loads the GS build in SetUp before every test and gives each test a scratch
// directory, which TearDown deletes along with every file converted into it.
class Exports : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gs.Load("GS"));
        // The process id in the folder name keeps test processes that run at the same time from
        // sharing or deleting each other's files.
        dir = fs::temp_directory_path() / ("exports_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every int field starts at -9, a value no test expects. A field that ErrHandle leaves
    // unwritten therefore shows up as -9 in a failing assertion, not as a plausible 0.
    struct State {
        int kind = -9, stage = -9, channel = -9, track = -9, phrase = -9;
        char *message = nullptr;
        char *code = nullptr;
        int result = -9;
    };
    // Hands all seven fields to the library's ErrHandle to fill and returns them with its result.
    // codeIn lets a caller supply its own buffer so it can check whether the library replaced the
    // pointer.
    State ErrHandle(char *codeIn = nullptr) {
        State s;
        s.code = codeIn;
        s.result = gs.ErrHandle(s.kind, s.stage, s.message, s.channel, s.track, s.phrase, s.code);
        return s;
    }

    // Size of the image of a document, measured through a written file.
    int ImageSize(const std::string &mml) {
        // Converts into dir/measure.mid and checks that the returned count equals the size on
        // disk. Later tests use that count as the expected result for conversions that write
        // nothing or fail to write.
        std::string log;
        std::string path = (dir / "measure.mid").string();
        int n = gs.ConvertText(path, mml, log);
        EXPECT_GT(n, 0) << log;
        EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(n));
        return n;
    }

    RendixLibrary gs;
    fs::path dir;
};

// Reads each build's defined dynamic symbols with nm and requires the set to be exactly the seven
// flavour-prefixed names. An extra exported helper fails the test just as a missing export does.
TEST(ExportTable, EachLibraryExportsOnlyItsSevenFunctions) {
    for (std::string flavour : {"GS", "XG", "GM1", "GM2"}) {
        int code = 0;
        std::string out = rendix_test::RunCommand(
            "nm -D --defined-only '" + rendix_test::LibraryPath(flavour) + "'", &code);
        ASSERT_EQ(code, 0) << out;
        std::set<std::string> names;
        std::istringstream lines(out);
        std::string address, type, name;
        // nm prints one address, type and name per defined symbol, so the loop reads
        // whitespace-separated triples and keeps only the names.
        while (lines >> address >> type >> name)
            names.insert(name);
        std::set<std::string> expected;
        for (const char *f :
             {"Version", "DllCheck", "Convert", "MMLTime", "TotalTime", "ErrHandle", "MaxTrack"})
            expected.insert(flavour + "_" + f);
        EXPECT_EQ(names, expected) << flavour;
    }
}

// Each case loads its own library object, so the version text, tag and banner are checked per
// build.
TEST(ExportTable, VersionAndTagNameTheBuild) {
    struct Case {
        std::string flavour, version, tag, banner;
    } cases[] = {
        {"GS",
         "GS MIDI\xa5"
         "CONVERTER Version 2.0",
         "GS", "--- Roland GS-CONVERTER ver1.3 ---\n"},
        {"XG",
         "XG MIDI\xa5"
         "CONVERTER Version 2.0",
         "XG", "--- YAMAHA XG-CONVERTER ver1.3 ---\n"},
        {"GM2",
         "GM2MIDI\xa5"
         "CONVERTER Version 2.0",
         "GM2", "--- GML1/GML2-CONVERTER ver1.3 ---\n"},
        {"GM1",
         "GM1MIDI\xa5"
         "CONVERTER Version 2.0",
         "GM1", "--- GML1/GML2-CONVERTER ver1.3 ---\n"},
    };
    for (const Case &c : cases) {
        RendixLibrary lib;
        ASSERT_TRUE(lib.Load(c.flavour));
        char version[256] = {}, second[256] = {}, tag[16] = {};
        EXPECT_EQ(lib.Version(version, second), 0);
        EXPECT_EQ(std::string(version), c.version);
        EXPECT_GT(std::string(second).size(), 0u);
        EXPECT_EQ(lib.DllCheck(tag), 0);
        EXPECT_EQ(std::string(tag), c.tag);
        // A call replaces the log rather than appending to it, as the stale-log case in the
        // empty-name test shows. The check after the two calls therefore sees only the MaxTrack
        // log, which must not carry the conversion banner.
        std::string log;
        lib.ConvertText("", Document("<1>="), log);
        lib.MaxTrackText("", Document("<1>="), log); // MaxTrack has its own header line
        EXPECT_EQ(log.find("--- "), std::string::npos);
        std::string convertLog;
        // This test has no fixture directory, so the file goes straight into the temp folder. The
        // pid and flavour in its name keep runs and builds apart.
        const fs::path file =
            fs::temp_directory_path() / ("banner_" + std::to_string(getpid()) + c.flavour + ".mid");
        EXPECT_GT(lib.ConvertText(file.string(), Document("<1>="), convertLog), 0);
        EXPECT_EQ(convertLog.rfind(c.banner, 0), 0u) << c.flavour;
        fs::remove(file);
    }
}

TEST_F(Exports, ConvertWritesTheFileAndTheLog) {
    std::string path = (dir / "song.mid").string();
    std::string log;
    int n = gs.ConvertText(path, Document("<1>=\n<2>=\n", 2), log);
    // A successful result must exceed the header and two minimal chunks, so an image missing a
    // chunk is caught here.
    ASSERT_GT(n, 14 + 2 * 12); // MThd and two chunks
    EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(n));
    // n as decimal text. The conversion log ends in "SaveFileLength <n>Byte" and the TotalTime
    // report ends in "DataLength <n>Byte", both with no trailing newline.
    const std::string size = std::to_string(n);
    EXPECT_EQ(log.rfind("--- Roland GS-CONVERTER ver1.3 ---\nFile \"" + path + "\"\n ...data check!\n", 0),
              0u)
        << log;
    EXPECT_NE(log.find(" total channel = 2\n ...convert start!\n ch.1 convert ok!\n ch.2 convert ok!\n"
                       "SaveFileLength " +
                       size + "Byte"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.substr(log.size() - 4), "Byte");

    std::string report;
    // TotalTime returns the same byte count as the last conversion and describes its channels and
    // tracks. A second call yields identical text, so reading the report neither consumes nor
    // extends it.
    EXPECT_EQ(gs.TotalTime(report), n);
    EXPECT_NE(report.find("Ch.1\n Track1 Phrase"), std::string::npos) << report;
    EXPECT_NE(report.find("Ch.2\n"), std::string::npos);
    EXPECT_EQ(report.substr(report.find("DataLength")), "DataLength " + size + "Byte");
    std::string again;
    gs.TotalTime(again);
    EXPECT_EQ(again, report); // one report per call

    // After a success, ErrHandle gives the image size and kind and stage 0, channel 97, track and
    // phrase -1, and leaves the message null.
    State s = ErrHandle();
    EXPECT_EQ(s.result, n);
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.stage, 0);
    EXPECT_EQ(s.channel, 97);
    EXPECT_EQ(s.track, -1);
    EXPECT_EQ(s.phrase, -1);
    EXPECT_EQ(s.message, nullptr);
}

// Text without the closing smf tag fails in the comment stage, stage 0x200, before any file is
// opened. The result is 0, no file exists and every position field is 0.
TEST_F(Exports, MissingEndTagFailsInTheFirstStage) {
    std::string path = (dir / "x.mid").string();
    std::string log;
    EXPECT_EQ(gs.ConvertText(path, "<smf><mthd></mthd><mtrk></mtrk>", log), 0);
    EXPECT_EQ(log, kErrHead + " \xa5Message: comment err!\n\n");
    EXPECT_FALSE(fs::exists(path));
    State s = ErrHandle();
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.stage, 0x200);
    EXPECT_EQ(s.channel, 0);
    EXPECT_EQ(s.track, 0);
    EXPECT_EQ(s.phrase, 0);
    EXPECT_STREQ(s.message, "comment err!");
    std::string report;
    EXPECT_EQ(gs.TotalTime(report), 0);
    EXPECT_EQ(report, "--- CONVERTER TRACK-DATA ---\n \xa5\x83\x66\x81\x5b\x83\x5e\x8d\xec\x90\xac\x82\xc9"
                      "\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd!\n");
}

// An empty name or one that starts with a blank still runs the whole conversion. It returns 0 with
// an empty log, yet TotalTime and ErrHandle report the full image size, and the caller's code
// pointer comes back unchanged.
TEST_F(Exports, EmptyOrBlankFileNameConvertsWithoutWriting) {
    const int size = ImageSize(Document("<1>="));
    for (std::string name : {"", " song.mid"}) {
        std::string log = "stale";
        EXPECT_EQ(gs.ConvertText(name, Document("<1>="), log), 0);
        EXPECT_EQ(log, "");
        std::string report;
        EXPECT_EQ(gs.TotalTime(report), size);
        EXPECT_NE(report.find("DataLength " + std::to_string(size) + "Byte"), std::string::npos);
        char callerCode[] = "keep";
        State s = ErrHandle(callerCode);
        EXPECT_EQ(s.result, size);
        EXPECT_EQ(s.stage, 0);
        EXPECT_EQ(s.code, callerCode);
    }
}

// The image is complete before the open fails. Convert returns 0 and logs the open error, while
// ErrHandle and TotalTime still report the full size with stage 0.
TEST_F(Exports, MissingFolderFailsToOpenTheFile) {
    const int size = ImageSize(Document("<1>="));
    std::string log;
    std::string path = (dir / "no such folder" / "song.mid").string();
    EXPECT_EQ(gs.ConvertText(path, Document("<1>="), log), 0);
    EXPECT_EQ(log, kErrHead + " \xa5Message: file write open err!\n\n");
    State s = ErrHandle();
    EXPECT_EQ(s.result, size); // the image was complete
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.stage, 0);
    EXPECT_EQ(s.channel, 97);
    EXPECT_EQ(s.track, -1);
    std::string report;
    EXPECT_EQ(gs.TotalTime(report), size);
}

TEST_F(Exports, AShortWriteIsAFailure) {
    // Writes to /dev/full open but never land.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    std::string log;
    // The device opens, but every write fails. The conversion returns 0, and the existence check
    // shows the failure path leaves the target in place.
    EXPECT_EQ(gs.ConvertText("/dev/full", Document("<1>=c4"), log), 0);
    EXPECT_EQ(log, kErrHead + " \xa5Message: file write data err!\n\n");
    EXPECT_TRUE(fs::exists("/dev/full"));
    State s = ErrHandle();
    EXPECT_GT(s.result, 0);
    EXPECT_EQ(s.stage, 0);
}

TEST_F(Exports, AFailedWriteLeavesThePreviousFileWhole) {
    // A file-size limit makes every write past 16 bytes fail, as a full disk does: the new file
    // is written beside the old one, so the old file survives and nothing is left beside it.
    const std::string path = (dir / "song.mid").string();
    const std::string old = "previous SMF file, kept whole";
    { std::ofstream(path, std::ios::binary) << old; }
    // A process that exceeds RLIMIT_FSIZE is sent SIGXFSZ, which ends it by default. With the
    // signal ignored, the write returns an error and the converter sees a failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The 29-byte old file was written before the limit, so only the converter's new writes hit
    // the 16-byte cap.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string log;
    const int result = gs.ConvertText(path, Document("<1>=c4d4e4"), log);
    // The limit is restored at once, so the test's own later reads and writes and the second
    // conversion run without the cap.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log, kErrHead + " \xa5Message: file write data err!\n\n");
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
    // A single directory entry means no partly written file was left beside song.mid.
    int entries = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 1);
    // With room again the same conversion replaces it and keeps its permissions.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_GT(gs.ConvertText(path, Document("<1>=c4d4e4"), log), 0);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    entries = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// A failure in a channel stage sets kind 1 and the failing channel, with a stage between 0x301 and
// 0x310. The log names the channel and a track line.
TEST_F(Exports, ChannelStageFailureReportsTheChannel) {
    std::string log;
    // A two-byte character outside quotes is refused in the channel stages.
    EXPECT_EQ(gs.ConvertText("", Document("<1>=\n<5>=\x82\xa0\n"), log), 0);
    EXPECT_NE(log.find(" \xa5"
                       "Channel: 5\n \xa5Track  : "),
              std::string::npos)
        << log;
    State s = ErrHandle();
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.channel, 5);
    EXPECT_GE(s.stage, 0x301);
    EXPECT_LE(s.stage, 0x310);
}

TEST_F(Exports, MaxTrackCountsTheTracks) {
    std::string log;
    // Each further "=" in a channel starts another track: "c=d=e" gives 3 tracks in channel 1 and
    // "c=d" gives 2 in channel 2, 5 in all, which MaxTrack returns.
    std::string mml = Document("<1>=c=d=e\n<2>=c=d\n", 5);
    EXPECT_EQ(gs.MaxTrackText("song.mid", mml, log), 5);
    EXPECT_EQ(log.rfind("\x81\xf4\x81\xf3\x81\xf2 CONVERTER MAX-TRACK DATA \x81\xf2\x81\xf3\x81\xf4\n"
                        "   File \"song.mid\"\n ...data check!\n",
                        0),
              0u)
        << log;
    EXPECT_NE(log.find(" ch.1 track = 3\n ch.2 track = 2\n total track = 5\nok!\n"), std::string::npos)
        << log;
    State s = ErrHandle();
    EXPECT_EQ(s.stage, 0);
    EXPECT_GT(s.result, 14);

    // A bare "<smf>" fails in the comment stage, just as Convert does, with the same error header.
    EXPECT_EQ(gs.MaxTrackText("", "<smf>", log), 0);
    EXPECT_EQ(log, kErrHead + " \xa5Message: comment err!\n\n");
}

TEST_F(Exports, MmlTimeGivesTheTicksOfAFragment) {
    struct Case {
        std::string fragment;
        int ticks;
    } cases[] = {{"c4", 480}, {"c4d8", 720}, {"r2", 960}, {"l8cdef", 960}};
    for (const Case &c : cases) {
        std::string out = "stale";
        EXPECT_EQ(gs.MmlTimeText(c.fragment, out), c.ticks) << c.fragment;
        // On success the output is cleared, replacing the "stale" text, not left untouched.
        EXPECT_EQ(out, "") << c.fragment;
    }
    std::string out;
    EXPECT_EQ(gs.MmlTimeText("\x82\xa0", out), 0);
    EXPECT_EQ(out.rfind(kErrHead, 0), 0u);
}

TEST_F(Exports, MmlTimeRefusesAFragmentLargerThanAPage) {
    std::string out;
    // A megabyte of notes exceeds the working page, so the call fails with the error header and
    // ErrHandle reports 0.
    EXPECT_EQ(gs.MmlTimeText(std::string(1 << 20, 'c'), out), 0);
    EXPECT_EQ(out.rfind(kErrHead, 0), 0u);
    State s = ErrHandle();
    EXPECT_EQ(s.result, 0);
}

TEST_F(Exports, TextLongerThanAPageFailsInTheFirstStage) {
    // The blanks push the text past the buffer size that RemoveComments accepts, so the failure is
    // the comment error even though the frame itself is well formed.
    std::string body = "<1>=" + std::string(1 << 20, ' ');
    std::string log;
    EXPECT_EQ(gs.ConvertText("", Document(body), log), 0);
    EXPECT_EQ(log, kErrHead + " \xa5Message: comment err!\n\n");
}

// Whatever the bytes, a conversion ends with a file and a nonzero result, or
// with 0, an error report and no file.
TEST_F(Exports, AnyInputEndsInAResultOrAReport) {
    // ROAD_FUZZ_SEED replays a chosen sequence. Without it the seed is fixed at 12345, so every
    // default run tries the same inputs.
    const char *seedText = std::getenv("ROAD_FUZZ_SEED");
    std::mt19937 random(seedText ? static_cast<unsigned>(std::atoi(seedText)) : 12345u);
    const std::string seeds[] = {
        Document("<1>=T120 c4d8e16 r4 [cde]2 <5>=V100 'text' o3 g.\n<0>=\"\x83\x5e\"\n"),
        Document("#define X c4\n<1>=X X |: a b :|2 ^ =ch\n<2>=COPY_TRACK 1,1,1\n", 2),
        Document("<1>=$90,$30,$40,0 ChannelVolume 100 PitchBendSens 12 GS_Reset\n"),
    };
    // Bytes biased toward the converter's syntax plus some high bytes. sizeof alphabet - 1 leaves
    // out the terminating NUL.
    const char alphabet[] = "<>=^/*\"'$,0123456789abcdefgrlovtqnLMORSTVW[]()|:&%\\{}\r\n \x81\x83\xf9\xff";
    std::string path = (dir / "fuzz.mid").string();
    // ROAD_FUZZ_ROUNDS lets a longer search run by hand.
    const char *wanted = std::getenv("ROAD_FUZZ_ROUNDS");
    const int rounds = wanted ? std::atoi(wanted) : 400;
    for (int round = 0; round < rounds; ++round) {
        // Each round starts again from one of the three seeds in turn, so edits never pile up
        // across rounds.
        std::string text = seeds[round % 3];
        int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // at may equal the size, which lets an insert append at the end. Erase and replace
            // check the bound before touching text.
            size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]);
                break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            default:
                if (at < text.size())
                    text[at] = static_cast<char>(random() % 256);
            }
        }
        // The previous round's file is removed first, so an existing file can only come from this
        // round's conversion.
        fs::remove(path);
        std::string log;
        int n = gs.ConvertText(path, text, log);
        if (n > 0) {
            ASSERT_TRUE(fs::exists(path)) << round;
            EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(n));
            EXPECT_NE(log.find("SaveFileLength"), std::string::npos);
        } else {
            EXPECT_EQ(log.rfind(kErrHead, 0), 0u) << round << "\n" << log;
            EXPECT_FALSE(fs::exists(path)) << round;
        }
    }
}

} // namespace
