// The printing arithmetic: lines of an A4 page for a font height, the pages a text offers, rows
// cut from lines without splitting a two-byte character, pages of rows, the report's texts.
#include <gtest/gtest.h>

#include "model/print_layout.h"

using namespace vexmora::editor;

namespace {

TEST(PrintLayout, A4LinesPerPageNeverDividesByZero) {
    struct Case {
        int fontHeight;
        int lines;
    };
    const Case cases[] = {
        {12, 85},  {-12, 85}, // the sign of a font height says only how it was measured
        {1, 1027}, {13, 79},  {1027, 1}, {1028, 1}, {5000, 1}, // taller than the page: one line a page
        {0, 0}, // no height: no line count, the print is refused
    };
    for (const Case &c : cases)
        EXPECT_EQ(a4LinesPerPage(c.fontHeight), c.lines) << c.fontHeight;
}

TEST(PrintLayout, A4PageCountOffersThePagesTheLinesFill) {
    struct Case {
        int lines, perPage, pages;
    };
    const Case cases[] = {
        {0, 85, 1},   {1, 85, 1}, {85, 85, 1}, {86, 85, 2}, {170, 85, 2},
        {171, 85, 3}, {3, 1, 3},  {0, 1, 1},   {5, 0, 0},   {5, -2, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(a4PageCount(c.lines, c.perPage), c.pages) << c.lines << " / " << c.perPage;
}

TEST(PrintLayout, PageLinesSplitAtEveryLineEnd) {
    EXPECT_TRUE(pageLines("").isEmpty());
    EXPECT_EQ(pageLines("a"), (QList<QByteArray>{"a"}));
    EXPECT_EQ(pageLines("a\r\n"), (QList<QByteArray>{"a"}));
    EXPECT_EQ(pageLines("a\r\n\r\nb"), (QList<QByteArray>{"a", "", "b"}));
    EXPECT_EQ(pageLines("a\nb\rc"), (QList<QByteArray>{"a", "b", "c"}));
}

TEST(PrintLayout, WrapKeepsTwoByteCharactersWhole) {
    const QByteArray kana = "\x82\xa0"; // one full-width character, two cells
    struct Case {
        QByteArray line;
        int cells;
        QList<QByteArray> rows;
    };
    const Case cases[] = {
        {"", 4, {""}},
        {"abcd", 4, {"abcd"}},
        {"abcde", 4, {"abcd", "e"}},
        {"abc" + kana, 4, {"abc", kana}},
        {kana + kana + kana, 4, {kana + kana, kana}},
        {"a\tb", 10, {"a       b"}},
        {"a\tb", 8, {"a       ", "b"}},
        {"ab\tc\td", 8, {"ab      ", "c       ", "d"}},
        {"abcd\te", 4, {"abcd", "    ", "e"}}, // a tab at a row's end fills the next row
        {"\x82", 4, {"\x82"}},                 // a lead byte at the end stands alone
    };
    for (const Case &c : cases)
        EXPECT_EQ(wrapLine(c.line, c.cells), c.rows) << c.line.toHex().constData() << " @" << c.cells;
    EXPECT_EQ(printRows("ab\r\ncdefg\r\n", 3), (QList<QByteArray>{"ab", "cde", "fg"}));
}

TEST(PrintLayout, PaginateGivesEveryRowOnePlace) {
    using P = PrintedPage;
    struct Case {
        int rows, first, others;
        QList<PrintedPage> pages;
    };
    const Case cases[] = {
        {0, 85, 85, {P{0, 0}}},
        {1, 85, 85, {P{0, 1}}},
        {170, 85, 85, {P{0, 85}, P{85, 85}}},
        {171, 85, 85, {P{0, 85}, P{85, 85}, P{170, 1}}},
        {10, 3, 5, {P{0, 3}, P{3, 5}, P{8, 2}}}, // a header makes the first page shorter
        {2, 0, 0, {P{0, 1}, P{1, 1}}},           // no room still prints one row a page
    };
    for (const Case &c : cases)
        EXPECT_EQ(paginate(c.rows, c.first, c.others), c.pages) << c.rows;
}

TEST(PrintLayout, ReportTexts) {
    EXPECT_EQ(reportPrintedText(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), "Printed 2026/03/04 05:06:07");
    EXPECT_EQ(reportTitle(""), "File \"\"");
    EXPECT_EQ(reportTitle("/home/user/songs/曲.mml"), "File \"曲.mml\"");
    EXPECT_EQ(reportFooter(3), "Page3");
    EXPECT_EQ(reportFooter(12), "Page12");
}

} // namespace
