// Builds intermediate code by hand and runs it through stage 0x400, so the
// event writers can be tested without the compile stages in front of them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core.h"
#include "stages.h"

namespace writers_test {

// One two-byte number of the code, high byte first.
inline std::string N(int v) {
    return std::string{static_cast<char>((v >> 8) & 0xff), static_cast<char>(v & 0xff)};
}
// A parameter pair (relative, absolute); A(v) is the absolute form "v".
inline std::string P(int rel, int abs) { return N(rel) + N(abs); }
inline std::string A(int v) { return P(0, v); }
inline const std::string kKeep = P(1, 1);

// A note item: letter 'a'..'o', length number, second number, then dots.
inline std::string Note(char letter, int length, int second = 0, const std::string &dots = "") {
    return std::string(1, letter) + N(length) + N(second) + dots;
}
// A code-group item: group byte and sub-code.
inline std::string Group(int group, int sub) { return std::string(1, static_cast<char>(group)) + N(sub); }

inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// The raw chunk stream of one track: "MTrk", four length bytes 00, the body
// (which starts with the first delta) and the end of track with "//".
inline std::string Stream(const std::string &body) {
    return std::string("MTrk", 4) + std::string(4, '\0') + body + Bytes({0xff, 0x2f, 0x00}) + "//";
}

struct CodeRun {
    std::string raw;   // the stream stage 0x400 returned
    std::string error; // the raised message, empty on success
};

// Runs items (the code after the channel's first '=') on the given MIDI
// channel. fresh resets the conversion first; otherwise the state of the
// previous run carries on as into a next channel.
inline CodeRun RunCode(const std::string &items, uint8_t channel = 0, bool fresh = true) {
    static std::vector<uint8_t> out(rendix::kBufferSize + rendix::kBufferGuard);
    if (fresh)
        rendix::ResetConversion();
    rendix::ResetChannel();
    std::string code = "=" + items + "//";
    std::vector<uint8_t> in(code.begin(), code.end());
    in.resize(in.size() + rendix::kBufferGuard, 0);
    CodeRun run;
    try {
        long n = rendix::ConvertCodes(channel, in.data(), out.data(), static_cast<long>(code.size()));
        run.raw.assign(reinterpret_cast<const char *>(out.data()), static_cast<size_t>(n));
    } catch (const rendix::StageFailure &failure) {
        run.error = failure.message;
    }
    return run;
}

// Ticks recorded for track slot `slot` of the first converted channel.
inline int32_t TotalTicks(int slot = 0, int entry = 1) {
    return rendix::ChannelTrackData[entry].TotalTicks[slot];
}

// Shows bytes as hex for readable failure messages.
inline std::string Hex(const std::string &s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string h;
    for (unsigned char c : s) {
        if (!h.empty())
            h.push_back(' ');
        h.push_back(digits[c >> 4]);
        h.push_back(digits[c & 15]);
    }
    return h;
}

// One case of written notes: the items, the stream between the track head and
// the end of track, and the ticks the track must record.
struct WrittenCase {
    const char *name;
    std::string items;
    std::string body;
    int32_t ticks;
};

inline void PrintTo(const WrittenCase &c, std::ostream *os) { *os << c.name; }

// Runs the case's items and checks the stream and the recorded ticks.
inline void ExpectWritten(const WrittenCase &c) {
    CodeRun run = RunCode(c.items);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(run.raw), Hex(Stream(c.body)));
    EXPECT_EQ(TotalTicks(), c.ticks);
}

} // namespace writers_test
