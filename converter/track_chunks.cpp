// Stages 0x401 and 0x402: running status and the MTrk chunks, with the
// variable-length quantities of the Standard MIDI File.
#include <algorithm>
#include <cstring>

#include "core.h"
#include "stages.h"

namespace rendix {

void WriteVarLen(uint32_t value, uint8_t *&cursor, uint8_t *outEnd) {
    value &= 0x0fffffff; // four bytes carry 28 bits
    const long n = value < (1u << 7) ? 1 : value < (1u << 14) ? 2 : value < (1u << 21) ? 3 : 4;
    if (outEnd - cursor < n)
        RaiseLimit();
    uint8_t *o = cursor;
    switch (n) {
    case 4:
        *o++ = static_cast<uint8_t>((value >> 21) | 0x80);
        [[fallthrough]];
    case 3:
        *o++ = static_cast<uint8_t>(((value >> 14) & 0x7f) | 0x80);
        [[fallthrough]];
    case 2:
        *o++ = static_cast<uint8_t>(((value >> 7) & 0x7f) | 0x80);
        [[fallthrough]];
    default:
        *o++ = static_cast<uint8_t>(value & 0x7f);
    }
    cursor = o;
}

int32_t ReadVarLen(const uint8_t *&cursor, const uint8_t *limit) {
    uint32_t value = 0;
    for (int i = 0;; ++i) {
        if (cursor >= limit)
            RaiseLimit();
        uint8_t b = *cursor++;
        if ((b & 0x80) == 0)
            return static_cast<int32_t>((value << 7) | b);
        if (i == 4)
            return -1;
        value = (value << 7) | (b & 0x7f);
    }
}

namespace {

const char kRunningMessage[] = "running statas err!";
const char kMTrkMessage[] = "MTrk write err!";

void CopyBytes(const uint8_t *&in, const uint8_t *end, uint8_t *&out, uint8_t *outEnd, long n) {
    if (n <= 0)
        return;
    if (end - in < n || outEnd - out < n)
        RaiseLimit();
    for (long i = 0; i < n; ++i)
        *out++ = *in++;
}

int32_t CopyVarLen(const uint8_t *&in, const uint8_t *end, uint8_t *&out, uint8_t *outEnd) {
    int32_t v = ReadVarLen(in, end);
    WriteVarLen(static_cast<uint32_t>(v), out, outEnd);
    return v;
}

} // namespace

// Data bytes of a channel message by its status byte's high nibble.
constexpr int8_t kChannelDataBytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 2, 0};

long MakeRunningStatus(const uint8_t *in, uint8_t *out, long length) {
    BeginStage(0, kStageMakeRunningStatus, -1, -1, kRunningMessage);
    const uint8_t *p = in;
    const uint8_t *const end = in + (length > 0 ? length : 0);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    int running = -1;
    for (;;) {
        // Nearly every item is a channel message and its delta. Such an item
        // is taken in one straight step while the input holds nine bytes more
        // and the output eight: eight bytes from the status byte (or from the
        // byte after it when running status drops it) are copied at once and
        // only the item's own bytes are kept; the rest is written again by the
        // next item. A status byte is never '/' or 'M', so neither end mark can
        // start here. A delta of one byte, or of two in its shortest form (no
        // leading 0x80), reads back as itself. Any other item, and every item
        // near a buffer end, goes the general way below.
        // An item never writes more bytes than it reads, so the output keeps
        // its room while the input cursor stays at or before qLast.
        if (end - p >= 9 && outEnd - o >= 8) {
            const uint8_t *q = p;
            uint8_t *w = o;
            int run = running;
            const long steps = std::min<long>(end - p - 9, outEnd - o - 8);
            const uint8_t *const qLast = p + steps;
            // Sizes are kept in size_t so that no step needs widening.
            while (q <= qLast) {
                const uint8_t s = q[0];
                if (static_cast<uint8_t>(s - 0x80) >= 0x70)
                    break; // not 0x80..0xef
                const size_t n = static_cast<size_t>(kChannelDataBytes[s >> 4]);
                const uint8_t *const d = q + 1 + n;
                size_t itemBytes = 2 + n; // status, data and a one-byte delta
                if (d[0] >= 0x80) {
                    if (d[0] == 0x80 || d[1] >= 0x80)
                        break;
                    ++itemBytes;
                }
                const size_t dropped = s == run ? 1 : 0;
                run = s;
                std::memcpy(w, q + dropped, 8);
                w += itemBytes - dropped;
                q += itemBytes;
            }
            p = q;
            o = w;
            running = run;
        }
        if (Matches(p, end, "//")) {
            CopyBytes(p, end, o, outEnd, 2);
            *o = 0;
            return o - out;
        }
        if (o >= outEnd || p >= end)
            Raise(kRunningMessage);
        if (Matches(p, end, "MTrk")) {
            CopyBytes(p, end, o, outEnd, 8);
            running = -1;
            CopyVarLen(p, end, o, outEnd);
            continue;
        }
        const uint8_t s = *p++;
        switch (s & 0xf0) {
        case 0x80:
        case 0x90:
        case 0xa0:
        case 0xb0:
        case 0xe0:
        case 0xc0:
        case 0xd0:
            if (s != running) {
                PutText(o, outEnd, s);
                running = s;
            }
            CopyBytes(p, end, o, outEnd, kChannelDataBytes[s >> 4]);
            break;
        default:
            if (s == 0xf0 || s == 0xf7) {
                PutText(o, outEnd, s);
                running = -1;
                CopyBytes(p, end, o, outEnd, CopyVarLen(p, end, o, outEnd));
            } else if (s == 0xff) {
                PutText(o, outEnd, s);
                running = -1;
                CopyBytes(p, end, o, outEnd, 1);
                if (o[-1] == 0x2f) {
                    CopyVarLen(p, end, o, outEnd);
                    continue; // end of track: no delta follows
                }
                CopyBytes(p, end, o, outEnd, CopyVarLen(p, end, o, outEnd));
            } else {
                ErrorState.CodeChar = static_cast<char>(s);
                Raise(kRunningMessage);
            }
        }
        CopyVarLen(p, end, o, outEnd);
    }
}

namespace {

void PatchLength(uint8_t *lengthBytes, const uint8_t *cursor) {
    if (lengthBytes == nullptr)
        return;
    uint32_t n = static_cast<uint32_t>(cursor - (lengthBytes + 4));
    lengthBytes[0] = static_cast<uint8_t>(n >> 24);
    lengthBytes[1] = static_cast<uint8_t>(n >> 16);
    lengthBytes[2] = static_cast<uint8_t>(n >> 8);
    lengthBytes[3] = static_cast<uint8_t>(n);
}

// Copies one delta time (already in its shortest form).
void CopyDelta(const uint8_t *&in, const uint8_t *end, uint8_t *&out, uint8_t *outEnd) {
    for (int i = 0; i < 4; ++i) {
        if (in >= end || out >= outEnd)
            RaiseLimit();
        uint8_t b = *in++;
        *out++ = b;
        if ((b & 0x80) == 0)
            return;
    }
    RaiseLimit();
}

// Finds the end of one track body that starts at p (just after the first
// delta): the position after its end-of-track event. Every byte of the body
// is copied to the image unchanged, so limit is the nearer of the input's end
// and the image room: a body that reaches it fails exactly where a byte-wise
// copy would run out of input or image.
const uint8_t *TrackBodyEnd(const uint8_t *p, const uint8_t *limit) {
    int running = 0;
    for (;;) {
        // Channel messages (with or without their status byte) and their
        // deltas while the longest such event, a four-byte delta included, lies
        // before limit; any other event goes the general way below.
        while (limit - p >= 7) {
            const uint8_t s = *p;
            if (s >= 0x80) {
                if (s >= 0xf0)
                    break;
                running = s;
                ++p;
            } else if (running == 0) {
                break;
            }
            p += kChannelDataBytes[running >> 4];
            if (p[0] < 0x80) {
                p += 1;
            } else if (p[1] < 0x80) {
                p += 2;
            } else if (p[2] < 0x80) {
                p += 3;
            } else if (p[3] < 0x80) {
                p += 4;
            } else {
                RaiseLimit(); // a delta of more than four bytes
            }
        }
        if (p >= limit)
            Raise(kMTrkMessage);
        uint8_t s = *p;
        if (s & 0x80) {
            ++p;
            running = s < 0xf0 ? s : 0;
        } else if (running != 0) {
            s = static_cast<uint8_t>(running);
        } else {
            Raise(kMTrkMessage);
        }
        if (s < 0xf0) {
            const long n = kChannelDataBytes[s >> 4];
            if (limit - p < n)
                RaiseLimit();
            p += n;
        } else if (s == 0xf0 || s == 0xf7) {
            const int32_t n = ReadVarLen(p, limit);
            if (n > 0) {
                if (limit - p < n)
                    RaiseLimit();
                p += n;
            }
        } else if (s == 0xff) {
            if (p >= limit)
                RaiseLimit();
            const bool endOfTrack = *p++ == 0x2f;
            const int32_t n = ReadVarLen(p, limit);
            if (endOfTrack)
                return p;
            if (n > 0) {
                if (limit - p < n)
                    RaiseLimit();
                p += n;
            }
        } else {
            Raise(kMTrkMessage);
        }
        // The delta, already in its shortest form: at most four bytes.
        int i = 0;
        for (;;) {
            if (p >= limit || i == 4)
                RaiseLimit();
            ++i;
            if ((*p++ & 0x80) == 0)
                break;
        }
    }
}

} // namespace

// The compressed stream is walked event by event rather than byte by byte:
// data bytes may spell "//" or "MTrk" (key 47 at velocity 47 is 2F 2F), and
// only a position between tracks can hold the channel's end mark. A track's
// body is found by that walk first and then copied in one piece.
long WriteMTrk(const uint8_t *in, uint8_t *&cursor, uint8_t *cursorBase, long length) {
    BeginStage(0, kStageWriteMTrk, -1, -1, kMTrkMessage);
    const uint8_t *p = in;
    const uint8_t *const end = in + (length > 0 ? length : 0);
    uint8_t *const start = cursor;
    uint8_t *const imageEnd = cursorBase + kBufferSize;
    uint8_t *open = nullptr;
    for (;;) {
        if (cursor >= imageEnd || p >= end)
            Raise(kMTrkMessage);
        if (Matches(p, end, "//")) {
            PatchLength(open, cursor);
            *cursor = 0; // inside the buffer guard
            return cursor - start;
        }
        if (!Matches(p, end, "MTrk"))
            Raise(kMTrkMessage);
        PatchLength(open, cursor);
        CopyBytes(p, end, cursor, imageEnd, 4);
        open = cursor;
        CopyBytes(p, end, cursor, imageEnd, 4);
        CopyDelta(p, end, cursor, imageEnd);
        if (cursor >= imageEnd || p >= end)
            Raise(kMTrkMessage);
        const uint8_t *const body = p;
        const long room = imageEnd - cursor;
        const uint8_t *const limit = end - p > room ? p + room : end;
        p = TrackBodyEnd(p, limit);
        std::memcpy(cursor, body, static_cast<size_t>(p - body));
        cursor += p - body;
    }
}

} // namespace rendix
