// The keyboard's fixed tables: key offsets and placement of the 49 key
// buttons, the computer-key map, and the short messages it sends.
#pragma once

#include <QRect>
#include <cstdint>

namespace vexkeys {

constexpr int kKeyCount = 49;
constexpr int kWhiteCount = 29;

// Semitone offset above the lowest key of key button n (1..49).
int ButtonOffset(int button);

// Place of key button n in the window's client area.
QRect ButtonRect(int button);

bool IsBlackKey(int button);

// One row of the computer-key map. button is 0 for Q, which has no button.
struct KeyMapEntry {
    int vk;
    int button;
    int offset;
};

// The map row of a virtual-key code, or nullptr when the key plays nothing.
const KeyMapEntry *FindKey(int vk);

constexpr int kVkQ = 0x51;

// The virtual-key code of a key event: letters and digits by the Qt key, the
// punctuation keys of the map by their physical place (X11 key code of a
// Japanese-layout keyboard) with the Qt key as the fallback. 0 when unknown.
int VirtualKeyFor(int qtKey, std::uint32_t nativeScanCode);

// Note number of a key, or -1 when it falls outside 0..127 and must not be sent.
int NoteNumber(int octaveBase, int shift, int offset);

std::uint32_t ShortMessage(int status, int data1, int data2);

} // namespace vexkeys
