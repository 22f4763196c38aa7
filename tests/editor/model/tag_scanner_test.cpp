// The tag scanners, as tables: each case gives a text and the look of every byte afterwards,
// 'T' tag, 't' text, '.' untouched.
#include <algorithm>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>

#include "model/tag_scanner.h"

using namespace vexmora::editor;

namespace {

// Paints a picture of the spans with one character per byte of the text. Each byte starts as '.',
// and each byte a span covers becomes 'T' or 't'. Before painting, the loop checks that spans are
// in ascending order, that they do not overlap and that none is empty. A span whose end runs past
// the text stops at the string's length instead of writing beyond it.
std::string look(const QByteArray &text, const std::vector<TagSpan> &spans) {
    std::string out(size_t(text.size()), '.');
    // This holds the end of the previous span, so the first span may start at byte 0.
    int last = 0;
    for (const TagSpan &s : spans) {
        EXPECT_LE(last, s.start) << "spans ascend without overlap";
        EXPECT_LT(s.start, s.end);
        last = s.end;
        for (int i = s.start; i < s.end && i < int(out.size()); ++i)
            out[size_t(i)] = s.kind == SpanKind::Tag ? 'T' : 't';
    }
    // Because the result is exactly as long as the text, a bad span shows as a wrong character in
    // the failure message, not as a shorter string.
    return out;
}

// The whole-text scans never read pos, so their cases leave it at 0.
struct Case {
    const char *name;
    QByteArray text;
    std::string expected;
    int pos = 0; // line scans: a position on the edited line
};

} // namespace

// Each expected string has one character per byte of the text. For example, in
// "<1>=o4<c>\r\n</mtrk>" the text run starts at the = and stops at the line's end. The CR and LF
// stay '.', and the closing tag on the next line is painted as a tag again.
TEST(TagScanner, MmlWholeText) {
    const Case cases[] = {
        {"structure tag", "<mtrk>", "TTTTTT"},
        {"octave signs after a track's =", "<1>=c<d>e", "TTTtttttt"},
        {"track line then closing tag", "<1>=o4<c>\r\n</mtrk>", "TTTtttttt..TTTTTTT"},
        {"lone < before a tag", "a < b <x>", "..ttttTTT"},
        {"tag holding its own =", "<a=1>b", "..tttt"},
        {"no > at all", "<abc", "...."},
        {"= on a later line", "<smf>\r\nx=1", "TTTTT....."},
        {"tag over a line break", "<a\r\nb>c", "TTTTTT."},
        {"lead byte hides a > from the scan", "<a\x81>b>", "TTTTTT"},
        {"lead byte hides a <", "\x81<x>", "...."},
        {"two-byte character inside a tag", "<\x82\xa0>", "TTTT"},
        {"document frame", "<smf>\r\n<mthd>\r\n00 00\r\n</mthd>\r\n<mtrk>\r\n<0>=t120\r\n<1>=cde\r\n</mtrk>",
         "TTTTT..TTTTTT.........TTTTTTT..TTTTTT..TTTttttt..TTTtttt..TTTTTTT"},
        {"empty text", "", ""},
    };
    // The case name rides along in the failure message, so a broken row can be found without
    // counting bytes.
    for (const Case &c : cases)
        EXPECT_EQ(look(c.text, scanMmlText(c.text)), c.expected) << c.name;
}

TEST(TagScanner, HtmlWholeText) {
    const Case cases[] = {
        {"tags", "<b>x</b>", "TTT.TTTT"},
        {"comment after a tag is skipped", "<p><!-- <b> --></p>", "TTT............TTTT"},
        {"comment reached first is painted to its first >", "<!-- a -->b", "TTTTTTTTTT."},
        {"comment without an end stops the scan", "<p><!-- x", "........."},
        {"lone < gets nothing", "a<b<i>", "...TTT"},
        {"= means nothing in HTML", "<a href=x>t", "TTTTTTTTTT."},
        {"lead byte hides a >", "<a\x81>b>", "TTTTTT"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(look(c.text, scanHtmlText(c.text)), c.expected) << c.name;
}

// pos is any byte on the line being edited, and only that line is painted. In "only the edited
// line", pos 9 falls on the second line, so the first and third lines stay '.'.
TEST(TagScanner, MmlEditedLine) {
    const Case cases[] = {
        {"track line", "<1>=c<d>e", "TTTtttttt", 5},
        {"only the edited line", "<smf>\r\n<1>=c<d>\r\n</smf>", ".......TTTttttt........", 9},
        {"text before a tag, untouched after the last", "ab<c>de", "ttTTT..", 0},
        {"text up to the next < further down", "ab<c>de\r\n<x>", "ttTTTtt.....", 3},
        {"lone <", "a<b<c>", "tttTTT", 0},
        {"tag ending on a later line", "<a\r\nb>", "......", 0},
        {"tag holding its own =", "x<a=1>b", "t..tttt", 0},
        {"caret on the last, empty line", "<a>\r\n", ".....", 5},
        {"lead byte hides a <", "x\x81<y<z>", "ttttTTT", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(look(c.text, scanMmlLine(c.text, c.pos)), c.expected) << c.name;
}

// The same text as the whole-text comment case paints differently here. A line scan does not skip
// over the comment, so the tags inside it are painted.
TEST(TagScanner, HtmlEditedLineKnowsNoComments) {
    const Case cases[] = {
        {"tags inside a comment are painted", "<p><!-- <b> --></p>", "TTTtttttTTTttttTTTT", 0},
        {"lone <", "a<b<i>x", "tttTTT.", 0},
        {"second line only", "<a>\r\n<b>c", ".....TTT.", 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(look(c.text, scanHtmlLine(c.text, c.pos)), c.expected) << c.name;
}

// The processor time this thread spends on one scan: the best of a few runs, so that a pause of
// the machine does not count as the scanner's work.
template <typename F> double threadSeconds(F scan) {
    // This starts far above any real run, so the first measurement always replaces it.
    double best = 1e9;
    // Taking the smallest of five runs discards runs slowed by other work on the machine.
    for (int run = 0; run < 5; ++run) {
        timespec a{}, b{};
        // CLOCK_THREAD_CPUTIME_ID counts only the processor time of the calling thread, so time
        // spent waiting is left out.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        scan();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        // The nanosecond difference may be negative, and added to the seconds it still comes out
        // right. For example, from 1 s 900000000 ns to 2 s 100000000 ns gives 1 - 0.8 = 0.2 s.
        best = std::min(best, double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9);
    }
    return best;
}

TEST(TagScanner, LongTextWithOneFarSignStaysLinear) {
    // Many lone "<" and a single ">" at the far end: each byte must be looked at about once. The
    // work of ten times the text is about ten times the work (a scan that looks for the far sign
    // again from every "<" does a hundred times as much). No hardware counter is open to a test
    // here, so the work is the thread's processor time, compared between the two sizes only.
    const auto signs = [](int n) { return QByteArray(n, '<') + '>'; };
    // This gives n lone "<", one ">", then n letters and a trailing "=".
    const auto track = [](int n) { return QByteArray(n, '<') + '>' + QByteArray(n, 'x') + '='; };
    const std::pair<const char *, std::function<QByteArray(int)>> texts[] = {{"signs", signs},
                                                                             {"track", track}};
    for (const auto &[name, make] : texts) {
        for (const auto scan : {&scanMmlText, &scanHtmlText}) {
            SCOPED_TRACE(testing::Message() << name << (scan == &scanMmlText ? " mml" : " html"));
            // The large text is ten times the small one.
            const QByteArray small = make(20000), large = make(200000);
            const double a = threadSeconds([&] { scan(small); });
            const double b = threadSeconds([&] { scan(large); });
            // A linear scan takes about ten times as long, and a quadratic one about a hundred
            // times, so a bound of 30 separates them. The 2e-6 s floor keeps the bound above zero
            // when the small run is too quick to measure.
            EXPECT_LT(b, 30 * std::max(a, 2e-6)) << "small " << a << " s, large " << b << " s";
        }
    }

    // The ">" lands at byte 200000, after 200000 "<".
    QByteArray text(200000, '<');
    text += '>';
    const auto spans = scanMmlText(text);
    ASSERT_FALSE(spans.empty());
    // Only the last "<", at 199999, opens the tag that the ">" closes. The span ends one past the
    // ">".
    EXPECT_EQ(spans.back(), (TagSpan{199999, 200001, SpanKind::Tag}));
    QByteArray eqs = QByteArray(100000, '<') + QByteArray(1, '>') + QByteArray(100000, 'x') + "=";
    EXPECT_FALSE(scanMmlText(eqs).empty());
}

// The text is "<a>" at 0-2, then CR LF, then "x<b" at 5-7, then CR LF, then "c>y" at 10-12. The
// tag from 6 to 11 crosses a break and is cut into one piece for each line. Each piece is counted
// from its own line's start and leaves out the break bytes: 1 to 3 on the second line and 0 to 2
// on the third.
TEST(TagScanner, SpansCutIntoLines) {
    const QByteArray text = "<a>\r\nx<b\r\nc>y";
    const LineSpans lines = spansByLine(text, scanMmlText(text));
    ASSERT_EQ(lines.lineCount(), 3);
    // first holds one entry more than there are lines. Line i owns the pieces from first[i] up to
    // first[i+1].
    EXPECT_EQ(lines.first, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(lines.pieces,
              (std::vector<TagSpan>{{0, 3, SpanKind::Tag}, {1, 3, SpanKind::Tag}, {0, 2, SpanKind::Tag}}));

    // A lone LF and a lone CR each end a line, which gives four lines: "<a>", an empty line, "<b>"
    // and "<c>".
    const QByteArray bare = "<a>\n\n<b>\r<c>";
    const LineSpans bareLines = spansByLine(bare, scanMmlText(bare));
    ASSERT_EQ(bareLines.lineCount(), 4);
    // The empty second line owns no pieces, so its two bounds are equal (1, 1).
    EXPECT_EQ(bareLines.first, (std::vector<int>{0, 1, 1, 2, 3}));
    // Even an empty text counts as one line.
    EXPECT_EQ(spansByLine("", {}).lineCount(), 1);
}

// Each row gives an extension, whether MML and HTML highlighting are switched on, and the expected
// result. An extension maps to a highlighter only while that kind is switched on: ".html" with
// HTML off gives None.
TEST(TagScanner, HighlighterByExtensionIgnoresCase) {
    struct Row {
        const char *ext;
        bool mml, html;
        Highlighter expected;
    } rows[] = {
        {".mml", true, false, Highlighter::Mml},  {".MML", true, false, Highlighter::Mml},
        {".Mml", false, true, Highlighter::None}, {".html", false, true, Highlighter::Html},
        {".HTM", false, true, Highlighter::Html}, {".js", false, true, Highlighter::Html},
        {".PL", false, true, Highlighter::Html},  {".html", true, false, Highlighter::None},
        {".txt", true, true, Highlighter::None},  {"", true, true, Highlighter::None},
    };
    for (const Row &r : rows)
        EXPECT_EQ(highlighterFor(r.ext, r.mml, r.html), r.expected) << r.ext << r.mml << r.html;
}
