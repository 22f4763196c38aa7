// The reference piece the converter's speed is measured on: 16 channels of
// one track each, steady eighth notes on a deterministic random walk with an
// occasional sharp, and a program change and channel volume at the start of
// every channel and of every fourth section. The text looks like a page
// typed in the editor: one bar per line, each line closed by a bar comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace rendix_bench {

// Small linear congruential generator: the same piece on every machine.
class Walk {
  public:
    explicit Walk(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

  private:
    uint32_t state_;
};

// A document of just under targetBytes bytes (never more).
inline std::string MakeReferencePiece(size_t targetBytes) {
    static const char kLetters[] = "cdefgab";
    static const bool kSharpens[] = {true, true, false, true, true, true, false};
    constexpr int kBarsPerSection = 4;
    constexpr int kNotesPerBar = 8;
    const std::string head =
        "<smf>\r\n<mthd>\"MThd\" $00$00$00$06 $00$01 $00$10 $01$E0 </mthd>\r\n<mtrk>\r\n";
    const std::string tail = "</mtrk>\r\n</smf>\r\n";
    std::string text = head;
    if (targetBytes < head.size() + tail.size())
        return text + tail;
    const size_t perChannel = (targetBytes - head.size() - tail.size()) / 16;
    char line[160];
    for (int channel = 1; channel <= 16; ++channel) {
        const size_t channelEnd = text.size() + perChannel;
        Walk walk(static_cast<uint32_t>(channel) * 7919u);
        int step = 28; // white-key index: c4
        std::snprintf(line, sizeof line, "<%d>=\r\n", channel);
        text += line;
        for (int section = 0;; ++section) {
            std::string block;
            if (section % 4 == 0) {
                std::snprintf(line, sizeof line, "  Program%d ChannelVolume%d\r\n",
                              (channel * 5 + section) % 128, 80 + (section * 3 + channel) % 40);
                block += line;
            }
            for (int bar = 0; bar < kBarsPerSection; ++bar) {
                int octave = -1;
                block += " ";
                for (int n = 0; n < kNotesPerBar; ++n) {
                    const uint32_t r = walk.Next();
                    step += static_cast<int>(r % 5) - 2;
                    if (step < 14)
                        step = 15;
                    if (step > 48)
                        step = 47;
                    if (step / 7 != octave) {
                        octave = step / 7;
                        std::snprintf(line, sizeof line, " o%d", octave);
                        block += line;
                    }
                    const int letter = step % 7;
                    const bool sharp = kSharpens[letter] && (r >> 4) % 8 == 0;
                    std::snprintf(line, sizeof line, " %c%s8", kLetters[letter], sharp ? "+" : "");
                    block += line;
                }
                std::snprintf(line, sizeof line, "   // ch%d sec%d bar%d\r\n", channel, section, bar);
                block += line;
            }
            if (text.size() + block.size() > channelEnd)
                break;
            text += block;
        }
    }
    return text + tail;
}

} // namespace rendix_bench
