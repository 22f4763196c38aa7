// Helpers shared by the event writers (notes, events, texts). The handlers
// themselves are declared in stages.h; this header holds what the three
// writer files use among themselves.
#pragma once

#include <cstdint>

#include "core.h"
#include "stages.h"

namespace rendix {

// Messages of the writers that the interpreter's own messages do not cover.
// A delta that is negative or too large for four bytes, or a track whose total
// would leave 32 bits.
inline constexpr char kDeltaMessage[] = "delta time err!";
// A chord group with more notes than its tables hold.
inline constexpr char kChordMessage[] = "chord note over err!";
// A negative tempo.
inline constexpr char kTempoMessage[] = "tempo number err!";
inline constexpr char kTempoZeroMessage[] = "tempo zero number err!";
// A portamento mark that does not follow the note events it reworks.
inline constexpr char kPortamentoMarkMessage[] = "portamento mark err!";
// A raw event whose length does not fit the code that follows it.
inline constexpr char kRawMessage[] = "raw event err!";
// A sequencer-specific event whose length does not fit the code.
inline constexpr char kSpecificMessage[] = "specific event err!";

// One delta time in the raw chunk stream: where it starts and ends and its
// value. The event it follows lies between the end of the mark before it and
// its start.
struct DeltaMark {
    uint8_t *start;
    uint8_t *end;
    int32_t value;
};

// Number of deltas remembered (at most kDeltaLogDepth).
inline constexpr int kDeltaLogDepth = 8;
int DeltaLogCount();
// The k-th delta counted back from the last one written (k = 0 is the last).
const DeltaMark &DeltaLogBack(int k);

// Takes back the last count deltas at once (the cursor must stand at the end
// of the last one): subtracts their values from the track's total, forgets
// them and moves the cursor to position, which lies before them.
void TakeBackDeltasTo(int count, uint8_t *position, uint8_t *&out);

// Writes a delta computed in wide arithmetic: a negative value or one that
// does not fit four bytes fails with kDeltaMessage instead of wrapping.
void WriteDeltaChecked(int64_t ticks, uint8_t *&out);

// First bytes of the current and the previous item of the interpreter.
struct ItemLogRecord {
    uint8_t current;
    uint8_t previous;
};
extern ItemLogRecord ItemLog;

// Called by InterpretCode with the first byte of every item, so that a note
// knows whether the item before it was a tie '&' (a number byte never is).
inline void RecordItem(uint8_t firstByte) {
    ItemLog.previous = ItemLog.current;
    ItemLog.current = firstByte;
}

// True when the item just before the current one was a tie mark '&' (as the
// interpreter reports items through RecordItem).
inline bool PreviousItemWasTie() { return ItemLog.previous == '&'; }

// For each '.' at in: halves ticks and adds the half; moves in past the dots.
int32_t DotLength(int32_t ticks, const uint8_t *&in);

// Reads a note letter 'a'..'o' at in (refusing any other byte with
// "jump code err!") and returns its key with the current octave and shift.
uint8_t ReadNoteKey(const uint8_t *&in);

// Writes the plain notes that start at in, as WriteNote would one by one,
// with the octave items between them, and returns how many items it took
// (0 when the item at in needs the general way). in stands at a note's
// letter, not yet consumed.
int WritePlainNotes(uint8_t channel, const uint8_t *&in, uint8_t *&out);

// Takes any octave items ('O' with its pair, '<', '>') at in.
void TakeOctaveItems(const uint8_t *&in);

// Reads a text operand that starts at in with a double quote, up to the next
// double or single quote; fails with message when the quote is missing or
// the code ends first. Returns the text start and sets length.
const uint8_t *ReadQuotedText(const uint8_t *&in, const char *message, uint32_t &length);

// Writes FF type, the length as a variable-length quantity, the text and the
// delta 00.
void WriteMetaText(uint8_t type, const uint8_t *text, uint32_t length, uint8_t *&out);

// A control change B0+channel, controller, value and the delta 00.
void WriteControl(uint8_t channel, uint8_t controller, uint8_t value, uint8_t *&out);

} // namespace rendix
