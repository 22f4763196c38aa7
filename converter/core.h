// Shared contract of the converter library: the one error type, the
// module-wide records every stage reads and writes, and the small bounded
// helpers that keep every read and write inside its buffer.
//
// Everything here is internal to one library build; only the seven functions
// in exports.cpp leave the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "stage_list.h" // StageCode

namespace rendix {

// ---------------------------------------------------------------------------
// Buffers

// Size of every work buffer and of the editor's page.
inline constexpr long kBufferSize = 0x100000;
// Every work buffer is allocated this much larger and zero-filled, so that the
// zero byte a stage writes after its end mark always has room, and a text
// scanner that stops at a zero byte can never run off the allocation.
inline constexpr long kBufferGuard = 64;

// ---------------------------------------------------------------------------
// Failure

// The library's one error type: carries a fixed message text of the library.
struct StageFailure {
    const char *message;
};

// Raises a stage message; caught only by the exported functions.
[[noreturn]] void Raise(const char *message);

// The message a stage fails with when it reaches the end of its input or of
// its output buffer; set by BeginStage. Shared helpers (CopyNumbers,
// CopyQuoted, WriteVarLen, the code cursor helpers) raise it.
extern const char *LimitMessage;
[[noreturn]] void RaiseLimit();

// The error record of the last call.
struct ErrorStateRecord {
    int32_t Kind;         // 1 in channel stages and stage 0x400, else 0
    int32_t Stage;        // StageCode of the running or failed stage
    const char *Message;  // the raised text; set only when a failure is caught
    const char *CodeText; // what failed (include path, keyword, quote pair)
    char CodeChar;        // a single character that failed
    int32_t CodeNumber;   // a code byte or group sub-code that failed
    int32_t Channel;      // channel-tag index 0..96 (97 after the channel loop)
    int32_t Track;
    int32_t Phrase;
};
extern ErrorStateRecord ErrorState;

// Marks the start of a stage: sets Kind, Stage, Track and Phrase and the
// stage's limit message.
void BeginStage(int32_t kind, int32_t stage, int32_t track, int32_t phrase, const char *limitMessage);

// Keeps a copy of a text (for example an include file's path) in library
// storage and points ErrorState.CodeText at it; the copy stays valid until the
// next converting call. Longer texts are cut to the storage size.
void SetCodeTextCopy(const char *text, size_t length);

// Results of the last converting call.
struct ConversionResultsRecord {
    std::string ConvertLog; // ConversionLog or MaxTrackLog being built
    std::string TrackData;  // TrackDataReport
    std::string ErrorLog;   // ErrorReport of the last caught failure
    int32_t DataLength;     // bytes of the SMF image; 0 after a stage failed
    int32_t TotalTrack;     // track total of the last CountTracks
};
extern ConversionResultsRecord ConversionResults;

// ---------------------------------------------------------------------------
// Logs (all texts are CP932 bytes)

void LogText(std::string &log, const char *text);
void LogText(std::string &log, const char *text, size_t length);
// v as unsigned 32 bits in decimal: -1 prints as 4294967295.
void LogNumber(std::string &log, int32_t v);
// The low byte of v as a character, then " ($", v in lower-case hex, ")".
void LogCode(std::string &log, int32_t v);
// Shorthand for the conversion log being built.
inline void Log(const char *text) { LogText(ConversionResults.ConvertLog, text); }
inline void LogNumber(int32_t v) { LogNumber(ConversionResults.ConvertLog, v); }

// ---------------------------------------------------------------------------
// Document frame tables

struct ChannelTagEntry {
    const char *Text;     // "<0>" ... "<96>", null in the closing entry
    int32_t Length;       // 3 or 4
    int32_t MidiChannel;  // 0 for "<0>", (n - 1) mod 16 for "<n>"
    const uint8_t *Start; // the "=" of the tag's first block in ChannelSource
    int32_t TrackCount;   // set by CountTracks
};
inline constexpr int kChannelTags = 97;
extern ChannelTagEntry ChannelTag[kChannelTags + 1];

struct TagEntry {
    const char *Text;
    int32_t Length;
    const uint8_t *Found; // position just after the tag in SourceBuffer
};
enum TagIndex {
    kTagSmf,
    kTagSmfEnd,
    kTagMidi,
    kTagMidiEnd,
    kTagMthd,
    kTagMthdEnd,
    kTagMtrk,
    kTagMtrkEnd,
    kTagInclude,
    kTagIncludeEnd,
    kTagDefine,
    kTagDefineEnd,
    kTagCount
};
extern TagEntry TagTable[kTagCount];

struct TokenEntry {
    const char *Text;
    int32_t Length;
};
enum TokenIndex {
    kTokenChannelEnd,
    kTokenMThd,
    kTokenMTrk,
    kTokenEndOfTrack,
    kTokenSpace,
    kTokenEmptyPhrase,
    kTokenCopyPhrase,
    kTokenCopyTrack,
    kTokenCopyChannel,
    kTokenPort,
    kTokenNote,
    kTokenCode,
    kTokenTilde,
    kTokenUnderscore,
    kTokenCount
};
extern const TokenEntry TokenTable[kTokenCount];

// True when the text at p (with end as the real end of the input) starts with
// the given bytes. Never reads at or past end.
inline bool Matches(const uint8_t *p, const uint8_t *end, const char *text, size_t length) {
    if (p >= end || static_cast<size_t>(end - p) < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (p[i] != static_cast<uint8_t>(text[i]))
            return false;
    return true;
}
template <size_t N> inline bool Matches(const uint8_t *p, const uint8_t *end, const char (&text)[N]) {
    return Matches(p, end, text, N - 1);
}

// Steps p over a comment that starts at it: "/*" to "*/", or "//" or "*" to
// the next carriage return (which goes with the comment). Returns false, with
// p unchanged, when no comment starts at p. Never reads at or past end.
inline bool SkipComment(const uint8_t *&p, const uint8_t *end) {
    if (Matches(p, end, "/*")) {
        p += 2;
        while (p < end && !Matches(p, end, "*/"))
            ++p;
        if (p < end)
            p += 2;
        return true;
    }
    if (p < end && (*p == '*' || Matches(p, end, "//"))) {
        while (p < end && *p != '\r')
            ++p;
        if (p < end)
            ++p;
        return true;
    }
    return false;
}

// CP932 lead byte of a two-byte character.
inline bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); }

// ---------------------------------------------------------------------------
// Text scanning shared by the whole-text and channel stages. Every function
// takes the real end of its input (limit) and stops there; writes are checked
// against outEnd and fail with the running stage's LimitMessage.

// Reads a number at text without consuming it: "$" selects base 16, "," or a
// blank base 10, both stepped over. A written "0" gives 0; no number gives -1.
// end receives the position after the number (or after the "$", "," and
// blanks when there is none).
int32_t ScanNumber(const uint8_t *text, const uint8_t *limit, const uint8_t *&end, int &base);

// Converts the text at p like strtol in the given base, clamped to 32 bits,
// never reading at or past limit; end receives the position after the digits
// (p itself when there are none).
int32_t ConvertText(const uint8_t *p, const uint8_t *limit, int base, const uint8_t *&end);

// Copies a run of code bytes 0x00..0x0F and numbers; returns bytes consumed.
int32_t CopyNumbers(const uint8_t *&in, const uint8_t *limit, uint8_t *&out, uint8_t *outEnd);

// Copies one quoted text when one starts at in; returns 0. A text that meets
// "^" or the limit before its closing quote raises the quote message. The
// second byte of a two-byte character is never taken for a mark.
int CopyQuoted(const uint8_t *&in, const uint8_t *limit, uint8_t *&out, uint8_t *outEnd);

// The quote-pair message and its code text.
extern const char kQuoteMessage[];
extern const char kQuoteCodeText[];

// Bounded single-byte write for text stages: fails with LimitMessage.
inline void PutText(uint8_t *&out, uint8_t *outEnd, uint8_t b) {
    if (out >= outEnd)
        RaiseLimit();
    *out++ = b;
}

// ---------------------------------------------------------------------------
// Conversion state of the code interpreter

inline constexpr int kLengthStackSize = 512;
inline constexpr int kLengthSlots = 256;

struct MmlStateRecord {
    uint8_t NoteLetterTable[15];
    int32_t NoteLengthTable[kLengthSlots];
    int32_t KeyVelocity[128];
    int32_t CodeMode;
    int32_t NoteMode;
    int32_t Devision;
    int32_t Octave;
    int32_t RestLength;
    int32_t Staccato;
    int32_t KeyShift;
    int32_t Wait;
    int32_t TrackVolume;
    int32_t DeviceID;
    int32_t Channel;
    int32_t Tempo;
    int32_t TempoWord;
    int32_t DefaultLength;
    int32_t KeyOnTiming;
    int32_t GuiterMode;
    int32_t LengthStack[kLengthStackSize];
    int32_t LengthDepth;
    int32_t MusicStopped;
    int32_t MetaType;
    int32_t MetaEventValue; // never reset
};
extern MmlStateRecord MmlState;

// Recomputes NoteLengthTable from Devision (slot 127 becomes one quarter).
void ComputeNoteLengthTable();
// Ticks of a length number; numbers outside the table give 0 ticks.
inline int32_t NoteLengthTicks(uint32_t number) {
    return number < kLengthSlots ? MmlState.NoteLengthTable[number] : 0;
}

// Current values of the event writers: start at 0 when the library is loaded
// and are never reset. Values two writers share live in one place:
// Control[7] channel volume (also the fades), Control[10] pan (drum pan key),
// Control[91] reverb (drum reverb key), Control[65] portamento switch,
// Control[72] release, [73] attack, [75] decay, [76] vibrato rate,
// [77] vibrato depth (also the matching NRPNs).
struct WriterValuesRecord {
    int32_t Control[128];
    int32_t Nrpn[256];    // part NRPN 0x01nn by nn, where not shared
    int32_t DrumKey[256]; // drum NRPN 0xMM00 by MM
    int32_t DrumValue[256];
    int32_t Rpn[6][2]; // RPN 0x0000..0x0005, two values for 1 and 5
    int32_t PolyKey;
    int32_t PolyPressure;
    int32_t Program;
    int32_t ChannelPressure;
    int32_t BendFirst;
    int32_t BendSecond;
    int32_t MasterVolume;
    int32_t MasterFineLow;
    int32_t MasterFineHigh;
    int32_t MasterCoarse;
};
extern WriterValuesRecord WriterValues;

// Per-channel, per-track totals. Entry 0 is never used; entries 1..97 hold
// the channels in conversion order, so every one of the 97 channel tags fits.
inline constexpr int kTrackSlots = 1024;
inline constexpr int kTrackDataEntries = kChannelTags + 1;
struct ChannelTrackEntry {
    int32_t TrackCount;
    int32_t ChannelTag;
    int32_t TrackNo[kTrackSlots];
    int32_t PhraseCount[kTrackSlots];
    int32_t Division[kTrackSlots];
    int32_t TotalTicks[kTrackSlots];
};
extern ChannelTrackEntry ChannelTrackData[kTrackDataEntries];
extern int32_t ChannelCounter;

// Entry of the channel being converted.
inline ChannelTrackEntry &CurrentTrackEntry() { return ChannelTrackData[ChannelCounter]; }
// Registers the next track slot of the current entry (fails with "code err!"
// once all slots are taken).
void RegisterTrackSlot();
// Slot of the current track; -1 before the first registration.
inline int CurrentTrackSlot() { return CurrentTrackEntry().TrackCount - 1; }

// Per-conversion defaults of MmlState and ChannelTrackData.
void ResetConversionState();
void ResetChannel();
void ResetTrack();

// ---------------------------------------------------------------------------
// Intermediate code cursor (stage 0x400)
//
// A handler receives the MIDI channel, the item cursor (just after the item's
// first byte) and the output cursor; it moves both. The bounds of the two
// buffers are module-wide in CodeCursor, and every read and write goes through
// the helpers below, which fail with "code err!" at a bound.

using CodeHandler = int (*)(uint8_t channel, const uint8_t *&in, uint8_t *&out);

struct CodeCursorRecord {
    const uint8_t *InEnd; // real end of the intermediate code
    uint8_t *OutStart;    // start of the raw chunk stream
    uint8_t *OutEnd;      // kBufferSize past OutStart
    uint8_t MidiChannel;  // channel of later items; changed by SetChannel
};
extern CodeCursorRecord CodeCursor;

// Status byte of a channel message: the channel is taken modulo 16, so a
// channel above 15 never changes the kind of the message.
inline uint8_t ChannelStatus(uint8_t kind, int32_t channel) {
    return static_cast<uint8_t>((kind & 0xf0) | (channel & 0x0f));
}

inline uint8_t CodeByte(const uint8_t *&in) {
    if (in >= CodeCursor.InEnd)
        RaiseLimit();
    return *in++;
}
inline uint8_t PeekCodeByte(const uint8_t *in) { return in < CodeCursor.InEnd ? *in : 0; }
// One two-byte number, high byte first, unsigned.
inline uint16_t CodeNumber16(const uint8_t *&in) {
    uint16_t hi = CodeByte(in);
    return static_cast<uint16_t>((hi << 8) | CodeByte(in));
}

struct ParamPair {
    int16_t relative;
    uint16_t absolute;
};
inline ParamPair ReadPair(const uint8_t *&in) {
    ParamPair p;
    p.relative = static_cast<int16_t>(CodeNumber16(in));
    p.absolute = CodeNumber16(in);
    return p;
}
// The parameter rule: (1, 1) keeps, a relative value adds, else set.
inline void ApplyPair(int32_t &value, ParamPair p) {
    if (p.relative == 1 && p.absolute == 1)
        return;
    if (p.relative != 0)
        value = static_cast<int32_t>(static_cast<uint32_t>(value) +
                                     static_cast<uint32_t>(static_cast<int32_t>(p.relative)));
    else
        value = p.absolute;
}
inline void ApplyPair(int32_t &value, const uint8_t *&in) { ApplyPair(value, ReadPair(in)); }

inline void PutByte(uint8_t *&out, uint8_t b) {
    if (out >= CodeCursor.OutEnd)
        RaiseLimit();
    *out++ = b;
}
inline void PutBytes(uint8_t *&out, const void *data, size_t n) {
    if (static_cast<size_t>(CodeCursor.OutEnd - out) < n)
        RaiseLimit();
    const uint8_t *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < n; ++i)
        *out++ = p[i];
}

// ---------------------------------------------------------------------------
// Variable-length quantities

// Writes value (unsigned 32 bits, low 28 bits kept) in at most four bytes;
// fails with LimitMessage when the bytes do not fit before outEnd.
void WriteVarLen(uint32_t value, uint8_t *&cursor, uint8_t *outEnd);
// Reads a quantity of at most five bytes; -1 when a fifth byte still has bit
// 7 set. Reading at limit fails with LimitMessage.
int32_t ReadVarLen(const uint8_t *&cursor, const uint8_t *limit);

} // namespace rendix
