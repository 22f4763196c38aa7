// The page search in bytes: characters are never cut (trail bytes that look like ASCII, the LF of
// a line break), both directions, the options, the text's ends; replace-all and go to line.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "model/edit_stack.h"
#include "model/text_search.h"

using namespace vexmora::editor;

namespace {

// CP932 characters used below.
#define KA_A "\x83\x41"   // ア: trail byte 'A'
#define KA_SO "\x83\x5c"  // ソ: trail byte '\'
#define HYO "\x95\x5c"    // 表: trail byte '\'
#define A_HIRA "\x82\xa0" // あ
// When two of these sit in a row, the bytes 9F 88 straddle a character boundary. The search must
// never match those bytes as if they were a character.
#define AI "\x88\x9f"     // 亜: both bytes in the lead range
#define WIDE_A "\x82\x60" // Ａ
#define WIDE_a "\x82\x81" // ａ
#define DO "\x83\x68"     // ド
#define RE "\x83\x8c"     // レ
#define MI "\x83\x7e"     // ミ
#define HALF_A "\xb1"     // ｱ

// findText accepts an end past the text. The reference below clamps it to the text size, and the
// search gives the same answers.
constexpr int kEnd = INT_MAX; // "to the end of the text"

// from is the first byte a match may start at, and to is the byte a match must end by. expected is
// the byte offset of the match, or -1 when there is none. For example, "up: a match reaching past
// the caret" looks for "abc" with to = 4. The match at 2 ends at 5, so the answer is -1.
struct FindCase {
    const char *name;
    QByteArray text;
    QByteArray pattern;
    int from;
    int to;
    SearchDirection direction;
    bool matchCase;
    bool wholeWord;
    int expected;
};

const auto Down = SearchDirection::Down;
const auto Up = SearchDirection::Up;

// The two-argument form keeps embedded zero bytes. A plain C string would stop at the first zero,
// and the "zero bytes in the text" case would then lose its tail.
QByteArray B(const char *s) { return QByteArray(s); }
QByteArray B(const char *s, int n) { return QByteArray(s, n); }

// An upward search returns the last match of a walk from the text's start that never overlaps. In
// "aaa" it finds "aa" at 0 only, so 1 is never a candidate. For "up skips the selected match", to
// = 8 rules out the "abc" at 8, because it would end at 11, so the answer is 2.
const FindCase kFindCases[] = {
    // ASCII, both directions
    {"first after caret", B("xxabcxx abc"), B("abc"), 0, kEnd, Down, true, false, 2},
    {"next after selection", B("xxabcxx abc"), B("abc"), 5, kEnd, Down, true, false, 8},
    {"none after the last", B("xxabcxx abc"), B("abc"), 11, kEnd, Down, true, false, -1},
    {"match inside the range only", B("xxabcxx abc"), B("abc"), 3, kEnd, Down, true, false, 8},
    {"up from the end", B("xxabcxx abc"), B("abc"), 0, 11, Up, true, false, 8},
    {"up skips the selected match", B("xxabcxx abc"), B("abc"), 0, 8, Up, true, false, 2},
    {"up: a match reaching past the caret", B("xxabcxx abc"), B("abc"), 0, 4, Up, true, false, -1},
    {"up: the walk never overlaps", B("aaa"), B("aa"), 0, 3, Up, true, false, 0},
    {"down from inside a run", B("aaa"), B("aa"), 1, kEnd, Down, true, false, 1},
    {"range end cuts the match", B("xxabc"), B("abc"), 0, 4, Down, true, false, -1},
    // match case
    {"case differs, match case on", B("xABCx"), B("abc"), 0, kEnd, Down, true, false, -1},
    {"case differs, match case off", B("xABCx"), B("abc"), 0, kEnd, Down, false, false, 1},
    {"upper pattern, lower text", B("xabcx"), B("ABC"), 0, kEnd, Up, false, false, 1},
    {"full-width letters fold", B("x" WIDE_a), B(WIDE_A), 0, kEnd, Down, false, false, 1},
    {"full-width letters, match case on", B("x" WIDE_a), B(WIDE_A), 0, kEnd, Down, true, false, -1},
    // whole word
    {"whole word: longer word refused", B("abcd abc"), B("abc"), 0, kEnd, Down, true, true, 5},
    {"whole word: underscore continues", B("abc_ abc1"), B("abc"), 0, kEnd, Down, true, true, -1},
    {"whole word: signs separate", B("(abc)"), B("abc"), 0, kEnd, Down, true, true, 1},
    {"whole word: letter before", B("xabc"), B("abc"), 0, kEnd, Down, true, true, -1},
    {"whole word: letter before the start", B("xabc abc"), B("abc"), 1, kEnd, Down, true, true, 5},
    {"whole word: trail byte before is no letter", B(KA_A "abc"), B("abc"), 0, kEnd, Down, true, true, 2},
    {"whole word: search starting after a trail", B(KA_A "abc"), B("abc"), 2, kEnd, Down, true, true, 2},
    {"whole word: kana adjoin freely", B(DO RE MI HALF_A), B(DO RE MI), 0, kEnd, Down, true, true, 0},
    {"whole word: up", B("abc abcd xabc"), B("abc"), 0, 13, Up, true, true, 0},
    {"whole word: pattern with a blank edge", B("x abcd"), B(" abc"), 0, kEnd, Down, true, true, -1},
    // two-byte characters whose second byte looks like ASCII
    {"trail 'A' is not A", B(KA_A), B("A"), 0, kEnd, Down, true, false, -1},
    {"trail 'A' is not a, case off", B(KA_A), B("a"), 0, kEnd, Down, false, false, -1},
    {"A after the trail 'A'", B(KA_A "A"), B("A"), 0, kEnd, Down, true, false, 2},
    {"trail '\\' is not \\", B(HYO), B("\\"), 0, kEnd, Down, true, false, -1},
    {"\\ after a trail '\\'", B(KA_SO "\\"), B("\\"), 0, kEnd, Down, true, false, 2},
    {"up: \\ after a trail '\\'", B(KA_SO "\\" HYO), B("\\"), 0, 5, Up, true, false, 2},
    {"bytes across two characters", B(AI AI), B("\x9f\x88"), 0, kEnd, Down, true, false, -1},
    {"caret inside a character moves on", B(KA_A "A"), B("A"), 1, kEnd, Down, true, false, 2},
    {"kana found", B(DO " " RE MI), B(RE MI), 0, kEnd, Down, true, false, 3},
    {"kana up", B(MI RE MI), B(MI), 0, 6, Up, true, false, 4},
    {"half-width kana", B("a" HALF_A "b"), B(HALF_A), 0, kEnd, Down, true, false, 1},
    {"hiragana among lead-range pairs", B(AI A_HIRA AI), B(A_HIRA), 0, kEnd, Down, true, false, 2},
    {"lone lead byte at the text's end", B("ab\x83"), B("\x83"), 0, kEnd, Down, true, false, 2},
    {"lone lead pattern cuts a character", B(KA_A), B("\x83"), 0, kEnd, Down, true, false, -1},
    // line breaks
    {"pattern over a line break", B("ab\r\ncd"), B("b\r\nc"), 0, kEnd, Down, true, false, 1},
    {"pattern over a line break, up", B("ab\r\ncd\r\nab\r\ncd"), B("b\r\nc"), 0, 14, Up, true, false, 9},
    {"the break itself", B("ab\r\ncd"), B("\r\n"), 0, kEnd, Down, true, false, 2},
    {"LF alone is inside the break", B("ab\r\ncd"), B("\n"), 0, kEnd, Down, true, false, -1},
    {"CR alone would cut the break", B("ab\r\ncd"), B("b\r"), 0, kEnd, Down, true, false, -1},
    {"caret between CR and LF", B("a\r\nb"), B("b"), 2, kEnd, Down, true, false, 3},
    {"whole word across a break", B("ab\r\nabc"), B("ab"), 2, kEnd, Down, true, true, -1},
    {"whole word: line start", B("x\r\nab"), B("ab"), 0, kEnd, Down, true, true, 3},
    // the text's ends
    {"match at the very start", B("abc"), B("abc"), 0, kEnd, Down, true, false, 0},
    {"match at the very end", B("xxabc"), B("abc"), 0, kEnd, Down, true, false, 2},
    {"up: match at the very start", B("abcxx"), B("abc"), 0, 5, Up, true, false, 0},
    {"up from 0", B("abc"), B("abc"), 0, 0, Up, true, false, -1},
    {"pattern longer than the text", B("ab"), B("abc"), 0, kEnd, Down, true, false, -1},
    {"empty text", B(""), B("a"), 0, kEnd, Down, true, false, -1},
    {"empty pattern down", B("abc"), B(""), 0, kEnd, Down, true, false, -1},
    {"empty pattern up", B("abc"), B(""), 0, 3, Up, true, false, -1},
    {"from past the end", B("abc"), B("c"), 10, kEnd, Down, true, false, -1},
    {"negative from", B("abc"), B("a"), -5, kEnd, Down, true, false, 0},
    {"zero bytes in the text", B("a\0b\0c", 5), B("\0c", 2), 0, kEnd, Down, true, false, 3},
};

// gtest prints a failing parameter with this hook, so the case name appears instead of the
// struct's raw bytes.
void PrintTo(const FindCase &c, std::ostream *os) { *os << c.name; }

class FindTable : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTable, FindsWhereExpected) {
    const FindCase &c = GetParam();
    // The braces build the options with match case first and whole word second.
    const qsizetype got = findText(c.text, c.pattern, c.from, c.to, c.direction, {c.matchCase, c.wholeWord});
    EXPECT_EQ(got, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Search, FindTable, ::testing::ValuesIn(kFindCases),
                         [](const ::testing::TestParamInfo<FindCase> &info) {
                             // Every byte that is not a letter or digit becomes '_'. Appending the
                             // index keeps the generated test names unique even when two case
                             // names reduce to the same string.
                             std::string s;
                             for (const char *p = info.param.name; *p; ++p)
                                 s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return s + "_" + std::to_string(info.index);
                         });

TEST(TextSearch, CharacterBoundaries) {
    const QByteArray t(KA_A "A\r\n" AI AI "x");
    // bytes: 83 41 41 0D 0A 88 9F 88 9F 78
    const int expected[] = {0, 2, 2, 3, 5, 5, 7, 7, 9, 9, 10};
    for (int pos = 0; pos <= t.size(); ++pos)
        EXPECT_EQ(alignToCharacter(t, pos), expected[pos]) << pos;
    EXPECT_EQ(charLengthAt(t, 0), 2);
    EXPECT_EQ(charLengthAt(t, 2), 1);
    // CR LF counts as one character of two bytes.
    EXPECT_EQ(charLengthAt(t, 3), 2); // CR LF
    // A lead byte with nothing after it counts as one byte.
    EXPECT_EQ(charLengthAt(QByteArray("\x83"), 0), 1);
}

// Every match of a walk, upward and downward finds agree with it.
TEST(TextSearch, FindAllWalksWithoutOverlap) {
    // The empty braces give the default options.
    const TextPattern p("aa", {});
    // The bytes are five 'a', then 83 41, then "aa". The walk takes 0 and 2. The 'a' at 4 is
    // followed by a lead byte, and the trail 'A' is no 'a', so the walk next matches at 7.
    const std::vector<qsizetype> all = p.findAll(QByteArray("aaaaa" KA_A "aa"), 0, 9);
    EXPECT_EQ(all, (std::vector<qsizetype>{0, 2, 7}));
    EXPECT_EQ(p.findLast(QByteArray("aaaaa" KA_A "aa"), 0, 9), 7);
    // The walk over "aaaaaa" would give 0, 2 and 4, and the fourth argument of 2 leaves two
    // matches.
    EXPECT_EQ(p.findAll(QByteArray("aaaaaa"), 0, 6, 2).size(), 2u);
}

// The search against a plain reference on generated pages: the page is cut into characters from
// its start, and every character start is tried in turn.
struct Reference {
    QByteArray text;
    // Because the constructor builds this in ascending order, the binary searches below are valid.
    std::vector<int> starts; // every character boundary, the text's end included

    explicit Reference(const QByteArray &t) : text(t) {
        // The text is cut from its start with charLengthAt, so a trail byte is never taken as a
        // character start.
        for (int i = 0; i < t.size(); i += charLengthAt(t, i))
            starts.push_back(i);
        starts.push_back(int(t.size()));
    }
    bool isBoundary(int p) const { return std::binary_search(starts.begin(), starts.end(), p); }
    // Folds a byte for a search that ignores case. A single-byte ASCII capital becomes small by
    // adding 32. When a second byte follows 0x82 and lies in 60..79, adding 0x21 turns WIDE_A (82
    // 60) into WIDE_a (82 81). A trail byte that looks like a letter is not folded the ASCII way,
    // so KA_A's trail 'A' never equals "a".
    static unsigned char fold(const QByteArray &s, int i, bool twoByte) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (twoByte)
            return (i > 0 && static_cast<unsigned char>(s[i - 1]) == 0x82 && b >= 0x60 && b <= 0x79)
                       ? b + 0x21
                       : b;
        return (b >= 'A' && b <= 'Z') ? b + 32 : b;
    }
    // Only a one-byte letter, digit or underscore counts as a word character. Two-byte characters
    // never do, and neither do bytes that isalnum rejects in the default C locale, such as HALF_A,
    // so kana may adjoin a whole word.
    static bool word(const QByteArray &s, int at, int len) {
        const char c = s[at];
        return len == 1 && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    }
    // The candidate start p always comes from starts, so it is a boundary. The end must be a
    // boundary too, which stops a pattern from ending halfway through a character or between CR
    // and LF.
    bool matchAt(int p, const QByteArray &pat, SearchOptions o) const {
        const int m = int(pat.size());
        if (p + m > text.size() || !isBoundary(p + m))
            return false;
        for (int i = 0; i < m;) {
            const int len = charLengthAt(text, p + i);
            for (int k = 0; k < len; ++k) {
                // k == 1 tells fold that it is looking at the second byte of a text character. The
                // pattern's byte at the same offset is folded the same way.
                const bool same = o.matchCase ? text[p + i + k] == pat[i + k]
                                              : fold(text, p + i + k, k == 1) == fold(pat, i + k, k == 1);
                if (!same)
                    return false;
            }
            i += len;
        }
        if (!o.wholeWord)
            return true;
        // lower_bound lands on p itself, because p is a start. The entry before it is where the
        // preceding character starts, and the difference from p is that character's length.
        const auto before = std::lower_bound(starts.begin(), starts.end(), p);
        const bool wordBefore = before != starts.begin() && word(text, *(before - 1), p - *(before - 1));
        const bool wordAfter = p + m < text.size() && word(text, p + m, charLengthAt(text, p + m));
        // pr.starts ends with the pattern's length, so the entry before it is where the pattern's
        // last character starts. The pattern must therefore hold at least one character.
        const Reference pr(pat);
        const bool firstWord = word(pat, 0, charLengthAt(pat, 0));
        const int lastStart = pr.starts[pr.starts.size() - 2];
        const bool lastWord = word(pat, lastStart, m - lastStart);
        // A whole word is refused only when a word character at one of the pattern's ends touches
        // a word character of the text. In "x abcd", " abc" fails because its 'c' meets the 'd'.
        return !(firstWord && wordBefore) && !(lastWord && wordAfter);
    }
    // Down returns the first match in range. Up keeps the last match of a non-overlapping walk.
    int find(const QByteArray &pat, int from, int to, SearchDirection d, SearchOptions o) const {
        int answer = -1;
        for (int p : starts) {
            // Once a match has been taken, positions before its end are skipped. While answer is
            // -1 the last term is -1, and nothing is skipped. Example: "aaa" with "aa" and to = 3
            // takes 0, skips 1 (1 < 0 + 2), and refuses 2 because it would end at 4.
            if (p < from || p + pat.size() > to || p < answer + int(pat.size()) * (answer >= 0))
                continue;
            if (matchAt(p, pat, o)) {
                if (d == SearchDirection::Down)
                    return p;
                answer = p;
            }
        }
        return answer;
    }
};

TEST(TextSearch, AgreesWithAPlainReference) {
    // Patterns are made of the first half of the pieces and two more.
    const char *pieces[] = {"a", "A",   "\x83", "\r\n", KA_A,   "\r", "_", WIDE_a,
                            " ", KA_SO, AI,     HALF_A, WIDE_A, "\\", "1", "b"};
    // The first ten pieces feed the patterns and all sixteen feed the texts. So lone lead bytes,
    // lone CRs and trail bytes that look like ASCII appear on both sides.
    const int kinds = int(std::size(pieces));
    unsigned seed = 12345;
    // A linear congruential step, with bits taken from bit 8 up and reduced to 0..n-1. The fixed
    // seed makes every run produce the same 3000 pages, so a failure repeats.
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    for (int round = 0; round < 3000; ++round) {
        QByteArray text, pat;
        for (int i = next(24); i > 0; --i)
            text += pieces[next(kinds)];
        for (int i = 1 + next(3); i > 0; --i)
            pat += pieces[next(kinds / 2 + 2)];
        const Reference ref(text);
        // to ranges up to one past the text's size, to exercise an end beyond the text.
        const int to = next(int(text.size()) + 2);
        // from may fall inside a character, which tests the alignment as well.
        int from = next(int(text.size()) + 1);
        const SearchOptions o{next(2) == 0, next(2) == 0};
        const SearchDirection d = next(2) ? SearchDirection::Down : SearchDirection::Up;
        // An upward search always starts from 0 here, so only to bounds it.
        if (d == SearchDirection::Up)
            from = 0;
        // The lookup always finds an entry, because starts ends with the text size and from is at
        // most that size.
        const int aligned = *std::lower_bound(ref.starts.begin(), ref.starts.end(), from);
        ASSERT_EQ(alignToCharacter(text, from), aligned) << text.toHex(' ').toStdString() << " at " << from;
        const int expected = ref.find(pat, aligned, std::min<int>(to, int(text.size())), d, o);
        ASSERT_EQ(findText(text, pat, from, to, d, o), expected)
            << text.toHex(' ').toStdString() << " / " << pat.toHex(' ').toStdString() << " from " << from
            << " to " << to << (d == SearchDirection::Up ? " up" : " down") << " case " << o.matchCase
            << " word " << o.wholeWord;
    }
}

// ---- replace all ----------------------------------------------------------------------------

struct Pushed {
    // start is counted on the page as it stood when the record was pushed, and replaced holds the
    // bytes that were there.
    qsizetype start;
    QByteArray replaced;
};

struct Outcome {
    ReplaceAllResult result;
    std::vector<Pushed> records;
};

// Collects every record that replaceAll hands to the callback, in order. With no stop check given,
// the run goes to the end.
Outcome run(const QByteArray &page, ReplaceAllRequest request, const StopCheck &stop = {}) {
    Outcome r;
    r.result = replaceAll(
        page, request,
        [&](qsizetype start, const QByteArray &replaced) {
            r.records.push_back({start, replaced});
        },
        stop);
    return r;
}

ReplaceAllRequest request(const char *pattern, const char *replacement, SearchDirection direction,
                          qsizetype from, SearchOptions options = {}) {
    ReplaceAllRequest q;
    q.pattern = pattern;
    q.replacement = replacement;
    q.direction = direction;
    q.from = from;
    q.options = options;
    return q;
}

// Undoing the records last first, as the undo ring does, gives back the page it started from,
// and every record describes the page as it stood when it was pushed.
void expectRecordsUndo(const QByteArray &before, const Outcome &r, const QByteArray &replacement) {
    QByteArray text = r.result.text;
    for (auto it = r.records.rbegin(); it != r.records.rend(); ++it) {
        // Undoing last first means each record's start must still hold the replacement. Swapping
        // it back undoes one step. For the downward "aaa" run, the records at 4, 2 and 0 take
        // "aaaaaa" back to "aaa".
        ASSERT_EQ(text.mid(it->start, replacement.size()), replacement);
        text.replace(it->start, replacement.size(), it->replaced);
    }
    EXPECT_EQ(text, before);
    // The changed span is all that differs.
    const ReplaceAllResult &x = r.result;
    // The result names a span, from changeStart to the old or new change end. The page before that
    // span and the page after it must be untouched.
    EXPECT_EQ(before.left(x.changeStart) + x.text.mid(x.changeStart, x.newChangeEnd - x.changeStart) +
                  before.mid(x.oldChangeEnd),
              x.text);
}

TEST(ReplaceAll, InsertedTextIsNotSearchedAgain) {
    const Outcome down = run("aaa", request("a", "aa", Down, 0));
    EXPECT_EQ(down.result.text, "aaaaaa");
    EXPECT_EQ(down.result.count, 3);
    EXPECT_EQ(down.result.caret, 6);
    ASSERT_EQ(down.records.size(), 3u);
    EXPECT_EQ(down.records[0].start, 0);
    // Each start is counted on the page as changed so far. After "a" at 0 becomes "aa", the next
    // original 'a' sits at 2, and the one after at 4.
    EXPECT_EQ(down.records[1].start, 2);
    EXPECT_EQ(down.records[2].start, 4);
    expectRecordsUndo("aaa", down, "aa");

    const Outcome up = run("aaa", request("a", "aa", Up, 3));
    EXPECT_EQ(up.result.text, "aaaaaa");
    EXPECT_EQ(up.result.count, 3);
    EXPECT_EQ(up.result.caret, 0);
    ASSERT_EQ(up.records.size(), 3u);
    // Upward replacements go from the last match to the first. Earlier bytes do not move, so the
    // starts are 2, 1 and 0.
    EXPECT_EQ(up.records[0].start, 2); // the last match first
    EXPECT_EQ(up.records[2].start, 0);
    expectRecordsUndo("aaa", up, "aa");
}

TEST(ReplaceAll, DirectionAndStart) {
    const QByteArray page("abcabcabc");
    // Downwards from the selection start, a selected match included.
    Outcome r = run(page, request("abc", "X", Down, 3));
    EXPECT_EQ(r.result.text, "abcXX");
    EXPECT_EQ(r.result.caret, 5);
    expectRecordsUndo(page, r, "X");
    // Upwards only what lies wholly before the caret.
    r = run(page, request("abc", "XYZW", Up, 7));
    EXPECT_EQ(r.result.text, "XYZWXYZWabc");
    EXPECT_EQ(r.result.caret, 0);
    expectRecordsUndo(page, r, "XYZW");
}

TEST(ReplaceAll, NothingToReplace) {
    // These requests find nothing: no match, an empty pattern, and an upward search from 0 with no
    // room. In each case the caret stays at from.
    for (const auto &q : {request("zz", "y", Down, 0), request("zz", "y", Up, 5), request("", "y", Down, 0),
                          request("a", "b", Up, 0)}) {
        const Outcome r = run("abcde", q);
        EXPECT_FALSE(r.result.found);
        EXPECT_EQ(r.result.count, 0);
        EXPECT_EQ(r.result.text, "abcde");
        EXPECT_EQ(r.result.caret, q.from);
        EXPECT_TRUE(r.records.empty());
    }
    EXPECT_FALSE(run("", request("a", "b", Down, 0)).result.found);
}

TEST(ReplaceAll, RecordsKeepTheReplacedTextAsItWas) {
    const QByteArray page("ABC abc aBc");
    // With case ignored, the records keep each match's own spelling, so an undo restores "ABC" and
    // "aBc" as they were.
    const Outcome r = run(page, request("abc", "x", Down, 0, {false, false}));
    EXPECT_EQ(r.result.text, "x x x");
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[0].replaced, "ABC");
    EXPECT_EQ(r.records[2].replaced, "aBc");
    expectRecordsUndo(page, r, "x");
}

TEST(ReplaceAll, TwoByteCharactersAndLineBreaks) {
    const QByteArray page(KA_A "A" KA_A "\r\nA\r\n");
    // The trail 'A' of each KA_A is not a match. Only the 'A' at 2 and the one after the break
    // change, so the count is 2.
    Outcome r = run(page, request("A", "B", Down, 0));
    EXPECT_EQ(r.result.text, QByteArray(KA_A "B" KA_A "\r\nB\r\n"));
    EXPECT_EQ(r.result.count, 2);
    expectRecordsUndo(page, r, "B");
    r = run(page, request("\r\nA", MI, Up, qsizetype(page.size())));
    EXPECT_EQ(r.result.text, QByteArray(KA_A "A" KA_A MI "\r\n"));
    expectRecordsUndo(page, r, MI);
}

TEST(ReplaceAll, WholeWordsJudgedOnThePageAsItWas) {
    const QByteArray page("ab ab abab ab");
    // The matches are at 0, 3 and 11. The "abab" at 6 is refused as a whole word, and the inserted
    // "abab" text is never judged again.
    const Outcome r = run(page, request("ab", "abab", Down, 0, {true, true}));
    EXPECT_EQ(r.result.text, "abab abab abab abab");
    EXPECT_EQ(r.result.count, 3);
    expectRecordsUndo(page, r, "abab");
}

TEST(ReplaceAll, NeverGrowsThePagePastItsLimit) {
    for (const SearchDirection dir : {Down, Up}) {
        ReplaceAllRequest q = request("a", "aaa", dir, dir == Down ? 0 : 4);
        q.maxBytes = 10;
        // Each replacement adds two bytes, so 4 + 2 × 3 reaches the limit of 10 exactly, and a
        // fourth would make 12. Upward, the first record is the last 'a', at 3.
        const Outcome r = run("aaaa", q);
        EXPECT_EQ(r.result.count, 3);
        EXPECT_TRUE(r.result.limitReached);
        EXPECT_EQ(r.result.text.size(), 10);
        expectRecordsUndo("aaaa", r, "aaa");
        EXPECT_EQ(r.records.front().start, dir == Down ? 0 : 3);
    }
    // A page already at the limit takes no growing replacement at all ...
    ReplaceAllRequest full = request("a", "ab", Down, 0);
    full.maxBytes = 4;
    // At 4 bytes the page is already at its limit of 4. The matches are still reported as found,
    // but none is replaced.
    const Outcome none = run("aaaa", full);
    EXPECT_TRUE(none.result.found);
    EXPECT_TRUE(none.result.limitReached);
    EXPECT_EQ(none.result.count, 0);
    EXPECT_EQ(none.result.text, "aaaa");
    // ... but shrinking and equal-length ones.
    full.replacement = "";
    // An empty replacement shrinks the page, so all four matches go.
    EXPECT_EQ(run("aaaa", full).result.count, 4);
    full.replacement = "b";
    EXPECT_FALSE(run("aaaa", full).result.limitReached);
}

TEST(ReplaceAll, StopKeepsWhatWasReplaced) {
    const QByteArray page("a-a-a-a");
    for (const SearchDirection dir : {Down, Up}) {
        int calls = 0;
        // The stop check answers yes on its second call. The two replacements made by then stay in
        // the text and the records.
        const Outcome r =
            run(page, request("a", "bb", dir, dir == Down ? 0 : 7), [&] { return ++calls == 2; });
        EXPECT_TRUE(r.result.stopped);
        EXPECT_EQ(r.result.count, 2);
        EXPECT_EQ(r.result.text, dir == Down ? "bb-bb-a-a" : "a-a-bb-bb");
        // Down, the caret ends after the second "bb" at 5. Up, it ends at 4, the start of the last
        // "bb" made.
        EXPECT_EQ(r.result.caret, dir == Down ? 5 : 4);
        expectRecordsUndo(page, r, "bb");
    }
}

// The records go into the undo ring as kind 8 on their page.
TEST(ReplaceAll, PushedIntoTheUndoRing) {
    EditStack stack;
    const int page = 3;
    // The arguments are the kind, page, replaced bytes, start, the replacement's length of 2, the
    // inserted text and the modified flag.
    replaceAll("xaxa", request("a", "bc", Down, 0), [&](qsizetype start, const QByteArray &replaced) {
        stack.push(EditKind::Pasted, page, replaced, int(start), 2, "bc", 1);
    });
    // Both pushes are on the ring, and the current record is the top one.
    EXPECT_EQ(stack.current, 2);
    EXPECT_EQ(stack.top, 2);
    const EditRecord &second = stack.records[1];
    EXPECT_EQ(second.kind, EditKind::Pasted);
    EXPECT_EQ(second.page, page);
    // The second 'a' of "xaxa" lies at 3. The first replacement grew the page by one byte, so its
    // record says 4.
    EXPECT_EQ(second.start, 4);
    EXPECT_EQ(second.length, 2);
    EXPECT_EQ(second.replacedText, "a");
    EXPECT_EQ(second.editText, "bc");
    EXPECT_EQ(second.modified, 1);
}

// ---- go to line -----------------------------------------------------------------------------

TEST(GoToLine, ParsesTheField) {
    // An empty field means 0, blanks around the number are allowed, and so is a sign. Numbers
    // beyond the int range clamp to INT_MAX or INT_MIN, and anything else, a full-width digit
    // included, is refused.
    const struct {
        const char *text;
        std::optional<qint64> expected;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"12", 12},
        {" 7 ", 7},
        {"+3", 3},
        {"-2", -2},
        {"abc", std::nullopt},
        {"1a", std::nullopt},
        {"-", std::nullopt},
        {"1 2", std::nullopt},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseLineNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(parseLineNumber(QString::fromUtf8("\xef\xbc\x95")), std::nullopt); // full-width 5
}

TEST(GoToLine, TakesTheNumberIntoThePage) {
    // Line numbers count from 1, and the result is a 0-based index clamped to the page's lines. 0
    // means the caret's own line. For example, 10 on a 10-line page gives 9, and so does 11.
    const struct {
        qint64 number;
        int caretLine, lineCount, expected;
    } cases[] = {
        {0, 4, 10, 4}, // the caret's own line
        {1, 4, 10, 0},       {10, 4, 10, 9},
        {11, 4, 10, 9}, // past the end: the last line
        {INT_MAX, 0, 10, 9}, {qint64(INT_MAX) + 5, 0, 10, 9},
        {-1, 4, 10, 0}, // negative: the first line
        {INT_MIN, 4, 10, 0}, {qint64(INT_MIN) - 1, 4, 10, 0},
        {5, 0, 0, 0}, // an empty page still has its one line
    };
    for (const auto &c : cases)
        EXPECT_EQ(goToLineIndex(c.number, c.caretLine, c.lineCount), c.expected) << c.number;
}

} // namespace
