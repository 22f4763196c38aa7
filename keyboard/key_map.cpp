/*
 * Fixed tables and arithmetic for a 49-key on-screen keyboard. Buttons 1..29 are the white keys
 * from left to right and 30..49 the black keys, each with a semitone offset above the lowest key.
 * ButtonRect places white keys on a 16-pixel pitch and puts each black key beside the white key
 * one semitone below it. VirtualKeyFor turns a key event into a virtual-key code, FindKey finds
 * the button and offset it plays, and NoteNumber and ShortMessage turn that offset into a MIDI
 * note and a packed message.
 */
#include "key_map.h"

#include <Qt>
#include <array>

namespace vexkeys {

namespace {

// Indexed by button - 1; button 8 is offset 12, one octave above button 1.
constexpr std::array<int, kWhiteCount> kWhiteOffsets{0,  2,  4,  5,  7,  9,  11, 12, 14, 16,
                                                     17, 19, 21, 23, 24, 26, 28, 29, 31, 33,
                                                     35, 36, 38, 40, 41, 43, 45, 47, 48};
// Indexed by button - 30: button 30 is offset 1 and button 49 is offset 46.
constexpr std::array<int, kKeyCount - kWhiteCount> kBlackOffsets{1,  3,  6,  8,  10, 13, 15, 18, 20, 22,
                                                                 25, 27, 30, 32, 34, 37, 39, 42, 44, 46};

// Rows are {virtual-key, button, offset}. Two computer keys may play the same button and offset (F
// and R both give button 4, offset 5). Q gives offset -1, a semitone below the lowest key, and has
// no button.
constexpr std::array<KeyMapEntry, 24> kKeyMap{{
    {0x41, 1, 0},   {0x53, 2, 2},  {0x44, 3, 4},   {0x46, 4, 5},   {0x47, 5, 7},   {0x48, 6, 9},
    {0x4A, 7, 11},  {0x4B, 8, 12}, {0x4C, 9, 14},  {0xBB, 10, 16}, {0xBA, 11, 17}, {0xDD, 12, 19},
    {0x51, 0, -1},  {0x57, 30, 1}, {0x45, 31, 3},  {0x52, 4, 5},   {0x54, 32, 6},  {0x59, 33, 8},
    {0x55, 34, 10}, {0x49, 8, 12}, {0x4F, 35, 13}, {0x50, 36, 15}, {0xC0, 11, 17}, {0xDB, 37, 18},
}};

// X11 key codes (evdev) of the punctuation keys on a Japanese keyboard.
struct ScanRow {
    std::uint32_t scanCode;
    int vk;
};
constexpr std::array<ScanRow, 5> kScanMap{{
    {47, 0xBB}, // ;
    {48, 0xBA}, // :
    {51, 0xDD}, // ]
    {34, 0xC0}, // @
    {35, 0xDB}, // [
}};

} // namespace

// Buttons outside 1..49 get offset 0, the same as button 1.
int ButtonOffset(int button) {
    if (button >= 1 && button <= kWhiteCount)
        return kWhiteOffsets[button - 1];
    if (button > kWhiteCount && button <= kKeyCount)
        return kBlackOffsets[button - kWhiteCount - 1];
    return 0;
}

bool IsBlackKey(int button) { return button > kWhiteCount && button <= kKeyCount; }

QRect ButtonRect(int button) {
    if (!IsBlackKey(button))
        return QRect(32 + 16 * (button - 1), 24, 17, 73);
    // A black key stands 9 pixels right of the white key one semitone below it.
    const int below = ButtonOffset(button) - 1;
    // Finds the white key whose offset is one below; button 31 (offset 3) stops at white key 2
    // (offset 2), giving x = 32 + 16 + 9 = 57.
    int white = 1;
    while (white < kWhiteCount && kWhiteOffsets[white - 1] != below)
        ++white;
    return QRect(32 + 16 * (white - 1) + 9, 24, 13, 49);
}

// Linear search that returns the first matching row. The pointer points into the static table, so
// it stays valid for the program's lifetime.
const KeyMapEntry *FindKey(int vk) {
    for (const KeyMapEntry &row : kKeyMap)
        if (row.vk == vk)
            return &row;
    return nullptr;
}

// The physical-place table is checked first, so it wins over the Qt key; a scan code of 0 matches
// no row. Letters and digits keep their Qt key value, and F1..F24 count up from 0x70, so F3 gives
// 0x72.
int VirtualKeyFor(int qtKey, std::uint32_t nativeScanCode) {
    for (const ScanRow &row : kScanMap)
        if (nativeScanCode != 0 && row.scanCode == nativeScanCode)
            return row.vk;
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Semicolon:
        return 0xBB;
    case Qt::Key_Colon:
        return 0xBA;
    case Qt::Key_BracketRight:
        return 0xDD;
    case Qt::Key_At:
        return 0xC0;
    case Qt::Key_BracketLeft:
        return 0xDB;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_Minus:
        return 0xBD;
    case Qt::Key_Period:
        return 0xBE;
    case Qt::Key_Slash:
        return 0xBF;
    case Qt::Key_Backslash:
        return 0xE2;
    case Qt::Key_AsciiCircum:
        return 0xDE;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    default:
        return 0;
    }
}

// With octaveBase 48, shift 0 and offset 12 the note is 60; a sum of 128 or -1 gives -1.
int NoteNumber(int octaveBase, int shift, int offset) {
    const int note = octaveBase + shift + offset;
    return note >= 0 && note <= 127 ? note : -1;
}

// The status goes in the low byte and each data value, cut to 7 bits, in the next two bytes;
// (0x90, 60, 100) packs to 0x00643C90.
std::uint32_t ShortMessage(int status, int data1, int data2) {
    return std::uint32_t(status & 0xFF) | (std::uint32_t(data1 & 0x7F) << 8) |
           (std::uint32_t(data2 & 0x7F) << 16);
}

} // namespace vexkeys
