// Include files, definitions, escapes, channel end marks and the track count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "copies_merges.h"
#include "whole_text_stage_runner.h"

using text_test::RunStage;
using text_test::StageResult;
namespace fs = std::filesystem;

namespace {

// Expected error text for a malformed #include line, compared byte for byte with
// StageResult::error; the five constants below are used the same way.
const std::string kIncludeArgument =
    "#include \x82\xcc\x88\xf8\x90\x94\x82\xc9\x8c\xeb\x82\xe8\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7";
const std::string kDefineArgument =
    "#define \x82\xcc\x88\xf8\x90\x94\x82\xc9\x8c\xeb\x82\xe8\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7";
const std::string kNestedInclude =
    "\x91\xbd\x8f"
    "d\"#include\"\x82\xcd\x83T\x83|\x81[\x83g\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
const std::string kTooFew =
    "\"#define\"\x82\xcc\x88\xf8\x90\x94\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
const std::string kTooMany =
    "\"#define\"\x82\xcc\x88\xf8\x90\x94\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7";
const std::string kTableFull =
    "\"#define\"\x82\xcc\x8bL\x8fq\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7";

// Written in binary mode, so "\r\n" and the NUL inside a std::string built with an explicit length
// reach the file unchanged.
void WriteFile(const fs::path &path, const std::string &bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

// A fresh folder for include files, removed after the test.
class IncludeFolder {
  public:
    // The process id keeps separate test runs apart, and the static counter keeps two folders of
    // one run apart.
    IncludeFolder() {
        path_ = fs::temp_directory_path() /
                ("vexmora_text_" + std::to_string(getpid()) + "_" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    // Uses the error_code overload so a failed cleanup cannot throw from the destructor.
    ~IncludeFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path &path() const { return path_; }
    // Passed as the SMF path: quoted include names are looked up in the folder of this path, so
    // files written into path() are found.
    std::string Smf() const { return (path_ / "song.mid").string(); }

  private:
    static inline int counter_ = 0;
    fs::path path_;
};

// smf is captured by reference and outlives the call, so its c_str() stays valid while
// LoadIncludes runs.
StageResult Load(const std::string &track, const std::string &smf) {
    return RunStage(track, [&](const uint8_t *in, uint8_t *out, long n) {
        return rendix::LoadIncludes(in, out, n, smf.c_str());
    });
}

// An included file's bytes are followed by "\r\n", while a document #define line gets an extra
// "#define" in front. The track text after it is not copied, and the output ends with
// "</include>". The embedded NUL from b.mml passes through untouched.
TEST(LoadIncludes, GathersIncludedFilesAndDefineLinesInDocumentOrder) {
    IncludeFolder dir;
    WriteFile(dir.path() / "a.mml", "#define X c");
    WriteFile(dir.path() / "b.mml", std::string("raw\0bytes\r\n", 11));
    auto r =
        Load("\r\n#include \"a.mml\"\r\n#define Y d\r\n#include\t\"b.mml\"\r\n<1>=XY\r\n</mtrk>", dir.Smf());
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out,
              "#define X c\r\n#define#define Y d\r\n" + std::string("raw\0bytes\r\n", 11) + "\r\n</include>");
    EXPECT_TRUE(r.zeroAfter);
    EXPECT_EQ(rendix::ConversionResults.ConvertLog,
              " #include \"a.mml\" ...load!\n #include \"b.mml\" ...load!\n");
    EXPECT_EQ(rendix::ErrorState.Stage, rendix::kStageLoadIncludes);
    EXPECT_EQ(rendix::ErrorState.Kind, 0);
}

// Either "\n" or "\r\n" ends a define line, and each is written back with "\r\n".
TEST(LoadIncludes, ReadsTheLineOfADefineToItsLineFeedOrCarriageReturn) {
    auto r = Load("#define A b\n#define C d\r\n</mtrk>", "");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, "#define#define A b\r\n#define#define C d\r\n</include>");
}

// The single-quoted "#include" is not read, and nothing reports an open error for "missing", which
// shows it was never opened.
TEST(LoadIncludes, SkipsQuotedTextsAndTheCommandRightAfterAnIncludeName) {
    IncludeFolder dir;
    WriteFile(dir.path() / "a.mml", "A");
    // The second "#include" (for a file that does not exist) is not read.
    auto r = Load("'#include <x>' #include \"a.mml\"#include \"missing\"</mtrk>", dir.Smf());
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, "A\r\n</include>");
}

// The document names the file in CP932 bytes while the file on disk has the UTF-8 name, so the
// lookup goes through a conversion of the name.
TEST(LoadIncludes, OpensACp932NameUnderTheSystemsFileName) {
    IncludeFolder dir;
    WriteFile(dir.path() / "\xe6\x9b\xb2.mml", "#define K c"); // the name in UTF-8
    auto r = Load("#include \"\x8b\xc8.mml\"\r\n</mtrk>", dir.Smf());
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, "#define K c\r\n</include>");
    // The log keeps the name as written.
    EXPECT_EQ(rendix::ConversionResults.ConvertLog, " #include \"\x8b\xc8.mml\" ...load!\n");
}

// The file is removed before the assertions, so a failed check does not leave it in the working
// folder.
TEST(LoadIncludes, ReadsAnEmptySmfPathsQuotedNameFromTheCurrentFolder) {
    const std::string name = "vexmora_text_cwd_" + std::to_string(getpid()) + ".mml";
    WriteFile(fs::current_path() / name, "#define Q r");
    auto r = Load("#include \"" + name + "\"\r\n</mtrk>", "");
    fs::remove(fs::current_path() / name);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, "#define Q r\r\n</include>");
}

// Relies on /proc/self/exe, so it runs where that link exists. The folder sits two levels above
// the test binary.
TEST(LoadIncludes, ReadsAnAngleNameFromTheKitsIncludeFolder) {
    // The installed layout: share/vexmora/include beside the program's folder.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    fs::path folder = exe.parent_path().parent_path() / "share" / "vexmora" / "include";
    const bool existed = fs::exists(folder);
    fs::create_directories(folder);
    const std::string name = "text_angle_" + std::to_string(getpid()) + ".mml";
    WriteFile(folder / name, "#define Z e");
    auto r = Load("#include <" + name + ">\r\n</mtrk>", "/elsewhere/song.mid");
    fs::remove(folder / name);
    // Removes "share" only if this test created it, so an installed layout already there survives.
    if (!existed)
        fs::remove_all(exe.parent_path().parent_path() / "share");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, "#define Z e\r\n</include>");
    EXPECT_EQ(rendix::ConversionResults.ConvertLog, " #include \"" + name + "\" ...load!\n");
}

// A missing name and a folder both fail at open, while an empty file opens but fails at read. Each
// time CodeText holds the full joined path.
TEST(LoadIncludes, RefusesFilesItCannotReadWithThePathAsCode) {
    IncludeFolder dir;
    WriteFile(dir.path() / "empty.mml", "");
    fs::create_directories(dir.path() / "folder.mml");
    const std::string base = dir.path().string() + "/";
    struct Case {
        const char *name;
        const char *message;
    } cases[] = {
        {"missing.mml", "\"#include\" file open err!"},
        {"folder.mml", "\"#include\" file open err!"},
        {"empty.mml", "\"#include\" file read err!"},
    };
    for (const Case &c : cases) {
        auto r = Load(std::string("#include \"") + c.name + "\"</mtrk>", dir.Smf());
        EXPECT_EQ(r.error, c.message) << c.name;
        ASSERT_NE(rendix::ErrorState.CodeText, nullptr);
        EXPECT_EQ(std::string(rendix::ErrorState.CodeText), base + c.name);
    }
}

// Cases in order: an unquoted name, a line break before the name, and a tab, line break or NUL
// inside the name. Then an angle name with no closing mark, and a 512-byte name or a folder of
// over 500 bytes plus a name. After those come a #define with no line end, an unpaired quote, and
// text with no "</mtrk>".
TEST(LoadIncludes, RefusesMalformedNamesAndLines) {
    const std::string longName(512, 'n');
    const std::string longFolder = "/" + std::string(500, 'f') + "/song.mid";
    struct Case {
        std::string track;
        std::string smf;
        std::string message;
    } cases[] = {
        {"#include a.mml</mtrk>", "", kIncludeArgument},
        {"#include\r\n\"a.mml\"</mtrk>", "", kIncludeArgument},
        {"#include \"a\tb\"</mtrk>", "", kIncludeArgument},
        {"#include \"a\r\nb\"</mtrk>", "", kIncludeArgument},
        {"#include <a.mml", "", kIncludeArgument},
        {"#include \"a" + std::string(1, '\0') + "b\"</mtrk>", "", kIncludeArgument},
        // Names and paths are held in 512-byte texts.
        {"#include \"" + longName + "\"</mtrk>", "", kIncludeArgument},
        {"#include \"" + std::string(20, 'n') + "\"</mtrk>", longFolder, kIncludeArgument},
        {"#define A b", "", kDefineArgument},
        {"<1>=\"a^\"</mtrk>", "", " \",' not pair err\x81I"},
        {"<1>=c", "", "#include err!"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Load(c.track, c.smf).error, c.message) << c.track;
}

// kBufferSize + 10 bytes cannot fit, so the stage fails with its general error rather than a file
// error.
TEST(LoadIncludes, FailsWhenAnIncludedFileFillsTheBuffer) {
    IncludeFolder dir;
    WriteFile(dir.path() / "big.mml", std::string(rendix::kBufferSize + 10, 'x'));
    EXPECT_EQ(Load("#include \"big.mml\"</mtrk>", dir.Smf()).error, "#include err!");
}

// ---------------------------------------------------------------------------

TEST(InitIncludeBuffer, DropsCommentsAndShrinksWhiteSpace) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"a  b\t\tc\r\n\r\nd</include>", "a b\tc\r\n\r\nd</include>"},
        {"c\r\r\n\nd</include>", "c\r\nd</include>"},
        {"#define A B \r\n#define C D\r\n</include>", "#define A B #define C D\r\n</include>"},
        {"x/* gone */y // gone\r\nz * gone\r\n\nw</include>", "xy z w</include>"},
        {"\"a  b\" \"</include>\"</include>", "\"a  b\" \"</include>\"</include>"},
        {" \t x</include>", " x</include>"},
    };
    for (const Case &c : cases) {
        auto r = RunStage(c.in, rendix::InitIncludeBuffer);
        EXPECT_EQ(r.error, "") << c.in;
        EXPECT_EQ(r.out, c.out) << c.in;
    }
}

TEST(InitIncludeBuffer, RefusesNestedIncludesAndMissingEnds) {
    EXPECT_EQ(RunStage("#include \"b\"\r\n</include>", rendix::InitIncludeBuffer).error, kNestedInclude);
    EXPECT_EQ(RunStage("a /* open </include>", rendix::InitIncludeBuffer).error, "inc_def init  err!");
    EXPECT_EQ(RunStage("abc", rendix::InitIncludeBuffer).error, "inc_def init  err!");
}

// ---------------------------------------------------------------------------

StageResult Expand(const std::string &defines, const std::string &track) {
    // The definitions live in their own work buffer. Their text length, not the buffer size, is
    // passed, so "</include>" must be inside the text.
    auto d = text_test::WorkBuffer(defines);
    return RunStage(track, [&](const uint8_t *in, uint8_t *out, long n) {
        return rendix::ExpandDefines(in, out, n, d.data(), static_cast<long>(defines.size()));
    });
}

// Quoted texts are copied untouched, but a name followed by digits ("x12") is still replaced.
// Matching is case-sensitive: "C" matches in "CODE" and nothing else there does.
TEST(ExpandDefines, ReplacesNamesOutsideNumbersAndQuotedTexts) {
    const std::string defs = "#define#define x y\r\n#define C c2\r\n</include>";
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"cdx </mtrk>", "cdy </mtrk>"},
        {"\"x\" 'x' x12</mtrk>", "\"x\" 'x' y12</mtrk>"},
        {"CODE</mtrk>", "c2ODE</mtrk>"},
        // No word limits, and the character after a replaced name is copied
        // without being tried.
        {"xx</mtrk>", "yx</mtrk>"},
        {"xxx.</mtrk>", "yxy.</mtrk>"},
    };
    for (const Case &c : cases) {
        auto r = Expand(defs, c.in);
        EXPECT_EQ(r.error, "") << c.in;
        EXPECT_EQ(r.out, c.out) << c.in;
    }
}

// Tracing "BA-": at 0, "A" fails, "B" matches and gives "C", and then "AB" is tried at 1 against
// "A-" and fails. The "A" at 1 is copied untried, so the result is "CA-".
TEST(ExpandDefines, TriesEveryDefinitionOnceInDefinitionOrder) {
    // At one position "A" is replaced first, then "B" is tried where "A" ended;
    // a value is never searched again, so "B" inside it stays.
    auto r = Expand("#define A B\r\n#define B C\r\n#define AB Z\r\n</include>", "ABx AB- BA-</mtrk>");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, "BCx BC- CA-</mtrk>");
    // A later definition of the same name is tried after the first one.
    r = Expand("#define A 1\r\n#define A 2\r\n</include>", "AA.</mtrk>");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, "12.</mtrk>");
}

// Each name ends in "_" so that no name is a prefix of another, such as "N1" inside "N10". The
// lowercase "n" matches nothing.
TEST(ExpandDefines, AcceptsTheFullTableAndRefusesOneMore) {
    std::string defs;
    for (int i = 0; i < 32000; ++i)
        defs += "#define N" + std::to_string(i) + "_ v" + std::to_string(i) + "\r\n";
    auto r = Expand(defs + "</include>", "N0_ N31999_ n</mtrk>");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, "v0 v31999 n</mtrk>");
    EXPECT_EQ(Expand(defs + "#define M x\r\n</include>", "</mtrk>").error, kTableFull);
}

// The fixed seed makes every run build the same twenty rounds.
TEST(ExpandDefines, MatchesTheNaiveSearchForLongAndSharedNames) {
    // Names over "ab" of up to 300 bytes, many sharing prefixes, in a text
    // built from them: the result must equal trying every definition in
    // order at every position.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::pair<std::string, std::string>> defs;
        std::string defineText;
        // The first ten rounds use names of up to 40 bytes, and the rest up to 300.
        std::uniform_int_distribution<int> length(1, round < 10 ? 40 : 300), bit(0, 1);
        for (int i = 0; i < 60; ++i) {
            std::string name;
            // About half the names start with a prefix of an earlier name, so many names share a
            // beginning.
            if (!defs.empty() && bit(rng))
                name = defs[rng() % defs.size()].first.substr(0, length(rng));
            while (static_cast<int>(name.size()) < length(rng))
                name += bit(rng) ? 'a' : 'b';
            std::string value = "<" + std::to_string(i) + ">";
            defs.emplace_back(name, value);
            defineText += "#define " + name + " " + value + "\r\n";
        }
        std::string text;
        while (text.size() < 20000) {
            if (bit(rng))
                text += defs[rng() % defs.size()].first;
            // A separator always follows a name, so consecutive names in the text do not run into
            // each other unseen.
            text += bit(rng) ? "a" : bit(rng) ? "b" : ".";
        }
        // The final "." keeps a name from sitting right before "</mtrk>", which the stage refuses
        // (see the test below).
        text += ".</mtrk>";

        std::string expected;
        // Reference model: at each position, every definition is tried in order from where the
        // last match ended. Then one character is copied untried.
        for (size_t p = 0;;) {
            // The end mark is checked before any name, since names hold only "a" and "b" and
            // cannot match it.
            if (text.compare(p, 7, "</mtrk>") == 0) {
                expected += "</mtrk>";
                break;
            }
            for (const auto &[name, value] : defs) {
                if (text.compare(p, name.size(), name) == 0) {
                    p += name.size();
                    expected += value;
                }
            }
            expected += text[p++];
        }
        auto r = Expand(defineText + "</include>", text);
        ASSERT_EQ(r.error, "") << round;
        ASSERT_EQ(r.out, expected) << round;
    }
}

TEST(ExpandDefines, RefusesMalformedDefinitions) {
    struct Case {
        std::string defines;
        std::string message;
    } cases[] = {
        {"#define#define A\r\n</include>", kTooFew},
        {"#define#define\r\n</include>", kTooFew},
        {"#define#define A B C\r\n</include>", kTooMany},
        // A blank before the line end took the line end with it.
        {"#define#define A B #define#define C D\r\n</include>", kTooMany},
        // A value that runs into the end of the include text stops there.
        {"#define#define A </include>", kTooFew},
        {"#define A", kTooFew},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Expand(c.defines, "a</mtrk>").error, c.message) << c.defines;
}

// The character after a replaced name is copied without being tried. Here that is the "<" of
// "</mtrk>", so the end is never seen and the stage fails.
TEST(ExpandDefines, ANameRightBeforeTheEndHidesIt) {
    EXPECT_EQ(Expand("#define x y\r\n</include>", "cx</mtrk>").error, "#define err!");
}

// 3000 names each growing to 1000 bytes ask for about 3,000,000 bytes of output, which the stage
// refuses.
TEST(ExpandDefines, FailsWhenValuesOverflowTheOutput) {
    const std::string defs = "#define A " + std::string(1000, 'v') + "\r\n</include>";
    EXPECT_EQ(Expand(defs, std::string(3000, 'A') + " </mtrk>").error, "#define err!");
}

// ---------------------------------------------------------------------------

TEST(ConvertEscapes, DropsBlanksButOneAfterACapitalLetter) {
    // The two-byte "\x81\x40" counts as a blank. Blanks between quoted texts go, but those inside
    // them stay, and bytes below 0x20 are dropped. Text with no "</mtrk>" fails with "escape
    // err!".
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"c d e</mtrk>", "cde</mtrk>"},
        {"T 120</mtrk>", "T 120</mtrk>"},
        {"T\r\n120\tV\t1</mtrk>", "T 120V 1</mtrk>"},
        {"T  1</mtrk>", "T 1</mtrk>"},
        {"c\x81\x40"
         "d</mtrk>",
         "c d</mtrk>"},
        {"T\x81\x40"
         "1</mtrk>",
         "T 1</mtrk>"},
        {"\"a b\"  'c\td'</mtrk>", "\"a b\"'c\td'</mtrk>"},
        {std::string("x\0\x01\x1f!</mtrk>", 12), "x!</mtrk>"},
    };
    for (const Case &c : cases) {
        auto r = RunStage(c.in, rendix::ConvertEscapes);
        EXPECT_EQ(r.error, "") << c.in;
        EXPECT_EQ(r.out, c.out) << c.in;
    }
    EXPECT_EQ(RunStage("c d", rendix::ConvertEscapes).error, "escape err!");
}

// "//" goes before "<0>" and "<96>" but not before "<97>" or "<01>". It also goes before a tag
// inside quotes and before "</mtrk>".
TEST(MarkChannelEnds, PutsTheEndMarkBeforeEveryTagAndTheEnd) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"#x<1>=a<12>=b<1>=c</mtrk>", "#x//<1>=a//<12>=b//<1>=c//</mtrk>"},
        {"<0>=a<96>=b<97>=c<01>=d</mtrk>", "//<0>=a//<96>=b<97>=c<01>=d//</mtrk>"},
        {"<1>=\"<2>\"</mtrk>", "//<1>=\"<2>\"//</mtrk>"},
    };
    for (const Case &c : cases) {
        auto r = RunStage(c.in, rendix::MarkChannelEnds);
        EXPECT_EQ(r.error, "") << c.in;
        EXPECT_EQ(r.out, c.out) << c.in;
    }
    EXPECT_EQ(RunStage("<1>=a", rendix::MarkChannelEnds).error, "mtrk end err!");
}

// Checks 13^3 four-character texts at three lengths each, 6591 in all. ChannelTagAt must return
// the first table index that matches, or -1, just as the linear scan does.
TEST(MarkChannelEnds, ReadsTagsAsTheTagTableInOrderWould) {
    // Every text of up to four characters from "<", digits, ">" and a letter.
    const std::string chars = "0123456789>x<";
    auto byTable = [](const std::string &t) {
        const auto *p = reinterpret_cast<const uint8_t *>(t.data());
        for (int k = 0; k < rendix::kChannelTags; ++k)
            if (rendix::Matches(p, p + t.size(), rendix::ChannelTag[k].Text,
                                static_cast<size_t>(rendix::ChannelTag[k].Length)))
                return k;
        return -1;
    };
    for (char a : chars)
        for (char b : chars)
            for (char c : chars)
                for (size_t n = 2; n <= 4; ++n) {
                    const std::string t = std::string("<") + a + b + c;
                    const std::string text = t.substr(0, n);
                    const auto *p = reinterpret_cast<const uint8_t *>(text.data());
                    EXPECT_EQ(rendix::ChannelTagAt(p, p + text.size()), byTable(text)) << text;
                }
}

// ---------------------------------------------------------------------------

struct CountResult {
    // -1 stays when CountTracks throws, so a failure never looks like a count.
    int32_t total = -1;
    std::string error;
};

// The log is cleared first because CountTracks appends to it.
CountResult Count(const std::string &text) {
    rendix::ConversionResults.ConvertLog.clear();
    CountResult r;
    auto b = text_test::WorkBuffer(text);
    try {
        r.total = rendix::CountTracks(b.data(), static_cast<long>(text.size()));
    } catch (const rendix::StageFailure &f) {
        r.error = f.message;
    }
    return r;
}

// Channel 1 has blocks of 2 and 1 tracks, so its count is 2. Channel 3 has blocks of 3, 2 and 2,
// so its count is 3. The total is 2 + 3 = 5, and only channels with tracks are logged.
TEST(CountTracks, TakesTheLargestBlockOfEveryChannel) {
    auto r = Count("#define x//<1>=a=b//<3>=a=b=c//<1>=c//<3>=d=e//<3>=f=g//</mtrk>");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.total, 5);
    EXPECT_EQ(rendix::ChannelTag[1].TrackCount, 2);
    EXPECT_EQ(rendix::ChannelTag[2].TrackCount, 0);
    EXPECT_EQ(rendix::ChannelTag[3].TrackCount, 3);
    EXPECT_EQ(rendix::ConversionResults.TotalTrack, 5);
    EXPECT_EQ(rendix::ConversionResults.ConvertLog, " ch.1 track = 2\n ch.3 track = 3\n total track = 5\n");
}

// Channel 2 counts 3 "=" up to the first "//". Channel 5 counts 2 in the quoted block ("=" and
// "=b") and 2 in "<5>==", so its count is 2. The total is 5 even though no "</mtrk>" follows.
TEST(CountTracks, CountsInsideQuotedTextsAndToTheEndOfTheText) {
    // The quoted tag starts a block of its own up to the next "//".
    auto r = Count("//<2>=a\"<5>=\"=b//<5>==");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(rendix::ChannelTag[2].TrackCount, 3);
    EXPECT_EQ(rendix::ChannelTag[5].TrackCount, 2);
    EXPECT_EQ(r.total, 5);
}

// With no "=" at all the count fails, but the zero total is still logged first.
TEST(CountTracks, FailsWithoutAnyTrack) {
    auto r = Count("//<1>//</mtrk>");
    EXPECT_EQ(r.error, "track('=') not find err\x81I");
    EXPECT_EQ(rendix::ConversionResults.ConvertLog, " total track = 0\n");
}

} // namespace
