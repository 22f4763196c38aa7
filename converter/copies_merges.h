// Helpers the whole-text stages share beyond the frame's.
#pragma once

#include <cstdint>
#include <cstring>

#include "core.h"

namespace rendix {

// Index of the channel tag ("<0>" ... "<96>") that starts at p, or -1. The
// same answer as comparing the tag table in order, each tag over its own
// length, read straight from the digits: a number written without leading
// zeros, at most 96, closed by ">".
inline int ChannelTagAt(const uint8_t *p, const uint8_t *end) {
    if (end - p < 3 || p[0] != '<' || p[1] < '0' || p[1] > '9')
        return -1;
    if (p[1] == '0')
        return p[2] == '>' ? 0 : -1;
    int value = p[1] - '0';
    if (p[2] == '>')
        return value;
    if (end - p < 4 || p[2] < '0' || p[2] > '9' || p[3] != '>')
        return -1;
    value = value * 10 + (p[2] - '0');
    return value < kChannelTags ? value : -1;
}

// The bytes a whole-text stage has to look at; every other byte it copies or
// steps over unchanged. Finding the next of them eight bytes at a time lets a
// stage copy the run in between in one go.
class StopBytes {
  public:
    template <class Predicate> constexpr explicit StopBytes(Predicate stop) : stop_{} {
        for (int c = 0; c < 256; ++c)
            stop_[c] = stop(static_cast<uint8_t>(c)) ? 1 : 0;
    }
    bool operator[](uint8_t c) const { return stop_[c] != 0; }

    // The first position in [p, end) holding a stop byte, or end.
    const uint8_t *Find(const uint8_t *p, const uint8_t *end) const {
        while (end - p >= 8) {
            if (stop_[p[0]] | stop_[p[1]] | stop_[p[2]] | stop_[p[3]] | stop_[p[4]] | stop_[p[5]] |
                stop_[p[6]] | stop_[p[7]])
                break;
            p += 8;
        }
        while (p < end && !stop_[*p])
            ++p;
        return p;
    }

  private:
    uint8_t stop_[256];
};

// Copies the run of bytes up to the next stop byte (or end) and steps p over
// it. A run that does not fit fails with the running stage's message, as the
// byte-by-byte copy would when it met the end of the buffer.
inline void CopyRun(const StopBytes &stops, const uint8_t *&p, const uint8_t *end, uint8_t *&out,
                    uint8_t *outEnd) {
    if (p >= end || stops[*p])
        return;
    const uint8_t *q = stops.Find(p + 1, end);
    const size_t n = static_cast<size_t>(q - p);
    if (static_cast<size_t>(outEnd - out) < n)
        RaiseLimit();
    std::memcpy(out, p, n);
    out += n;
    p = q;
}

} // namespace rendix
