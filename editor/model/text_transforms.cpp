/*
 * Byte transforms for editing commands: case, width and kana conversion of CP932 text, block
 * indent and comment toggling, trimming of line ends, and the spans that Backspace, Delete, line
 * commands and label selection act on. The character conversions go through mapChars, which splits
 * the bytes into one-byte characters and two-byte codes and lets each transform map one code at a
 * time. The line transforms go through mapLines, which keeps every line break as it was.
 * toFullWidth indexes the width tables directly, and toHalfWidth uses HalfTable, their reverse,
 * built once on first use.
 */
#include "text_transforms.h"
#include "platform/cp932.h"

#include "text_target.h"

#include <algorithm>
#include <array>

namespace vexmora::editor {

namespace {

using Code = unsigned short; // a two-byte CP932 code, lead byte high

// The lead byte goes first, matching Code's layout, so a code read as (lead << 8) | trail is
// written back as the same two bytes.
void appendCode(QByteArray &out, Code c) {
    out.append(char(c >> 8));
    out.append(char(c & 0xFF));
}

// Full-width forms of the printable ASCII characters 0x21..0x7E, in code order.
constexpr std::array<Code, 94> kFullAscii = {
    0x8149, 0xFA57, 0x8194, 0x8190, 0x8193, 0x8195, 0xFA56, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143,
    0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257,
    0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262, 0x8263,
    0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F,
    0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D, 0x815F,
    0x816E, 0x814F, 0x8151, 0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288,
    0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293, 0x8294,
    0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160};
constexpr Code kFullBlank = 0x8140;

// Full-width forms of the half-width katakana and marks 0xA1..0xDF, in code order.
constexpr std::array<Code, 63> kFullKana = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385,
    0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384,
    0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B};
constexpr unsigned char kHalfVoiced = 0xDE;     // ﾞ
constexpr unsigned char kHalfSemiVoiced = 0xDF; // ﾟ
constexpr unsigned char kHalfU = 0xB3;          // ｳ
constexpr Code kFullVu = 0x8394;                // ヴ

// Half-width katakana whose full-width form has a voiced form right after it: ｶ..ﾄ and ﾊ..ﾎ.
bool takesVoiced(unsigned char h) { return (h >= 0xB6 && h <= 0xC4) || (h >= 0xCA && h <= 0xCE); }
// Only ﾊ..ﾎ take the semi-voiced mark; their full-width semi-voiced form sits two codes after the
// plain one, which is why toFullWidth and HalfTable add 2.
bool takesSemiVoiced(unsigned char h) { return h >= 0xCA && h <= 0xCE; }

// Full-width code -> its half-width bytes (one or two), built once from the tables above.
struct HalfTable {
    // Index: code - 0x8140 for codes 0x8140..0x83FF, plus the two IBM quote codes handled apart.
    std::array<char, 0x2C0 * 2> bytes{};
    std::array<unsigned char, 0x2C0> count{};
    // Filled in order: the blank, the ASCII forms, each kana with its voiced and semi-voiced
    // codes, and last ヴ; a later put for the same code overwrites an earlier one.
    HalfTable() {
        // count is 1 when b is 0 and 2 otherwise; i is only in range for codes 0x8140..0x83FF, and
        // every code passed here lies there.
        auto put = [this](Code full, unsigned char a, unsigned char b = 0) {
            const int i = full - 0x8140;
            bytes[size_t(i * 2)] = char(a);
            bytes[size_t(i * 2 + 1)] = char(b);
            count[size_t(i)] = b ? 2 : 1;
        };
        put(kFullBlank, ' ');
        // The check leaves out the two 0xFA codes of kFullAscii, whose quotes append maps by
        // itself.
        for (int i = 0; i < 94; ++i)
            if (kFullAscii[size_t(i)] < 0x8400)
                put(kFullAscii[size_t(i)], static_cast<unsigned char>(0x21 + i));
        for (int i = 0; i < 63; ++i) {
            const auto h = static_cast<unsigned char>(0xA1 + i);
            const Code full = kFullKana[size_t(i)];
            put(full, h);
            if (takesVoiced(h))
                put(Code(full + 1), h, kHalfVoiced);
            if (takesSemiVoiced(h))
                put(Code(full + 2), h, kHalfSemiVoiced);
        }
        put(kFullVu, kHalfU, kHalfVoiced);
    }
    // Appends the half-width form of code c; false when it has none.
    bool append(QByteArray &out, Code c) const {
        if (c == 0xFA57 || c == 0xEEFC) { // the IBM and NEC forms of the quotes
            out.append('"');
            return true;
        }
        if (c == 0xFA56 || c == 0xEEFB) {
            out.append('\'');
            return true;
        }
        // Codes outside the table's window, and codes inside it with count 0, have no half form;
        // toHalfWidth then keeps their two bytes.
        if (c < 0x8140 || c >= 0x8140 + 0x2C0)
            return false;
        const int i = c - 0x8140;
        if (!count[size_t(i)])
            return false;
        out.append(bytes[size_t(i * 2)]);
        if (count[size_t(i)] == 2)
            out.append(bytes[size_t(i * 2 + 1)]);
        return true;
    }
};

const HalfTable &halfTable() {
    // Built on the first call; every later call shares the same table.
    static const HalfTable table;
    return table;
}

// Katakana ァ..ン are 83 codes in two runs (0x837F is unused); hiragana ぁ..ん one run.
constexpr int kKanaCount = 83;
constexpr Code kHiraganaFirst = 0x829F;
// The first run gives 0..62 and the second 63..82, so 0x8380 is 63 and each index equals the
// hiragana code's offset from kHiraganaFirst.
int katakanaIndex(Code c) {
    if (c >= 0x8340 && c <= 0x837E)
        return c - 0x8340;
    if (c >= 0x8380 && c <= 0x8393)
        return 63 + (c - 0x8380);
    return -1;
}
// The inverse of katakanaIndex for indexes 0..82.
Code katakanaAt(int i) { return Code(i < 63 ? 0x8340 + i : 0x8380 + (i - 63)); }

// Cyrillic capitals А..Я are one run; the small letters skip 0x847F.
Code cyrillicSmallAt(int i) { return Code(i < 15 ? 0x8470 + i : 0x8480 + (i - 15)); }
int cyrillicSmallIndex(Code c) {
    if (c >= 0x8470 && c <= 0x847E)
        return c - 0x8470;
    if (c >= 0x8480 && c <= 0x8491)
        return 15 + (c - 0x8480);
    return -1;
}

// Example: Ａ 0x8260 + 0x21 gives ａ 0x8281. The 0x8754 run and the 0xFA4A run of roman numerals
// both lower to the 0xFA40 run.
Code lowerCode(Code c) {
    if (c >= 0x8260 && c <= 0x8279) // Ａ..Ｚ
        return Code(c + 0x21);
    if (c >= 0x839F && c <= 0x83B6) // Α..Ω
        return Code(c + 0x20);
    if (c >= 0x8440 && c <= 0x8460) // А..Я
        return cyrillicSmallAt(c - 0x8440);
    if (c >= 0x8754 && c <= 0x875D) // Ⅰ..Ⅹ
        return Code(0xFA40 + (c - 0x8754));
    if (c >= 0xFA4A && c <= 0xFA53) // the IBM Ⅰ..Ⅹ
        return Code(0xFA40 + (c - 0xFA4A));
    return c;
}

// Roman numerals always rise to the 0x8754 run, whichever of the two lower runs they come from.
Code upperCode(Code c) {
    if (c >= 0x8281 && c <= 0x829A)
        return Code(c - 0x21);
    if (c >= 0x83BF && c <= 0x83D6)
        return Code(c - 0x20);
    if (const int i = cyrillicSmallIndex(c); i >= 0)
        return Code(0x8440 + i);
    if (c >= 0xFA40 && c <= 0xFA49) // ⅰ..ⅹ
        return Code(0x8754 + (c - 0xFA40));
    if (c >= 0xEEEF && c <= 0xEEF8) // the NEC-selected ⅰ..ⅹ
        return Code(0x8754 + (c - 0xEEEF));
    return c;
}

// Runs `single` over every one-byte character and `pair` over every two-byte code.
template <typename Single, typename Pair>
QByteArray mapChars(const QByteArray &in, Single single, Pair pair) {
    // The reserve is only a size hint; toFullWidth can double the length and the buffer grows as
    // needed.
    QByteArray out;
    out.reserve(in.size() + in.size() / 4);
    const int n = int(in.size());
    for (int i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(in[i]);
        // A lead byte in the last position has no partner, so it goes to `single` like any
        // one-byte character.
        if (Cp932::isLeadByte(b) && i + 1 < n) {
            pair(out, Code((b << 8) | static_cast<unsigned char>(in[i + 1])));
            i += 2;
        } else {
            // `single` also gets the next byte (0 at the end) so toFullWidth can join a sound mark
            // to the kana before it.
            single(out, b, i + 1 < n ? static_cast<unsigned char>(in[i + 1]) : 0, i);
            ++i;
        }
    }
    return out;
}

// Splits a block into its lines (the empty line after a final break is not one), applies f
// to each and joins them again with the same breaks.
template <typename F> QByteArray mapLines(const QByteArray &block, F f) {
    // Example: "a\r\nb\n" gives f("a") + "\r\n" + f("b") + "\n"; an empty block gives an empty
    // result without calling f, and "\n\n" calls f on two empty lines.
    QByteArray out;
    out.reserve(block.size() + block.size() / 8 + 4);
    qsizetype from = 0;
    while (from < block.size()) {
        qsizetype end = from;
        while (end < block.size() && block[end] != '\r' && block[end] != '\n')
            ++end;
        out += f(block.mid(from, end - from));
        if (end == block.size())
            break;
        // CR LF is kept as one two-byte break; a lone CR or LF is a break of one byte.
        const qsizetype breakLength = block.mid(end, 2) == "\r\n" ? 2 : 1;
        out += block.mid(end, breakLength);
        from = end + breakLength;
    }
    return out;
}

// True when the block is whole lines, empty or ending right after a break; the comment commands
// then work line by line instead of wrapping the block inline.
bool endsAtLineStart(const QByteArray &block) {
    return block.isEmpty() || block.endsWith('\n') || block.endsWith('\r');
}

} // namespace

int cp932CharLength(const QByteArray &bytes, int at) {
    // A lead byte in the last position counts as one byte.
    return at + 1 < bytes.size() && Cp932::isLeadByte(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
}

QByteArray toLowerCase(const QByteArray &bytes) {
    return mapChars(
        bytes,
        [](QByteArray &out, unsigned char b, unsigned char, int) {
            // Among one-byte characters only the ASCII letters change; half-width kana and all
            // other bytes pass through.
            out.append(char(b >= 'A' && b <= 'Z' ? b + 32 : b));
        },
        [](QByteArray &out, Code c) { appendCode(out, lowerCode(c)); });
}

QByteArray toUpperCase(const QByteArray &bytes) {
    return mapChars(
        bytes,
        [](QByteArray &out, unsigned char b, unsigned char, int) {
            out.append(char(b >= 'a' && b <= 'z' ? b - 32 : b));
        },
        [](QByteArray &out, Code c) { appendCode(out, upperCode(c)); });
}

QByteArray toHalfWidth(const QByteArray &bytes) {
    const HalfTable &table = halfTable();
    return mapChars(
        bytes, [](QByteArray &out, unsigned char b, unsigned char, int) { out.append(char(b)); },
        [&table](QByteArray &out, Code c) {
            if (!table.append(out, c))
                appendCode(out, c);
        });
}

QByteArray toFullWidth(const QByteArray &bytes) {
    // Kept across the calls of one run: set when a kana took the mark after it, so that the mark's
    // own byte is dropped on the next call.
    bool skipMark = false; // the voiced mark just joined to the character before it
    return mapChars(
        bytes,
        [&skipMark](QByteArray &out, unsigned char b, unsigned char after, int) {
            if (skipMark) {
                skipMark = false;
                return;
            }
            if (b == ' ') {
                appendCode(out, kFullBlank);
            } else if (b >= 0x21 && b <= 0x7E) {
                appendCode(out, kFullAscii[size_t(b - 0x21)]);
            } else if (b >= 0xA1 && b <= 0xDF) {
                Code full = kFullKana[size_t(b - 0xA1)];
                // Example: ｶ then ﾞ gives the code after ｶ's full form and the ﾞ is skipped; ｶ
                // then ﾟ matches no branch, so each is converted on its own.
                if (after == kHalfVoiced && takesVoiced(b)) {
                    full = Code(full + 1);
                    skipMark = true;
                } else if (after == kHalfVoiced && b == kHalfU) {
                    full = kFullVu;
                    skipMark = true;
                } else if (after == kHalfSemiVoiced && takesSemiVoiced(b)) {
                    full = Code(full + 2);
                    skipMark = true;
                }
                appendCode(out, full);
            } else {
                out.append(char(b)); // controls, line breaks and bytes without a full form
            }
        },
        [](QByteArray &out, Code c) { appendCode(out, c); });
}

QByteArray toHiragana(const QByteArray &bytes) {
    return mapChars(
        bytes, [](QByteArray &out, unsigned char b, unsigned char, int) { out.append(char(b)); },
        [](QByteArray &out, Code c) {
            // Codes past 0x8393, ヴ among them, have no index and stay katakana.
            if (const int i = katakanaIndex(c); i >= 0)
                c = Code(kHiraganaFirst + i);
            else if (c == 0x8152 || c == 0x8153) // ヽ ヾ
                c = Code(c + 2);
            appendCode(out, c);
        });
}

QByteArray toKatakana(const QByteArray &bytes) {
    return mapChars(
        bytes, [](QByteArray &out, unsigned char b, unsigned char, int) { out.append(char(b)); },
        [](QByteArray &out, Code c) {
            // Each hiragana offset i maps back through katakanaAt, which skips the unused 0x837F.
            if (c >= kHiraganaFirst && c < kHiraganaFirst + kKanaCount)
                c = katakanaAt(c - kHiraganaFirst);
            else if (c == 0x8154 || c == 0x8155) // ゝ ゞ
                c = Code(c - 2);
            appendCode(out, c);
        });
}

QByteArray indentBlock(const QByteArray &block, char indent) {
    // Every line gets the indent, empty ones included; a final break adds no line.
    return mapLines(block, [indent](const QByteArray &line) { return indent + line; });
}

QByteArray unindentBlock(const QByteArray &block) {
    return mapLines(block, [](const QByteArray &line) {
        // Only one leading blank or tab is removed per line.
        return line.startsWith(' ') || line.startsWith('\t') ? line.mid(1) : line;
    });
}

QByteArray commentBlock(const QByteArray &block) {
    if (endsAtLineStart(block))
        return mapLines(block, [](const QByteArray &line) { return "//" + line; });
    return "/*" + block + "*/";
}

std::optional<QByteArray> uncommentBlock(const QByteArray &block) {
    if (endsAtLineStart(block)) {
        QByteArray lines = mapLines(
            block, [](const QByteArray &line) { return line.startsWith("//") ? line.mid(2) : line; });
        // The mapping only shortens lines, so an unchanged size means no line started with "//",
        // and the answer is nullopt.
        if (lines.size() == block.size())
            return std::nullopt;
        return lines;
    }
    if (block.startsWith("//"))
        return block.mid(2);
    if (block.size() >= 4 && block.startsWith("/*") && block.endsWith("*/"))
        return block.mid(2, block.size() - 4);
    return std::nullopt;
}

QByteArray trimLineEnds(const QByteArray &text) {
    return mapLines(text, [](const QByteArray &line) {
        qsizetype n = line.size();
        // A trail byte is never below 0x40, so a two-byte character is never cut.
        while (n > 0 && static_cast<unsigned char>(line[n - 1]) <= 0x20)
            --n;
        return n == line.size() ? line : line.left(n);
    });
}

TextSpan labelSelection(const TextTarget &text, int start, int length) {
    constexpr int kMaxLabel = 64;
    const QByteArray word = text.mid(start, length);
    // An empty selection or one starting with a digit comes back unchanged.
    if (word.isEmpty() || (word[0] >= '0' && word[0] <= '9'))
        return {start, length};
    int n = int(word.size());
    // Example: "loop 12" (7 bytes) trims to n 4, "loop"; the next byte read is the blank at start
    // + 4, which is no label character, so the span is {start, 4}. At least one byte always stays.
    while (n > 1 && (word[n - 1] == ' ' || (word[n - 1] >= '0' && word[n - 1] <= '9')))
        --n;
    // Only the bytes the label may still take are read, and never past the text's end.
    const QByteArray after = text.mid(start + n, std::max(0, kMaxLabel - n));
    // Extends by dots, underscores and ASCII letters right after the kept part, up to 64 bytes in
    // all; trimmed digits are no label characters, so they never come back.
    for (const char c : after) {
        if (n >= kMaxLabel)
            break;
        const bool labelChar = c == '.' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!labelChar)
            break;
        ++n;
    }
    return {start, n};
}

namespace {} // namespace

TextSpan backspaceSpan(const TextTarget &text) {
    if (text.selLength() > 0)
        return {text.selStart(), text.selLength()};
    const int caret = std::clamp(text.selStart(), 0, text.length());
    if (caret == 0)
        return {0, 0};
    if (text.lineStartOf(caret) == caret) { // the line break before the line
        // After CR LF both bytes go, so the break is never split; after a lone CR or LF one byte
        // goes.
        const int back = caret >= 2 && text.mid(caret - 2, 2) == "\r\n" ? 2 : 1;
        return {caret - back, back};
    }
    // Inside a line the span is the character ending at the caret, two bytes for a two-byte
    // character.
    const int from = text.charStartBefore(caret);
    return {from, caret - from};
}

TextSpan deleteSpan(const TextTarget &text) {
    if (text.selLength() > 0)
        return {text.selStart(), text.selLength()};
    const int caret = std::clamp(text.selStart(), 0, text.length());
    // At the end of the text nothing follows the caret, so the span is empty.
    if (caret >= text.length())
        return {caret, 0};
    const QByteArray two = text.mid(caret, 2);
    // Breaks are checked before charLengthAt so that CR LF always goes as one and a break is a
    // character of its own.
    if (two == "\r\n")
        return {caret, 2};
    if (two[0] == '\r' || two[0] == '\n')
        return {caret, 1};
    return {caret, text.charLengthAt(caret)};
}

TextSpan lineWithBreakSpan(const TextTarget &text, int pos) {
    pos = std::clamp(pos, 0, text.length());
    const int start = text.lineStartOf(pos);
    const int end = text.lineEndOf(pos);
    // CR LF takes 2 and any other break 1; on a last line without a break end equals length, min
    // gives 0 and the span covers only the line's text.
    const int breakLength = text.mid(end, 2) == "\r\n" ? 2 : std::min(1, text.length() - end);
    return {start, end + breakLength - start};
}

} // namespace vexmora::editor
