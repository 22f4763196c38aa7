// The first channel stages: sign groups, the full-width blank, kana note
// names and the repeat notation, and the loop they share.
#include <gtest/gtest.h>

#include <string>

#include "channel_stage_runner.h"
#include "stages.h"

using rendix_test::ExpectTexts;
using rendix_test::RunStage;
using rendix_test::StageFn;

namespace {

struct FailCase {
    std::string input;
    std::string message;
    // codeChar is the byte ErrorState.CodeChar must hold after the failure, or 0 when the failure
    // names none.
    char codeChar;
};

// Besides the message, Kind and Stage checks, each case checks the offending byte the stage
// recorded.
void ExpectFailures(StageFn stage, int32_t stageCode, std::initializer_list<FailCase> cases) {
    for (const FailCase &fc : cases) {
        auto r = RunStage(stage, fc.input);
        EXPECT_EQ(r.message, fc.message) << fc.input;
        EXPECT_EQ(rendix::ErrorState.CodeChar, fc.codeChar) << fc.input;
        EXPECT_EQ(rendix::ErrorState.Kind, 1) << fc.input;
        EXPECT_EQ(rendix::ErrorState.Stage, stageCode) << fc.input;
    }
}

// ---- the shared loop --------------------------------------------------------

TEST(ChannelFrame, EndMarkEndsTheOutputWithAnUncountedZero) {
    // Whatever follows the first "//" is dropped, and the size of six shows that the zero written
    // after the mark is not part of the returned text.
    auto r = RunStage(rendix::InitCodes, "=cde//rest after the mark");
    EXPECT_EQ(r.text, "=cde//");
    EXPECT_EQ(r.text.size(), 6u);
}

// The "#" inside quotes stays while the one after "c" becomes "+", and the "//" inside quotes ends
// nothing.
TEST(ChannelFrame, QuotedTextsAndNumbersPassUntouched) {
    // Inside quotes nothing is a rule, not even the end mark.
    ExpectTexts(rendix::InitCodes, {{"=\"<>#//\"c#//", "=\"<>#//\"c+//"}, {"='a&&b'//", "='a&&b'//"}});
    // Kanji inside a quoted text is left for the text event.
    ExpectTexts(rendix::ConvertWordCodes, {{"=\"\x88\x9f\"//", "=\"\x88\x9f\"//"}});
}

TEST(ChannelFrame, InputWithoutEndMarkFailsWithTheStageBoundMessage) {
    // The four stages share one loop, but each has its own end-mark message and stage code.
    ExpectFailures(rendix::InitCodes, 0x301, {{"=cde", "init err!", 0}});
    ExpectFailures(rendix::ConvertWordCodes, 0x302, {{"=cde", "word code err!", 0}});
    ExpectFailures(rendix::ConvertKanaNotes, 0x303, {{"=cde", "cana mode err!", 0}});
    ExpectFailures(rendix::ExpandLoops, 0x304, {{"=cde", "loop err!", 0}});
}

TEST(ChannelFrame, UnclosedQuoteFailsWithTheQuoteMessage) {
    // The only "//" lies inside the open quote, so the quote failure is reported instead of the
    // end-mark message.
    auto r = RunStage(rendix::InitCodes, "=c\"text^d//");
    EXPECT_EQ(r.message, rendix::kQuoteMessage);
}

TEST(ChannelFrame, TrackAndPhraseCountTheCopiedMarks) {
    // Two "=" give Track 2, and the two "^" after the second "=" give Phrase 2. The empty quote
    // pair after "x" then fails.
    auto r = RunStage(rendix::InitCodes, "=a=b^c^\"x\"\"\"//");
    EXPECT_EQ(r.message, "sign code err!");
    EXPECT_EQ(rendix::ErrorState.Track, 2);
    EXPECT_EQ(rendix::ErrorState.Phrase, 2);
    // Before any "=" the report shows track 0 and phrase -1.
    r = RunStage(rendix::ConvertWordCodes, "c\x88\x9f//");
    EXPECT_EQ(rendix::ErrorState.Track, 0);
    EXPECT_EQ(rendix::ErrorState.Phrase, -1);
}

// ---- 0x301 -----------------------------------------------------------------

TEST(InitCodes, NormalisesSignGroups) {
    // Octave marks that enclose only "&", "^" or "," cancel and vanish, and empty bracket pairs
    // go. "&&" becomes one tie, "++" becomes "+1," and "#" becomes "+". Octave marks around a note
    // stay.
    ExpectTexts(rendix::InitCodes, {
                                       {"c<&>d//", "c&d//"},
                                       {"c>&<d//", "c&d//"},
                                       {"c<&^&>d//", "c&^&d//"},
                                       {"c>&^<d//", "c&^d//"},
                                       {"c<^&>d//", "c^&d//"},
                                       {"c>^<d//", "c^d//"},
                                       {"c<,>d>,<e//", "cde//"},
                                       {"<>c><{}()//", "c//"},
                                       {"c&&d//", "c&d//"},
                                       {"T++V--//", "T+1,V-1,//"},
                                       {"c#4//", "c+4//"},
                                       {"c<d>e//", "c<d>e//"},
                                   });
}

// In "T-1--2" the "-1" is taken whole as a number first; then "--" becomes "-1," before the "2".
TEST(InitCodes, NumbersAreCopiedBeforeTheRulesSee) {
    // "-1" after a letter is a number (copied whole); only a doubled sign is a rule.
    ExpectTexts(rendix::InitCodes, {{"T-1--2//", "T-1-1,2//"}});
}

TEST(InitCodes, EmptyQuotePairAfterAQuotedTextFails) {
    // CodeChar records which kind of quote, double or single, formed the empty pair.
    ExpectFailures(rendix::InitCodes, 0x301,
                   {{"=\"a\"\"\"//", "sign code err!", '"'}, {"='a'''//", "sign code err!", '\''}});
    // On its own an empty quoted text is just a quoted text.
    ExpectTexts(rendix::InitCodes, {{"=\"\"c//", "=\"\"c//"}});
}

// ---- 0x302 -----------------------------------------------------------------

TEST(ConvertWordCodes, FullWidthBlankBecomesABlank) {
    // Each two-byte pair of the first case becomes one blank, so two pairs give two blanks. The
    // second case holds bytes this stage copies unchanged.
    ExpectTexts(rendix::ConvertWordCodes, {{"=c\x81\x40\x81\x40"
                                            "d//",
                                            "=c  d//"},
                                           {"=\xb1\xdf//", "=\xb1\xdf//"}});
}

TEST(ConvertWordCodes, OtherDoubleByteCharactersFailByLeadByte) {
    // Every failure records '?' as CodeChar. The message's ending depends on the lead byte, and a
    // lone 0x80 fails like a pair does.
    ExpectFailures(rendix::ConvertWordCodes, 0x302,
                   {{"=c\x88\x9f//", "word code is not convert\x81\x49", '?'},
                    {"=c\x81\x41//", "word code is not convert\x81\x49", '?'},
                    {"=c\x80//", "word code is not convert\x81\x49", '?'},
                    {"=c\xe0\x40//", "word code is not convert!", '?'},
                    {"=c\xfc\xfc//", "word code is not convert!", '?'}});
}

// ---- 0x303 -----------------------------------------------------------------

TEST(ConvertKanaNotes, KanaNamesBecomeNoteLetters) {
    // Each pair becomes one note letter, and any length, dots or sign written after it are kept.
    ExpectTexts(rendix::ConvertKanaNotes, {{"=\xc4\xde\xda\xd0\xcc\xa7\xbf\xd7\xbc//", "=cdefgab//"},
                                           {"=\xc4\xcc"
                                            "4.\xc4\xde+8//",
                                            "=cf4.c+8//"}});
}

TEST(ConvertKanaNotes, OtherKanaFail) {
    // CodeChar is the refused byte itself; a lone 0xde fails even with nothing before it.
    ExpectFailures(rendix::ConvertKanaNotes, 0x303,
                   {{"=c\xb1//", "cana code err!", static_cast<char>(0xb1)},
                    {"=\xde//", "cana code err!", static_cast<char>(0xde)}});
}

// ---- 0x304 -----------------------------------------------------------------

TEST(ExpandLoops, RepeatsTheMarkedText) {
    // Text after "|" plays on the first pass only: "|:c|d:|2" gives "cd", then "c" twice more. A
    // count n plays the frame n+1 times. Without "|:", the repeat starts from the track's "=", and
    // a "," or "$" before the count is skipped.
    ExpectTexts(rendix::ExpandLoops, {
                                         {"=|:c|d:|2//", "=cdcc//"},
                                         {"=|:c:|1//", "=cc//"},
                                         {"=|:|:c:|2d:|1//", "=cccdcccd//"},
                                         {"=c:|1//", "=cc//"},
                                         {"=|:c:|,3d//", "=ccccd//"},
                                         {"=|:c:|$3g//", "=ccccg//"},
                                         // an unclosed start is dropped
                                         {"=|:cd//", "=cd//"},
                                         // a new track restarts the frames
                                         {"=|:a=b:|1//", "=a=bb//"},
                                     });
    auto r = RunStage(rendix::ExpandLoops, "=|:c:|127//");
    // The largest count accepted, 127, gives 128 copies.
    EXPECT_EQ(r.text, "=" + std::string(128, 'c') + "//");
}

TEST(ExpandLoops, BadCountsAndMissingStartsFail) {
    const std::string over = "loop number over!\x81\x69zero or no number\x81\x6a";
    const std::string missing = "loop start(\"|:\") number insufficiency err!";
    // A count of 0, no count, 128 or more, or a negative count all fail with the over message, so
    // only 1 to 127 pass. In "c:|1d:|1" the first repeat uses up the track's frame, leaving none
    // for the second.
    ExpectFailures(rendix::ExpandLoops, 0x304,
                   {{"=|:c:|0//", over, 0},
                    {"=|:c:|//", over, 0},
                    {"=|:c:|300//", over, 0},
                    {"=|:c:|128//", over, 0},
                    // a negative count is refused, not wrapped
                    {"=|:c:|-2//", over, 0},
                    {"=c:|1d:|1//", missing, 0},
                    // no "=" opened the track's frame
                    {"c:|1//", missing, 0}});
}

TEST(ExpandLoops, CountsRepeatedMarks) {
    // The "^" inside the repeated text is counted on each of its three copies, so Phrase is 3 when
    // the ":|0" fails.
    auto r = RunStage(rendix::ExpandLoops, "=c^:|2|:x:|0//");
    EXPECT_EQ(rendix::ErrorState.Track, 1);
    EXPECT_EQ(rendix::ErrorState.Phrase, 3);
}

TEST(ExpandLoops, ExpansionPastTheBufferFails) {
    // The inner frame grows the 1000 bytes to 101000 and the outer one to about ten million, past
    // the buffer.
    std::string text = "=|:|:" + std::string(1000, 'c') + ":|100:|100//";
    EXPECT_EQ(RunStage(rendix::ExpandLoops, text).message, "loop err!");
}

TEST(ExpandLoops, FrameStackIsBounded) {
    // Frame 0 is the track's: 4095 open starts fit, the 4096th fails.
    std::string fits = "=";
    for (int i = 0; i < 4095; ++i)
        fits += "|:";
    // Unclosed starts are dropped at the end mark, so 4095 of them leave "=c//"; one start more
    // fails with the end-mark message.
    EXPECT_EQ(RunStage(rendix::ExpandLoops, fits + "c//").text, "=c//");
    EXPECT_EQ(RunStage(rendix::ExpandLoops, fits + "|:c//").message, "loop err!");
}

TEST(ExpandLoops, NestedEmptyLoopsDoNotRunForEver) {
    std::string text = "=";
    for (int i = 0; i < 12; ++i)
        text += "|:";
    for (int i = 0; i < 12; ++i)
        text += ":|127";
    // Twelve nested empty frames of 128 passes each would mean 128 to the 12th passes of nothing,
    // so the stage must end with its end-mark message instead.
    EXPECT_EQ(RunStage(rendix::ExpandLoops, text + "//").message, "loop err!");
}

} // namespace
