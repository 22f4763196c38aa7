// Note stages of the channel compile: portamento doubling, upper-case notes,
// the intermediate note letters, note times, sign clean-up, commas, numbers;
// and the whole chain of channel stages on small blocks.
#include <gtest/gtest.h>

#include <string>

#include "channel_notes_numbers.h"
#include "channel_stage_runner.h"
#include "stages.h"

using rendix_test::ExpectTexts;
using rendix_test::RunStage;
using rendix_test::StageFn;

namespace {

// Builds a string byte by byte, so expected outputs can hold the zero and high bytes that
// ConvertNumbers writes.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// ---- 0x30a ------------------------------------------------------------------

TEST(ConvertPortamento, DoublesEveryNoteAroundAKeyShift) {
    // With a non-zero shift, each note (with its length, second number and tied notes) is written,
    // then "M" with the shift, the note again, "M" with the opposite shift, and "\,". So
    // "PORT,0,2,c4" gives "c4M+2,0,c4M-2,0,\,".
    ExpectTexts(rendix::ConvertPortamento,
                {{"=PORT,0,2,c4//", "=c4M+2,0,c4M-2,0,\\,//"},
                 {"=PORT,0,2,c4&c4//", "=c4&c4M+2,0,c4&c4M-2,0,\\,//"},
                 {"=PORT,-2,0,c4//", "=c4M-2,0,c4M+2,0,\\,//"},
                 {"=PORT,+3,0,C-8.//", "=C-8.M+3,0,C-8.M-3,0,\\,//"},
                 // Chord groups are copied unchanged; PORT 0 ends the doubling.
                 {"=PORT,0,2,{c4e4}c4PORT,0,0,d4//", "={c4e4}c4M+2,0,c4M-2,0,\\,d4//"},
                 // Without PORT nothing changes.
                 {"=c4&d4//", "=c4&d4//"},
                 // A second number travels with its note.
                 {"=PORT,0,1,c4,8.r//", "=c4,8.M+1,0,c4,8.M-1,0,\\,r//"},
                 // A phrase mark between tied notes is written once.
                 {"=PORT,0,1,c4&^&d4//", "=c4&^&d4M+1,0,c4&&d4M-1,0,\\,//"},
                 // A tie with no note after it stays with its note.
                 {"=PORT,0,1,c4&T,0,9,//", "=c4&M+1,0,c4&M-1,0,\\,T,0,9,//"}});
}

// The cases show the shift as written: "$10" reads as 16, a zero-padded 2 as 2, "1,1," as 1, and
// "+0,0," leaves the note undoubled.
TEST(ConvertPortamento, ShiftIsWrittenInDecimalWhateverItsSpelling) {
    // Hexadecimal and zero-padded amounts read back as the same numbers; the
    // shift text never outgrows its room.
    ExpectTexts(rendix::ConvertPortamento, {{"=PORT,0,$10,c//", "=cM+16,0,cM-16,0,\\,//"},
                                            {"=PORT,$-10,0,c//", "=cM-16,0,cM+16,0,\\,//"},
                                            {"=PORT,0,0000000000000000002,c//", "=cM+2,0,cM-2,0,\\,//"},
                                            {"=PORT,1,1,c//", "=cM+1,0,cM-1,0,\\,//"},
                                            {"=PORT,+0,0,c//", "=c//"}});
}

TEST(ConvertPortamento, PhraseMarkInsideAGroupFails) {
    // A "^" inside a group is refused here with the group message and code 0x30a.
    auto r = RunStage(rendix::ConvertPortamento, "=(c^e)//");
    EXPECT_EQ(r.message, "')' , '}' not search!");
    EXPECT_EQ(rendix::ErrorState.Stage, 0x30a);
}

TEST(ConvertPortamento, FailsWhenTheDoubledNotesOverflowTheOutput) {
    // The note and its 600000 dots would be written twice, more than fits the output.
    std::string text = "=PORT,0,2,c4" + std::string(600000, '.') + "//";
    EXPECT_EQ(RunStage(rendix::ConvertPortamento, text).message, "portamento err!");
}

// ---- 0x30b, 0x30c, 0x30d ----------------------------------------------------

TEST(ConvertNotes, UpperCaseNotesGoAnOctaveUpWithALength) {
    // An upper-case note goes inside "<" and ">" and gets length 127 when none is written. "#"
    // becomes "+", and the "A" of a hexadecimal parameter is not taken for a note.
    ExpectTexts(rendix::ConvertNotes, {{"=C4.&d//", "=<c4.>&d//"},
                                       {"=D//", "=<d127>//"},
                                       {"=C#8F-E+.//", "=<c+8><f-127><e+127.>//"},
                                       {"=T,0,$0A,//", "=T,0,$0A,//"}});
}

TEST(ConvertNoteData, NoteAndAccidentalBecomeOneOfFifteenLetters) {
    // Each note and accidental becomes one of fifteen letters, from "a" for a- to "o" for g+, so
    // two spellings of one pitch share a letter: a+ and b- both give "c". A note without a length
    // gets 127, unless a comma follows it directly.
    ExpectTexts(rendix::ConvertNoteData,
                {{"=a-aa+b-bb+c-cc+d-dd+e-ee+f-ff+g-gg+//",
                  "=a127b127c127c127d127e127e127f127g127g127h127i127i127j127k127k127l127m127m127n127o127//"},
                 {"=c+8b-e4..//", "=g8c127j4..//"},
                 {"={c4e4}<c127>//", "={f4j4}<f127>//"},
                 {"=c0c,8//", "=f0f,8//"}});
}

TEST(ConvertNoteOffTime, EveryNoteGetsItsSecondNumber) {
    // ",0" is added after the length when no second number is written, and before any dot: "h4."
    // gives "h4,0.". A written ",8." becomes ",,8.".
    ExpectTexts(rendix::ConvertNoteOffTime, {{"=<f127>//", "=<f127,0>//"},
                                             {"=f127//", "=f127,0//"},
                                             {"=f4,8.//", "=f4,,8.//"},
                                             {"=f00//", "=f0,0//"},
                                             {"=f4&h4.&//", "=f4,0&h4,0.&//"},
                                             {"=<f4>,8.&//", "=<f4,,8.&>//"}});
}

// ---- 0x30e, 0x30f -----------------------------------------------------------

TEST(OptimizeNotes, MergesOctaveMarksAroundNothingThatSounds) {
    // Adjacent "><" between notes merge, so three wrapped notes share one pair of marks. Octave
    // marks around only ties, phrase marks, commas or "\" vanish, as do empty brackets, and "&&"
    // becomes "&".
    ExpectTexts(rendix::OptimizeNotes, {{"=<f4,0><h4,0><j4,0>//", "=<f4,0h4,0j4,0>//"},
                                        {"=<&^&><%,>>\\,<<&^>>^&<>&<<^>//", "=&^&%,\\,&^^&&^//"},
                                        {"=()x{}<,>&&//", "=x&//"}});
}

TEST(ConvertNoteCommas, CommaBesideATieBecomesANoOp) {
    // A comma next to "&", before it or after it, becomes "/"; inside quotes nothing changes.
    ExpectTexts(rendix::ConvertNoteCommas,
                {{"=f4,0&,h4,0//", "=f4,0&/h4,0//"}, {"=T,&//", "=T/&//"}, {"='&,'//", "='&,'//"}});
}

// ---- 0x310 ------------------------------------------------------------------

TEST(ConvertNumbers, NumbersBecomeTwoBytesHighByteFirst) {
    // Each number becomes two bytes, high byte first, and its comma goes. 120 gives 0x00 0x78, -5
    // gives 0xff 0xfb, and 70000 keeps only its low 16 bits, 0x1170.
    ExpectTexts(rendix::ConvertNumbers, {{"=T,0,120,//", "=T" + Bytes({0, 0, 0, 0x78}) + "//"},
                                         {"=$b00a,//", "=" + Bytes({0xb0, 0x0a}) + "//"},
                                         {"=-5//", "=" + Bytes({0xff, 0xfb}) + "//"},
                                         {"=70000//", "=" + Bytes({0x11, 0x70}) + "//"},
                                         {"=$0000,//", "=" + Bytes({0, 0}) + "//"},
                                         {"=$+1F,0,//", "=" + Bytes({0, 0x1f, 0, 0}) + "//"},
                                         // The base stays 16 after "$" until a comma.
                                         {"=$10ab,10//", "=" + Bytes({0x10, 0xab, 0, 10}) + "//"},
                                         {"=f4,0.&/h//", "=f" + Bytes({0, 4, 0, 0}) + ".&/h//"},
                                         {"=\"a, 1\"T//", "=\"a, 1\"T//"}});
}

TEST(ConvertNumbers, SignedZeroIsAZeroNumber) {
    // With or without "$", a sign before a zero still gives a zero number of two zero bytes.
    ExpectTexts(rendix::ConvertNumbers, {{"=T+0,0,//", "=T" + Bytes({0, 0, 0, 0}) + "//"},
                                         {"=T-0,0,//", "=T" + Bytes({0, 0, 0, 0}) + "//"},
                                         {"=T$-0,0,//", "=T" + Bytes({0, 0, 0, 0}) + "//"},
                                         // A sign without digits is no number.
                                         {"=+c//", "=+c//"}});
}

TEST(ConvertNumbers, CountsTracksAndPhrasesForTheReport) {
    // Two "=" give Track 2. Phrase is 1, which fits a phrase count that restarts with each track,
    // the second holding one "^".
    auto r = RunStage(rendix::ConvertNumbers, "=^^=^\x01");
    EXPECT_EQ(r.message, "number err!");
    EXPECT_EQ(rendix::ErrorState.Track, 2);
    EXPECT_EQ(rendix::ErrorState.Phrase, 1);
}

TEST(NoteStages, InputWithoutEndMarkFailsWithTheBoundMessage) {
    struct Case {
        StageFn stage;
        const char *message;
        int32_t code;
    };
    for (Case tc : {Case{rendix::ConvertPortamento, "portamento err!", 0x30a},
                    Case{rendix::ConvertNotes, "note oct err!", 0x30b},
                    Case{rendix::ConvertNoteData, "note data err!", 0x30c},
                    Case{rendix::ConvertNoteOffTime, "note time err!", 0x30d},
                    Case{rendix::OptimizeNotes, "note sign err!", 0x30e},
                    Case{rendix::ConvertNoteCommas, "note comma err!", 0x30f},
                    Case{rendix::ConvertNumbers, "number err!", 0x310}}) {
        // Each text lacks "//" and reaches a different rule: a plain note, an upper-case note, a
        // converted note, an open tie under PORT, and a hexadecimal number.
        for (const char *text : {"=c4d4", "=C", "=f4", "=PORT,0,1,c4&", "=$1"}) {
            EXPECT_EQ(RunStage(tc.stage, text).message, tc.message) << text;
            EXPECT_EQ(rendix::ErrorState.Stage, tc.code);
        }
    }
}

TEST(NoteStages, QuotedTextsPassEveryStageUnchanged) {
    // The quoted text holds something each stage would rewrite outside quotes: notes, commas, a
    // tie, brackets, a hexadecimal number, and PORT and CODE commands.
    const std::string quoted = "\"C c0,&, (~c{ $1F PORT,0,2,CODE,0,1,<>\"";
    const StageFn stages[] = {rendix::OptimizeSigns,      rendix::InitNotes,     rendix::ConvertNoteCodes,
                              rendix::ConvertPortamento,  rendix::ConvertNotes,  rendix::ConvertNoteData,
                              rendix::ConvertNoteOffTime, rendix::OptimizeNotes, rendix::ConvertNoteCommas,
                              rendix::ConvertNumbers};
    for (StageFn stage : stages) {
        auto r = RunStage(stage, "=" + quoted + "//");
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(r.text, "=" + quoted + "//");
    }
}

// ---- the whole chain ---------------------------------------------------------

// Runs every channel stage from 0x301 to 0x310 on a block, as the driver does.
rendix_test::StageOutcome Compile(const std::string &block) {
    // Order matters, since each stage reads the text the previous one wrote.
    static const StageFn stages[] = {
        rendix::InitCodes,     rendix::ConvertWordCodes,  rendix::ConvertKanaNotes,
        rendix::ExpandLoops,   rendix::ConvertLabels,     rendix::OptimizeSigns,
        rendix::InitNotes,     rendix::ConvertNoteCodes,  rendix::ConvertPortamento,
        rendix::ConvertNotes,  rendix::ConvertNoteData,   rendix::ConvertNoteOffTime,
        rendix::OptimizeNotes, rendix::ConvertNoteCommas, rendix::ConvertNumbers};
    // Starts with the block as text and an empty message, so a chain that never fails returns the
    // last stage's output.
    rendix_test::StageOutcome r{block, {}};
    for (StageFn stage : stages) {
        r = RunStage(stage, r.text);
        // The first failure ends the chain, so the returned message is that of the first failing
        // stage.
        if (!r.message.empty())
            break;
    }
    return r;
}

TEST(ChannelCompile, BlocksBecomeTheIntermediateCode) {
    struct Case {
        std::string block;
        std::string code;
    };
    // In each code a note is its ConvertNoteData letter followed by two two-byte numbers, the
    // length and then the off time: "c4" ends as "f" 00 04 00 00. "Port2" shifts by +2 and then by
    // 0xfffe, which is -2.
    const Case cases[] = {
        {"=T120c4//", "=T" + Bytes({0, 0, 0, 0x78}) + "f" + Bytes({0, 4, 0, 0}) + "//"},
        // Consecutive upper-case notes share one pair of octave marks.
        {"=CDE//",
         "=<f" + Bytes({0, 127, 0, 0}) + "h" + Bytes({0, 127, 0, 0}) + "j" + Bytes({0, 127, 0, 0}) + ">//"},
        {"=c4&c8.//", "=f" + Bytes({0, 4, 0, 0}) + "&f" + Bytes({0, 8, 0, 0}) + ".//"},
        {"=CodeMode1~c4//",
         "={f" + Bytes({0, 4, 0, 0}) + "j" + Bytes({0, 4, 0, 0}) + "n" + Bytes({0, 4, 0, 0}) + "}//"},
        {"=(ceg(dfa)//", "=(f" + Bytes({0, 127, 0, 0}) + "j" + Bytes({0, 127, 0, 0}) + "n" +
                             Bytes({0, 127, 0, 0}) + ")(h" + Bytes({0, 127, 0, 0}) + "l" +
                             Bytes({0, 127, 0, 0}) + "b" + Bytes({0, 127, 0, 0}) + ")//"},
        {"=Port2 c4//", "=f" + Bytes({0, 4, 0, 0}) + "M" + Bytes({0, 2, 0, 0}) + "f" + Bytes({0, 4, 0, 0}) +
                            "M" + Bytes({0xff, 0xfe, 0, 0}) + "\\//"},
        {"=T+0//", "=T" + Bytes({0, 0, 0, 0}) + "//"},
        {"=R//", "=R" + Bytes({0, 0, 0, 0}) + "//"},
    };
    for (const Case &tc : cases) {
        auto r = Compile(tc.block);
        EXPECT_EQ(r.message, "") << tc.block;
        EXPECT_EQ(r.text, tc.code) << tc.block;
    }
}

} // namespace
