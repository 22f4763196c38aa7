// The text transformations on CP932 bytes: two-byte characters stay whole, results are kept
// whole whatever their length, line breaks and a last line without one are kept.
#include <gtest/gtest.h>

#include "model/text_target.h"
#include "model/text_transforms.h"

using namespace vexmora::editor;

namespace {

struct MapCase {
    const char *name;
    QByteArray (*map)(const QByteArray &);
    QByteArray in;
    QByteArray out;
};

// ア = 83 41 (trail byte 'A'), ソ = 83 5C (trail byte '\'), ガ = 83 4B, ヴ = 83 94,
// あ = 82 A0, ん = 82 F1, Ａ = 82 60, ａ = 82 81, Α = 83 9F, α = 83 BF, Я = 84 60, я = 84 91,
// Ⅰ = 87 54, ⅰ = FA 40, full-width blank = 81 40; ｶ = B6, ﾞ = DE, ﾊ = CA, ﾟ = DF, ｱ = B1.
const MapCase kMapCases[] = {
    {"lower keeps trail bytes", toLowerCase, "ABC\x83\x41Z\x83\x5c", "abc\x83\x41z\x83\x5c"},
    {"lower full-width greek cyrillic roman", toLowerCase, "\x82\x60\x83\x9f\x84\x60\x87\x54",
     "\x82\x81\x83\xbf\x84\x91\xfa\x40"},
    {"upper", toUpperCase, "ab\x82\x81\x83\xbf\x84\x70\x84\x91\xfa\x40\r\n\x83\x61",
     "AB\x82\x60\x83\x9f\x84\x40\x84\x60\x87\x54\r\n\x83\x61"},
    {"half: ascii, blank, voiced kana split in two", toHalfWidth,
     "\x82\x60\x82\x50\x81\x40\x83\x4b\x83\x94\x83\x70", "A1 \xb6\xde\xb3\xde\xca\xdf"},
    {"half keeps hiragana, kanji and line breaks", toHalfWidth, "\x82\xa0\x88\x9f\r\n\x81\x5b\x81\x42",
     "\x82\xa0\x88\x9f\r\n\xb0\xa1"},
    {"half of quotes and backslash", toHalfWidth, "\xfa\x57\xfa\x56\x81\x5f\x81\x60", "\"'\\~"},
    {"full grows: every byte doubles", toFullWidth, "A1 ~", "\x82\x60\x82\x50\x81\x40\x81\x60"},
    {"full joins voiced marks", toFullWidth, "\xb6\xde\xca\xdf\xb3\xde\xb1\xde",
     "\x83\x4b\x83\x70\x83\x94\x83\x41\x81\x4a"},
    {"full keeps breaks and two-byte text", toFullWidth, "\x83\x41\r\nx", "\x83\x41\r\n\x82\x98"},
    {"full of a lone mark at the end", toFullWidth, "\xdf", "\x81\x4b"},
    {"hiragana", toHiragana, "\x83\x41\x83\x93\x83\x94\xb1\x81\x52", "\x82\xa0\x82\xf1\x83\x94\xb1\x81\x54"},
    {"katakana", toKatakana,
     "\x82\x9f\x82\xa0\x82\xf1"
     "A\x81\x55",
     "\x83\x40\x83\x41\x83\x93"
     "A\x81\x53"},
    {"trim line ends", trimLineEnds, "a \t\r\nb\x81\x40 \r\n\x83\x41\x20\x20\r\n\r\nc  ",
     "a\r\nb\x81\x40\r\n\x83\x41\r\n\r\nc"},
    {"unindent", unindentBlock, " a\r\n\tb\r\nc\r\n  d", "a\r\nb\r\nc\r\n d"},
    {"comment lines", commentBlock, "a\r\n\r\nb\r\n", "//a\r\n//\r\n//b\r\n"},
    {"comment part of a line", commentBlock, "a\r\nb", "/*a\r\nb*/"},
};

void PrintTo(const MapCase &c, std::ostream *os) { *os << c.name; }

class Transform : public testing::TestWithParam<MapCase> {};

TEST_P(Transform, MapsBytes) {
    const MapCase &c = GetParam();
    EXPECT_EQ(c.map(c.in).toHex(' '), c.out.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Cp932, Transform, testing::ValuesIn(kMapCases), [](const auto &info) {
    std::string n = info.param.name;
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(Transform, EveryHalfWidthKanaComesBackFromFullWidth) {
    for (int b = 0xA1; b <= 0xDF; ++b) {
        const QByteArray half(1, char(b));
        const QByteArray full = toFullWidth(half);
        ASSERT_EQ(full.size(), 2) << std::hex << b;
        EXPECT_EQ(toHalfWidth(full), half) << std::hex << b;
    }
    for (int c = 0x21; c <= 0x7E; ++c) {
        const QByteArray ascii(1, char(c));
        EXPECT_EQ(toHalfWidth(toFullWidth(ascii)), ascii) << char(c);
    }
}

TEST(Transform, KanaRoundTripsOverBothKatakanaRuns) {
    // The katakana run skips 0x837F: ミ (83 7E) and ム (83 80) are neighbours.
    const QByteArray kata = "\x83\x7e\x83\x80\x83\x93";
    EXPECT_EQ(toHiragana(kata), QByteArray("\x82\xdd\x82\xde\x82\xf1"));
    EXPECT_EQ(toKatakana(toHiragana(kata)), kata);
}

TEST(Transform, BlocksKeepALastLineWithoutBreak) {
    EXPECT_EQ(indentBlock("a\r\nb", ' '), QByteArray(" a\r\n b"));
    EXPECT_EQ(indentBlock("a\r\nb\r\n", '\t'), QByteArray("\ta\r\n\tb\r\n"));
    EXPECT_EQ(indentBlock("", ' '), QByteArray());
    EXPECT_EQ(uncommentBlock("//a\r\nb\r\n//c\r\n"), QByteArray("a\r\nb\r\nc\r\n"));
    EXPECT_EQ(uncommentBlock("//a b"), QByteArray("a b"));
    EXPECT_EQ(uncommentBlock("/*a\r\nb*/"), QByteArray("a\r\nb"));
    EXPECT_EQ(uncommentBlock("/*/"), std::nullopt); // the marks overlap: nothing to take off
    EXPECT_EQ(uncommentBlock("plain"), std::nullopt);
    for (const QByteArray &block : {QByteArray("a\r\nb\r\n"), QByteArray("x\x83\x41y")})
        EXPECT_EQ(uncommentBlock(commentBlock(block)), block);
    // Lines of a page read with LF or lone CR ends are lines too, and keep their breaks.
    EXPECT_EQ(indentBlock("a\nb\rc\r\n", '\t'), QByteArray("\ta\n\tb\r\tc\r\n"));
    EXPECT_EQ(commentBlock("a\nb\n"), QByteArray("//a\n//b\n"));
    EXPECT_EQ(trimLineEnds("a \nb\t\rc  "), QByteArray("a\nb\rc"));
}

struct LabelCase {
    QByteArray text;
    int start, length; // the editor's word selection
    TextSpan label;
};

TEST(Transform, LabelSelection) {
    const LabelCase cases[] = {
        {"abc12 xyz", 0, 5, {0, 3}},   // trailing digits dropped
        {"x ab_c.d9 y", 2, 2, {2, 6}}, // grows over '_' and '.', stops at the digit
        {"12ab", 0, 4, {0, 4}},        // a number keeps the editor's selection
        {"z lab", 2, 3, {2, 3}},       // at the end of the text: stops there
        {"9", 0, 1, {0, 1}},
        {"a1", 0, 2, {0, 1}},         // one character always stays
        {"ab\x83\x41", 0, 2, {0, 2}}, // a two-byte character ends the label
        {"a" + QByteArray(80, 'b'), 0, 1, {0, 64}},
    };
    for (const LabelCase &c : cases) {
        const ByteText text(c.text);
        EXPECT_EQ(labelSelection(text, c.start, c.length), c.label) << c.text.constData();
    }
}

struct SpanCase {
    QByteArray text;
    int caret;
    TextSpan backspace, del;
};

TEST(Transform, BackspaceAndDeleteTakeWholeCharacters) {
    const SpanCase cases[] = {
        {"x\x83\x41y", 3, {1, 2}, {3, 1}},       // after ア: both bytes; its trail is 'A'
        {"\x83\x5c\x83\x5c", 2, {0, 2}, {2, 2}}, // ソ twice: the trail 0x5C is no character
        {"ab\r\ncd", 4, {2, 2}, {4, 1}},         // at a line start: the whole break
        {"ab\r\ncd", 2, {1, 1}, {2, 2}},         // at a line end: the whole break forward
        {"ab", 0, {0, 0}, {0, 1}},
        {"ab", 2, {1, 1}, {2, 0}},       // at the end: Delete has nothing
        {"\xb1\xb2", 1, {0, 1}, {1, 1}}, // half-width kana are one byte
        {"ab\ncd", 3, {2, 1}, {3, 1}},   // a lone LF is the whole break
        {"ab\rcd", 2, {1, 1}, {2, 1}},   // and so is a lone CR
    };
    for (const SpanCase &c : cases) {
        ByteText text(c.text);
        text.select(c.caret, 0);
        EXPECT_EQ(backspaceSpan(text), c.backspace) << c.text.toHex().constData() << " @" << c.caret;
        EXPECT_EQ(deleteSpan(text), c.del) << c.text.toHex().constData() << " @" << c.caret;
    }
}

TEST(Transform, LineSpansIncludeOnlyTheBreakThatExists) {
    const ByteText text("ab\r\ncd\r\nef");
    EXPECT_EQ(lineWithBreakSpan(text, 1), (TextSpan{0, 4}));
    EXPECT_EQ(lineWithBreakSpan(text, 6), (TextSpan{4, 4}));
    EXPECT_EQ(lineWithBreakSpan(text, 9), (TextSpan{8, 2}));
    EXPECT_EQ(lineWithBreakSpan(text, 99), (TextSpan{8, 2}));
    const ByteText mixed("ab\ncd\ref\r\ng");
    EXPECT_EQ(mixed.lineCount(), 4);
    EXPECT_EQ(lineWithBreakSpan(mixed, 1), (TextSpan{0, 3}));
    EXPECT_EQ(lineWithBreakSpan(mixed, 4), (TextSpan{3, 3}));
    EXPECT_EQ(lineWithBreakSpan(mixed, 7), (TextSpan{6, 4}));
    EXPECT_EQ(mixed.lineStartOf(9), 6); // between the CR and the LF
    EXPECT_EQ(mixed.lineEndOf(9), 8);
}

} // namespace
