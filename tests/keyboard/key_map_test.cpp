/*
 * Checks the keyboard's fixed tables and arithmetic. The 49 buttons cover semitone offsets 0 to 48
 * and sit at set rectangles. Computer keys map by key code to a button and an offset. Punctuation
 * is resolved by scan code first and by Qt key only when the scan code is 0. Notes and short MIDI
 * messages are built from plain numbers, and a note that falls outside the MIDI range comes back
 * as -1.
 */
#include "key_map.h"

#include <Qt>
#include <gtest/gtest.h>
#include <set>

using namespace vexkeys;

TEST(KeyLayout, OffsetsAndPlaces) {
    std::set<int> offsets;
    for (int b = 1; b <= kKeyCount; ++b)
        offsets.insert(ButtonOffset(b));
    EXPECT_EQ(offsets.size(), 49u); // every semitone 0..48 exactly once
    EXPECT_EQ(*offsets.begin(), 0);
    EXPECT_EQ(*offsets.rbegin(), 48);

    EXPECT_EQ(ButtonRect(1), QRect(32, 24, 17, 73));
    // White buttons step 16 pixels from x = 32 and overlap by one pixel, being 17 wide, so button
    // 29 lands at 32 + 16 * 28 = 480.
    EXPECT_EQ(ButtonRect(29), QRect(32 + 16 * 28, 24, 17, 73));
    // A black button is 13 by 49 and starts 9 pixels right of the white it sits on: 41 = 32 + 9
    // for the first one, and 457 = 32 + 16 * 26 + 9 for the last one.
    EXPECT_EQ(ButtonRect(30), QRect(41, 24, 13, 49));
    EXPECT_EQ(ButtonRect(49), QRect(457, 24, 13, 49));
    EXPECT_EQ(ButtonRect(32).x(), 32 + 16 * 3 + 9); // offset 6 sits on F (offset 5, the 4th white)
}

TEST(KeyMap, RowsOfTheComputerKeyboard) {
    struct Case {
        int vk, button, offset;
    };
    // A row may exist without a button (button 0, offset -1). Only rows that have a button are
    // checked against ButtonOffset below.
    const Case cases[] = {{0x41, 1, 0},  {0xDD, 12, 19}, {0x51, 0, -1},  {0x52, 4, 5},   {0x46, 4, 5},
                          {0x49, 8, 12}, {0xC0, 11, 17}, {0xBA, 11, 17}, {0xDB, 37, 18}, {0x57, 30, 1}};
    for (const Case &c : cases) {
        const KeyMapEntry *row = FindKey(c.vk);
        ASSERT_NE(row, nullptr) << c.vk;
        EXPECT_EQ(row->button, c.button) << c.vk;
        EXPECT_EQ(row->offset, c.offset) << c.vk;
        if (c.button) {
            EXPECT_EQ(ButtonOffset(c.button), c.offset) << c.vk;
        }
    }
    EXPECT_EQ(FindKey(0x5A), nullptr); // Z
    EXPECT_EQ(FindKey(0), nullptr);
}

TEST(KeyMap, PunctuationByPlaceThenByQtKey) {
    EXPECT_EQ(VirtualKeyFor(Qt::Key_Apostrophe, 48), 0xBA); // US ' sits where JIS : is
    EXPECT_EQ(VirtualKeyFor(Qt::Key_Backslash, 51), 0xDD);
    EXPECT_EQ(VirtualKeyFor(Qt::Key_BracketLeft, 34), 0xC0);
    EXPECT_EQ(VirtualKeyFor(Qt::Key_BracketRight, 35), 0xDB);
    EXPECT_EQ(VirtualKeyFor(Qt::Key_Semicolon, 0), 0xBB); // no key code: the Qt key decides
    EXPECT_EQ(VirtualKeyFor(Qt::Key_Colon, 0), 0xBA);
    EXPECT_EQ(VirtualKeyFor(Qt::Key_At, 0), 0xC0);
    EXPECT_EQ(VirtualKeyFor(Qt::Key_A, 38), 0x41);
    EXPECT_EQ(VirtualKeyFor(Qt::Key_Q, 0), kVkQ);
}

TEST(Messages, NotesOutsideTheRangeAreRefused) {
    // Arguments are octave base, shift and offset, and the result is their sum. For example 96 +
    // 31 + 0 = 127 is kept, while 96 + 99 + 48 = 243 and 0 - 99 + 48 = -51 give -1.
    EXPECT_EQ(NoteNumber(48, 0, 0), 48);
    EXPECT_EQ(NoteNumber(0, 0, -1), -1); // Q at octave 0
    EXPECT_EQ(NoteNumber(96, 99, 48), -1);
    EXPECT_EQ(NoteNumber(96, 31, 0), 127);
    EXPECT_EQ(NoteNumber(0, -99, 48), -1);
    // The status byte goes lowest, then the first data byte, then the second: 0x90 | 0x30 << 8 |
    // 0x7F << 16 = 0x7F3090.
    EXPECT_EQ(ShortMessage(0x90, 0x30, 0x7F), 0x7F3090u);
    EXPECT_EQ(ShortMessage(0xC3, 5, 0), 0x05C3u);
}
