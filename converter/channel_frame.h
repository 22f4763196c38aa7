// The loop shared by every channel compile stage (0x301 to 0x310).
//
// Each channel stage reads the previous stage's text and writes a new one. The
// loop around its own rules is always the same: pass numbers (if the stage
// wants that) and quoted texts through untouched, stop at the channel end mark
// "//", fail with the stage's bound message when the output is full or the
// input has run out, try the stage's rules, and otherwise copy one character,
// counting tracks ("=") and phrases ("^") for the error report.
//
// A stage supplies its rules as a callable `bool rules(ChannelCursor&)`: it
// returns true when a rule matched (having consumed its input and written its
// replacement) and false to let the loop copy the character at the cursor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core.h"

namespace rendix {

// A set of byte values, built at compile time from the bytes it holds.
struct ByteSet {
    bool has[256] = {};
    constexpr bool operator[](uint8_t b) const { return has[b]; }
};
constexpr ByteSet MakeByteSet(const char *bytes, bool controlBytes = false) {
    ByteSet s;
    for (const char *p = bytes; *p; ++p)
        s.has[static_cast<uint8_t>(*p)] = true;
    if (controlBytes)
        for (int b = 0; b <= 0x0f; ++b)
            s.has[b] = true;
    return s;
}

// The bytes at which ScanNumber can take anything: code bytes (white space
// among them), " ", "$", ",", the signs and the digits.
inline constexpr ByteSet kNumberBytes = MakeByteSet(" $,+-0123456789", true);

// One piece of the run CopyNumbers takes at p, for the shapes NumberRunEnd
// does not take itself: code bytes, then one number as ScanNumber reads it
// (without its value). Returns p when the run ends there.
const uint8_t *NextNumberEnd(const uint8_t *p, const uint8_t *limit);

// Where the run of code bytes and numbers that CopyNumbers takes at p ends;
// p when it takes nothing. (Unlike CopyNumbers, this takes a " " at p.)
inline const uint8_t *NumberRunEnd(const uint8_t *p, const uint8_t *limit) {
    auto decimal = [](uint8_t b) { return static_cast<uint8_t>(b - '0') < 10; };
    for (;;) {
        // The common shapes first. Commas and blanks and then decimal
        // digits are one number to ScanNumber, whatever the digits' value;
        // commas and blanks before a byte no number rule takes are passed
        // and end the run.
        const uint8_t *q = p;
        while (q < limit && (*q == ',' || *q == ' '))
            ++q;
        if (q < limit && decimal(*q)) {
            do
                ++q;
            while (q < limit && decimal(*q));
            p = q;
            continue;
        }
        if (q != p && (q >= limit || !kNumberBytes[*q]))
            return q;
        // After a number most runs end at a byte no number rule takes.
        if (p >= limit || !kNumberBytes[*p])
            return p;
        const uint8_t *end = NextNumberEnd(p, limit);
        if (end == p)
            return p;
        p = end;
    }
}

// What tells one channel stage apart inside the common loop.
struct ChannelStage {
    int32_t code;             // StageCode recorded in ErrorState
    bool copyNumbers;         // pass runs of numbers and code bytes through
    const char *boundMessage; // raised at the end of the output or the input
    // The bytes at which the stage's rules can match, wherever they stand.
    // At any other byte the rules would only answer "copy it", so the loop
    // may copy it without asking them. Null: the rules see every byte.
    const ByteSet *ruleBytes = nullptr;
    // When above 0: the steps (rule calls and characters copied in their
    // place) after which the rules must be asked at every character again,
    // for a stage whose rules give up after a number of steps.
    long long stepBudget = 0;
};

// The read and write positions of one channel stage run. Reads never reach
// `end` (the real end of the input: bytes there and beyond read as 0); writes
// never reach `outEnd` (they fail with the stage's bound message instead).
struct ChannelCursor {
    const uint8_t *in;
    const uint8_t *start;
    const uint8_t *end;
    uint8_t *out;
    uint8_t *outStart;
    uint8_t *outEnd;
    // Steps taken so far: every time the loop reached the rules, whether it
    // asked them or copied a character they would not take.
    long long steps = 0;

    // The byte `ahead` places after the cursor, or 0 past the input.
    uint8_t Peek(size_t ahead = 0) const {
        return in<end &&static_cast<size_t>(end - in)> ahead ? in[ahead] : 0;
    }
    // True when the input at the cursor starts with the given text.
    template <size_t N> bool At(const char (&text)[N]) const { return Matches(in, end, text, N - 1); }
    bool At(const char *text, size_t length) const { return Matches(in, end, text, length); }

    void Put(uint8_t b) { PutText(out, outEnd, b); }
    void Put(const char *text, size_t length) {
        for (size_t i = 0; i < length; ++i)
            Put(static_cast<uint8_t>(text[i]));
    }
    template <size_t N> void Put(const char (&text)[N]) { Put(text, N - 1); }
    void Skip(size_t count) { in += count; }

    // Copies one character and counts it for the error report: "=" starts a
    // new track (phrase 0), "^" the next phrase.
    void CopyCounted() {
        uint8_t b = Peek();
        Put(b);
        ++in;
        CountMark(b);
    }
    static void CountMark(uint8_t b) {
        if (b == '=') {
            ++ErrorState.Track;
            ErrorState.Phrase = 0;
        } else if (b == '^') {
            ++ErrorState.Phrase;
        }
    }
};

// The bytes at which ChannelStep can have work of its own: those at which
// CopyNumbers can take anything, the quotes, and "/" (of the end mark).
inline constexpr ByteSet kFrameBytes = MakeByteSet("$,+-0123456789\"'/", true);

// True when ChannelStep would do nothing at the cursor: no number, quote or
// end mark starts there, and the output has room for one more character.
inline bool QuietStep(const ChannelCursor &c) {
    return c.in < c.end && !kFrameBytes[*c.in] && c.out < c.outEnd;
}

// Sets up ErrorState for a channel stage and the cursor over its buffers.
ChannelCursor BeginChannelStage(const ChannelStage &stage, const uint8_t *in, uint8_t *out, long length);

// Steps 1 to 3 of the loop: passes numbers and quoted texts, then either ends
// the output at "//" (returning true with `written` set) or checks the
// bounds. Kept out of line; the rules stay inline in the stage's template.
bool ChannelStep(const ChannelStage &stage, ChannelCursor &c, long &written);

// The bytes at which the loop of a stage with ruleBytes must take its full
// step: the rule bytes, the quotes, "/" (a possible end mark), the counted
// "=" and "^", and, when the stage passes numbers, the bytes at which
// CopyNumbers can take anything.
void MakeStopBytes(const ChannelStage &stage, ByteSet &stop);

// Copies the characters from the cursor up to the first stop byte (or the
// end of the input) as the full loop would, one step each: none of them is
// a number, a quote, an end mark or a counted mark, and the rules would only
// answer "copy it". Fails with the bound message where the output is full,
// at the same character as the full loop. Keeps within the step budget.
void CopyPlainRun(const ChannelStage &stage, const ByteSet &stop, ChannelCursor &c);

// Runs one channel stage over its input and returns the bytes written (the
// end mark included, the zero byte after it not).
template <class Rules>
long RunChannelStage(const ChannelStage &stage, const uint8_t *in, uint8_t *out, long length, Rules &&rules) {
    ChannelCursor c = BeginChannelStage(stage, in, out, length);
    long written = 0;
    if (stage.ruleBytes == nullptr) {
        for (;;) {
            if (!QuietStep(c) && ChannelStep(stage, c, written))
                return written;
            ++c.steps;
            if (!rules(c))
                c.CopyCounted();
        }
    }
    const ByteSet &rb = *stage.ruleBytes;
    ByteSet stop;
    MakeStopBytes(stage, stop);
    for (;;) {
        // Runs of characters nobody but the copy takes go in one piece; the
        // character after them takes the full step below.
        if (c.in < c.end && !stop[*c.in])
            CopyPlainRun(stage, stop, c);
        if (!QuietStep(c) && ChannelStep(stage, c, written))
            return written;
        ++c.steps;
        // The rules are asked where they can take the character, at the
        // end of the input, and past the step budget.
        if ((c.in < c.end && !rb[*c.in] && (stage.stepBudget == 0 || c.steps <= stage.stepBudget)) ||
            !rules(c))
            c.CopyCounted();
    }
}

} // namespace rendix
