// The loop shared by the channel compile stages; see channel_frame.h.
#include "channel_frame.h"

#include <cstring>

namespace rendix {

ChannelCursor BeginChannelStage(const ChannelStage &stage, const uint8_t *in, uint8_t *out, long length) {
    // Every channel stage counts tracks and phrases of its own input afresh.
    BeginStage(1, stage.code, 0, -1, stage.boundMessage);
    if (length < 0)
        length = 0;
    ChannelCursor c;
    c.in = in;
    c.start = in;
    c.end = in + length;
    c.out = out;
    c.outStart = out;
    c.outEnd = out + kBufferSize;
    return c;
}

bool ChannelStep(const ChannelStage &stage, ChannelCursor &c, long &written) {
    // A cursor past its input has nothing left to pass through; the bound
    // check below fails it.
    if (c.in > c.end)
        Raise(stage.boundMessage);
    // Most characters are letters and signs: look before calling the number
    // and quote copiers, which this loop would otherwise call for every byte.
    // The bytes tested are those at which they can consume anything.
    if (c.in < c.end) {
        const uint8_t b = *c.in;
        if (stage.copyNumbers &&
            (b <= 0x0f || b == '$' || b == ',' || b == '+' || b == '-' || (b >= '0' && b <= '9')))
            CopyNumbers(c.in, c.end, c.out, c.outEnd);
        if (c.in < c.end && (*c.in == '"' || *c.in == '\''))
            CopyQuoted(c.in, c.end, c.out, c.outEnd);
    }
    if (c.At("//")) {
        c.Put('/');
        c.Put('/');
        c.in += 2;
        // The zero byte after the end mark is not counted; the buffer guard
        // always has room for it.
        *c.out = 0;
        written = static_cast<long>(c.out - c.outStart);
        return true;
    }
    if (c.out - c.outStart >= kBufferSize || c.in > c.end)
        Raise(stage.boundMessage);
    return false;
}

void MakeStopBytes(const ChannelStage &stage, ByteSet &stop) {
    stop = *stage.ruleBytes;
    for (uint8_t b : {'"', '\'', '/', '=', '^'})
        stop.has[b] = true;
    if (stage.copyNumbers) {
        // The bytes ChannelStep hands to CopyNumbers.
        for (int b = 0; b <= 0x0f; ++b)
            stop.has[b] = true;
        for (uint8_t b : {'$', ',', '+', '-', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'})
            stop.has[b] = true;
    }
}

namespace {

// The first stop byte at or after p, or end.
const uint8_t *FindStop(const uint8_t *p, const uint8_t *end, const ByteSet &stop) {
    // Four characters a round while they last: each test is one look-up.
    while (end - p >= 4) {
        if (stop[p[0]])
            return p;
        if (stop[p[1]])
            return p + 1;
        if (stop[p[2]])
            return p + 2;
        if (stop[p[3]])
            return p + 3;
        p += 4;
    }
    while (p < end && !stop[*p])
        ++p;
    return p;
}

} // namespace

// The bytes at which ChannelStep calls CopyNumbers.
constexpr ByteSet kNumberStart = MakeByteSet("$,+-0123456789", true);

void CopyPlainRun(const ChannelStage &stage, const ByteSet &stop, ChannelCursor &c) {
    const uint8_t *p = FindStop(c.in, c.end, stop);
    long long plain = p - c.in;
    if (stage.copyNumbers && stage.stepBudget == 0) {
        // A run of numbers followed by a character the rules do not take is
        // copied by the full loop as it stands, and the character after it
        // by one step: both join the run. Anything else at the end of the
        // numbers goes to the full loop, from their start.
        while (p < c.end && kNumberStart[*p]) {
            const uint8_t *numbers = NumberRunEnd(p, c.end);
            if (numbers == p || numbers >= c.end || stop[*numbers])
                break;
            const uint8_t *next = FindStop(numbers + 1, c.end, stop);
            plain += next - numbers;
            p = next;
        }
    }
    long long count = p - c.in;
    if (stage.stepBudget > 0 && count > stage.stepBudget - c.steps) {
        // Past the budget every character goes to the rules again.
        count = stage.stepBudget - c.steps;
        if (count < 0)
            count = 0;
    }
    bool full = false;
    if (count > c.outEnd - c.out) {
        // The full loop copies what fits and fails at the next character.
        count = c.outEnd - c.out;
        full = true;
    }
    // Most runs between numbers are a few bytes: a plain loop costs less
    // than the call.
    if (count <= 16) {
        for (long long i = 0; i < count; ++i)
            c.out[i] = c.in[i];
    } else {
        std::memcpy(c.out, c.in, static_cast<size_t>(count));
    }
    c.out += count;
    c.in += count;
    c.steps += stage.stepBudget > 0 ? count : plain;
    if (full)
        Raise(stage.boundMessage);
}

} // namespace rendix
