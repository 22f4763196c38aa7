// Includes, definitions, copies, merges and spaces seen from outside: through
// the exported functions of the GS library, with the written file read back
// by mido.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/documents.h"
#include "support/rendix_loader.h"
#include "support/smf_reader.h"

using rendix_test::Document;
using rendix_test::RendixLibrary;
namespace fs = std::filesystem;

namespace {

// Each test loads the GS library and works in a temporary directory named by the process id,
// removed again in TearDown.
class WholeText : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gs.Load("GS"));
        dir = fs::temp_directory_path() / ("text_exports_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Files written here sit beside song.mid, where an #include resolves names, as the expected
    // code of the failing include shows.
    void WriteFile(const std::string &name, const std::string &bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string Smf() const { return (dir / "song.mid").string(); }

    // Note numbers of the note-on events (velocity above 0) of one track.
    static std::vector<int> Notes(const rendix_test::SmfTrackView &track) {
        std::vector<int> notes;
        for (const std::string &e : track.events) {
            // Note-ons of velocity 0 end notes and are skipped; stoi reads the digits after
            // "note=" up to the following space.
            if (e.rfind("note_on", 0) != 0 || e.find("velocity=0") != std::string::npos)
                continue;
            notes.push_back(std::stoi(e.substr(e.find("note=") + 5)));
        }
        return notes;
    }

    RendixLibrary gs;
    fs::path dir;
};

TEST_F(WholeText, MaxTrackCountsTheTracksOfEveryChannel) {
    std::string log;
    // A channel's track count is the largest number of '='-parts on any of its lines: "<1>=c=d=e"
    // gives 3, "<2>=g=a" gives 2, total 5.
    int total = gs.MaxTrackText(Smf(), Document("<1>=c=d=e\n<2>=f\n<2>=g=a\n<1>=b", 5), log);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(log, "\x81\xf4\x81\xf3\x81\xf2 CONVERTER MAX-TRACK DATA \x81\xf2\x81\xf3\x81\xf4\n"
                   "   File \"" +
                       Smf() +
                       "\"\n"
                       " ...data check!\n"
                       " ch.1 track = 3\n"
                       " ch.2 track = 2\n"
                       " total track = 5\n"
                       "ok!\n");
}

TEST_F(WholeText, ConvertsIncludesDefinitionsCopiesAndSpaces) {
    // The include file uses CRLF like the document, because a comment ends at the carriage return.
    // TWO's text starts with '=', so "<1>=c HI TWO" opens a second track.
    WriteFile("defs.mml", "// note names\r\n#define HI g\r\n#define LOW a\r\n");
    const std::string body = "#include \"defs.mml\"\n"
                             "#define TWO =d\n"
                             "<3>=g\n"
                             "<1>=c HI TWO\n"
                             "<1>=e\n"
                             "<2>=COPY_TRACK 1,1,1 LOW\n";
    std::string log;
    int n = gs.ConvertText(Smf(), Document(body, 4), log);
    ASSERT_GT(n, 0) << log;
    EXPECT_NE(log.find(" #include \"defs.mml\" ...load!\n ch.1 track = 2\n ch.2 track = 1\n"
                       " ch.3 track = 1\n total track = 4\n"),
              std::string::npos)
        << log;

    auto smf = rendix_test::ReadWithMido(Smf());
    ASSERT_TRUE(smf.ok) << smf.error;
    ASSERT_EQ(smf.tracks.size(), 4u);
    // Channels in table order; "<1>" track 1 holds both phrases, track 2 the
    // second phrase's empty slot filled with four whole rests.
    EXPECT_EQ(Notes(smf.tracks[0]), (std::vector<int>{48, 55, 52}));
    EXPECT_EQ(Notes(smf.tracks[1]), (std::vector<int>{50}));
    // At 480 ticks per beat, d is 480 and a whole rest is 1920, so 480 + 7680 = 8160.
    EXPECT_EQ(smf.tracks[1].totalTicks, 480 + 4 * 1920);
    // The COPY_TRACK line yields "<1>" track 1's notes 48, 55 and 52, then LOW's a (57).
    EXPECT_EQ(Notes(smf.tracks[2]), (std::vector<int>{48, 55, 52, 57}));
    EXPECT_EQ(Notes(smf.tracks[3]), (std::vector<int>{55}));
    // mido numbers channels from 0, so channel=2 is "<3>".
    EXPECT_NE(smf.tracks[3].events[0].find("channel=2"), std::string::npos);
}

TEST_F(WholeText, ASpacePatternFillsTheLaterEmptyPhrases) {
    const std::string body = "<1>=\n"
                             "<1>=SPACE \"r2\" d=e\n"
                             "<1>=f\n";
    std::string log;
    ASSERT_GT(gs.ConvertText(Smf(), Document(body, 2), log), 0) << log;
    auto smf = rendix_test::ReadWithMido(Smf());
    ASSERT_TRUE(smf.ok) << smf.error;
    ASSERT_EQ(smf.tracks.size(), 2u);
    // The merged text holds track 1, then track 2: the empty phrase of track 1
    // comes before the command (four whole rests), those of track 2 after it
    // (a half rest each).
    EXPECT_EQ(Notes(smf.tracks[0]), (std::vector<int>{50, 53}));
    // 7680 ticks for the four whole rests, 480 for d and 480 for f: 8640.
    EXPECT_EQ(smf.tracks[0].totalTicks, 4 * 1920 + 480 + 480);
    EXPECT_EQ(Notes(smf.tracks[1]), (std::vector<int>{52}));
    // A half rest (960) for the first line, 480 for e, then 960 for the third line's empty phrase:
    // 2400.
    EXPECT_EQ(smf.tracks[1].totalTicks, 960 + 480 + 960);
}

// Each body fails in a different stage. Convert returns 0, ErrHandle reports kind 0 with that
// stage, message and code, track stays -1, and no SMF file is left behind.
TEST_F(WholeText, FailuresNameTheirStageAndCode) {
    struct Case {
        std::string body;
        int stage;
        std::string message;
        std::string code;
    } cases[] = {
        {"#include \"none.mml\"\n<1>=c", 0x201, "\"#include\" file open err!", (dir / "none.mml").string()},
        {"#define A\n<1>=c", 0x203,
         "\"#define\"\x82\xcc\x88\xf8\x90\x94\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1", ""},
        {"c d e", 0x206, "track('=') not find err\x81I", ""},
        {"<1>=c COPY_PHRASE 5", 0x207, "code parameter err!", "COPY_PHRASE"},
        {"<1>=c\n<2>=COPY_PHRASE 1,1,9", 0x208, "copy phrase channel or phrase err!", ""},
        {"<1>=c SPACE \"a^b\"", 0x201, " \",' not pair err\x81I", "\" , '"},
    };
    for (const Case &c : cases) {
        std::string log;
        EXPECT_EQ(gs.ConvertText(Smf(), Document(c.body), log), 0) << c.body;
        int kind = -1, stage = -1, channel = -1, track = -1, phrase = -1;
        char *message = nullptr;
        char *code = nullptr;
        // ErrHandle hands back the last failure's details through its arguments; message and code
        // come back as char pointers.
        gs.ErrHandle(kind, stage, message, channel, track, phrase, code);
        EXPECT_EQ(kind, 0) << c.body;
        EXPECT_EQ(stage, c.stage) << c.body;
        ASSERT_NE(message, nullptr) << c.body;
        EXPECT_EQ(std::string(message), c.message) << c.body;
        // A null code counts as an empty one.
        EXPECT_EQ(code ? std::string(code) : std::string(), c.code) << c.body;
        EXPECT_EQ(track, -1) << c.body;
        EXPECT_FALSE(fs::exists(Smf())) << c.body;
    }
}

} // namespace
