// The help search in a book: the command-code marks of the two books, the forward walk that
// finds the next occurrence after a selection and never goes round, and the case and word boxes.
#include <gtest/gtest.h>

#include "model/help_search.h"

using namespace vexmora::editor;

namespace {

// A small MML help and MIDI help in CP932 ("○" is 81 9B, "ア" is 83 41).
const QByteArray kMml = "\x81\x9b"
                        "Tempo\r\n  \"Tempo\", \"t\"\r\n  Tempo120 tempo \"TempoWord\"\r\n";
const QByteArray kMidi = "\x81\x9b"
                         "Mod (1)\r\n  ALL:[BnH,01H]\r\n\x81\x9b"
                         "Modulation\r\n";

struct Step {
    qsizetype selStart, selLength;
    qsizetype start, length; // -1: nothing found
};

void expectSteps(const QByteArray &book, HelpBook which, const QByteArray &text, const HelpSearchOptions &o,
                 std::initializer_list<Step> steps) {
    for (const Step &s : steps) {
        const auto m = findInHelp(book, which, text, o, s.selStart, s.selLength);
        if (s.start < 0) {
            EXPECT_FALSE(m.has_value()) << text.toStdString() << " from " << s.selStart;
        } else {
            ASSERT_TRUE(m.has_value()) << text.toStdString() << " from " << s.selStart;
            EXPECT_EQ(m->start, s.start) << text.toStdString() << " from " << s.selStart;
            EXPECT_EQ(m->length, s.length);
        }
    }
}

TEST(HelpSearch, ModeHoldsTheFiveBoxesAsBits) {
    HelpSearchOptions o{true, false, true, false, true};
    EXPECT_EQ(o.mode(), 1 + 4 + 16);
    EXPECT_EQ(HelpSearchOptions{}.mode(), 2 + 4 + 16);
    EXPECT_EQ((HelpSearchOptions{true, true, false, true, false}.mode()), 1 + 2 + 8);
}

TEST(HelpSearch, CommandCodeIsMarkedPerBook) {
    EXPECT_EQ(helpPattern(HelpBook::Mml, "Tempo", true).bytes, QByteArray("\"Tempo\""));
    EXPECT_EQ(helpPattern(HelpBook::Mml, "Tempo", true).offset, 1);
    EXPECT_EQ(helpPattern(HelpBook::Midi, "Mod", true).bytes, QByteArray("\x81\x9bMod"));
    EXPECT_EQ(helpPattern(HelpBook::Midi, "Mod", true).offset, 2);
    EXPECT_EQ(helpPattern(HelpBook::Mml, "Tempo", false).bytes, QByteArray("Tempo"));
}

TEST(HelpSearch, PlainTextFindsEachOccurrenceAfterTheSelectionAndStopsAtTheEnd) {
    HelpSearchOptions o;
    o.commandCode = false;
    // "Tempo" at 2 (heading), 12 (in quotes), 27, and 43 inside "TempoWord"; "tempo" (36) differs in case.
    expectSteps(kMml, HelpBook::Mml, "Tempo", o,
                {{0, 0, 2, 5}, {2, 5, 12, 5}, {12, 5, 27, 5}, {27, 5, 43, 5}, {43, 5, -1, 0}});
    o.matchCase = false;
    expectSteps(kMml, HelpBook::Mml, "Tempo", o, {{27, 5, 36, 5}});
    o.wholeWord = true;
    // "Tempo120" continues with a digit and "TempoWord" with a letter: only the whole words count.
    expectSteps(kMml, HelpBook::Mml, "Tempo", o,
                {{0, 0, 2, 5}, {2, 5, 12, 5}, {12, 5, 36, 5}, {36, 5, -1, 0}});
}

TEST(HelpSearch, CommandCodeSelectsTheBareKeyword) {
    HelpSearchOptions o; // command code on, match case on
    expectSteps(kMml, HelpBook::Mml, "Tempo", o, {{0, 0, 12, 5}, {12, 5, -1, 0}});
    expectSteps(kMml, HelpBook::Mml, "t", o, {{0, 0, 21, 1}});
    // The MIDI help's code is the heading "○" with the name; the match starts after the mark.
    expectSteps(kMidi, HelpBook::Midi, "Mod", o, {{0, 0, 2, 3}, {2, 3, 30, 3}, {30, 3, -1, 0}});
    o.wholeWord = true;
    expectSteps(kMidi, HelpBook::Midi, "Mod", o, {{0, 0, 2, 3}, {2, 3, -1, 0}});
}

TEST(HelpSearch, MatchesStartAndEndOnCharacters) {
    // "ア" is 83 41: its trail byte 41 is an "A" that no search may find, with or without case.
    const QByteArray book = "\x83\x41"
                            "b A";
    HelpSearchOptions o;
    o.commandCode = false;
    o.matchCase = false;
    expectSteps(book, HelpBook::Mml, "a", o, {{0, 0, 4, 1}});
    expectSteps(book, HelpBook::Mml, "Ab", o, {{0, 0, -1, 0}});
    expectSteps(book, HelpBook::Mml, "\x83\x41", o, {{0, 0, 0, 2}});
}

TEST(HelpSearch, AnEmptyTextFindsNothing) {
    HelpSearchOptions o;
    o.commandCode = false;
    EXPECT_FALSE(findInHelp(kMml, HelpBook::Mml, "", o, 0, 0).has_value());
}

} // namespace
