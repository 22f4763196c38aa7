// Placeholder channel stages: the block's text passes through unchanged.
#include "stages.h"
#include "stubs_support.h"

namespace rendix {

long OptimizeSigns(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(1, kStageOptimizeSigns, 0, -1, "sign err!");
  // Copies every byte up to and including the first "//" end mark, then an uncounted zero byte;
  // for the input "c4//" of length 4 it writes "c4//" and returns 4.
  return StubCopyThrough(in, out, length, "//", 2);
}

long InitNotes(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(1, kStageInitNotes, 0, -1, "note init err!");
  // Blanks stay in the output because dropBlanks keeps its default of false, and StubCopyThrough
  // raises RaiseLimit if the input ends before "//" appears.
  return StubCopyThrough(in, out, length, "//", 2);
}

long ConvertNoteCodes(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(1, kStageConvertNoteCodes, 0, -1, "note code err!");
  return StubCopyThrough(in, out, length, "//", 2);
}

long ConvertPortamento(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(1, kStageConvertPortamento, 0, -1, "portamento err!");
  // Bytes after the first "//" within length are neither copied nor counted, so "a//b" returns 3.
  return StubCopyThrough(in, out, length, "//", 2);
}

long ConvertNotes(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(1, kStageConvertNotes, 0, -1, "note err!");
  return StubCopyThrough(in, out, length, "//", 2);
}

long ConvertNoteData(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(1, kStageConvertNoteData, 0, -1, "note data err!");
  return StubCopyThrough(in, out, length, "//", 2);
}

long ConvertNoteOffTime(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(1, kStageConvertNoteOffTime, 0, -1, "note off time err!");
  return StubCopyThrough(in, out, length, "//", 2);
}

long OptimizeNotes(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(1, kStageOptimizeNotes, 0, -1, "note optimize err!");
  // Each output byte goes through PutText, which is bounded by out + kBufferSize.
  return StubCopyThrough(in, out, length, "//", 2);
}

long ConvertNoteCommas(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(1, kStageConvertNoteCommas, 0, -1, "note comma err!");
  return StubCopyThrough(in, out, length, "//", 2);
}

long ConvertNumbers(const uint8_t* in, uint8_t* out, long length) {
  // A length of zero or less gives an empty input range, which ends the copy with RaiseLimit.
  BeginStage(1, kStageConvertNumbers, 0, -1, "number err!");
  return StubCopyThrough(in, out, length, "//", 2);
}

}  // namespace rendix
