// The keyword table: every word of the MML language with the intermediate
// code it compiles to and the number of parameters it takes, and the lookup
// that picks the row for the text at a position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "channel_frame.h"
#include "flavour.h"

namespace rendix {

struct LabelRow {
    const char *Keyword;   // compared byte by byte, case-sensitive
    int32_t KeywordLength; // bytes compared and consumed
    const char *Code;      // group byte + "$" + sub-code, command byte, letter or word
    int32_t ParamCount;    // 0..5, or -1 for any number
};

// The rows of a build, in table order. The table of this library is built
// once, for kFlavour; other flavours' tables are built on request (tests).
std::vector<LabelRow> BuildLabelRows(Flavour flavour);
const std::vector<LabelRow> &LabelTable();

// The row that the text at p begins with: the longest keyword wins, and of
// two rows with the same keyword the first. Null when no keyword matches.
// Never reads at or past limit.
const LabelRow *MatchLabel(const uint8_t *p, const uint8_t *limit);

// Writes the row's code and its parameters as (relative, absolute) pairs
// when the text at in begins with the keyword, moving both cursors; returns
// 1 then, and 0 (nothing consumed or written) otherwise. A parameter count
// that does not fit the row raises "code parameter err!" with the keyword.
int ConvertLabel(const char *keyword, int32_t keywordLength, const char *code, int32_t paramCount,
                 const uint8_t *&in, const uint8_t *limit, uint8_t *&out, uint8_t *outEnd);

// A lookup structure over any row list, for the tables of other flavours.
class LabelIndex {
  public:
    explicit LabelIndex(const std::vector<LabelRow> &rows);
    const LabelRow *Match(const uint8_t *p, const uint8_t *limit) const;

  private:
    struct Node {
        int32_t row;        // first row whose keyword ends here, -1 for none
        uint32_t firstEdge; // children, sorted by byte
        uint32_t edgeCount;
    };
    struct Edge {
        uint8_t byte;
        uint32_t node;
    };
    const std::vector<LabelRow> &rows_;
    std::vector<Node> nodes_;
    std::vector<Edge> edges_;
    uint32_t root_[256]; // child of the root by first byte, 0 for none
};

// ---- passing the characters no rule takes ---------------------------------
//
// The channel stages that turn words and signs into codes leave most of the
// text alone: note letters with their lengths. Their loop copies those one
// step at a time, with its bound, number, quote and end-mark checks around
// every character. CopyPlainSteps does the same steps in one go.

// How CopyPlainSteps treats a byte at the start of a step.
enum PlainStepKind : uint8_t {
    kStepOther,  // anything else: left to the loop
    kStepPlain,  // copied alone
    kStepDigit,  // starts a number run: a decimal digit
    kStepSign,   // starts a number run: "+" or "-"
    kStepNumber, // starts a number run: a code byte, "$" or ","
};
struct PlainStepTable {
    PlainStepKind kind[256] = {};
    bool simple[256] = {}; // kStepPlain or kStepDigit
};

// The table for a stage that passes numbers and whose rules take none of
// `ruleBytes` (before they are widened for CopyPlainSteps): a plain byte is
// no number start, quote, "/" or counted mark either, so the loop copies it
// alone. The loop hands every number start to its number copier before it
// asks the rules, whatever they take.
constexpr PlainStepTable MakePlainStepTable(const ByteSet &ruleBytes) {
    PlainStepTable t;
    for (int i = 0; i < 256; ++i) {
        const uint8_t b = static_cast<uint8_t>(i);
        if (b >= '0' && b <= '9')
            t.kind[i] = kStepDigit;
        else if (b == '+' || b == '-')
            t.kind[i] = kStepSign;
        else if (b <= 0x0f || b == '$' || b == ',')
            t.kind[i] = kStepNumber;
        else if (b == ' ')
            continue; // goes on with a number run before it: left to the loop
        else if (!ruleBytes[b] && !kFrameBytes[b] && b != '=' && b != '^')
            t.kind[i] = kStepPlain;
    }
    for (int i = 0; i < 256; ++i)
        t.simple[i] = t.kind[i] == kStepPlain || t.kind[i] == kStepDigit;
    return t;
}

// Copies n bytes; the few bytes of one bar of notes without a call.
inline void CopyBytes(uint8_t *out, const uint8_t *in, size_t n) {
    if (n > 16) {
        std::memcpy(out, in, n);
    } else if (n >= 8) {
        // Two words that overlap in the middle.
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + n - 4, in + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i)
            out[i] = in[i];
    }
}

// Where the number run that the loop's number copier takes at p ends, for a
// sign followed by decimal digits not all "0" and then a byte no number can
// go on with: after the digits. Null for any other shape.
inline const uint8_t *SignedNumberEnd(const uint8_t *p, const uint8_t *end) {
    const uint8_t *q = p + 1;
    bool nonzero = false;
    while (q < end && static_cast<uint8_t>(*q - '0') < 10)
        nonzero |= *q++ != '0';
    if (!nonzero || q >= end || kNumberBytes[*q])
        return nullptr;
    return q;
}

// Copies from the cursor what the loop of a stage that passes numbers would
// copy, step after step, before it reaches anything its rules or its checks
// treat specially: single plain bytes, and whole number runs as its number
// copier takes them (each step that starts with a number start passes the
// run, and the rules are asked at the byte after it, where the next step
// here starts). Stops at the start of the first other step, which the loop
// then takes as usual, and returns the bytes copied. Copies nothing unless
// the output has room for the whole rest of the input, so that no write
// here can reach its end.
inline long CopyPlainSteps(ChannelCursor &c, const PlainStepTable &table) {
    const uint8_t *const end = c.end;
    const uint8_t *const first = c.in;
    if (first >= end || c.outEnd - c.out <= end - first)
        return 0;
    const PlainStepKind *const kind = table.kind;
    const bool *const simple = table.simple;
    auto decimal = [](uint8_t b) { return static_cast<uint8_t>(b - '0') < 10; };
    const uint8_t *p = first;
    for (;;) {
        // Plain bytes and decimal digits, four at a time while they last.
        // Each plain byte is a step of its own; each run of digits starts a
        // step (after a plain byte, or where a number run ended) that the
        // number copier takes whole when the byte after it is no number
        // byte: then that byte starts the next step, as here.
        const uint8_t *q = p;
        while (end - q >= 4 && simple[q[0]] && simple[q[1]] && simple[q[2]] && simple[q[3]])
            q += 4;
        while (q < end && simple[*q])
            ++q;
        if (q > p && decimal(q[-1]) && (q >= end || kNumberBytes[*q])) {
            // The last digits go on in a longer number shape (or reach the
            // end of the input): back to their start, a step of its own.
            const uint8_t *digits = q - 1;
            while (digits > p && decimal(digits[-1]))
                --digits;
            p = digits;
            q = NumberRunEnd(p, end);
            if (q >= end)
                break;
            p = q;
            continue;
        }
        p = q;
        if (p >= end)
            break;
        const PlainStepKind k = kind[*p];
        if (k == kStepOther)
            break;
        q = k == kStepSign ? SignedNumberEnd(p, end) : nullptr;
        if (q == nullptr)
            q = NumberRunEnd(p, end);
        // Nothing taken (the rules see the byte), or a run to the very end
        // of the input: left to the loop.
        if (q == p || q >= end)
            break;
        p = q;
    }
    const long count = p - first;
    CopyBytes(c.out, first, static_cast<size_t>(count));
    c.out += count;
    c.in = p;
    return count;
}

} // namespace rendix
