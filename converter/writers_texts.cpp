// Event writers for texts, volume fades, the two portamento marks, the bank
// commands and the raw status bytes a user writes as numbers.
#include <cstring>

#include "stages.h"
#include "writers.h"

namespace rendix {

// ---------------------------------------------------------------------------
// Texts

int WriteTitle(uint8_t, const uint8_t *&in, uint8_t *&out) {
    uint32_t length = 0;
    const uint8_t *text = ReadQuotedText(in, "title event err!", length);
    WriteMetaText(0x03, text, length, out);
    return 0;
}

int WriteMetaEvent(uint8_t, const uint8_t *&in, uint8_t *&out) {
    // The command's number is the type of its event.
    ApplyPair(MmlState.MetaEventValue, in);
    uint32_t length = 0;
    const uint8_t *text = ReadQuotedText(in, "meta event err!", length);
    WriteMetaText(static_cast<uint8_t>(MmlState.MetaEventValue & 0xff), text, length, out);
    return 0;
}

int WriteText(uint8_t, const uint8_t *&in, uint8_t *&out) {
    if (in[-1] != '"')
        Raise("print err!");
    // The item's own byte is the opening quote.
    const uint8_t *p = in - 1;
    uint32_t length = 0;
    const uint8_t *text = ReadQuotedText(p, "print err!", length);
    in = p;
    WriteMetaText(static_cast<uint8_t>(MmlState.MetaType & 0xff), text, length, out);
    return 0;
}

// ---------------------------------------------------------------------------
// Fades

namespace {

enum class FadeKind { ChannelIn, MasterIn, ChannelOut, MasterOut };

bool IsMaster(FadeKind kind) { return kind == FadeKind::MasterIn || kind == FadeKind::MasterOut; }
bool IsIn(FadeKind kind) { return kind == FadeKind::ChannelIn || kind == FadeKind::MasterIn; }

const char *FadeMessage(FadeKind kind) {
    switch (kind) {
    case FadeKind::ChannelIn:
        return "channel fade-in err!";
    case FadeKind::MasterIn:
        return "master fade-in err!";
    case FadeKind::ChannelOut:
        return "channel fade-out err!";
    case FadeKind::MasterOut:
        return "master fade-out err!";
    }
    return "";
}

// Ticks of the rests in a fade's text: '^' is skipped, each 'R' or 'r' takes a
// decimal length number and dots; anything else is refused.
int64_t FadeTicks(const uint8_t *p, const uint8_t *end, const char *message) {
    int64_t total = 0;
    while (p < end) {
        if (*p == '^') {
            ++p;
            continue;
        }
        if (*p != 'R' && *p != 'r')
            Raise(message);
        ++p;
        const uint8_t *after = p;
        int32_t n = p < end ? ConvertText(p, end, 10, after) : 0;
        if (n < 0 || n >= kLengthSlots)
            Raise(message);
        p = after;
        int32_t ticks = MmlState.NoteLengthTable[n];
        total += ticks;
        while (p < end && *p == '.') {
            ++p;
            ticks >>= 1;
            total += ticks;
        }
    }
    return total;
}

void WriteFadeVolume(FadeKind kind, uint8_t channel, uint8_t volume, uint8_t *&out) {
    if (!IsMaster(kind)) {
        WriteControl(channel, 0x07, volume, out);
        return;
    }
    for (uint8_t c = 0; c < 16; ++c)
        WriteControl(c, 0x07, volume, out);
}

int WriteFade(FadeKind kind, uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    const char *message = FadeMessage(kind);
    int32_t &volume = WriterValues.Control[7];
    int32_t s = volume;
    ApplyPair(s, in);
    int32_t e = s;
    ApplyPair(e, in);
    ReadPair(in); // has no effect

    if (IsIn(kind) ? s > e : s < e)
        Raise(message);
    if (s == 0)
        Raise(message);
    uint32_t length = 0;
    const uint8_t *text = ReadQuotedText(in, message, length);

    // A time base too small for a 128th note gives no step to fade by, and rests
    // shorter than one step give no steps: both are refused, never divided by.
    const int64_t step = MmlState.NoteLengthTable[128] / 2;
    if (step < 1)
        Raise(message);
    const int64_t steps = FadeTicks(text, text + length, message) / step;
    if (steps < 1)
        Raise(message);

    const double inc = static_cast<double>(static_cast<int64_t>(e) - s) / static_cast<double>(steps);
    double v = s;
    volume = s & 0x7f;
    int64_t last = -1;
    for (int64_t i = 0; i < steps; ++i) {
        v += inc;
        const int64_t x = static_cast<int64_t>(v);
        if (x == last) {
            const int64_t t = TakeBackDelta(out);
            WriteDeltaChecked(t + step, out);
            continue;
        }
        const uint8_t level = static_cast<uint8_t>(x & 0x7f);
        if (IsMaster(kind)) {
            WriteFadeVolume(kind, channel, level, out);
            TakeBackDelta(out);
            WriteDeltaChecked(step, out);
        } else {
            const uint8_t event[3] = {ChannelStatus(0xb0, channel), 0x07, level};
            PutBytes(out, event, 3);
            WriteDeltaChecked(step, out);
        }
        last = x;
    }
    WriteFadeVolume(kind, channel, static_cast<uint8_t>(e & 0x7f), out);
    volume = e & 0x7f;
    return 0;
}

} // namespace

int WriteChannelFadeIn(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteFade(FadeKind::ChannelIn, channel, in, out);
}
int WriteMasterFadeIn(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteFade(FadeKind::MasterIn, channel, in, out);
}
int WriteChannelFadeOut(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteFade(FadeKind::ChannelOut, channel, in, out);
}
int WriteMasterFadeOut(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteFade(FadeKind::MasterOut, channel, in, out);
}

// ---------------------------------------------------------------------------
// Portamento marks

namespace {

struct Event3 {
    uint8_t bytes[3];
};

// The event that ends where the k-th delta (counted back) begins. It must be
// a three-byte channel event: the marks rework note events only.
Event3 EventBefore(int k) {
    const DeltaMark &mark = DeltaLogBack(k);
    const uint8_t *start = DeltaLogBack(k + 1).end;
    if (mark.start - start != 3)
        Raise(kPortamentoMarkMessage);
    switch (start[0] & 0xf0) {
    case 0x80:
    case 0x90:
    case 0xa0:
    case 0xb0:
    case 0xe0:
        break;
    default:
        Raise(kPortamentoMarkMessage);
    }
    Event3 e;
    std::memcpy(e.bytes, start, 3);
    return e;
}

void PutEvent(const Event3 &e, int64_t delta, uint8_t *&out) {
    PutBytes(out, e.bytes, 3);
    WriteDeltaChecked(delta, out);
}

} // namespace

int WriteAutoPortamento(uint8_t channel, const uint8_t *&, uint8_t *&out) {
    // E2, E1, E0 with their deltas d2, d1, d0, and the delta before E2.
    if (DeltaLogCount() < 4 || DeltaLogBack(0).end != out)
        Raise(kPortamentoMarkMessage);
    const Event3 e0 = EventBefore(0), e1 = EventBefore(1), e2 = EventBefore(2);
    const int64_t d1 = DeltaLogBack(1).value, d2 = DeltaLogBack(2).value;
    TakeBackDeltasTo(4, DeltaLogBack(3).start, out);
    WriteDelta(0, out);
    const uint8_t control[3] = {ChannelStatus(0xb0, channel), 0x54, e2.bytes[1]};
    PutBytes(out, control, 3);
    WriteDelta(0, out);
    PutEvent(e1, d1, out);
    PutEvent(e2, 0, out);
    PutEvent(e0, d2, out);
    return 0;
}

int WriteManualPortamento(uint8_t channel, const uint8_t *&, uint8_t *&out) {
    // E3, E2, E1, E0 with their deltas d3 to d0; E3 begins after a fifth delta.
    if (DeltaLogCount() < 5 || DeltaLogBack(0).end != out)
        Raise(kPortamentoMarkMessage);
    const Event3 e0 = EventBefore(0), e1 = EventBefore(1), e2 = EventBefore(2), e3 = EventBefore(3);
    const int64_t d1 = DeltaLogBack(1).value, d2 = DeltaLogBack(2).value;
    TakeBackDeltasTo(4, DeltaLogBack(4).end, out);
    const uint8_t status = ChannelStatus(0xb0, channel);
    WriteControl(channel, 0x41, static_cast<uint8_t>(WriterValues.Control[65] & 0x7f), out);
    PutEvent(e3, 0, out);
    const uint8_t control[3] = {status, 0x54, e2.bytes[1]};
    PutBytes(out, control, 3);
    WriteDelta(0, out);
    PutEvent(e1, d1, out);
    PutEvent(e2, 0, out);
    PutEvent(e0, d2, out);
    WriteControl(channel, 0x41, 0x00, out);
    return 0;
}

// ---------------------------------------------------------------------------
// Banks

int WriteDrumBank(uint8_t channel, const uint8_t *&, uint8_t *&out) {
    WriteControl(channel, 0x00, 0x78, out);
    WriteControl(channel, 0x20, 0x00, out);
    return 0;
}

int WriteBasicBank(uint8_t channel, const uint8_t *&, uint8_t *&out) {
    WriteControl(channel, 0x00, 0x79, out);
    WriteControl(channel, 0x20, 0x00, out);
    return 0;
}

// ---------------------------------------------------------------------------
// Raw status bytes

int32_t ReadCodeVarLen(const uint8_t *&in) {
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = static_cast<uint8_t>(CodeNumber16(in) & 0xff);
        value = (value << 7) | (b & 0x7f);
        if ((b & 0x80) == 0)
            return static_cast<int32_t>(value);
    }
    return -1;
}

namespace {

[[noreturn]] void RefuseRaw(uint8_t status) {
    ErrorState.CodeNumber = status;
    Raise(kRawMessage);
}

// The delta that closes a raw event, as the user wrote it.
void CopyRawDelta(uint8_t status, const uint8_t *&in, uint8_t *&out) {
    const int32_t delta = ReadCodeVarLen(in);
    if (delta < 0 || delta >= 0x10000000)
        RefuseRaw(status);
    WriteDelta(static_cast<uint32_t>(delta), out);
}

// A channel event as written: its status (the item's byte, whose high byte 00
// the interpreter skipped), its data bytes and its delta. The channel nibble
// is the user's; data bytes keep 7 bits.
int WriteRawChannel(int dataBytes, const uint8_t *&in, uint8_t *&out) {
    const uint8_t status = in[-1];
    uint8_t event[3] = {status, 0, 0};
    for (int i = 0; i < dataBytes; ++i)
        event[1 + i] = static_cast<uint8_t>(CodeNumber16(in) & 0x7f);
    PutBytes(out, event, 1 + dataBytes);
    CopyRawDelta(status, in, out);
    return 0;
}

} // namespace

int WriteRawNoteOff(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteRawChannel(2, in, out); }
int WriteRawNoteOn(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteRawChannel(2, in, out); }
int WriteRawPolyPressure(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteRawChannel(2, in, out); }
int WriteRawControl(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteRawChannel(2, in, out); }
int WriteRawProgram(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteRawChannel(1, in, out); }
int WriteRawChannelPressure(uint8_t, const uint8_t *&in, uint8_t *&out) {
    return WriteRawChannel(1, in, out);
}
int WriteRawBend(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteRawChannel(2, in, out); }

int WriteRawSystem(uint8_t, const uint8_t *&in, uint8_t *&out) {
    const uint8_t status = in[-1];
    // Every other system byte is written in the layout of a meta event (status, type, length,
    // data); it has no place in a file, and the running-status stage refuses it with its code.
    PutByte(out, status);
    if (status != 0xf0 && status != 0xf7)
        PutByte(out, static_cast<uint8_t>(CodeNumber16(in) & 0xff));
    // An exclusive event holds its length directly after the status, as a
    // meta event holds it after its type, so the file keeps exactly the length
    // and the data the user wrote.
    const int32_t n = ReadCodeVarLen(in);
    if (n < 0 || static_cast<int64_t>(n) * 2 > CodeCursor.InEnd - in)
        RefuseRaw(status);
    WriteVarLen(static_cast<uint32_t>(n), out, CodeCursor.OutEnd);
    for (int32_t i = 0; i < n; ++i)
        PutByte(out, static_cast<uint8_t>(CodeNumber16(in) & 0xff));
    CopyRawDelta(status, in, out);
    return 0;
}

} // namespace rendix
