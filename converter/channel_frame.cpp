// The loop shared by the channel compile stages; see channel_frame.h.
#include "channel_frame.h"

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
        if (stage.copyNumbers && (b <= 0x0f || b == '$' || b == ',' || b == '+' || b == '-' || (b >= '0' && b <= '9')))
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

} // namespace rendix
