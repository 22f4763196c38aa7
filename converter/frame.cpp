// The document frame: comments, tags, the MThd chunk, the channel blocks, and
// the number and quote scanners every text stage shares.
#include <climits>
#include <cstring>

#include "channel_frame.h"
#include "copies_merges.h"
#include "core.h"
#include "stages.h"

namespace rendix {

namespace {

// Each row gets its text and its length without the terminator. Its channel is 0 for <0> and
// (n-1)%16 otherwise, so <1> and <17> both give 0 and <16> gives 15.
#define TAG(n)                                                                                               \
    { "<" #n ">", static_cast<int32_t>(sizeof("<" #n ">") - 1), (n == 0 ? 0 : (n - 1) % 16), nullptr, 0 }

} // namespace

// The final all-null row ends the table. SplitChannels clears and fills the Start and TrackCount
// of the rows before it.
ChannelTagEntry ChannelTag[kChannelTags + 1] = {
    TAG(0),  TAG(1),  TAG(2),  TAG(3),  TAG(4),  TAG(5),  TAG(6),
    TAG(7),  TAG(8),  TAG(9),  TAG(10), TAG(11), TAG(12), TAG(13),
    TAG(14), TAG(15), TAG(16), TAG(17), TAG(18), TAG(19), TAG(20),
    TAG(21), TAG(22), TAG(23), TAG(24), TAG(25), TAG(26), TAG(27),
    TAG(28), TAG(29), TAG(30), TAG(31), TAG(32), TAG(33), TAG(34),
    TAG(35), TAG(36), TAG(37), TAG(38), TAG(39), TAG(40), TAG(41),
    TAG(42), TAG(43), TAG(44), TAG(45), TAG(46), TAG(47), TAG(48),
    TAG(49), TAG(50), TAG(51), TAG(52), TAG(53), TAG(54), TAG(55),
    TAG(56), TAG(57), TAG(58), TAG(59), TAG(60), TAG(61), TAG(62),
    TAG(63), TAG(64), TAG(65), TAG(66), TAG(67), TAG(68), TAG(69),
    TAG(70), TAG(71), TAG(72), TAG(73), TAG(74), TAG(75), TAG(76),
    TAG(77), TAG(78), TAG(79), TAG(80), TAG(81), TAG(82), TAG(83),
    TAG(84), TAG(85), TAG(86), TAG(87), TAG(88), TAG(89), TAG(90),
    TAG(91), TAG(92), TAG(93), TAG(94), TAG(95), TAG(96), {nullptr, 0, 0, nullptr, 0}};
#undef TAG

TagEntry TagTable[kTagCount] = {
    {"<smf>", 5, nullptr},    {"</smf>", 6, nullptr},      {"<midi>", 6, nullptr},  {"</midi>", 7, nullptr},
    {"<mthd>", 6, nullptr},   {"</mthd>", 7, nullptr},     {"<mtrk>", 6, nullptr},  {"</mtrk>", 7, nullptr},
    {"#include", 8, nullptr}, {"</include>", 10, nullptr}, {"#define", 7, nullptr}, {"</define>", 9, nullptr},
};

// Lengths are given, not measured, because the end-of-track token holds a zero byte that its
// length of 3 includes.
const TokenEntry TokenTable[kTokenCount] = {
    {"//", 2},
    {"MThd", 4},
    {"MTrk", 4},
    {"\xff\x2f\x00", 3},
    {"SPACE", 5},
    {"^^", 2},
    {"COPY_PHRASE", 11},
    {"COPY_TRACK", 10},
    {"COPY_CHANNEL", 12},
    {"PORT", 4},
    {"NOTE", 4},
    {"CODE", 4},
    {"~", 1},
    {"_", 1},
};

const char kQuoteMessage[] = " \",' not pair err\x81\x49";
const char kQuoteCodeText[] = "\" , '";

// ---------------------------------------------------------------------------
// Scanning

namespace {

// Space plus the range tab to carriage return, the set isspace gives in the C locale.
inline bool IsSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Letters of either case count from 10 upward. The value 99 stands above every base, so each digit
// loop stops at any other byte.
inline int DigitValue(uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

} // namespace

// Reads like strtol: blanks, one sign, an optional "0x" in base 16 when a hex digit follows it,
// then digits. With no digits, end goes back to the start, before the blanks and the sign, and 0
// comes back. Callers cannot tell that case from a written zero by the value, and results are
// clamped to int32.
int32_t ConvertText(const uint8_t *p, const uint8_t *limit, int base, const uint8_t *&end) {
    const uint8_t *start = p;
    while (p < limit && IsSpace(*p))
        ++p;
    bool negative = false;
    if (p < limit && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The third byte must be a hex digit, so "0xg" reads as 0 and ends after the "0".
    if (base == 16 && limit - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16)
        p += 2;
    const uint8_t *digits = p;
    int64_t value = 0;
    if (base == 10) {
        // Nearly every number of a document is decimal and short; this loop is
        // the same rule without the letter digits.
        while (p < limit && *p >= '0' && *p <= '9') {
            // Growth stops once the value passes 0xffffffff, so the int64 never overflows, yet the
            // later digits are still consumed: "99999999999" gives INT32_MAX with end after all
            // eleven digits.
            if (value <= INT64_C(0xffffffff))
                value = value * 10 + (*p - '0');
            ++p;
        }
    } else {
        while (p < limit && DigitValue(*p) < base) {
            if (value <= INT64_C(0xffffffff))
                value = value * base + DigitValue(*p);
            ++p;
        }
    }
    if (p == digits) {
        end = start;
        return 0;
    }
    end = p;
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// "$" switches to hex and "," or a space back to decimal, and the last mark wins: "$,12" reads 12
// and "$1f" reads 31. The result is -1 when nothing but zero came out of text not starting with
// "0"; end then stays after the marks.
int32_t ScanNumber(const uint8_t *text, const uint8_t *limit, const uint8_t *&end, int &base) {
    base = 10;
    const uint8_t *p = text;
    while (p < limit) {
        if (*p == '$') {
            base = 16;
        } else if (*p == ',' || *p == ' ') {
            base = 10;
        } else {
            break;
        }
        ++p;
    }
    // A decimal number that starts with a digit other than "0" is the common
    // case: ConvertText's decimal loop and clamp, without its blanks, sign
    // and prefix, none of which can stand at a digit.
    if (base == 10 && p < limit && *p >= '1' && *p <= '9') {
        int64_t value = 0;
        while (p < limit && *p >= '0' && *p <= '9') {
            if (value <= INT64_C(0xffffffff))
                value = value * 10 + (*p - '0');
            ++p;
        }
        end = p;
        return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
    }
    const uint8_t *after;
    // Here a written "0" makes ConvertText's 0 a real zero, returned as 0 instead of the -1 of no
    // number.
    if (p < limit && *p == '0') {
        int32_t v = ConvertText(p, limit, base, after);
        end = after;
        return v;
    }
    int32_t v = ConvertText(p, limit, base, after);
    // Reached for no digits and also for "-0" or "+0": both give -1 with end left at the sign.
    if (v == 0) {
        end = p;
        return -1;
    }
    end = after;
    return v;
}

namespace {

// The bytes at which ScanNumber can consume anything: code bytes and white
// space, "$", ",", a sign and the digits.
inline bool MayStartNumber(uint8_t c) {
    // Everything up to 0x0f is included because ConvertText skips tab to carriage return as
    // blanks.
    return c <= 0x0f || c == ' ' || c == '$' || c == ',' || c == '+' || c == '-' || (c >= '0' && c <= '9');
}

inline bool IsHexDigit(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where ConvertText(p, limit, base 16 or 10) stops, without the value: p
// itself when there are no digits. `nonzero` tells whether the value would
// be other than 0 (a digit other than "0"; the clamp keeps that).
const uint8_t *ConvertedEnd(const uint8_t *p, const uint8_t *limit, bool hex, bool &nonzero) {
    const uint8_t *start = p;
    nonzero = false;
    while (p < limit && IsSpace(*p))
        ++p;
    if (p < limit && (*p == '+' || *p == '-'))
        ++p;
    if (hex && limit - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2]))
        p += 2;
    const uint8_t *digits = p;
    if (hex) {
        while (p < limit && IsHexDigit(*p))
            nonzero |= *p++ != '0';
    } else {
        while (p < limit && *p >= '0' && *p <= '9')
            nonzero |= *p++ != '0';
    }
    return p == digits ? start : p;
}

// Where ScanNumber(text, limit) puts `end`, without the value.
const uint8_t *ScannedEnd(const uint8_t *text, const uint8_t *limit) {
    bool hex = false;
    const uint8_t *p = text;
    for (; p < limit; ++p) {
        if (*p == '$') {
            hex = true;
        } else if (*p == ',' || *p == ' ') {
            hex = false;
        } else {
            break;
        }
    }
    bool nonzero;
    const uint8_t *after = ConvertedEnd(p, limit, hex, nonzero);
    // A written "0" is a number; anything else that comes to 0 is none.
    if (p < limit && *p == '0')
        return after;
    return nonzero ? after : p;
}

} // namespace

// Code bytes 0x00 to 0x0f are skipped first. The result is where a number read from there would
// end, or the position itself when none is there: "+00" stays at the sign and "+08" ends after the
// 8.
const uint8_t *NextNumberEnd(const uint8_t *p, const uint8_t *limit) {
    while (p < limit && *p <= 0x0f)
        ++p;
    if (p >= limit || !MayStartNumber(*p))
        return p;
    // A sign and decimal digits (the "+" or "-" of a note, "a+8") is the shape
    // met most here: it is a number when a digit other than "0" is among them,
    // and none otherwise, as ScannedEnd finds.
    if ((*p == '+' || *p == '-') && limit - p >= 2 && static_cast<uint8_t>(p[1] - '0') < 10) {
        const uint8_t *q = p + 1;
        bool nonzero = false;
        while (q < limit && static_cast<uint8_t>(*q - '0') < 10)
            nonzero |= *q++ != '0';
        return nonzero ? q : p;
    }
    // "$" and a hexadecimal number that does not start with "0" (a code's
    // "$c000"): the digits are the number.
    if (*p == '$' && limit - p >= 2 && IsHexDigit(p[1]) && p[1] != '0') {
        const uint8_t *q = p + 2;
        while (q < limit && IsHexDigit(*q))
            ++q;
        return q;
    }
    return ScannedEnd(p, limit);
}

// A run that opens with a space copies nothing and returns 0. Otherwise the bytes up to
// NumberRunEnd are copied, and RaiseLimit fires before any byte is written when they do not fit.
// The result is the count of bytes copied.
int32_t CopyNumbers(const uint8_t *&in, const uint8_t *limit, uint8_t *&out, uint8_t *outEnd) {
    const uint8_t *const start = in;
    if (start < limit && *start == ' ')
        return 0;
    const uint8_t *p = NumberRunEnd(start, limit);
    // The bytes are written in one piece; the run fails exactly when its
    // pieces, written one after another, would.
    const long count = p - start;
    if (outEnd - out < count)
        RaiseLimit();
    uint8_t *o = out;
    // Most runs are a few bytes: a plain loop costs less than the call.
    if (count <= 16) {
        for (long i = 0; i < count; ++i)
            o[i] = start[i];
    } else {
        std::memcpy(o, start, static_cast<size_t>(count));
    }
    out = o + count;
    in = p;
    return static_cast<int32_t>(count);
}

// Either mark closes the text, so "a' is taken, and both marks are copied. Running out of input or
// meeting "^" raises the pair error with the quote code text.
int CopyQuoted(const uint8_t *&in, const uint8_t *limit, uint8_t *&out, uint8_t *outEnd) {
    if (in >= limit || (*in != '"' && *in != '\''))
        return 0;
    PutText(out, outEnd, *in++);
    for (;;) {
        if (in >= limit || *in == '^') {
            ErrorState.CodeText = kQuoteCodeText;
            Raise(kQuoteMessage);
        }
        uint8_t c = *in;
        if (c == '"' || c == '\'') {
            PutText(out, outEnd, c);
            ++in;
            return 0;
        }
        // A two-byte character travels whole: its second byte may look like a
        // mark ("^" in U+30BF is 83 5E) but is part of the text.
        if (IsLeadByte(c) && limit - in >= 2) {
            PutText(out, outEnd, c);
            PutText(out, outEnd, in[1]);
            in += 2;
            continue;
        }
        PutText(out, outEnd, c);
        ++in;
    }
}

// ---------------------------------------------------------------------------
// Stage 0x200: comments

long RemoveComments(const uint8_t *in, uint8_t *out, long length) {
    // Copies the input up to and including "</smf>" while dropping block and line comments. The
    // zero after it is not counted in the result. Raises when the input ends before "</smf>" or
    // the output reaches kBufferSize.
    static const char message[] = "comment err!";
    BeginStage(0, kStageRemoveComments, 0, 0, message);
    const uint8_t *p = in;
    const uint8_t *end = in + (length > 0 ? length : 0);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    // Only these can start "</smf>" or a comment.
    static constexpr StopBytes stops([](uint8_t c) { return c == '<' || c == '/' || c == '*'; });
    for (;;) {
        CopyRun(stops, p, end, o, outEnd);
        if (Matches(p, end, "</smf>")) {
            if (outEnd - o < 6)
                Raise(message);
            for (int i = 0; i < 6; ++i)
                *o++ = *p++;
            *o = 0;
            return o - out;
        }
        if (o >= outEnd || p >= end)
            Raise(message);
        // Comments as SkipComment reads them, with their ends found by memchr.
        if (Matches(p, end, "/*")) {
            p += 2;
            for (;;) {
                const void *star = std::memchr(p, '*', static_cast<size_t>(end - p));
                if (!star) {
                    p = end;
                    break;
                }
                p = static_cast<const uint8_t *>(star);
                if (Matches(p, end, "*/")) {
                    p += 2;
                    break;
                }
                ++p;
            }
            continue;
        }
        // A lone "*" starts a line comment just as "//" does. It ends after the next carriage
        // return, which is dropped with it, and a line feed alone does not end it: "* x\r\nab"
        // leaves "\nab".
        if (*p == '*' || Matches(p, end, "//")) {
            const void *cr = std::memchr(p, '\r', static_cast<size_t>(end - p));
            p = cr ? static_cast<const uint8_t *>(cr) + 1 : end;
            continue;
        }
        *o++ = *p++;
    }
}

// ---------------------------------------------------------------------------
// Stage 0x100: frame tags

long CheckTags(const uint8_t *in, long length) {
    // Tags are numbered in the order met up to "</smf>", and Found points just after each tag's
    // last occurrence. "<smf>" must be number 0, and each closing tag must directly follow its
    // opener. The length comes back unchanged.
    BeginStage(0, kStageCheckTags, 0, 0, "</smf> tag search err!");
    static const int frame[] = {kTagSmf, kTagMidi, kTagMidiEnd, kTagMthd, kTagMthdEnd, kTagMtrk, kTagMtrkEnd};
    int count[kTagCount] = {};
    int sequence[kTagCount] = {};
    // TagTable outlives a conversion, so without this reset stale pointers from the last document
    // would pass the found checks.
    for (int i = kTagSmf; i <= kTagMtrkEnd; ++i)
        TagTable[i].Found = nullptr;
    int n = 0;
    const uint8_t *p = in;
    const uint8_t *end = in + (length > 0 ? length : 0);
    while (p < end) {
        if (*p != '<') {
            const void *next = std::memchr(p, '<', static_cast<size_t>(end - p));
            p = next ? static_cast<const uint8_t *>(next) : end;
            continue;
        }
        if (Matches(p, end, "</smf>")) {
            TagTable[kTagSmfEnd].Found = p + 6;
            sequence[kTagSmfEnd] = n;
            break;
        }
        bool tag = false;
        for (int t : frame) {
            if (Matches(p, end, TagTable[t].Text, TagTable[t].Length)) {
                p += TagTable[t].Length;
                TagTable[t].Found = p;
                sequence[t] = n++;
                ++count[t];
                tag = true;
                break;
            }
        }
        if (!tag)
            ++p;
    }

    auto found = [&](int t) { return TagTable[t].Found != nullptr; };
    if (!found(kTagSmf))
        Raise("<smf> tag search err!");
    // The <midi> pair is optional: the two are checked only against each other.
    bool midi = sequence[kTagMidi] != 0;
    bool midiEnd = sequence[kTagMidiEnd] != 0;
    if (midiEnd && !midi)
        Raise(" <midi> tag search err!");
    if (midi && !midiEnd)
        Raise("</midi> tag search err!");
    if (!found(kTagMthd))
        Raise("<mthd> tag search err!");
    if (!found(kTagMthdEnd))
        Raise("</mthd> tag search err!");
    if (!found(kTagMtrk))
        Raise("<mtrk> tag search err!");
    if (!found(kTagMtrkEnd))
        Raise("</mtrk> tag search err!");
    if (count[kTagSmf] > 1)
        Raise("<smf> tag plural err!");
    if (count[kTagMidi] > 1)
        Raise("<midi> tag plural err!");
    if (count[kTagMidiEnd] > 1)
        Raise("</midi> tag plural err!");
    if (count[kTagMthd] > 1)
        Raise("<mthd> tag plural err!");
    if (count[kTagMthdEnd] > 1)
        Raise("</mthd> tag plural err!");
    if (count[kTagMtrk] > 1)
        Raise("<mtrk> tag plural err!");
    if (count[kTagMtrkEnd] > 1)
        Raise("</mtrk> tag plural err!");
    if (sequence[kTagSmf] != 0)
        Raise("<smf> tag line err!");
    if (midi && midiEnd && sequence[kTagMidiEnd] != sequence[kTagMidi] + 1)
        Raise("<midi> tag line err!");
    // "<smf><mthd></mthd><mtrk></mtrk>" numbers its tags 0 to 4 and passes, while
    // "<mthd><mtrk></mthd>" fails here.
    if (sequence[kTagMthdEnd] != sequence[kTagMthd] + 1)
        Raise("<mthd> tag line err!");
    if (sequence[kTagMtrkEnd] != sequence[kTagMtrk] + 1)
        Raise("<mtrk> tag line err!");
    return length;
}

// ---------------------------------------------------------------------------
// Stage 0x300: the MThd chunk

void ParseHeaderByte(const uint8_t *&in, const uint8_t *limit, uint8_t *&cursor, uint8_t *cursorEnd,
                     int &base) {
    // Handles one piece of header text: a base mark, one number stored as a single byte, or one
    // raw byte copied unchanged. The number is truncated to 8 bits, so 300 stores 44. Raises when
    // the input is used up or the output is full.
    if (in >= limit || cursor >= cursorEnd)
        RaiseLimit();
    uint8_t c = *in;
    if (c == '$') {
        base = 16;
        ++in;
        return;
    }
    if (c == ',' || c == ' ') {
        base = 10;
        ++in;
        return;
    }
    const uint8_t *end;
    // Leading zeros go first. If no digit follows, one zero byte is stored and the input stays
    // after the zeros; "007" instead reads 7 from after them.
    if (c == '0') {
        while (in < limit && *in == '0')
            ++in;
        if (ConvertText(in, limit, base, end) == 0) {
            *cursor++ = 0;
            return;
        }
    }
    int32_t v = ConvertText(in, limit, base, end);
    if (v != 0) {
        *cursor++ = static_cast<uint8_t>(v);
        in = end;
    } else {
        *cursor++ = *in++;
    }
}

// Writes header bytes at the caller's cursor, advancing it, until "</mthd>". The trailing zero is
// not counted. Quoted text is copied raw without its marks, and the base carries over between
// pieces: "$4d,6" gives 0x4d then 6.
long ConvertMThd(const uint8_t *in, uint8_t *&cursor, long length) {
    static const char message[] = "MThd err!";
    BeginStage(0, kStageConvertMThd, -1, -1, message);
    const uint8_t *p = in;
    const uint8_t *end = in + (length > 0 ? length : 0);
    uint8_t *const start = cursor;
    uint8_t *const cursorEnd = start + kBufferSize;
    int base = 10;
    for (;;) {
        if (Matches(p, end, "</mthd>")) {
            *cursor = 0;
            return cursor - start;
        }
        if (cursor >= cursorEnd || p >= end)
            Raise(message);
        if (*p == '"' || *p == '\'') {
            ++p;
            while (p < end && *p != '"' && *p != '\'') {
                if (cursor >= cursorEnd)
                    Raise("buff over err!");
                *cursor++ = *p++;
            }
            if (p >= end)
                Raise("buff over err!");
            ++p;
        }
        ParseHeaderByte(p, end, cursor, cursorEnd, base);
    }
}

// ---------------------------------------------------------------------------
// Stage 0x101: channel blocks

long SplitChannels(const uint8_t *in, long length) {
    static const char message[] = "track search err!";
    BeginStage(0, kStageSplitChannels, -1, -1, message);
    for (int i = 0; i < kChannelTags; ++i) {
        ChannelTag[i].Start = nullptr;
        ChannelTag[i].TrackCount = 0;
    }
    int32_t count = 0;
    const uint8_t *p = in;
    const uint8_t *end = in + (length > 0 ? length : 0);
    // A "<n>=" takes the first row whose text matches and whose Start is still empty, pointing
    // Start at the "=". A repeated tag finds its row taken and is passed over as text. The result
    // is the offset of "</mtrk>".
    for (;;) {
        if (Matches(p, end, "</mtrk>")) {
            Log(" total channel = ");
            LogNumber(count);
            Log("\n");
            return p - in;
        }
        if (p >= end)
            Raise(message);
        if (*p != '<') {
            // Only a "<" can start "</mtrk>" or a channel tag.
            const void *next = std::memchr(p, '<', static_cast<size_t>(end - p));
            p = next ? static_cast<const uint8_t *>(next) : end;
            continue;
        }
        if (*p == '<') {
            const uint8_t *close;
            // Only the end position is used: "<5>=" puts close on the ">". ConvertText skips
            // blanks, so "< 5>=" also finds its ">", but no row's text matches it.
            ConvertText(p + 1, end, 10, close);
            if (close < end && *close == '>' && close + 1 < end && close[1] == '=') {
                bool taken = false;
                for (int i = 0; i < kChannelTags && !taken; ++i) {
                    ChannelTagEntry &tag = ChannelTag[i];
                    if (tag.Start == nullptr && Matches(p, end, tag.Text, tag.Length)) {
                        tag.Start = close + 1;
                        ++count;
                        p = close + 2;
                        taken = true;
                    }
                }
                if (taken)
                    continue;
            }
        }
        ++p;
    }
}

} // namespace rendix
