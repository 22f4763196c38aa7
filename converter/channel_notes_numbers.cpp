// Channel compile, note stages: portamento doubling, upper-case notes, the
// intermediate note letters, note times, sign clean-up, commas and numbers.
#include "channel_notes_numbers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "channel_chords.h"
#include "channel_frame.h"
#include "stages.h"

namespace rendix {

PortamentoStateRecord PortamentoState;

namespace {

// The bytes at which each stage's rules can match (see ChannelStage).
constexpr ByteSet kPortamentoBytes = MakeByteSet("({PabcdefgABCDEFG");
// Stages whose rules match seldom also claim the track mark "=", which their
// rules decline: from there on the stage carries on by itself instead of
// stepping the loop for every number (see TakeAndContinue).
constexpr ByteSet kUpperNoteBytes = MakeByteSet("ABCDEFG=");
constexpr ByteSet kLowerNoteBytes = MakeByteSet("abcdefg");
constexpr ByteSet kNoteLetterBytes = MakeByteSet("abcdefghijklmno");
constexpr ByteSet kNoteSignBytes = MakeByteSet("<>(){&,=");
constexpr ByteSet kNoteCommaBytes = MakeByteSet("&,");
// A number can start at a digit, a sign, white space (which the number
// reader passes over) and, after "$", a hex letter; "$", "," and a blank
// change the base.
constexpr ByteSet kNumberBytes = MakeByteSet("$, +-0123456789abcdefABCDEF\t\n\v\f\r");
// The same in base 10, where the hex letters are plain letters.
constexpr ByteSet kDecimalNumberBytes = MakeByteSet("$, +-0123456789\t\n\v\f\r");

constexpr ChannelStage kPortamento{kStageConvertPortamento, true, "portamento err!", &kPortamentoBytes};
constexpr ChannelStage kNotes{kStageConvertNotes, true, "note oct err!", &kUpperNoteBytes};
constexpr ChannelStage kNoteData{kStageConvertNoteData, true, "note data err!", &kLowerNoteBytes};
constexpr ChannelStage kNoteOffTime{kStageConvertNoteOffTime, true, "note time err!", &kNoteLetterBytes};
constexpr ChannelStage kOptimizeNotes{kStageOptimizeNotes, true, "note sign err!", &kNoteSignBytes};
constexpr ChannelStage kNoteCommas{kStageConvertNoteCommas, false, "note comma err!", &kNoteCommaBytes};
constexpr ChannelStage kNumbers{kStageConvertNumbers, false, "number err!", &kNumberBytes};

constexpr RunTable kPortamentoRun = MakeRunTable(kPortamentoBytes, true);
// With no portamento in force a root is a plain note.
constexpr RunTable kPortamentoSingleRun = MakeRunTable(MakeByteSet("({P"), true);
constexpr RunTable kNotesRun = MakeRunTable(kUpperNoteBytes, true);
constexpr RunTable kNoteDataRun = MakeRunTable(kLowerNoteBytes, true);
constexpr RunTable kNoteOffTimeRun = MakeRunTable(kNoteLetterBytes, true);
constexpr RunTable kOptimizeNotesRun = MakeRunTable(kNoteSignBytes, true);
constexpr RunTable kNumbersRun = MakeRunTable(kNumberBytes, false);
constexpr RunTable kDecimalNumbersRun = MakeRunTable(kDecimalNumberBytes, false);

constexpr char kGroupPhraseMessage[] = "')' , '}' not search!";
constexpr char kDefaultLength[] = "127";

bool IsRoot(uint8_t b) { return IsLowerNote(b) || IsUpperNote(b); }

void CopyOne(ChannelCursor &c) {
    c.Put(*c.in);
    c.Skip(1);
}

// The bytes up to stop: parts of one note (numbers, dots, ties), never a
// track or phrase mark.
void CopyUpTo(ChannelCursor &c, const uint8_t *stop) { CopyRun(c, stop); }

void CopyDots(ChannelCursor &c) {
    if (c.in >= c.end || *c.in != '.')
        return;
    const uint8_t *p = c.in;
    while (p < c.end && *p == '.')
        ++p;
    CopyRun(c, p);
}

// A note's length number as written, or the default-length number 127 when
// it has none.
void CopyLengthOrDefault(ChannelCursor &c) {
    const uint8_t *stop = NumberTextEndFast(c.in, c.end);
    if (stop == c.in)
        c.Put(kDefaultLength);
    else
        CopyUpTo(c, stop);
}

// ---- 0x30a ------------------------------------------------------------------

// Reads the pair after PORT and sets the key shift that doubles the notes. The
// shift is kept as a plain decimal text, so it always fits its room and reads
// back as the same two numbers whatever way the pair was written.
void SetPortamento(ChannelCursor &c) {
    if (c.Peek() == ',' && c.in < c.end)
        c.Skip(1);
    int32_t relative, absolute;
    TakeParameterPair(c, relative, absolute);
    int64_t shift;
    if (relative == 1 && absolute == 1)
        shift = 1; // the keep form reads as the absolute pair (0, 1)
    else if (relative != 0)
        shift = static_cast<int64_t>(relative) + absolute;
    else
        shift = absolute;
    int64_t amount = shift < 0 ? -shift : shift;
    PortamentoState.PortamentoAmount = amount > INT32_MAX ? INT32_MAX : static_cast<int32_t>(amount);
    PortamentoState.PortamentoSign = shift < 0 ? '-' : '+';
    std::snprintf(PortamentoState.PortamentoShiftText, sizeof PortamentoState.PortamentoShiftText, "%lld,0,",
                  static_cast<long long>(amount));
}

// Copies one note with the notes tied to it: letter, accidental, length,
// dots, an optional second number with its dots, then "&" (phrase marks may
// stand between tied notes) and the next note.
void TakeTiedNotes(ChannelCursor &c) {
    for (;;) {
        CopyOne(c);
        while (c.in < c.end && *c.in == ' ')
            c.Skip(1);
        if (c.in < c.end && IsAccidental(*c.in))
            CopyOne(c);
        CopyUpTo(c, NumberTextEndFast(c.in, c.end));
        CopyDots(c);
        if (c.Peek() == ',') {
            const uint8_t *second = NumberTextEndFast(c.in, c.end);
            if (second != c.in) {
                CopyUpTo(c, second);
                CopyDots(c);
            }
        }
        if (c.Peek() != '&' || c.in >= c.end)
            return;
        const uint8_t *p = c.in;
        while (p < c.end && (*p == '&' || *p == '^'))
            ++p;
        if (p < c.end && IsRoot(*p)) {
            CopyUpTo(c, p);
            continue;
        }
        // A tie with no note after it stays with this note.
        while (c.in < c.end && *c.in == '&')
            CopyOne(c);
        return;
    }
}

void PutShift(ChannelCursor &c, char sign) {
    c.Put('M');
    c.Put(static_cast<uint8_t>(sign));
    for (const char *t = PortamentoState.PortamentoShiftText; *t; ++t)
        c.Put(static_cast<uint8_t>(*t));
}

// Writes the note (with its ties), a key shift, the same note again, the
// shift back and the automatic-portamento sign.
void DoubleNote(ChannelCursor &c) {
    const uint8_t *start = c.in;
    TakeTiedNotes(c);
    const uint8_t *stop = c.in;
    char sign = PortamentoState.PortamentoSign;
    PutShift(c, sign);
    for (const uint8_t *p = start; p < stop; ++p)
        if (*p != ' ' && *p != '^')
            c.Put(*p);
    PutShift(c, sign == '-' ? '+' : '-');
    c.Put('\\');
    c.Put(',');
}

// ---- 0x30e ------------------------------------------------------------------

struct SignRule {
    const char *text;
    size_t length;
    const char *written;
};

#define RULE(text, written)                                                                                  \
    { text, sizeof(text) - 1, written }
// Tried in order; longer groups stand before the groups they contain.
constexpr SignRule kNoteSignRules[] = {
    RULE("<&^&>", "&^&"), RULE(">&^&<", "&^&"), RULE("<%,>", "%,"), RULE(">%,<", "%,"), RULE("<\\,>", "\\,"),
    RULE(">\\,<", "\\,"), RULE("<&^>", "&^"),   RULE(">&^<", "&^"), RULE("<^&>", "^&"), RULE(">^&<", "^&"),
    RULE(">&<", "&"),     RULE("<&>", "&"),     RULE("<^>", "^"),   RULE(">^<", "^"),   RULE("<,>", ""),
    RULE(">,<", ""),      RULE("<>", ""),       RULE("><", ""),     RULE("()", ""),     RULE("{}", ""),
    RULE("&&", "&"),      RULE(",,", ","),
};
constexpr SignRule kCommaRules[] = {RULE("&,", "&/"), RULE(",&", "/&")};
#undef RULE

template <size_t N> bool ApplySignRules(ChannelCursor &c, const SignRule (&rules)[N]) {
    const char first = static_cast<char>(c.Peek());
    for (const SignRule &rule : rules) {
        if (rule.text[0] != first || !c.At(rule.text, rule.length))
            continue;
        c.Skip(rule.length);
        for (const char *t = rule.written; *t; ++t)
            c.Put(static_cast<uint8_t>(*t));
        return true;
    }
    return false;
}

void PutNumber(uint8_t *&out, uint8_t *outEnd, int32_t value) {
    PutText(out, outEnd, static_cast<uint8_t>((value >> 8) & 0xff));
    PutText(out, outEnd, static_cast<uint8_t>(value & 0xff));
}

bool TakePortamento(ChannelCursor &c) {
    uint8_t b = c.Peek();
    if ((b == '(' || b == '{') && c.in < c.end) {
        // Chord groups are not doubled.
        while (c.in < c.end) {
            uint8_t x = *c.in;
            if (x == '^')
                Raise(kGroupPhraseMessage);
            CopyOne(c);
            if (x == ')' || x == '}')
                break;
        }
        return true;
    }
    if (c.At("PORT")) {
        c.Skip(4);
        SetPortamento(c);
        return true;
    }
    if (IsRoot(b) && c.in < c.end) {
        if (PortamentoState.PortamentoAmount != 0)
            DoubleNote(c);
        else
            CopyOne(c); // a single note: what the loop would do with it
        return true;
    }
    return false;
}

// An upper-case note is the lower-case one an octave up.
bool TakeUpperNote(ChannelCursor &c) {
    uint8_t b = c.Peek();
    if (!IsUpperNote(b) || c.in >= c.end)
        return false;
    c.Skip(1);
    c.Put('<');
    c.Put(static_cast<uint8_t>(b | 0x20));
    uint8_t accidental = c.Peek();
    if ((accidental == '-' || accidental == '+') && c.in < c.end) {
        CopyOne(c);
    } else if (accidental == '#' && c.in < c.end) {
        c.Skip(1);
        c.Put('+');
    }
    CopyLengthOrDefault(c);
    CopyDots(c);
    c.Put('>');
    while (c.in < c.end && *c.in == '&')
        CopyOne(c);
    return true;
}

bool TakeNoteData(ChannelCursor &c) {
    uint8_t b = c.Peek();
    if (!IsLowerNote(b) || c.in >= c.end)
        return false;
    c.Skip(1);
    // Fifteen letters "a" to "o" from a- up to g+, in semitone order.
    int letter = (b & 7) * 2 + 0x60;
    uint8_t accidental = c.Peek();
    if (IsAccidental(accidental) && c.in < c.end) {
        c.Skip(1);
        letter += accidental == '-' ? -1 : 1;
    }
    c.Put(static_cast<uint8_t>(letter));
    CopyLengthOrDefault(c);
    CopyDots(c);
    return true;
}

bool TakeNoteOffTime(ChannelCursor &c) {
    uint8_t b = c.Peek();
    if (b < 'a' || b > 'o' || c.in >= c.end)
        return false;
    CopyOne(c);
    if (c.Peek() == '0' && c.in < c.end)
        CopyOne(c);
    else
        CopyUpTo(c, NumberTextEndFast(c.in, c.end));
    // An octave mark after the length goes behind the whole note, so that
    // the second number stays with its note.
    uint8_t pending = 0;
    if ((c.Peek() == '<' || c.Peek() == '>') && c.in < c.end) {
        pending = *c.in;
        c.Skip(1);
    }
    c.Put(',');
    if (c.Peek() == '0' && c.in < c.end) {
        CopyOne(c);
    } else {
        const uint8_t *second = NumberTextEndFast(c.in, c.end);
        if (second == c.in)
            c.Put('0');
        else
            CopyUpTo(c, second);
    }
    CopyDots(c);
    while (c.in < c.end && *c.in == '&')
        CopyOne(c);
    if (pending)
        c.Put(pending);
    return true;
}

// ---- the common note shapes, taken without the general loop ----------------
//
// Most notes are a letter, perhaps an accidental, a decimal length and
// perhaps dots. The shapes below take exactly those, as the stage's rules
// would, within the window TakeCommonShapes has checked: every read stays
// before the window's end. A note that does not fit its window (a long
// number) or has any other shape is declined (bytes written past the output
// cursor are left for the rules to write over) and the stage's own rules
// take it.

constexpr bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// True when a length reader meeting b finds no number there at all and
// stops: b can be neither a digit, a separator, white space nor a sign.
constexpr bool StartsNoNumber(uint8_t b) {
    return b > ' ' && !IsDigit(b) && b != '$' && b != ',' && b != '+' && b != '-';
}

// The bytes that end a note's last number with nothing more for the note:
// they start no number and are neither a dot, a tie nor an octave mark.
constexpr ByteSet MakeNoteEndBytes() {
    ByteSet s;
    for (int i = 0; i < 256; ++i) {
        const uint8_t b = static_cast<uint8_t>(i);
        s.has[i] = StartsNoNumber(b) && b != '.' && b != '&' && b != '<' && b != '>';
    }
    return s;
}
constexpr ByteSet kNoteEndBytes = MakeNoteEndBytes();

// A digit 1 to 9: a one-digit length that is not the lone "0" some rules
// take apart.
constexpr bool IsNonZeroDigit(uint8_t b) { return b >= '1' && b <= '9'; }

// TakeNoteData for a note whose length is decimal digits, or absent before
// a byte that starts no number. Returns the input after the note, or null.
// It writes at most three bytes more than it reads ("127").
const uint8_t *CommonNoteData(const uint8_t *p, const uint8_t *window, uint8_t *&out) {
    const uint8_t b = *p;
    if (!IsLowerNote(b))
        return nullptr;
    // Most notes: a letter and one digit.
    if (IsNonZeroDigit(p[1]) && kNoteEndBytes[p[2]]) {
        out[0] = static_cast<uint8_t>((b & 7) * 2 + 0x60);
        out[1] = p[1];
        out += 2;
        return p + 2;
    }
    const uint8_t *q = p + 1;
    int letter = (b & 7) * 2 + 0x60;
    if (IsAccidental(*q)) {
        letter += *q == '-' ? -1 : 1;
        ++q;
    }
    uint8_t *o = out;
    *o++ = static_cast<uint8_t>(letter);
    if (IsDigit(*q)) {
        do
            *o++ = *q++;
        while (q < window && IsDigit(*q));
    } else if (StartsNoNumber(*q)) {
        *o++ = '1';
        *o++ = '2';
        *o++ = '7';
    } else {
        return nullptr;
    }
    while (q < window && *q == '.')
        *o++ = *q++;
    if (q >= window)
        return nullptr; // the number or the dots may go on
    out = o;
    return q;
}

// One number of TakeNoteOffTime where it is a lone "0", decimal digits, or
// nothing before a byte that starts no number: its end, or null for any
// other shape or where it reaches the window's end.
const uint8_t *CommonTimeNumberEnd(const uint8_t *p, const uint8_t *window) {
    if (*p == '0')
        return p + 1;
    if (IsDigit(*p)) {
        do
            ++p;
        while (p < window && IsDigit(*p));
        return p < window ? p : nullptr;
    }
    return StartsNoNumber(*p) ? p : nullptr;
}

// TakeNoteOffTime for a note whose two numbers have a common shape.
// It writes at most two bytes more than it reads: the comma and a "0" for
// a missing second number.
const uint8_t *CommonNoteOffTime(const uint8_t *p, const uint8_t *window, uint8_t *&out) {
    if (*p < 'a' || *p > 'o')
        return nullptr;
    // Most notes: a letter and one digit, and no second number.
    if (IsNonZeroDigit(p[1]) && kNoteEndBytes[p[2]]) {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = ',';
        out[3] = '0';
        out += 4;
        return p + 2;
    }
    const uint8_t *const first = p + 1;
    const uint8_t *const firstEnd = CommonTimeNumberEnd(first, window);
    if (firstEnd == nullptr)
        return nullptr;
    const uint8_t *q = firstEnd;
    uint8_t pending = 0;
    if (*q == '<' || *q == '>')
        pending = *q++;
    if (q >= window)
        return nullptr;
    const uint8_t *const second = q;
    const uint8_t *const secondEnd = CommonTimeNumberEnd(second, window);
    if (secondEnd == nullptr)
        return nullptr;
    q = secondEnd;
    while (q < window && *q == '.')
        ++q;
    while (q < window && *q == '&')
        ++q;
    if (q >= window)
        return nullptr; // the dots or ties may go on
    uint8_t *o = out;
    *o++ = *p;
    for (const uint8_t *t = first; t < firstEnd; ++t)
        *o++ = *t;
    *o++ = ',';
    if (second == secondEnd)
        *o++ = '0';
    for (const uint8_t *t = second; t < q; ++t)
        *o++ = *t;
    if (pending)
        *o++ = pending;
    out = o;
    return q;
}

bool TakeNoteDataRun(ChannelCursor &c) {
    if (!TakeNoteData(c))
        return false;
    TakeCommonShapes(kNoteDataRun, c, [](const uint8_t *p, const uint8_t *window, uint8_t *&out) {
        return CommonNoteData(p, window, out);
    });
    return true;
}

bool TakeNoteOffTimeRun(ChannelCursor &c) {
    if (!TakeNoteOffTime(c))
        return false;
    TakeCommonShapes(kNoteOffTimeRun, c, [](const uint8_t *p, const uint8_t *window, uint8_t *&out) {
        return CommonNoteOffTime(p, window, out);
    });
    return true;
}

bool TakeNoteSigns(ChannelCursor &c) { return ApplySignRules(c, kNoteSignRules); }
bool TakeNoteCommas(ChannelCursor &c) {
    // Most commas stand between a note's two numbers and match neither rule.
    const uint8_t b = c.Peek();
    if (b == ',' && c.Peek(1) != '&' && c.in < c.end) {
        CopyOne(c); // what the loop would do with it
        return true;
    }
    return ApplySignRules(c, kCommaRules);
}

// The bytes at which the comma stage does more than copy: the tie "&" (both
// comma rules hold one), the counted marks, and the quotes and "/" that the
// loop takes itself. A comma is copied as it is unless a tie follows it.
constexpr ByteSet kNoteCommaStops = MakeByteSet("&=^\"'/");

// The comma stage after its first match: what ContinueStageWith would do with
// TakeNoteCommas, but with the plain bytes between two ties or marks copied
// in one piece. A comma before a tie is found from the tie: when it was copied
// as a plain byte just before, the two make "/&" in place.
void ContinueNoteCommas(ChannelCursor &c) {
    // The bytes from here up to the cursor were copied as they are.
    const uint8_t *plainFrom = c.in;
    for (;;) {
        if (c.out >= c.outEnd)
            RaiseLimit();
        if (c.in >= c.end)
            return;
        const uint8_t *p = c.in;
        // Four bytes a round while they last: each test is one look-up.
        while (c.end - p >= 4 && !kNoteCommaStops[p[0]] && !kNoteCommaStops[p[1]] && !kNoteCommaStops[p[2]] &&
               !kNoteCommaStops[p[3]])
            p += 4;
        while (p < c.end && !kNoteCommaStops[*p])
            ++p;
        if (p != c.in) {
            // None of these bytes is a mark: failing on a full output before, in
            // the middle of or right after them is the same failure.
            CopyRun(c, p);
            continue;
        }
        const uint8_t b = *p;
        if (b == '&') {
            if (p > plainFrom && p[-1] == ',') {
                // ",&": the comma just written becomes "/".
                c.out[-1] = '/';
                c.Put('&');
                c.Skip(1);
            } else if (c.end - p >= 2 && p[1] == ',') {
                c.Put('&');
                c.Put('/');
                c.Skip(2);
            } else {
                c.Put('&');
                c.Skip(1);
            }
            plainFrom = c.in;
            continue;
        }
        if (b == '=' || b == '^') {
            c.CopyCounted();
            continue;
        }
        return; // a quote or "/": the loop's
    }
}

bool TakeAndContinueNoteCommas(ChannelCursor &c) {
    if (c.in >= c.end || !kNoteCommaBytes[*c.in])
        return false;
    if (!TakeNoteCommas(c))
        c.CopyCounted();
    ContinueNoteCommas(c);
    return true;
}

} // namespace

long ConvertPortamento(const uint8_t *in, uint8_t *out, long length) {
    PortamentoState = {0, '+', {}};
    return RunChannelStage(kPortamento, in, out, length, [](ChannelCursor &c) {
        auto tableNow = []() -> const RunTable & {
            return PortamentoState.PortamentoAmount != 0 ? kPortamentoRun : kPortamentoSingleRun;
        };
        return TakeAndContinueWith(kPortamento, tableNow, c, TakePortamento);
    });
}

long ConvertNotes(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kNotes, in, out, length, [](ChannelCursor &c) {
        return TakeAndContinue(kNotes, kNotesRun, c, TakeUpperNote);
    });
}

long ConvertNoteData(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kNoteData, in, out, length, [](ChannelCursor &c) {
        return TakeAndContinue(kNoteData, kNoteDataRun, c, TakeNoteDataRun);
    });
}

long ConvertNoteOffTime(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kNoteOffTime, in, out, length, [](ChannelCursor &c) {
        return TakeAndContinue(kNoteOffTime, kNoteOffTimeRun, c, TakeNoteOffTimeRun);
    });
}

long OptimizeNotes(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kOptimizeNotes, in, out, length, [](ChannelCursor &c) {
        return TakeAndContinue(kOptimizeNotes, kOptimizeNotesRun, c, TakeNoteSigns);
    });
}

long ConvertNoteCommas(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kNoteCommas, in, out, length,
                           [](ChannelCursor &c) { return TakeAndContinueNoteCommas(c); });
}

// ---- 0x310 ------------------------------------------------------------------

int ConvertNumber(const uint8_t *end, int &base, const uint8_t *&in, uint8_t *&out, uint8_t *outEnd) {
    if (in >= end)
        return 0;
    uint8_t b = *in;
    if (b == '$') {
        base = 16;
        ++in;
        return 0;
    }
    if (b == ',' || b == ' ') {
        base = 10;
        ++in;
        return 0;
    }
    const uint8_t *p = in;
    const uint8_t *after;
    if (b == '0') {
        while (p < end && *p == '0')
            ++p;
        if (ConvertText(p, end, base, after) == 0) {
            PutNumber(out, outEnd, 0);
            in = p;
            return 1;
        }
    }
    int32_t value = ConvertText(p, end, base, after);
    if (value != 0) {
        PutNumber(out, outEnd, value);
        in = after;
        return 1;
    }
    if (after != p && (*p == '+' || *p == '-')) {
        // A signed zero is the number 0: leaving its sign behind as a byte of its
        // own would shift every later operand of the item.
        PutNumber(out, outEnd, 0);
        in = after;
        return 1;
    }
    PutText(out, outEnd, b);
    ++in;
    return 0;
}

namespace {

constexpr bool IsDecimalDigit(uint8_t b) { return b >= '0' && b <= '9'; }
// White space as the number reader skips it before a number.
constexpr bool IsNumberSpace(uint8_t b) { return b == ' ' || (b >= '\t' && b <= '\r'); }

// One step of the number stage at the cursor, as ConvertNumber; a decimal
// number ending at a byte that cannot go on with it (no white space or
// sign, after which the reader could still find digits) is read here at once.
// Reads the decimal digits at `from` as the number reader does (it stops
// growing past 32 bits, then the value is clamped; leading zeros add
// nothing) and tells whether the reader would end there too: not before
// white space or a sign, after which it could still find digits.
bool ReadPlainDecimal(const uint8_t *from, const uint8_t *end, const uint8_t *&after, int32_t &value) {
    const uint8_t *p = from;
    int64_t v = 0;
    do {
        if (v <= INT64_C(0xffffffff))
            v = v * 10 + (*p - '0');
        ++p;
    } while (p < end && IsDecimalDigit(*p));
    if (p != end && (IsNumberSpace(*p) || *p == '+' || *p == '-'))
        return false;
    after = p;
    value = v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
    return true;
}

bool TakeNumber(ChannelCursor &c, int &base) {
    if (c.in >= c.end || !kNumberBytes[*c.in])
        return false;
    const uint8_t b = *c.in;
    const uint8_t *after;
    int32_t value;
    if (base == 10 && IsDecimalDigit(b) && ReadPlainDecimal(c.in, c.end, after, value)) {
        PutNumber(c.out, c.outEnd, value);
        c.in = after;
        return true;
    }
    if (b == ',') {
        base = 10;
        ++c.in;
        return true;
    }
    ConvertNumber(c.end, base, c.in, c.out, c.outEnd);
    return true;
}

// What the number stage does with a byte in base 10 along the common shapes
// of a note ("b8,0", "O,0,4,"); kDecimalOther is anything the general steps
// below must see (base changes, signs, white space, quotes, "/").
enum DecimalStep : uint8_t { kDecimalOther, kDecimalCopy, kDecimalComma, kDecimalDigit, kDecimalMark };
struct DecimalStepTable {
    DecimalStep step[256] = {};
    // Bytes at which the number reader ends a decimal number for good: no
    // digit, white space or sign (see ReadPlainDecimal).
    bool endsNumber[256] = {};
};
constexpr DecimalStepTable MakeDecimalStepTable() {
    DecimalStepTable t;
    for (int i = 0; i < 256; ++i) {
        const uint8_t b = static_cast<uint8_t>(i);
        if (b == ',')
            t.step[i] = kDecimalComma;
        else if (IsDecimalDigit(b))
            t.step[i] = kDecimalDigit;
        else if (b == '=' || b == '^')
            t.step[i] = kDecimalMark;
        else if (kDecimalNumbersRun.kind[b] == kRunCopy)
            t.step[i] = kDecimalCopy;
        t.endsNumber[i] = !IsDecimalDigit(b) && !IsNumberSpace(b) && b != '+' && b != '-';
    }
    return t;
}
constexpr DecimalStepTable kDecimalSteps = MakeDecimalStepTable();

// A one-digit number at p that the reader ends at the byte after it (which
// must be readable): "8" before "," or a letter.
inline bool IsOneDigitNumber(const uint8_t *p) {
    return IsDecimalDigit(p[0]) && kDecimalSteps.endsNumber[p[1]];
}

// The steps of the number stage in base 10 for plain bytes, commas, marks and
// decimal numbers that end where the reader ends them, as ContinueNumbers
// takes them one by one; stops at anything else and near the end of the
// input or of the output room. No step writes more than two bytes for each
// byte it reads, so one test of the input taken covers the output too.
void TakeDecimalSteps(ChannelCursor &c) {
    // A round below reads the bytes up to kAhead - 1 past its start and takes
    // at most kRound.
    constexpr long kAhead = 6;
    constexpr long kRound = 6;
    if (c.end - c.in <= kAhead)
        return;
    const uint8_t *stop = c.end - kAhead;
    const long room = (c.outEnd - c.out) / 2 - kRound;
    if (room <= 0)
        return;
    if (stop - c.in > room)
        stop = c.in + room;
    const uint8_t *in = c.in;
    uint8_t *out = c.out;
    while (in < stop) {
        const uint8_t *const round = in;
        const uint8_t b0 = in[0], b1 = in[1], b3 = in[3];
        if (kDecimalSteps.step[b0] == kDecimalCopy && IsDecimalDigit(b1) && in[2] == ',' &&
            IsDecimalDigit(b3) && kDecimalSteps.endsNumber[in[4]]) {
            // The commonest note, "b8,0": letter, length, comma, second number.
            out[0] = b0;
            out[1] = 0;
            out[2] = static_cast<uint8_t>(b1 - '0');
            out[3] = 0;
            out[4] = static_cast<uint8_t>(b3 - '0');
            out += 5;
            in += 4;
            continue;
        }
        if (kDecimalSteps.step[b0] == kDecimalCopy && b1 == ',' && IsDecimalDigit(in[2]) && b3 == ',' &&
            IsDecimalDigit(in[4]) && in[5] == ',') {
            // An octave "O,0,4,": the letter and two one-digit numbers.
            out[0] = b0;
            out[1] = 0;
            out[2] = static_cast<uint8_t>(in[2] - '0');
            out[3] = 0;
            out[4] = static_cast<uint8_t>(in[4] - '0');
            out += 5;
            in += 6;
            continue;
        }
        // The same parts of a note, each one optional: a plain byte (the note
        // letter), a one-digit number, a comma and another one.
        if (kDecimalSteps.step[b0] == kDecimalCopy)
            *out++ = *in++;
        if (IsOneDigitNumber(in)) {
            out[0] = 0;
            out[1] = static_cast<uint8_t>(*in++ - '0');
            out += 2;
        }
        if (*in == ',')
            ++in;
        if (IsOneDigitNumber(in)) {
            out[0] = 0;
            out[1] = static_cast<uint8_t>(*in++ - '0');
            out += 2;
        }
        if (in != round)
            continue;
        // Anything else, one step.
        const uint8_t b = *in;
        switch (kDecimalSteps.step[b]) {
        case kDecimalDigit: {
            const uint8_t *after;
            int32_t v;
            if (!ReadPlainDecimal(in, c.end, after, v))
                break;
            in = after;
            out[0] = static_cast<uint8_t>((v >> 8) & 0xff);
            out[1] = static_cast<uint8_t>(v & 0xff);
            out += 2;
            continue;
        }
        case kDecimalMark:
            *out++ = b;
            ++in;
            ChannelCursor::CountMark(b);
            continue;
        case kDecimalCopy: // taken above
        case kDecimalComma:
        case kDecimalOther:
            break;
        }
        break;
    }
    c.in = in;
    c.out = out;
}

// The number stage's rule takes nearly every byte, so after its first match
// it goes on by itself: ContinueStage with the table of the current base (in
// base 10 a hex letter is a plain byte, which the rule would only copy).
void ContinueNumbers(ChannelCursor &c, int &base) {
    for (;;) {
        if (c.out >= c.outEnd)
            RaiseLimit();
        if (c.in >= c.end)
            return;
        if (base == 10) {
            TakeDecimalSteps(c);
            if (c.out >= c.outEnd)
                RaiseLimit();
            if (c.in >= c.end)
                return;
        }
        const uint8_t b = *c.in;
        if (base == 10) {
            // The two commonest steps written out: a comma, and a decimal number
            // that ends where the reader could not go on (see TakeNumber).
            if (b == ',') {
                ++c.in;
                continue;
            }
            const uint8_t *after;
            int32_t v;
            if (IsDecimalDigit(b) && ReadPlainDecimal(c.in, c.end, after, v)) {
                // Both bytes or a failure, as two single writes would end.
                if (c.outEnd - c.out < 2)
                    RaiseLimit();
                c.out[0] = static_cast<uint8_t>((v >> 8) & 0xff);
                c.out[1] = static_cast<uint8_t>(v & 0xff);
                c.out += 2;
                c.in = after;
                continue;
            }
        }
        const RunTable &table = base == 10 ? kDecimalNumbersRun : kNumbersRun;
        switch (table.kind[b]) {
        case kRunCopy: {
            const uint8_t *p = c.in + 1;
            while (p < c.end && table.kind[*p] == kRunCopy)
                ++p;
            CopyRun(c, p);
            continue;
        }
        case kRunRule:
            if (!TakeNumber(c, base))
                c.CopyCounted();
            continue;
        case kRunNumber: // not a stage that passes numbers
        case kRunLoop:
            return;
        }
    }
}

} // namespace

long ConvertNumbers(const uint8_t *in, uint8_t *out, long length) {
    int base = 10;
    return RunChannelStage(kNumbers, in, out, length, [&base](ChannelCursor &c) {
        if (!TakeNumber(c, base))
            return false;
        ContinueNumbers(c, base);
        return true;
    });
}

} // namespace rendix
