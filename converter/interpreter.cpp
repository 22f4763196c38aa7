// The conversion state of the code interpreter and stage 0x400, which turns
// one channel's intermediate code into its raw chunk stream.
#include <algorithm>
#include <array>
#include <cstring>

#include "core.h"
#include "stages.h"
#include "writers.h"

namespace rendix {

// Globals read and written by the stage and the reset functions here. ResetConversionState
// prepares them for a whole conversion, and ResetChannel and ResetTrack set the per-channel MML
// values back through ResetMmlValues.
MmlStateRecord MmlState{};
WriterValuesRecord WriterValues{};
// ChannelCounter is 0 after ResetConversionState. Each ResetChannel moves it to the next entry and
// tags that entry, and RegisterTrackSlot appends tracks to the current entry, which it reaches
// through CurrentTrackEntry.
ChannelTrackEntry ChannelTrackData[kTrackDataEntries]{};
int32_t ChannelCounter = 0;
CodeCursorRecord CodeCursor{};

namespace {

// Copied whole into MmlState.NoteLetterTable on every reset of the MML values, so a change here
// changes the starting table of every channel and track.
constexpr uint8_t kNoteLetters[15] = {8, 9, 10, 11, 11, 0, 1, 2, 3, 4, 4, 5, 6, 7, 8};
// Passed to BeginStage and raised by the bound checks of RegisterTrackSlot and the stage loop. A
// full track table, a full output and a short input therefore all report the same message.
const char kCodeMessage[] = "code err!";

// The MmlState values every channel and track starts from.
void ResetMmlValues() {
    MmlState.MetaType = 3;
    MmlState.CodeMode = 0;
    MmlState.NoteMode = 0;
    MmlState.Octave = 4;
    MmlState.RestLength = 24;
    MmlState.Staccato = 0;
    MmlState.KeyShift = 0;
    MmlState.TrackVolume = 80;
    MmlState.DeviceID = 16;
    MmlState.Channel = 0;
    MmlState.Tempo = 120;
    MmlState.DefaultLength = 4;
    MmlState.KeyOnTiming = 0;
    MmlState.GuiterMode = 0;
    MmlState.LengthDepth = 0;
    MmlState.MusicStopped = 0;
    // sizeof kNoteLetters is 15 bytes, so NoteLetterTable must have room for at least 15.
    std::memcpy(MmlState.NoteLetterTable, kNoteLetters, sizeof kNoteLetters);
    // Runs after TrackVolume is set, so every key starts at the track volume cut to 7 bits; with
    // the start value, 80 & 0x7f is 80.
    for (int32_t &v : MmlState.KeyVelocity)
        v = MmlState.TrackVolume & 0x7f;
}

// Clears the fields that describe an offending item, so an error in the next channel or track does
// not carry the text, character or number left by the previous one.
void ClearCodeFields() {
    ErrorState.Message = nullptr;
    ErrorState.CodeText = nullptr;
    ErrorState.CodeChar = 0;
    ErrorState.CodeNumber = 0;
}

} // namespace

// Slot n holds the ticks of a 1/n note at Devision ticks per quarter. With 480, slot 1 is 1920,
// slot 3 is 640, slot 6 is 320, slot 24 is 80, slot 96 is 20 and slot 128 is 15. The divisions
// truncate, so a Devision of 400 gives slot 3 as 533, not 533.3. Devision must be set before this
// runs.
void ComputeNoteLengthTable() {
    const uint32_t tb = static_cast<uint32_t>(MmlState.Devision);
    int32_t *t = MmlState.NoteLengthTable;
    // Every slot that is not set below reads 0.
    std::memset(t, 0, sizeof MmlState.NoteLengthTable);
    auto set = [t](int slot, uint32_t ticks) { t[slot] = static_cast<int32_t>(ticks); };
    set(1, 4 * tb);
    set(2, 2 * tb);
    set(3, (4 * tb) / 3);
    set(4, tb);
    set(6, (2 * tb) / 3);
    set(8, tb / 2);
    set(12, tb / 3);
    set(16, tb / 4);
    set(24, (tb / 2) / 3);
    set(32, tb / 8);
    set(48, (tb / 4) / 3);
    set(64, tb / 16);
    set(96, (tb / 8) / 3);
    set(128, tb / 32);
    set(5, tb / 4);
    set(7, tb / 8);
    set(9, tb / 16);
    set(11, tb / 32);
    set(127, tb);
}

void ResetConversionState() {
    // The table holds 97 x 1024 slots, far more than a conversion registers.
    // Slots are written only below their entry's TrackCount, so after the
    // first full reset only those need their reset values again; a short
    // conversion then costs no megabyte of clearing.
    static bool everReset = false;
    for (ChannelTrackEntry &e : ChannelTrackData) {
        // A TrackCount outside 0..kTrackSlots is not used as a bound. That entry is cleared in
        // full, as every entry is on the first reset.
        const bool counted = everReset && e.TrackCount >= 0 && e.TrackCount <= kTrackSlots;
        const size_t used = counted ? static_cast<size_t>(e.TrackCount) : kTrackSlots;
        e.TrackCount = 0;
        e.ChannelTag = 0;
        std::fill_n(e.TrackNo, used, 0);
        // PhraseCount rests at -1, while the other per-track fields rest at 0.
        std::fill_n(e.PhraseCount, used, -1);
        std::fill_n(e.Division, used, 0);
        std::fill_n(e.TotalTicks, used, 0);
    }
    everReset = true;
    ChannelCounter = 0;
    // ResetMmlValues leaves Devision, Wait and TempoWord alone. They are set here once per
    // conversion and are kept across ResetChannel and ResetTrack.
    ResetMmlValues();
    MmlState.Devision = 480;
    MmlState.Wait = 0;
    MmlState.TempoWord = 0;
    // Must follow the Devision assignment, since every slot is derived from it.
    ComputeNoteLengthTable();
}

// Appends a track to the current channel entry, recording the Devision in force and a 1-based
// track number. On a fresh entry the first call writes TrackNo[0] = 1 and leaves TrackCount at 1.
void RegisterTrackSlot() {
    ChannelTrackEntry &e = CurrentTrackEntry();
    // A channel has room for kTrackSlots tracks; one more is refused rather
    // than written past the table.
    if (e.TrackCount < 0 || e.TrackCount >= kTrackSlots)
        Raise(kCodeMessage);
    e.Division[e.TrackCount] = MmlState.Devision;
    e.TrackNo[e.TrackCount] = e.TrackCount + 1;
    ++e.TrackCount;
}

void ResetChannel() {
    // Entries 1..97 take the 97 channel tags; the driver converts each tag at
    // most once, so the counter never passes the table.
    if (ChannelCounter < kTrackDataEntries - 1)
        ++ChannelCounter;
    // The tag is read from ErrorState.Channel, so that field must hold the new channel before this
    // call.
    ChannelTrackData[ChannelCounter].ChannelTag = ErrorState.Channel;
    ErrorState.Kind = 1;
    ErrorState.Stage = 0;
    ClearCodeFields();
    // A channel's error position starts at track 1, phrase 0. ResetTrack resets only the phrase
    // and leaves Track and Stage as they are.
    ErrorState.Track = 1;
    ErrorState.Phrase = 0;
    ConversionResults.DataLength = 0;
    ResetMmlValues();
}

void ResetTrack() {
    // Registering first means a full track table raises before any per-track state is reset. The
    // rest matches ResetChannel's per-track part.
    RegisterTrackSlot();
    ErrorState.Kind = 1;
    ClearCodeFields();
    ErrorState.Phrase = 0;
    ConversionResults.DataLength = 0;
    ResetMmlValues();
}

// ---------------------------------------------------------------------------
// Dispatch

namespace {

// Writes nothing and reads nothing past the byte InterpretCode already took. 0x00, space, '&', ')'
// and '}' are therefore skipped rather than raised.
int NoHandler(uint8_t, const uint8_t *&, uint8_t *&) { return 0; }

std::array<CodeHandler, 256> BuildCodeTable() {
    std::array<CodeHandler, 256> t{}; // null: a byte no handler takes
    for (uint8_t b : {0x00, 0x20, 0x26, 0x29, 0x7d})
        t[b] = &NoHandler;
    const CodeHandler groups[] = {DispatchMeta,
                                  DispatchRpn,
                                  DispatchNrpn,
                                  DispatchPolyPressure,
                                  DispatchControl,
                                  DispatchProgram,
                                  DispatchChannelPressure,
                                  DispatchBend,
                                  DispatchSystem};
    // Bytes 0x07 to 0x0f are the group bytes that the keyword table writes before "$" and a
    // sub-code. Each group dispatcher reads that sub-code next.
    for (int i = 0; i < 9; ++i)
        t[0x07 + i] = groups[i];
    const CodeHandler commands[] = {
        SetDeviceID,        SetDevision,       WriteTitle,          WriteMetaEvent,
        SetMetaType,        SetKeyOffTime,     SetKeyOnTiming,      SetGuiterMode,
        WriteChannelFadeIn, WriteMasterFadeIn, WriteChannelFadeOut, WriteMasterFadeOut,
        WriteTempoWord,     WriteDrumBank,     WriteBasicBank,      SetChannel};
    // Bytes 0x10 to 0x1f in list order: the keyword table's "\x10" (DeviceID) lands on SetDeviceID
    // and "\x1f" (Channel) on SetChannel, so this list and those codes must stay aligned.
    for (int i = 0; i < 16; ++i)
        t[0x10 + i] = commands[i];
    t['"'] = t['`'] = &WriteText;
    t['%'] = &WriteManualPortamento;
    t['('] = &WriteParenChord;
    t['-'] = t['/'] = &SkipSign;
    t['<'] = &OctaveUp;
    t['>'] = &OctaveDown;
    t['='] = &StartTrack;
    t['L'] = &SetLength;
    t['M'] = &SetKey;
    t['N'] = &SetNoteVolume;
    t['O'] = &SetOctave;
    t['Q'] = &SetStaccato;
    t['R'] = &WriteRest;
    t['S'] = &MusicStop;
    t['T'] = &WriteTempo;
    t['V'] = &SetTrackVolume;
    t['W'] = &WriteWait;
    t['['] = &PushLength;
    t[']'] = &PopLength;
    t['^'] = &NextPhrase;
    t['\\'] = &WriteAutoPortamento;
    for (int c = 'a'; c <= 'o'; ++c)
        t[c] = &WriteNote;
    t['{'] = &WriteBraceChord;
    const CodeHandler raw[] = {WriteRawNoteOff, WriteRawNoteOn,  WriteRawPolyPressure,
                               WriteRawControl, WriteRawProgram, WriteRawChannelPressure,
                               WriteRawBend};
    // The status byte's high nibble picks the writer: 0x93 gives 0x9 - 8 = 1, WriteRawNoteOn, and
    // 0xe5 gives 6, WriteRawBend.
    for (int c = 0x80; c < 0xf0; ++c)
        t[c] = raw[(c >> 4) - 8];
    // 0xf9 alone stays null in this range and so raises in InterpretCode.
    for (int c = 0xf0; c <= 0xff; ++c)
        if (c != 0xf9)
            t[c] = &WriteRawSystem;
    return t;
}

// Built once during static initialisation; after that InterpretCode only reads it.
const std::array<CodeHandler, 256> kCodeTable = BuildCodeTable();

// Stores the sub-code for the error report. Being noreturn lets each dispatcher's default case end
// without a return.
[[noreturn]] void RefuseSubCode(uint16_t sub, const char *message) {
    ErrorState.CodeNumber = sub;
    Raise(message);
}

} // namespace

// One item: its first byte selects the handler. Defined before the stage's
// loop so that the loop gets it inline.
int InterpretCode(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint8_t b = CodeByte(in);
    RecordItem(b); // lets a note know whether a tie item came before it
    CodeHandler h = kCodeTable[b];
    // A byte with no handler is stored in ErrorState.CodeNumber and raised, so it never reaches a
    // call through a null pointer.
    if (h == nullptr) {
        ErrorState.CodeNumber = b;
        Raise("jump code err!");
    }
    // The handler's result is passed on unchanged; ConvertCodes does not use it.
    return h(channel, in, out);
}

// The sub-codes match the "$" numbers of the 0x07 rows in the keyword table; for example
// SetTempo's 0051 selects WriteSetTempo.
int DispatchMeta(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint16_t sub = CodeNumber16(in);
    switch (sub) {
    case 0x0000:
        return WriteSequenceNumber(channel, in, out);
    case 0x0001:
        return WriteTextEvent(channel, in, out);
    case 0x0002:
        return WriteCopyRightNotice(channel, in, out);
    case 0x0003:
        return WriteSequenceName(channel, in, out);
    case 0x0004:
        return WriteInstrumentName(channel, in, out);
    case 0x0005:
        return WriteLyricMetaEvent(channel, in, out);
    case 0x0006:
        return WriteMarker(channel, in, out);
    case 0x0007:
        return WriteCuePoint(channel, in, out);
    case 0x0020:
        return WriteMidiChannelPrefix(channel, in, out);
    case 0x002f:
        return WriteEndOfTrack(channel, in, out);
    case 0x0051:
        return WriteSetTempo(channel, in, out);
    case 0x0054:
        return WriteSmpteOffSet(channel, in, out);
    case 0x0058:
        return WriteTimeSignature(channel, in, out);
    case 0x0059:
        return WriteKeySignature(channel, in, out);
    case 0x007f:
        return WriteSpecificMetaEvent(channel, in, out);
    default:
        RefuseSubCode(sub, "jump 0x07 err!");
    }
}

int DispatchRpn(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint16_t sub = CodeNumber16(in);
    switch (sub) {
    case 0x0000:
        return WritePitchBendSens(channel, in, out);
    case 0x0001:
        return WriteFineTune(channel, in, out);
    case 0x0002:
        return WriteCoarseTune(channel, in, out);
    case 0x0003:
        return WriteTunningProgram(channel, in, out);
    case 0x0004:
        return WriteTunningBank(channel, in, out);
    case 0x0005:
        return WriteModulationDepth(channel, in, out);
    case 0x7f7f:
        return WriteRpnNull(channel, in, out);
    default:
        RefuseSubCode(sub, "jump 0x08 err!");
    }
}

// There are two families. A 0x01xx sub-code passes its low byte to WriteNrpn (0x0120 gives 0x20),
// and a 0xNN00 sub-code passes its high byte to WriteDrumNrpn (0x1a00 gives 0x1a).
int DispatchNrpn(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint16_t sub = CodeNumber16(in);
    switch (sub) {
    case 0x0108:
    case 0x0109:
    case 0x010a:
    case 0x0120:
    case 0x0121:
    case 0x0124:
    case 0x0130:
    case 0x0131:
    case 0x0134:
    case 0x0135:
    case 0x0163:
    case 0x0164:
    case 0x0166:
        return WriteNrpn(channel, in, out, static_cast<uint8_t>(sub & 0xff));
    case 0x1400:
    case 0x1500:
    case 0x1600:
    case 0x1700:
    case 0x1800:
    case 0x1900:
    case 0x1a00:
    case 0x1c00:
    case 0x1d00:
    case 0x1e00:
    case 0x1f00:
    case 0x2400:
    case 0x3000:
    case 0x3100:
    case 0x3400:
    case 0x3500:
        return WriteDrumNrpn(channel, in, out, static_cast<uint8_t>(sub >> 8));
    default:
        RefuseSubCode(sub, "jump 0x09 err!");
    }
}

// Groups 0x0a, 0x0c, 0x0d and 0x0e each accept a single sub-code, the one their keyword rows
// carry, and refuse any other.
int DispatchPolyPressure(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint16_t sub = CodeNumber16(in);
    if (sub != 0xa000)
        RefuseSubCode(sub, "jump 0x0a err!");
    return WritePolyphonic(channel, in, out);
}

namespace {
// Controllers that have a writer.
constexpr std::array<bool, 128> BuildControllers() {
    std::array<bool, 128> c{};
    for (int n : {0, 1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 32, 38, 84})
        c[n] = true;
    for (int n = 64; n <= 78; ++n)
        c[n] = true;
    for (int n = 91; n <= 101; ++n)
        c[n] = true;
    for (int n = 120; n <= 127; ++n)
        c[n] = true;
    return c;
}
constexpr std::array<bool, 128> kControllers = BuildControllers();
} // namespace

int DispatchControl(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint16_t sub = CodeNumber16(in);
    // Accepts 0xb0nn when nn is below 0x80 and marked. 0xb05b (91) passes, 0xb003 (3) is refused,
    // and 0xb080 is refused by its bit 7.
    if ((sub >> 8) != 0xb0 || (sub & 0x80) || !kControllers[sub & 0x7f])
        RefuseSubCode(sub, "jump 0x0b err!");
    return WriteControlChange(channel, in, out, static_cast<uint8_t>(sub & 0x7f));
}

int DispatchProgram(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint16_t sub = CodeNumber16(in);
    if (sub != 0xc000)
        RefuseSubCode(sub, "jump 0x0c err!");
    return WriteProgramChange(channel, in, out);
}

int DispatchChannelPressure(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint16_t sub = CodeNumber16(in);
    if (sub != 0xd000)
        RefuseSubCode(sub, "jump 0x0d err!");
    return WriteChannelPressure(channel, in, out);
}

int DispatchBend(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint16_t sub = CodeNumber16(in);
    if (sub != 0xe000)
        RefuseSubCode(sub, "jump 0x0e err!");
    return WritePitchBend(channel, in, out);
}

// Sub-codes f000 to f008 map in order to the nine system writers.
int DispatchSystem(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    uint16_t sub = CodeNumber16(in);
    switch (sub) {
    case 0xf000:
        return WriteGM1SystemOn(channel, in, out);
    case 0xf001:
        return WriteGM2SystemOn(channel, in, out);
    case 0xf002:
        return WriteGMSystemOff(channel, in, out);
    case 0xf003:
        return WriteGSReset(channel, in, out);
    case 0xf004:
        return WriteSystemMode(channel, in, out);
    case 0xf005:
        return WriteXGSystemOn(channel, in, out);
    case 0xf006:
        return WriteMasterVolume(channel, in, out);
    case 0xf007:
        return WriteMasterFineTune(channel, in, out);
    case 0xf008:
        return WriteMasterCoarseTune(channel, in, out);
    default:
        RefuseSubCode(sub, "jump 0x0f err!");
    }
}

// ---------------------------------------------------------------------------
// Stage 0x400

long ConvertCodes(uint8_t midiChannel, const uint8_t *in, uint8_t *out, long length) {
    BeginStage(1, kStageConvertCodes, 1, 0, kCodeMessage);
    // This registration stands for the channel's first '='. That byte is skipped below instead of
    // being handed to StartTrack.
    RegisterTrackSlot();
    // A negative length is treated as zero.
    const uint8_t *end = in + (length > 0 ? length : 0);
    CodeCursor.InEnd = end;
    CodeCursor.OutStart = out;
    // The output bound is kBufferSize bytes from out. The loop raises as soon as o reaches it,
    // before the next item is written.
    CodeCursor.OutEnd = out + kBufferSize;
    CodeCursor.MidiChannel = midiChannel;

    const uint8_t *p = in;
    CodeByte(p); // the channel's first '=': its track is already registered
    uint8_t *o = out;
    // A track chunk header: "MTrk" followed by a four-byte length, left zero here.
    static const uint8_t head[] = {'M', 'T', 'r', 'k', 0, 0, 0, 0};
    PutBytes(o, head, sizeof head);
    // The first delta goes through the delta log, so that a leading rest can
    // take it back like any other.
    ResetDeltaLog();
    WriteDelta(0, o);
    // Runs item by item up to the "//" that ends the channel's code. Running out of input first,
    // or filling the output, raises.
    while (!Matches(p, end, "//")) {
        if (o >= CodeCursor.OutEnd || p >= end)
            Raise(kCodeMessage);
        // A note letter goes to WritePlainNotes first and reaches the table's WriteNote only when
        // that returns 0 or less. The & 0x0f keeps the channel in 0..15, so 0x1a gives 10.
        if (*p >= 'a' && *p <= 'o' && WritePlainNotes(CodeCursor.MidiChannel & 0x0f, p, o) > 0)
            continue;
        InterpretCode(CodeCursor.MidiChannel & 0x0f, p, o);
    }
    // The end-of-track meta event FF 2F 00, followed by "//" marking the end of the channel's
    // stream.
    static const uint8_t tail[] = {0xff, 0x2f, 0x00, '/', '/'};
    PutBytes(o, tail, sizeof tail);
    *o = 0; // inside the buffer guard
    // The length counts the header, the items and the tail, but not the zero after them.
    return o - out;
}

} // namespace rendix
