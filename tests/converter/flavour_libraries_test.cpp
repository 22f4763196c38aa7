// The four converter libraries loaded side by side, as the editor loads them:
// each hands out its own constants, uses its own keyword table and keeps its
// own state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/documents.h"
#include "support/rendix_loader.h"
#include "support/smf_reader.h"

using rendix_test::Document;
using rendix_test::RendixLibrary;

namespace {

struct FlavourConstants {
    const char *flavour;
    const char *version;
    const char *tag;
    const char *banner;
};

// The order is GS, XG, GM2, GM1. SetUp loads lib[i] from entry i, and Get searches the same array,
// so a library and its constants share an index.
const FlavourConstants kFlavours[] = {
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

// Fixture holding all four builds at once in one process, so a test can show that one build's
// conversion leaves the others' state and constants alone.
class FlavourLibraries : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(lib[i].Load(kFlavours[i].flavour));
        // mkdtemp rewrites the trailing X's in place, which is why the template is a writable
        // array and not a string literal.
        char name[] = "/tmp/vexmora_flavour_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    // The directory is removed through the shell with rm -rf. Its contents are not checked.
    void TearDown() override { rendix_test::RunCommand("rm -rf '" + dir + "'"); }

    // Looks the library up by flavour name. An unknown name falls back to lib[0], the GS build,
    // and no error is raised.
    RendixLibrary &Get(const std::string &flavour) {
        for (int i = 0; i < 4; ++i)
            if (flavour == kFlavours[i].flavour)
                return lib[i];
        return lib[0];
    }
    std::string Path(const std::string &name) const { return dir + "/" + name + ".mid"; }

    struct Error {
        int result, kind, stage;
        std::string message, code;
    };
    // code starts as a pointer to a local empty string, so a library that leaves the pointer alone
    // yields "", and a null message also becomes "". Both are copied into strings before the
    // locals go out of scope.
    static Error ErrorOf(const RendixLibrary &l) {
        Error e{};
        int channel = 0, track = 0, phrase = 0;
        char *message = nullptr;
        char unset[] = "";
        char *code = unset;
        e.result = l.ErrHandle(e.kind, e.stage, message, channel, track, phrase, code);
        e.message = message ? message : "";
        e.code = code;
        return e;
    }

    RendixLibrary lib[4];
    std::string dir;
};

TEST_F(FlavourLibraries, EachHandsOutItsOwnConstants) {
    const std::string doc = Document("<1>=c4");
    for (const FlavourConstants &f : kFlavours) {
        RendixLibrary &l = Get(f.flavour);
        char version[256] = {}, second[256] = {}, tag[16] = {};
        EXPECT_EQ(l.Version(version, second), 0);
        EXPECT_STREQ(version, f.version);
        EXPECT_NE(second[0], 0) << f.flavour;
        EXPECT_EQ(l.DllCheck(tag), 0);
        EXPECT_STREQ(tag, f.tag);
        std::string log;
        EXPECT_GT(l.ConvertText(Path(f.flavour), doc, log), 0) << f.flavour << log;
        EXPECT_EQ(log.rfind(f.banner, 0), 0u) << f.flavour << log;
    }
}

// GS fails on INST with a label error in stage 0x305 and code "I". The XG success that runs after
// it does not clear that record, which shows each library keeps its own error state.
TEST_F(FlavourLibraries, StateStaysWithItsLibrary) {
    // "INST" is a program change in XG but no keyword in GS.
    const std::string doc = Document("<1>=INST5 c4");
    std::string log;
    EXPECT_EQ(Get("GS").ConvertText(Path("gs"), doc, log), 0);
    EXPECT_GT(Get("XG").ConvertText(Path("xg"), doc, log), 0) << log;

    Error gs = ErrorOf(Get("GS"));
    EXPECT_EQ(gs.result, 0);
    EXPECT_EQ(gs.kind, 1);
    EXPECT_EQ(gs.stage, 0x305);
    EXPECT_EQ(gs.message, "label err!");
    EXPECT_EQ(gs.code, "I");
    Error xg = ErrorOf(Get("XG"));
    EXPECT_GT(xg.result, 0);
    EXPECT_EQ(xg.stage, 0);
    EXPECT_EQ(xg.message, "");
    // F_OK only tests that the path exists, and access returns -1 when it does not.
    EXPECT_EQ(access(Path("gs").c_str(), F_OK), -1) << "a failed conversion writes no file";
}

TEST_F(FlavourLibraries, EachUsesItsOwnKeywordTable) {
    struct Case {
        const char *body;
        const char *failsIn; // the build that lacks the word
        const char *code;    // the character it then fails on
    } cases[] = {
        {"<1>=INST5 c4", "GS", "I"},
        {"<1>=Bank1 c4", "GM1", "k"},
        {"<1>=XG_On c4", "GM1", "X"},
    };
    for (const Case &c : cases) {
        for (const FlavourConstants &f : kFlavours) {
            std::string log;
            // Every document is converted by all four builds. Only the build named in failsIn may
            // return 0, and it must report a label error on the given character.
            int result = Get(f.flavour).ConvertText(Path(f.flavour), Document(c.body), log);
            if (std::string(f.flavour) == c.failsIn) {
                EXPECT_EQ(result, 0) << c.body << " in " << f.flavour;
                Error e = ErrorOf(Get(f.flavour));
                EXPECT_EQ(e.message, "label err!") << c.body;
                EXPECT_EQ(e.code, c.code) << c.body;
            } else {
                EXPECT_GT(result, 0) << c.body << " in " << f.flavour << "\n" << log;
            }
        }
    }
}

// A system byte that has no place in a file (F1-F6, F8, FA-FE) is written by the interpreter and
// refused by the running-status stage, with the byte as its code, in every build.
TEST_F(FlavourLibraries, SystemBytesWithoutAPlaceFailInTheRunningStatusStage) {
    // The twelve system bytes from the comment above, each put into a raw event "$XX,0,0,0" ahead
    // of a note.
    const int bytes[] = {0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf8, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe};
    for (const FlavourConstants &f : kFlavours) {
        RendixLibrary &l = Get(f.flavour);
        for (int b : bytes) {
            char hex[8];
            // Upper-case hex so the document reads, for example, "$F1,0,0,0 c4".
            std::snprintf(hex, sizeof hex, "%02X", b);
            SCOPED_TRACE(std::string(f.flavour) + " $" + hex);
            std::string log;
            EXPECT_EQ(l.ConvertText(Path("raw"), Document(std::string("<1>=$") + hex + ",0,0,0 c4"), log), 0);
            char code[16];
            // The log shows the byte sign-extended to 32 bits as eight lower-case hex digits: 0xf1
            // gives "fffffff1".
            std::snprintf(code, sizeof code, "%08x", 0xffffff00u | unsigned(b));
            EXPECT_EQ(log, "\x81\xf4\x81\xf3\x81\xf2 CONVERTER ERR! \x81\xf2\x81\xf3\x81\xf4\n"
                           " \xa5Message: running statas err!\n \xa5"
                           "Code   : " +
                               std::string(1, char(b)) + " ($" + code + ")\n");
            const Error e = ErrorOf(l);
            EXPECT_EQ(e.kind, 0);
            // Stage 0x401 and kind 0 are the same for every byte and every build, and no file is
            // left behind.
            EXPECT_EQ(e.stage, 0x401);
            EXPECT_EQ(e.message, "running statas err!");
            EXPECT_EQ(e.code, std::string(1, char(b)));
            EXPECT_EQ(access(Path("raw").c_str(), F_OK), -1);
        }
    }
}

TEST_F(FlavourLibraries, SoundControllersFollowTheBuild) {
    // GM2 writes controller 74 for "Brightness"; the others the NRPN 01 20.
    const std::string doc = Document("<1>=Brightness64 c4");
    for (const FlavourConstants &f : kFlavours) {
        std::string log;
        ASSERT_GT(Get(f.flavour).ConvertText(Path(f.flavour), doc, log), 0) << f.flavour << log;
        // The written file is read back by the ReadWithMido helper, and every event of every track
        // is joined into one text to search.
        rendix_test::SmfView smf = rendix_test::ReadWithMido(Path(f.flavour));
        ASSERT_TRUE(smf.ok) << smf.error;
        std::string events;
        for (const auto &track : smf.tracks)
            for (const std::string &e : track.events)
                events += e + "\n";
        bool cc74 = events.find("control=74 value=64") != std::string::npos;
        // The NRPN shows up as controller 99 with value 1 and controller 98 with value 32, which
        // is 0x20. Both must appear, and controller 74 must not.
        bool nrpn = events.find("control=99 value=1") != std::string::npos &&
                    events.find("control=98 value=32") != std::string::npos;
        if (std::string(f.flavour) == "GM2") {
            EXPECT_TRUE(cc74 && !nrpn) << events;
        } else {
            EXPECT_TRUE(nrpn && !cc74) << f.flavour << "\n" << events;
        }
    }
}

} // namespace
