// Every stage the driver runs and every handler the code interpreter calls.
//
// A stage reads `length` bytes at `in` (never past them), writes into `out`
// (a work buffer of kBufferSize bytes, checked as it writes), ends its output
// with its end mark and an uncounted zero byte, and returns the bytes written.
#pragma once

#include <cstdint>

#include "core.h"

namespace rendix {

// ---- document frame -------------------------------------------------------
long RemoveComments(const uint8_t *in, uint8_t *out, long length); // 0x200
long CheckTags(const uint8_t *in, long length);                    // 0x100
// Writes the MThd bytes at cursor (moving it); returns their count.
long ConvertMThd(const uint8_t *in, uint8_t *&cursor, long length); // 0x300
// Scans one header byte rule at in (moving it), writing at most one byte.
void ParseHeaderByte(const uint8_t *&in, const uint8_t *limit, uint8_t *&cursor, uint8_t *cursorEnd,
                     int &base);
long SplitChannels(const uint8_t *in, long length); // 0x101

// ---- includes, defines, escapes, track count --------------------------------
long LoadIncludes(const uint8_t *in, uint8_t *out, long length,
                  const char *smfFileName);                           // 0x201
long InitIncludeBuffer(const uint8_t *in, uint8_t *out, long length); // 0x202
long ExpandDefines(const uint8_t *in, uint8_t *out, long length, const uint8_t *defines,
                   long defineLength);                              // 0x203
long ConvertEscapes(const uint8_t *in, uint8_t *out, long length);  // 0x204
long MarkChannelEnds(const uint8_t *in, uint8_t *out, long length); // 0x205
int32_t CountTracks(const uint8_t *in, long length);                // 0x206

// ---- copies, merges, spaces -------------------------------------------------
long ChangeLabels(const uint8_t *in, uint8_t *out, long length); // 0x207
// Reads and writes its input: each copy command is blanked once read.
long CopyPhrases(uint8_t *in, uint8_t *out, long length);       // 0x208
long MergeTracks(const uint8_t *in, uint8_t *out, long length); // 0x209
long MergeSpaces(const uint8_t *in, uint8_t *out, long length); // 0x20a

// ---- channel compile --------------------------------------------------------
long InitCodes(const uint8_t *in, uint8_t *out, long length);          // 0x301
long ConvertWordCodes(const uint8_t *in, uint8_t *out, long length);   // 0x302
long ConvertKanaNotes(const uint8_t *in, uint8_t *out, long length);   // 0x303
long ExpandLoops(const uint8_t *in, uint8_t *out, long length);        // 0x304
long ConvertLabels(const uint8_t *in, uint8_t *out, long length);      // 0x305
long OptimizeSigns(const uint8_t *in, uint8_t *out, long length);      // 0x307
long InitNotes(const uint8_t *in, uint8_t *out, long length);          // 0x308
long ConvertNoteCodes(const uint8_t *in, uint8_t *out, long length);   // 0x309
long ConvertPortamento(const uint8_t *in, uint8_t *out, long length);  // 0x30a
long ConvertNotes(const uint8_t *in, uint8_t *out, long length);       // 0x30b
long ConvertNoteData(const uint8_t *in, uint8_t *out, long length);    // 0x30c
long ConvertNoteOffTime(const uint8_t *in, uint8_t *out, long length); // 0x30d
long OptimizeNotes(const uint8_t *in, uint8_t *out, long length);      // 0x30e
long ConvertNoteCommas(const uint8_t *in, uint8_t *out, long length);  // 0x30f
long ConvertNumbers(const uint8_t *in, uint8_t *out, long length);     // 0x310

// ---- code interpreter and track chunks --------------------------------------
long ConvertCodes(uint8_t midiChannel, const uint8_t *in, uint8_t *out,
                  long length); // 0x400
int InterpretCode(uint8_t channel, const uint8_t *&in, uint8_t *&out);
long MakeRunningStatus(const uint8_t *in, uint8_t *out, long length); // 0x401
// Appends the channel's chunks at cursor (moving it); cursorBase is the start
// of the SmfImage, whose size bounds the writes.
long WriteMTrk(const uint8_t *in, uint8_t *&cursor, uint8_t *cursorBase,
               long length); // 0x402

// Group dispatchers (codes 0x07..0x0f).
int DispatchMeta(uint8_t channel, const uint8_t *&in, uint8_t *&out);
int DispatchRpn(uint8_t channel, const uint8_t *&in, uint8_t *&out);
int DispatchNrpn(uint8_t channel, const uint8_t *&in, uint8_t *&out);
int DispatchPolyPressure(uint8_t channel, const uint8_t *&in, uint8_t *&out);
int DispatchControl(uint8_t channel, const uint8_t *&in, uint8_t *&out);
int DispatchProgram(uint8_t channel, const uint8_t *&in, uint8_t *&out);
int DispatchChannelPressure(uint8_t channel, const uint8_t *&in, uint8_t *&out);
int DispatchBend(uint8_t channel, const uint8_t *&in, uint8_t *&out);
int DispatchSystem(uint8_t channel, const uint8_t *&in, uint8_t *&out);

// ---- event writers I: notes, rests, lengths, tracks, phrases ----------------
#define RENDIX_HANDLER(name) int name(uint8_t channel, const uint8_t *&in, uint8_t *&out)
RENDIX_HANDLER(WriteNote);
RENDIX_HANDLER(WriteParenChord);
RENDIX_HANDLER(WriteBraceChord);
RENDIX_HANDLER(WriteRest);
RENDIX_HANDLER(WriteWait);
RENDIX_HANDLER(SetLength);
RENDIX_HANDLER(SetKey);
RENDIX_HANDLER(SetOctave);
RENDIX_HANDLER(OctaveUp);
RENDIX_HANDLER(OctaveDown);
RENDIX_HANDLER(SetStaccato);
RENDIX_HANDLER(SetTrackVolume);
RENDIX_HANDLER(SetNoteVolume);
RENDIX_HANDLER(MusicStop);
RENDIX_HANDLER(WriteTempo);
RENDIX_HANDLER(StartTrack);
RENDIX_HANDLER(NextPhrase);
RENDIX_HANDLER(SkipSign);
RENDIX_HANDLER(PushLength);
RENDIX_HANDLER(PopLength);
RENDIX_HANDLER(SetDeviceID);
RENDIX_HANDLER(SetDevision);
RENDIX_HANDLER(SetMetaType);
RENDIX_HANDLER(SetKeyOffTime);
RENDIX_HANDLER(SetKeyOnTiming);
RENDIX_HANDLER(SetGuiterMode);
RENDIX_HANDLER(WriteTempoWord);
RENDIX_HANDLER(SetChannel);

// Appends ticks as a delta time and adds them to the current track's total.
void WriteDelta(uint32_t ticks, uint8_t *&out);
// Removes the delta written last, subtracts it from the total, returns it.
int32_t TakeBackDelta(uint8_t *&out);
// Forgets the remembered deltas and items; stage 0x400 calls it before the
// first delta of a channel's stream.
void ResetDeltaLog();

// ---- event writers II: meta, RPN, NRPN, channel messages, sysex -------------
RENDIX_HANDLER(WriteSequenceNumber);
RENDIX_HANDLER(WriteTextEvent);
RENDIX_HANDLER(WriteCopyRightNotice);
RENDIX_HANDLER(WriteSequenceName);
RENDIX_HANDLER(WriteInstrumentName);
RENDIX_HANDLER(WriteLyricMetaEvent);
RENDIX_HANDLER(WriteMarker);
RENDIX_HANDLER(WriteCuePoint);
RENDIX_HANDLER(WriteMidiChannelPrefix);
RENDIX_HANDLER(WriteEndOfTrack);
RENDIX_HANDLER(WriteSetTempo);
RENDIX_HANDLER(WriteSmpteOffSet);
RENDIX_HANDLER(WriteTimeSignature);
RENDIX_HANDLER(WriteKeySignature);
RENDIX_HANDLER(WriteSpecificMetaEvent);
RENDIX_HANDLER(WritePitchBendSens);
RENDIX_HANDLER(WriteFineTune);
RENDIX_HANDLER(WriteCoarseTune);
RENDIX_HANDLER(WriteTunningProgram);
RENDIX_HANDLER(WriteTunningBank);
RENDIX_HANDLER(WriteModulationDepth);
RENDIX_HANDLER(WriteRpnNull);
// Part parameter NRPN 0x01nn (parameter = nn).
int WriteNrpn(uint8_t channel, const uint8_t *&in, uint8_t *&out, uint8_t parameter);
// Drum NRPN 0xMM00 (parameter = MM).
int WriteDrumNrpn(uint8_t channel, const uint8_t *&in, uint8_t *&out, uint8_t parameter);
RENDIX_HANDLER(WritePolyphonic);
// Control change 0xb0NN (controller = NN).
int WriteControlChange(uint8_t channel, const uint8_t *&in, uint8_t *&out, uint8_t controller);
RENDIX_HANDLER(WriteProgramChange);
RENDIX_HANDLER(WriteChannelPressure);
RENDIX_HANDLER(WritePitchBend);
RENDIX_HANDLER(WriteGM1SystemOn);
RENDIX_HANDLER(WriteGM2SystemOn);
RENDIX_HANDLER(WriteGMSystemOff);
RENDIX_HANDLER(WriteGSReset);
RENDIX_HANDLER(WriteSystemMode);
RENDIX_HANDLER(WriteXGSystemOn);
RENDIX_HANDLER(WriteMasterVolume);
RENDIX_HANDLER(WriteMasterFineTune);
RENDIX_HANDLER(WriteMasterCoarseTune);

// ---- event writers III: texts, fades, portamento, banks, raw bytes ----------
RENDIX_HANDLER(WriteManualPortamento);
RENDIX_HANDLER(WriteAutoPortamento);
RENDIX_HANDLER(WriteText);
RENDIX_HANDLER(WriteTitle);
RENDIX_HANDLER(WriteMetaEvent);
RENDIX_HANDLER(WriteChannelFadeIn);
RENDIX_HANDLER(WriteMasterFadeIn);
RENDIX_HANDLER(WriteChannelFadeOut);
RENDIX_HANDLER(WriteMasterFadeOut);
RENDIX_HANDLER(WriteDrumBank);
RENDIX_HANDLER(WriteBasicBank);
RENDIX_HANDLER(WriteRawNoteOff);
RENDIX_HANDLER(WriteRawNoteOn);
RENDIX_HANDLER(WriteRawPolyPressure);
RENDIX_HANDLER(WriteRawControl);
RENDIX_HANDLER(WriteRawProgram);
RENDIX_HANDLER(WriteRawChannelPressure);
RENDIX_HANDLER(WriteRawBend);
RENDIX_HANDLER(WriteRawSystem);
// A variable-length quantity in the code, one two-byte number per byte.
int32_t ReadCodeVarLen(const uint8_t *&in);

// ---- driver ----------------------------------------------------------------
void ResetConversion();
// Writes the image to fileName; 0 for an empty name or one starting with a
// blank. Raises "file write open err!" / "file write data err!".
long WriteSmfFile(const char *fileName, const uint8_t *data, long length);
// Builds the ErrorReport of the caught message into ConversionResults.ErrorLog.
void ErrorReport(const char *message);
// Builds the TrackDataReport; returns DataLength.
int32_t TrackDataReport();

} // namespace rendix
