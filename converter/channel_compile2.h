// Chord stages of the channel compile (signs, chord groups, named chords) and
// the small number readers that the note stages share.
#pragma once

#include <cstdint>

#include "channel_frame.h"
#include "core.h"

namespace rendix {

// Named chords by chord type (row, 0..31) and root (column, 0..14). Row 0
// holds the root alone; every other entry is a brace group of note letters
// with "<" and ">" relative to the current octave.
extern const char* const ChordTable[32][15];         // strum "~": low to high
extern const char* const ReverseChordTable[32][15];  // strum "_": high to low

// Column of a root: 2 x (letter - "a") + 1, one less after "-", one more after
// "+" or "#". Upper-case letters count like lower-case ones.
inline int ChordColumn(uint8_t letter, uint8_t accidental) {
  int column = 2 * ((letter | 0x20) - 'a') + 1;
  if (accidental == '-') return column - 1;
  if (accidental == '+' || accidental == '#') return column + 1;
  return column;
}

inline bool IsLowerNote(uint8_t b) { return b >= 'a' && b <= 'g'; }
inline bool IsUpperNote(uint8_t b) { return b >= 'A' && b <= 'G'; }
inline bool IsAccidental(uint8_t b) { return b == '-' || b == '+' || b == '#'; }

// End of the number text at p (with the ",", "$" and blanks before it), or p
// itself when no number stands there. Unlike the bare value of ScanNumber,
// this tells a written "-1" from no number at all.
const uint8_t* NumberTextEnd(const uint8_t* p, const uint8_t* limit);

// Reads one number of a parameter pair at p: the value, with end after it. A
// signed zero ("+0", "-$0") is the number 0 and is consumed; otherwise the
// result is that of ScanNumber (-1 with end after the separators when no
// number stands there).
int32_t ScanPairNumber(const uint8_t* p, const uint8_t* limit, const uint8_t*& end);

// Writes one chord of a table at the output cursor: every note of the chord
// text gets the length text (number and dots) that follows the root in the
// input; the input cursor then moves past that length text. Returns 0.
int ExpandChord(ChannelCursor& c, const char* chordText);

}  // namespace rendix
