// Event writers behind the code groups: meta events, RPN, NRPN, the channel
// messages and the system-exclusive messages of the GM, GS and XG standards.
// None of these events takes time: each is followed by the delta 00.
#include <initializer_list>

#include "stages.h"
#include "writers.h"

namespace rendix {

namespace {

// A value in a data position of a channel or system-exclusive message keeps
// 7 bits, so it can never be read as a status byte.
uint8_t Data7(int32_t value) { return static_cast<uint8_t>(value & 0x7f); }
// Keeps the low 8 bits, for meta-event data bytes that may use the full byte. For example, 0x1F4
// gives 0xF4.
uint8_t Low8(int32_t value) { return static_cast<uint8_t>(value & 0xff); }

} // namespace

// The zero delta after the three bytes records the event at the same time as the one before it,
// both in the track's total and in the delta log.
void WriteControl(uint8_t channel, uint8_t controller, uint8_t value, uint8_t *&out) {
    const uint8_t event[3] = {ChannelStatus(0xb0, channel), controller, value};
    PutBytes(out, event, 3);
    WriteDelta(0, out);
}

// ---------------------------------------------------------------------------
// Meta events

const uint8_t *ReadQuotedText(const uint8_t *&in, const char *message, uint32_t &length) {
    // Fails with the caller's message unless a double quote opens the operand before the code's
    // end.
    if (PeekCodeByte(in) != '"' || in >= CodeCursor.InEnd)
        Raise(message);
    // The text starts just past the opening quote, so neither quote is part of it.
    const uint8_t *start = ++in;
    // Either quote character closes a text; the code ends before any text may
    // run past it.
    while (in < CodeCursor.InEnd && *in != '"' && *in != '\'')
        ++in;
    if (in >= CodeCursor.InEnd)
        Raise(message);
    // Counts only the bytes between the quotes. For example, "abc" gives 3, and "ab'c" gives 2,
    // because the single quote closes the text and in then stands just after it.
    length = static_cast<uint32_t>(in - start);
    // Steps past the closing quote so the next item starts after it.
    ++in;
    return start;
}

void WriteMetaText(uint8_t type, const uint8_t *text, uint32_t length, uint8_t *&out) {
    PutByte(out, 0xff);
    PutByte(out, type);
    // The length is a variable-length quantity, bounded by the output's end.
    WriteVarLen(length, out, CodeCursor.OutEnd);
    PutBytes(out, text, length);
    WriteDelta(0, out);
}

namespace {

// Reads the quoted operand and writes it as meta event type; like every handler, it returns 0.
int WriteTextMeta(uint8_t type, const char *message, const uint8_t *&in, uint8_t *&out) {
    uint32_t length = 0;
    const uint8_t *text = ReadQuotedText(in, message, length);
    WriteMetaText(type, text, length, out);
    return 0;
}

// Meta event with k data bytes, each from one parameter pair: the first pair
// sets MetaEventValue, the later ones run on from it.
int WriteDataMeta(uint8_t type, int k, const uint8_t *&in, uint8_t *&out) {
    // The first three bytes are FF, the type and the length byte k; the rest leaves room for at
    // most five data bytes, the most any caller asks for (the SMPTE offset).
    uint8_t event[3 + 5] = {0xff, type, static_cast<uint8_t>(k)};
    int32_t value = 0;
    for (int i = 0; i < k; ++i) {
        if (i == 0) {
            // Only the first pair updates the remembered MetaEventValue, so a later item's first
            // pair starts from it.
            ApplyPair(MmlState.MetaEventValue, in);
            value = MmlState.MetaEventValue;
        } else {
            // Each later pair starts from the value of the byte before it, not from
            // MetaEventValue.
            ApplyPair(value, in);
        }
        // Each data byte keeps 8 bits, so a value such as 300 is written as 0x2C.
        event[3 + i] = Low8(value);
    }
    PutBytes(out, event, 3 + k);
    WriteDelta(0, out);
    return 0;
}

} // namespace

int WriteSequenceNumber(uint8_t, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(MmlState.MetaEventValue, in);
    const int32_t v = MmlState.MetaEventValue;
    // Writes the two bytes high first: 300 (0x12C) gives FF 00 02 01 2C.
    const uint8_t event[5] = {0xff, 0x00, 0x02, Low8(v >> 8), Low8(v)};
    PutBytes(out, event, 5);
    WriteDelta(0, out);
    return 0;
}

int WriteTextEvent(uint8_t, const uint8_t *&in, uint8_t *&out) {
    return WriteTextMeta(0x01, "text event err!", in, out);
}
int WriteCopyRightNotice(uint8_t, const uint8_t *&in, uint8_t *&out) {
    return WriteTextMeta(0x02, "copyriht notice err!", in, out);
}
int WriteSequenceName(uint8_t, const uint8_t *&in, uint8_t *&out) {
    return WriteTextMeta(0x03, "sequence track name err!", in, out);
}
int WriteInstrumentName(uint8_t, const uint8_t *&in, uint8_t *&out) {
    return WriteTextMeta(0x04, "instrument name err!", in, out);
}
int WriteLyricMetaEvent(uint8_t, const uint8_t *&in, uint8_t *&out) {
    return WriteTextMeta(0x05, "liric event err!", in, out);
}
int WriteMarker(uint8_t, const uint8_t *&in, uint8_t *&out) {
    return WriteTextMeta(0x06, "marker event err!", in, out);
}
int WriteCuePoint(uint8_t, const uint8_t *&in, uint8_t *&out) {
    return WriteTextMeta(0x07, "cue point err!", in, out);
}

int WriteMidiChannelPrefix(uint8_t, const uint8_t *&in, uint8_t *&out) {
    return WriteDataMeta(0x20, 1, in, out);
}
// With k = 0, no pair is read and only FF 2F 00 and the zero delta are written.
int WriteEndOfTrack(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteDataMeta(0x2f, 0, in, out); }
int WriteSetTempo(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteDataMeta(0x51, 3, in, out); }
int WriteSmpteOffSet(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteDataMeta(0x54, 5, in, out); }
int WriteTimeSignature(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteDataMeta(0x58, 4, in, out); }
int WriteKeySignature(uint8_t, const uint8_t *&in, uint8_t *&out) { return WriteDataMeta(0x59, 2, in, out); }

int WriteSpecificMetaEvent(uint8_t, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(MmlState.MetaEventValue, in);
    const int32_t n = MmlState.MetaEventValue;
    // The length is the user's: it must count data pairs that are really there.
    if (n < 0 || static_cast<int64_t>(n) * 4 > CodeCursor.InEnd - in)
        Raise(kSpecificMessage);
    PutByte(out, 0xff);
    PutByte(out, 0x7f);
    // The length counts the n data bytes plus the closing F7, so n = 2 gives 3.
    WriteVarLen(static_cast<uint32_t>(n) + 1, out, CodeCursor.OutEnd);
    int32_t value = 0;
    for (int32_t i = 0; i < n; ++i) {
        ApplyPair(value, in);
        PutByte(out, Low8(value));
    }
    PutByte(out, 0xf7);
    WriteDelta(0, out);
    return 0;
}

// ---------------------------------------------------------------------------
// RPN

namespace {

int WriteRpn(uint8_t channel, uint8_t number, bool twoValues, const uint8_t *&in, uint8_t *&out) {
    // Values are remembered per RPN number, so a relative pair works from that parameter's last
    // value.
    int32_t *values = WriterValues.Rpn[number];
    ApplyPair(values[0], in);
    if (twoValues)
        ApplyPair(values[1], in);
    // Selects the RPN (controller 101 MSB 0, controller 100 LSB number), then writes data entry
    // MSB (6) and LSB (38). It ends with 7F 7F, so later data-entry controls change nothing.
    WriteControl(channel, 0x65, 0x00, out);
    WriteControl(channel, 0x64, number, out);
    WriteControl(channel, 0x06, Data7(values[0]), out);
    // A one-value RPN sends 0 as its data LSB.
    WriteControl(channel, 0x26, twoValues ? Data7(values[1]) : 0, out);
    WriteControl(channel, 0x65, 0x7f, out);
    WriteControl(channel, 0x64, 0x7f, out);
    return 0;
}

} // namespace

int WritePitchBendSens(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteRpn(channel, 0, false, in, out);
}
int WriteFineTune(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteRpn(channel, 1, true, in, out);
}
int WriteCoarseTune(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteRpn(channel, 2, false, in, out);
}
int WriteTunningProgram(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteRpn(channel, 3, false, in, out);
}
int WriteTunningBank(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteRpn(channel, 4, false, in, out);
}
int WriteModulationDepth(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteRpn(channel, 5, true, in, out);
}
// Takes no operand; it writes only the closing 7F 7F pair.
int WriteRpnNull(uint8_t channel, const uint8_t *&, uint8_t *&out) {
    WriteControl(channel, 0x65, 0x7f, out);
    WriteControl(channel, 0x64, 0x7f, out);
    return 0;
}

// ---------------------------------------------------------------------------
// NRPN

namespace {

// The part NRPN values shared with a sound controller.
int32_t &NrpnValue(uint8_t parameter) {
    // These five parameters share storage with controllers 76, 77, 73, 75 and 72, so a relative
    // pair on either side starts from the value last set through the other.
    switch (parameter) {
    case 0x08:
        return WriterValues.Control[76];
    case 0x09:
        return WriterValues.Control[77];
    case 0x63:
        return WriterValues.Control[73];
    case 0x64:
        return WriterValues.Control[75];
    case 0x66:
        return WriterValues.Control[72];
    default:
        return WriterValues.Nrpn[parameter];
    }
}

// Writes NRPN MSB (controller 99), LSB (controller 98) and data entry (controller 6), then
// deselects with 7F 7F.
void WriteNrpnEvents(uint8_t channel, uint8_t msb, uint8_t lsb, uint8_t value, uint8_t *&out) {
    WriteControl(channel, 0x63, msb, out);
    WriteControl(channel, 0x62, lsb, out);
    WriteControl(channel, 0x06, value, out);
    WriteControl(channel, 0x63, 0x7f, out);
    WriteControl(channel, 0x62, 0x7f, out);
}

} // namespace

int WriteNrpn(uint8_t channel, const uint8_t *&in, uint8_t *&out, uint8_t parameter) {
    int32_t &value = NrpnValue(parameter);
    ApplyPair(value, in);
    // The NRPN MSB is always 0x01 here; the parameter is the LSB.
    WriteNrpnEvents(channel, 0x01, parameter, Data7(value), out);
    return 0;
}

int WriteDrumNrpn(uint8_t channel, const uint8_t *&in, uint8_t *&out, uint8_t parameter) {
    // The drum is named by a note; the note's length number is the value.
    TakeOctaveItems(in);
    const uint8_t key = ReadNoteKey(in);
    // The two numbers are summed raw, not applied as a relative pair to any stored value. For
    // example, 0 and 100 give the value 100.
    const uint32_t a = CodeNumber16(in);
    const uint32_t b = CodeNumber16(in);
    const uint8_t value = static_cast<uint8_t>((a + b) & 0x7f);
    // Keys for parameters 0x1c and 0x1d go into controllers 10 and 91; all others go into DrumKey.
    if (parameter == 0x1c)
        WriterValues.Control[10] = key;
    else if (parameter == 0x1d)
        WriterValues.Control[91] = key;
    else
        WriterValues.DrumKey[parameter] = key;
    WriterValues.DrumValue[parameter] = value;
    // Here the parameter is the NRPN MSB and the drum key is the LSB.
    WriteNrpnEvents(channel, parameter, key, value, out);
    return 0;
}

// ---------------------------------------------------------------------------
// Channel messages

int WritePolyphonic(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    // Key and pressure are remembered across items, so relative pairs build on the previous event.
    ApplyPair(WriterValues.PolyKey, in);
    ApplyPair(WriterValues.PolyPressure, in);
    const uint8_t event[3] = {ChannelStatus(0xa0, channel), Data7(WriterValues.PolyKey),
                              Data7(WriterValues.PolyPressure)};
    PutBytes(out, event, 3);
    WriteDelta(0, out);
    return 0;
}

int WriteControlChange(uint8_t channel, const uint8_t *&in, uint8_t *&out, uint8_t controller) {
    // These mode messages read no operand and always send 0. Controllers 122 and 126 are not in
    // the list, so they read a pair like any other controller.
    switch (controller) {
    case 120:
    case 121:
    case 123:
    case 124:
    case 125:
    case 127:
        // Mode messages without a value of their own.
        WriteControl(channel, controller, 0, out);
        return 0;
    default:
        break;
    }
    // Masking keeps the index in 0..127 whatever controller number arrives.
    int32_t &value = WriterValues.Control[controller & 0x7f];
    ApplyPair(value, in);
    WriteControl(channel, controller, Data7(value), out);
    return 0;
}

int WriteProgramChange(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(WriterValues.Program, in);
    const uint8_t event[2] = {ChannelStatus(0xc0, channel), Data7(WriterValues.Program)};
    PutBytes(out, event, 2);
    WriteDelta(0, out);
    return 0;
}

int WriteChannelPressure(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(WriterValues.ChannelPressure, in);
    const uint8_t event[2] = {ChannelStatus(0xd0, channel), Data7(WriterValues.ChannelPressure)};
    PutBytes(out, event, 2);
    WriteDelta(0, out);
    return 0;
}

int WritePitchBend(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(WriterValues.BendFirst, in);
    ApplyPair(WriterValues.BendSecond, in);
    // The first pair is written as the first data byte and the second pair as the second, each cut
    // to 7 bits.
    const uint8_t event[3] = {ChannelStatus(0xe0, channel), Data7(WriterValues.BendFirst),
                              Data7(WriterValues.BendSecond)};
    PutBytes(out, event, 3);
    WriteDelta(0, out);
    return 0;
}

// ---------------------------------------------------------------------------
// System exclusive

namespace {

// The configured device ID, cut to 7 bits so it cannot read as a status byte.
uint8_t Device() { return Data7(MmlState.DeviceID); }

// F0, the count of the bytes that follow it, the message and F7.
void WriteExclusive(std::initializer_list<uint8_t> message, uint8_t *&out) {
    PutByte(out, 0xf0);
    // The count covers the message and the closing F7. GM1 on gives F0 05 7E dev 09 01 F7. One
    // byte is enough for the short messages written here.
    PutByte(out, static_cast<uint8_t>(message.size() + 1));
    for (uint8_t b : message)
        PutByte(out, b);
    PutByte(out, 0xf7);
    WriteDelta(0, out);
}

// Roland data set: 41 dev 42 12, address, data, checksum.
void WriteRolandDataSet(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t data, uint8_t *&out) {
    // The checksum makes address, data and checksum sum to a multiple of 128. For the GS reset,
    // 40+00+7F+00 = 191, 191 % 128 = 63, and 128 - 63 = 65 (0x41). The outer % turns 128 into 0.
    const uint8_t sum = static_cast<uint8_t>((128 - (a1 + a2 + a3 + data) % 128) % 128);
    WriteExclusive({0x41, Device(), 0x42, 0x12, a1, a2, a3, data, sum}, out);
}

} // namespace

int WriteGM1SystemOn(uint8_t, const uint8_t *&, uint8_t *&out) {
    WriteExclusive({0x7e, Device(), 0x09, 0x01}, out);
    return 0;
}
int WriteGM2SystemOn(uint8_t, const uint8_t *&, uint8_t *&out) {
    WriteExclusive({0x7e, Device(), 0x09, 0x03}, out);
    return 0;
}
int WriteGMSystemOff(uint8_t, const uint8_t *&, uint8_t *&out) {
    WriteExclusive({0x7e, Device(), 0x09, 0x02}, out);
    return 0;
}
int WriteGSReset(uint8_t, const uint8_t *&, uint8_t *&out) {
    WriteRolandDataSet(0x40, 0x00, 0x7f, 0x00, out);
    return 0;
}
int WriteSystemMode(uint8_t, const uint8_t *&in, uint8_t *&out) {
    // The two numbers of the pair as they stand: '1' gives mode 0, '2' mode 1.
    const uint32_t a = CodeNumber16(in);
    const uint32_t b = CodeNumber16(in);
    // Only the parity of the sum counts, so 3 also gives mode 0 and 4 gives mode 1.
    const uint8_t mode = static_cast<uint8_t>((a + b - 1) & 1);
    WriteRolandDataSet(0x00, 0x00, 0x7f, mode, out);
    return 0;
}
int WriteXGSystemOn(uint8_t, const uint8_t *&, uint8_t *&out) {
    WriteExclusive({0x43, Device(), 0x4c, 0x00, 0x00, 0x7e, 0x00}, out);
    return 0;
}
int WriteMasterVolume(uint8_t, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(WriterValues.MasterVolume, in);
    // Master volume puts 7F in the device position instead of Device(), unlike the tuning messages
    // below.
    WriteExclusive({0x7f, 0x7f, 0x04, 0x01, 0x00, Data7(WriterValues.MasterVolume)}, out);
    return 0;
}
int WriteMasterFineTune(uint8_t, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(WriterValues.MasterFineLow, in);
    ApplyPair(WriterValues.MasterFineHigh, in);
    WriteExclusive(
        {0x7f, Device(), 0x04, 0x03, Data7(WriterValues.MasterFineLow), Data7(WriterValues.MasterFineHigh)},
        out);
    return 0;
}
int WriteMasterCoarseTune(uint8_t, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(WriterValues.MasterCoarse, in);
    // Coarse tune always sends 0 as its first data byte, followed by the value.
    WriteExclusive({0x7f, Device(), 0x04, 0x04, 0x00, Data7(WriterValues.MasterCoarse)}, out);
    return 0;
}

} // namespace rendix
