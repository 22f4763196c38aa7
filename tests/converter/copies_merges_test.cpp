// Copy and space commands, the merge into one block per channel, and the
// space fill of empty phrases.
#include <gtest/gtest.h>

#include <string>

#include "whole_text_stage_runner.h"

using text_test::RunStage;
using text_test::StageResult;

namespace {

// Two blocks of "<1>": phrase 1 holds tracks "a" and "b", phrase 2 track "c".
const std::string kTwoBlocks = "//<1>=a=b//<1>=c";

StageResult Copy(const std::string &text) {
    return RunStage(text, [](const uint8_t *in, uint8_t *out, long n) {
        return rendix::CopyPhrases(const_cast<uint8_t *>(in), out, n);
    });
}

// Sets the track counts as CountTracks does for the text.
void CountTracksOf(const std::string &text) {
    auto b = text_test::WorkBuffer(text);
    rendix::CountTracks(b.data(), static_cast<long>(text.size()));
}

TEST(ChangeLabels, BringsEveryWrittenFormToItsKeyword) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"CopyTrack1,2,1</mtrk>", "COPY_TRACK,1,2,1</mtrk>"},
        {"COPY_PHRASE 1,2,3</mtrk>", "COPY_PHRASE, 1,2,3</mtrk>"},
        {"PHRASE_COPY$10,$1,0c</mtrk>", "COPY_PHRASE,$10,$1,0c</mtrk>"},
        {"PhraseCopy1,2,3 TRACK_COPY1,2,3 TrackCopy1,2,3</mtrk>",
         "COPY_PHRASE,1,2,3 COPY_TRACK,1,2,3 COPY_TRACK,1,2,3</mtrk>"},
        {"ChannelCopy1,1,1CHANNEL_COPY2,1,1CopyChannel3,1,1</mtrk>",
         "COPY_CHANNEL,1,1,1COPY_CHANNEL,2,1,1COPY_CHANNEL,3,1,1</mtrk>"},
        {"SPACE \"r1\"</mtrk>", "SPACE, \"r1\"</mtrk>"},
        {"Space\"r1\"</mtrk>", "SPACE,\"r1\"</mtrk>"},
        {"SPACE_CODE \"r\" CODE_SPACE \"r\" SpaceCode\"r\" CodeSpace\"r\"</mtrk>",
         "SPACE, \"r\" SPACE, \"r\" SPACE,\"r\" SPACE,\"r\"</mtrk>"},
        // Quoted texts are not searched.
        {"\"CopyTrack\"</mtrk>", "\"CopyTrack\"</mtrk>"},
    };
    for (const Case &c : cases) {
        auto r = RunStage(c.in, rendix::ChangeLabels);
        EXPECT_EQ(r.error, "") << c.in;
        EXPECT_EQ(r.out, c.out) << c.in;
    }
}

TEST(ChangeLabels, RefusesAWrongNumberOfParametersNamingTheForm) {
    struct Case {
        const char *in;
        const char *form;
    } cases[] = {
        {"SPACE 5</mtrk>", "SPACE"},
        {"TrackCopy1,2</mtrk>", "TrackCopy"},
        {"COPY_PHRASE 1,1,1,4</mtrk>", "COPY_PHRASE"},
        {"CopyChannel</mtrk>", "CopyChannel"},
    };
    for (const Case &c : cases) {
        auto r = RunStage(c.in, rendix::ChangeLabels);
        EXPECT_EQ(r.error, "code parameter err!") << c.in;
        ASSERT_NE(rendix::ErrorState.CodeText, nullptr);
        EXPECT_STREQ(rendix::ErrorState.CodeText, c.form);
    }
    EXPECT_EQ(RunStage("abc", rendix::ChangeLabels).error, "label err!");
}

// ---------------------------------------------------------------------------

TEST(CopyPhrases, ReplacesEachCommandByTheTextItNames) {
    struct Case {
        std::string command;
        std::string copied;
    } cases[] = {
        {"COPY_PHRASE,1,1,2", "c"},
        {"COPY_PHRASE, 1,2,1", "b"},
        {"COPY_TRACK,1,1,1", "ac"},
        {"COPY_TRACK,1,1,2", "c"},
        // Track 2 is missing from phrase 2: the track ends without "=".
        {"COPY_CHANNEL,1,1,1", "ac=b"},
        {"COPY_CHANNEL,1,2,1", "b"},
    };
    for (const Case &c : cases) {
        auto r = Copy(kTwoBlocks + "//<2>=" + c.command + "d//</mtrk>");
        EXPECT_EQ(r.error, "") << c.command;
        EXPECT_EQ(r.out, kTwoBlocks + "//<2>=" + c.copied + "d//</mtrk>") << c.command;
    }
}

TEST(CopyPhrases, CopiesReadTheTextAsAlreadyChanged) {
    // The command in "<2>" is read (and blanked) before "<3>" copies "<2>";
    // the command in "<4>" is not yet read when "<3>" copies it.
    auto r = Copy("//<1>=x//<2>=COPY_PHRASE,1,1,1y//<3>=COPY_PHRASE,2,1,1 "
                  "COPY_PHRASE,4,1,1//<4>=COPY_PHRASE,1,1,1z//</mtrk>");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out,
              "//<1>=x//<2>=xy//<3>=" + std::string(17, ' ') + "y COPY_PHRASE,1,1,1z//<4>=xz//</mtrk>");
}

TEST(CopyPhrases, RefusesBadCommandsWithTheirOwnMessages) {
    struct Case {
        std::string command;
        std::string message;
    } cases[] = {
        {"COPY_PHRASE,1,1,1,4", "copy phrase parameter err!"},
        {"COPY_PHRASE,97,1,1", "copy phrase tag err!              "},
        {"COPY_PHRASE,1,1,9", "copy phrase channel or phrase err!"},
        {"COPY_PHRASE,1,3,1", "copy phrase track err!            "},
        {"COPY_PHRASE,5,1,1", "copy phrase channel or phrase err!"},
        {"COPY_TRACK,1,1,1,1", "copy track parameter err!"},
        {"COPY_TRACK,97,1,1", "copy track tag err!              "},
        {"COPY_TRACK,1,3,1", "copy track track err!            "},
        {"COPY_CHANNEL,1,1,1,1", "\"copy channel parameter err!"},
        {"COPY_CHANNEL,97,1,1", "copy channel tag err!    "},
        {"COPY_CHANNEL,1,1,1=", "copy channel mml err!    "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Copy(kTwoBlocks + "//<2>=" + c.command + "//</mtrk>").error, c.message) << c.command;
    // A track that runs into the end of the text.
    EXPECT_EQ(Copy("//<2>=COPY_PHRASE,1,1,1 <1>=a</mtrk>").error, "copy phrase marge err!            ");
    EXPECT_EQ(Copy("//<2>=COPY_TRACK,1,1,1 <1>=a</mtrk>").error, "copy track marge err!            ");
    EXPECT_EQ(Copy("//<2>=a").error, "phrase copy err!");
}

TEST(CopyPhrases, FailsWhenCopiesOverflowTheOutput) {
    const std::string big = "//<1>=" + std::string(600000, 'a');
    EXPECT_EQ(Copy(big + "//<2>=COPY_PHRASE,1,1,1//</mtrk>").error, "phrase copy err!");
    EXPECT_EQ(Copy(big + "//<2>=COPY_CHANNEL,1,1,1//</mtrk>").error, "phrase copy err!");
}

TEST(CopyPhrases, ManyCommandsOverALongBlock) {
    // Each command looks up a track that is missing in every phrase of a long
    // block; the lookups must not rescan the block.
    std::string text = "//<1>=" + std::string(400000, 'a');
    for (int i = 0; i < 20000; ++i)
        text += "//<2>=COPY_CHANNEL,1,2,1";
    auto r = Copy(text + "//</mtrk>");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out.size(), text.size() - 20000 * 18 + 9);
}

TEST(CopyPhrases, ManyChannelCopiesOfManyEmptyPhrases) {
    // Every command walks the same 60000 empty phrases of "<1>" and writes
    // only the "=" after them.
    std::string blocks;
    for (int i = 0; i < 60000; ++i)
        blocks += "//<1>=";
    std::string text = blocks, expected = blocks;
    for (int i = 0; i < 20000; ++i) {
        text += "//<2>=COPY_CHANNEL,1,1,1";
        expected += "//<2>==";
    }
    auto r = Copy(text + "//</mtrk>");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, expected + "//</mtrk>");
}

// ---------------------------------------------------------------------------

StageResult Merge(const std::string &text) {
    CountTracksOf(text);
    return RunStage(text, rendix::MergeTracks);
}

TEST(MergeTracks, GroupsTheSameTrackOfEveryBlockInTableOrder) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {kTwoBlocks + "//</mtrk>", "<1>=^a^c^=^b^^//</mtrk>"},
        // Text before the first tag is dropped; channels come in table order.
        {"#define A B//<3>=x//<1>=y=//<3>=z//</mtrk>", "<1>=^y^=^^//<3>=^x^z^//</mtrk>"},
        // An empty track and a block without the track both give "^^".
        {"//<2>==q//<2>=r=s//</mtrk>", "<2>=^^r^=^q^s^//</mtrk>"},
    };
    for (const Case &c : cases) {
        auto r = Merge(c.in);
        EXPECT_EQ(r.error, "") << c.in;
        EXPECT_EQ(r.out, c.out) << c.in;
    }
}

TEST(MergeTracks, StartsEveryConversionWithTheChannelTag) {
    // The same channel first in two runs in a row keeps its tag in both.
    EXPECT_EQ(Merge("//<5>=a//</mtrk>").out, "<5>=^a^//</mtrk>");
    EXPECT_EQ(Merge("//<5>=b//</mtrk>").out, "<5>=^b^//</mtrk>");
}

TEST(MergeTracks, FailsWhenATrackRunsIntoTheEndOfTheText) {
    EXPECT_EQ(Merge("//<1>=a").error, "marge data err!");
}

TEST(MergeTracks, FailsWhenTheMergedTracksOverflowTheOutput) {
    // 400000 empty tracks merge to "=^^" each.
    EXPECT_EQ(Merge("//<1>" + std::string(400000, '=') + "//</mtrk>").error, "marge err!");
}

// ---------------------------------------------------------------------------

TEST(MergeSpaces, FillsEmptyPhrasesWithTheCurrentPattern) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"<1>=^a^c^=^b^^//</mtrk>", "<1>=^a^c^=^b^R1R1R1R1^//</mtrk>"},
        {"<1>=^^^//</mtrk>", "<1>=^R1R1R1R1^R1R1R1R1^//</mtrk>"},
        // The phrase that held only the command is left empty.
        {"<1>=^^SPACE, \"r2\"^a^^//<2>=^^//</mtrk>", "<1>=^R1R1R1R1^^a^r2^//<2>=^r2^//</mtrk>"},
        {"<1>=^SPACE,\"\"^^//</mtrk>", "<1>=^^^//</mtrk>"},
    };
    for (const Case &c : cases) {
        auto r = RunStage(c.in, rendix::MergeSpaces);
        EXPECT_EQ(r.error, "") << c.in;
        EXPECT_EQ(r.out, c.out) << c.in;
    }
}

TEST(MergeSpaces, RefusesBadPatterns) {
    const std::string longest(2047, 'r');
    auto r = RunStage("<1>=^SPACE,\"" + longest + "\"^^//</mtrk>", rendix::MergeSpaces);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.out, "<1>=^^" + longest + "^//</mtrk>");
    const std::string cases[] = {
        "SPACE, \"c^d\"</mtrk>", "SPACE, \"c=d\"</mtrk>", "SPACE, \"r1", "SPACE,\"" + longest + "r\"</mtrk>",
        "SPACE, r1</mtrk>",
    };
    for (const std::string &c : cases)
        EXPECT_EQ(RunStage(c, rendix::MergeSpaces).error, "space length over err!") << c;
    // A long pattern in many empty phrases fills the output.
    std::string many = "SPACE,\"" + longest + "\"";
    for (int i = 0; i < 600; ++i)
        many += "^^";
    EXPECT_EQ(RunStage(many + "</mtrk>", rendix::MergeSpaces).error, "space err!");
}

} // namespace
