// Chord stages of the channel compile (signs, chord groups, named chords) and
// the small number readers that the note stages share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "channel_frame.h"
#include "core.h"

namespace rendix {

// Named chords by chord type (row, 0..31) and root (column, 0..14). Row 0
// holds the root alone; every other entry is a brace group of note letters
// with "<" and ">" relative to the current octave. The strum sets the note
// order of rows 0 to 16 only; the intervals of rows 17 to 31 are one table.
enum ChordStrum { kStrumUp, kStrumDown }; // "~": low to high, "_": high to low
constexpr int kStrummedChordRows = 17;
extern const char *const StrummedChordRows[2][kStrummedChordRows][15];
extern const char *const IntervalChordRows[32 - kStrummedChordRows][15];

// The 15 chords of a chord type (0..31) for a strum.
inline const char *const *ChordRow(ChordStrum strum, int type) {
    return type < kStrummedChordRows ? StrummedChordRows[strum][type]
                                     : IntervalChordRows[type - kStrummedChordRows];
}

// Column of a root: 2 x (letter - "a") + 1, one less after "-", one more after
// "+" or "#". Upper-case letters count like lower-case ones.
inline int ChordColumn(uint8_t letter, uint8_t accidental) {
    int column = 2 * ((letter | 0x20) - 'a') + 1;
    if (accidental == '-')
        return column - 1;
    if (accidental == '+' || accidental == '#')
        return column + 1;
    return column;
}

inline bool IsLowerNote(uint8_t b) { return b >= 'a' && b <= 'g'; }
inline bool IsUpperNote(uint8_t b) { return b >= 'A' && b <= 'G'; }
inline bool IsAccidental(uint8_t b) { return b == '-' || b == '+' || b == '#'; }

// End of the number text at p (with the ",", "$" and blanks before it), or p
// itself when no number stands there. Unlike the bare value of ScanNumber,
// this tells a written "-1" from no number at all.
const uint8_t *NumberTextEnd(const uint8_t *p, const uint8_t *limit);

// Reads one number of a parameter pair at p: the value, with end after it. A
// signed zero ("+0", "-$0") is the number 0 and is consumed; otherwise the
// result is that of ScanNumber (-1 with end after the separators when no
// number stands there).
int32_t ScanPairNumber(const uint8_t *p, const uint8_t *limit, const uint8_t *&end);

// Reads a parameter pair (relative, absolute) at the input cursor and moves past it and the comma
// that closes it: left alone that comma would stand between a tie and the next note.
void TakeParameterPair(ChannelCursor &c, int32_t &relative, int32_t &absolute);

// Writes one chord of a table at the output cursor: every note of the chord
// text gets the length text (number and dots) that follows the root in the
// input; the input cursor then moves past that length text. Returns 0.
int ExpandChord(ChannelCursor &c, const char *chordText);

// ---- carrying a stage on from inside its rules -------------------------------
//
// The channel loop asks a stage's rules once per character and checks bounds,
// numbers, quotes and the end mark around every call. Stages whose rules
// match every few bytes (each note, each comma) spend most of their time in
// those calls. Once a rule has matched, ContinueStage takes the bytes that
// follow itself, doing at each exactly what the loop would do, and hands back
// to the loop at the bytes only the loop handles: a quote, "/" (which may
// start the end mark) and the end of the input.

// The bytes at which the loop passes a number run before asking the rules
// (stages that pass numbers only). A blank is not among them: the loop's
// number copier takes a blank only in the middle of a run.
constexpr bool IsLoopNumberStart(uint8_t b) {
    return b <= 0x0f || b == '$' || b == ',' || b == '+' || b == '-' || (b >= '0' && b <= '9');
}
// The bytes at which the number copier goes on with a run it is copying.
constexpr bool MayGoOnWithNumber(uint8_t b) { return IsLoopNumberStart(b) || b == ' '; }
constexpr bool IsDigitOrComma(uint8_t b) { return b == ',' || (b >= '0' && b <= '9'); }

// How ContinueStage treats a byte at the start of a step.
enum RunKind : uint8_t {
    kRunCopy,   // copied as it is: no rule takes it, it is no mark; for stages
                // that pass numbers also the digits and commas of a number run
    kRunNumber, // starts a number run of another shape: the number copier
    kRunRule,   // the rules are asked; if they decline, copied and counted
    kRunLoop,   // left to the loop
};
struct RunTable {
    RunKind kind[256] = {};
};
constexpr RunTable MakeRunTable(const ByteSet &ruleBytes, bool copyNumbers) {
    RunTable t;
    for (int i = 0; i < 256; ++i) {
        const uint8_t b = static_cast<uint8_t>(i);
        if (b == '"' || b == '\'' || b == '/')
            t.kind[i] = kRunLoop;
        // A comma that starts a step is always taken by the number copier (it
        // takes separators even with no number after them), so no comma rule is
        // asked there.
        else if (copyNumbers && IsDigitOrComma(b))
            t.kind[i] = kRunCopy;
        else if (copyNumbers && IsLoopNumberStart(b))
            t.kind[i] = kRunNumber;
        else if (ruleBytes[b] || b == '=' || b == '^')
            t.kind[i] = kRunRule;
        else
            t.kind[i] = kRunCopy;
    }
    return t;
}

// Passes a number run that starts at a step (the loop's CopyNumbers).
inline void PassNumbers(ChannelCursor &c) { CopyNumbers(c.in, c.end, c.out, c.outEnd); }
// Goes on with a number run whose copying has reached the cursor: as
// CopyNumbers does in mid-run, where a blank is a separator.
void PassRestOfNumbers(ChannelCursor &c);

// Copies the bytes from the cursor to stop (never more than the input holds)
// at once; they hold no track or phrase mark. Most are a few bytes of one
// note, cheaper copied here than handed to memcpy.
inline void CopyRun(ChannelCursor &c, const uint8_t *stop) {
    const uint8_t *const from = c.in;
    uint8_t *const to = c.out;
    const size_t n = static_cast<size_t>(stop - from);
    if (static_cast<size_t>(c.outEnd - to) < n)
        RaiseLimit();
    // A short run goes as one fixed eight-byte copy where both the input and
    // the output have eight bytes: the bytes past the run are written over
    // by what follows (or lie past the text written).
    if (n <= 8 && c.end - from >= 8 && c.outEnd - to >= 8) {
        std::memcpy(to, from, 8);
    } else if (n <= 8) {
        for (size_t i = 0; i < n; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
    c.out = to + n;
    c.in = stop;
}

// The end of the run of plain bytes (kRunCopy in `table`) from p, or end.
// Most runs between notes are short: the first four bytes are tested one by
// one. Longer runs go on eight bytes a round, tested together (kRunCopy is
// 0, so the kinds of a plain group or to 0); the group that ends the run
// is then searched byte by byte.
inline const uint8_t *CopyRunEnd(const RunTable &table, const uint8_t *p, const uint8_t *end) {
    static_assert(kRunCopy == 0);
    const RunKind *k = table.kind;
    if (end - p >= 4) {
        if (k[p[0]] != kRunCopy)
            return p;
        if (k[p[1]] != kRunCopy)
            return p + 1;
        if (k[p[2]] != kRunCopy)
            return p + 2;
        if (k[p[3]] != kRunCopy)
            return p + 3;
        p += 4;
        while (end - p >= 8 &&
               (k[p[0]] | k[p[1]] | k[p[2]] | k[p[3]] | k[p[4]] | k[p[5]] | k[p[6]] | k[p[7]]) == 0)
            p += 8;
    }
    while (p < end && k[*p] == kRunCopy)
        ++p;
    return p;
}

// Takes plain runs and the stage's common note shapes one after the other,
// as ContinueStageWith would step through them, for a stage that passes
// numbers. Every step starts with at least kShapeWindow input bytes before
// the end and kShapeRoom bytes of output room; nearer the end of either the
// general loop takes over. `shape(in, window, out)` either takes one whole
// rule match at `in` (a note, at a byte of the stage's rules) exactly as the
// rules would, reading only before `window` (in + kShapeWindow) and writing
// at most kShapeWindow + 3 bytes, moving `out` past what it wrote and
// returning the input after it; or it declines, returning null and leaving
// `out` alone. Stops, leaving the cursor at the start of a step, at anything
// else: a quote or "/", a declined shape, a run followed by a blank
// the number copier would go on with, or a run the output has no room for;
// the general loop then takes that step.
constexpr ptrdiff_t kShapeWindow = 16;
constexpr ptrdiff_t kShapeRoom = 2 * kShapeWindow;

template <class Shape> void TakeCommonShapes(const RunTable &table, ChannelCursor &c, Shape &&shape) {
    const uint8_t *in = c.in;
    const uint8_t *const end = c.end;
    uint8_t *out = c.out;
    uint8_t *const outEnd = c.outEnd;
    const bool octavePlain = table.kind[uint8_t{'O'}] == kRunCopy;
    if (end - in < kShapeWindow || outEnd - out < kShapeRoom)
        return;
    // The last positions at which a step has its window and room.
    const uint8_t *const lastIn = end - kShapeWindow;
    const uint8_t *const lastOut = outEnd - kShapeRoom;
    while (in <= lastIn && out <= lastOut) {
        // Notes first: most steps are one.
        if (const uint8_t *next = shape(in, in + kShapeWindow, out)) {
            in = next;
            continue;
        }
        const RunKind kind = table.kind[*in];
        if (kind == kRunNumber) {
            // Code bytes and numbers (an item's operands): the number copier's
            // run, as the loop passes it; when it takes nothing the rules see
            // the byte, which is the loop's work.
            const uint8_t *numbersIn = in;
            uint8_t *numbersOut = out;
            CopyNumbers(numbersIn, end, numbersOut, outEnd);
            if (numbersIn == in)
                break;
            in = numbersIn;
            out = numbersOut;
            continue;
        }
        if (kind != kRunCopy)
            break;
        // Most runs between notes are one octave item "O,0,n," (a plain run
        // wherever "O" is plain, as the comma and digits are here): copied in
        // one piece when the next byte ends the run.
        if (octavePlain && in[0] == 'O' && in[1] == ',' && in[2] == '0' && in[3] == ',' && in[4] >= '0' &&
            in[4] <= '9' && in[5] == ',' && table.kind[in[6]] != kRunCopy) {
            std::memcpy(out, in, 6);
            in += 6;
            out += 6;
            continue;
        }
        const uint8_t *p = CopyRunEnd(table, in + 1, end);
        if (p < end && *p == ' ' && IsDigitOrComma(p[-1]))
            break;
        if (outEnd - out < p - in)
            break;
        while (in < p)
            *out++ = *in++;
    }
    c.in = in;
    c.out = out;
}

// Where the number run the loop passes at p ends when it is a sign, digits
// not all "0" and a byte before the end that no number run goes on with (an
// accidental's length where the rules leave accidentals alone): the number
// copier takes exactly the sign and the digits. p itself for any other
// shape, and where the table does not pass numbers at the sign.
inline const uint8_t *SignedLengthEnd(const RunTable &table, const uint8_t *p, const uint8_t *end) {
    if (end - p <= 2 || (*p != '+' && *p != '-') || table.kind[*p] != kRunNumber || p[1] < '1' || p[1] > '9')
        return p;
    const uint8_t *q = p + 2;
    while (q < end && *q >= '0' && *q <= '9')
        ++q;
    return q < end && !kNumberBytes[*q] ? q : p;
}

// Runs the loop of `stage` from the cursor with `take` as its rules (see
// RunChannelStage and ChannelStep), until a byte the loop must handle.
// `tableNow()` gives the table for the stage's current state: a stage whose
// rules leave some bytes alone while a mode is off may copy them as plain.
template <class TableNow, class Take>
void ContinueStageWith(const ChannelStage &stage, TableNow &&tableNow, ChannelCursor &c, Take &&take) {
    for (;;) {
        // The loop fails a full output before each step; every step writes.
        if (c.out >= c.outEnd)
            RaiseLimit();
        if (c.in >= c.end)
            return;
        const RunTable &table = tableNow();
        const uint8_t b = *c.in;
        switch (table.kind[b]) {
        case kRunCopy: {
            const uint8_t *p = CopyRunEnd(table, c.in + 1, c.end);
            // Signed lengths the number copier takes whole (see SignedLengthEnd)
            // and the plain runs after them join this run: the steps would copy
            // them one after another, and nothing between them is counted.
            for (;;) {
                const uint8_t *q = SignedLengthEnd(table, p, c.end);
                if (q == p)
                    break;
                p = q;
                if (table.kind[*p] != kRunCopy)
                    break;
                p = CopyRunEnd(table, p + 1, c.end);
            }
            CopyRun(c, p);
            // A blank right after a number's digits or commas is still part of
            // that number run for the copier.
            if (stage.copyNumbers && p < c.end && *p == ' ' && IsDigitOrComma(p[-1]))
                PassRestOfNumbers(c);
            continue;
        }
        case kRunNumber: {
            if (const uint8_t *p = SignedLengthEnd(table, c.in, c.end); p != c.in) {
                CopyRun(c, p);
                continue;
            }
            const uint8_t *before = c.in;
            PassNumbers(c);
            if (c.in != before)
                continue;
            break; // nothing passed: the rules see the byte
        }
        case kRunRule:
            break;
        case kRunLoop:
            return;
        }
        if (!((*stage.ruleBytes)[b] && take(c)))
            c.CopyCounted();
    }
}

// The rules of a stage that carries on. At a byte of the stage's rule bytes
// it tries `take` and, when that declines, copies the byte counted as the
// loop would; then it takes the bytes that follow through ContinueStageWith.
// At any other byte it leaves everything to the loop.
template <class TableNow, class Take>
bool TakeAndContinueWith(const ChannelStage &stage, TableNow &&tableNow, ChannelCursor &c, Take &&take) {
    if (c.in >= c.end || !(*stage.ruleBytes)[*c.in])
        return false;
    if (!take(c))
        c.CopyCounted();
    ContinueStageWith(stage, tableNow, c, take);
    return true;
}
template <class Take>
bool TakeAndContinue(const ChannelStage &stage, const RunTable &table, ChannelCursor &c, Take &&take) {
    return TakeAndContinueWith(
        stage, [&table]() -> const RunTable & { return table; }, c, take);
}

// Where a number text at p ends (see NumberTextEnd). Digits alone, the
// common case, end at the first non-digit; a byte that can neither be a
// separator, white space, a sign nor a digit starts no number at all.
inline const uint8_t *NumberTextEndFast(const uint8_t *p, const uint8_t *limit) {
    if (p >= limit)
        return p;
    const uint8_t b = *p;
    if (b >= '0' && b <= '9') {
        do
            ++p;
        while (p < limit && *p >= '0' && *p <= '9');
        return p;
    }
    if (b > ' ' && b != '$' && b != ',' && b != '+' && b != '-')
        return p;
    return NumberTextEnd(p, limit);
}

} // namespace rendix
