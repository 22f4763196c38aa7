// The bookmark table: toggles, the moves with their fallbacks, full pages and page commands.
#include <gtest/gtest.h>

#include "model/book_marker.h"
#include "model/editor_model.h"

#include <memory>

using namespace vexmora::editor;

namespace {

// Maps an empty result to -1 so the tests can compare previous and next with plain line numbers;
// no test stores line -1.
int lineOf(const std::optional<BookMarkSlot> &s) { return s ? s->Line : -1; }

} // namespace

TEST(BookMarker, ToggleAddsAndRemovesOneLineOnce) {
    BookMarker m;
    // The arguments run page, line, start, column, top line, as the slot read back below shows: 40
    // lands in Start, 4 in Line and 2 in TopLine.
    EXPECT_EQ(m.toggle(0, 4, 40, 0, 2), BookMarker::Toggle::Added);
    EXPECT_TRUE(m.find(0, 4));
    EXPECT_FALSE(m.add(0, 4, 41, 0, 2)) << "a line is stored once";
    EXPECT_EQ(m.count(0), 1);
    const BookMarkSlot &s = m.slot(0, 0);
    EXPECT_EQ((std::vector<int>{s.Used, s.Start, s.Column, s.Line, s.TopLine}),
              (std::vector<int>{1, 40, 0, 4, 2}));
    EXPECT_EQ(m.toggle(0, 4, 40, 0, 2), BookMarker::Toggle::Removed);
    EXPECT_FALSE(m.find(0, 4));
    // Removing frees the slot by setting its Line to -1, which is why a search for line -1 must
    // still find nothing.
    EXPECT_EQ(m.slot(0, 0).Line, -1);
    EXPECT_FALSE(m.find(0, -1)) << "free slots never match";
    EXPECT_FALSE(m.remove(0, 4));
}

TEST(BookMarker, FullPageRefusesWithoutStoring) {
    BookMarker m;
    for (int line = 0; line < kBookmarksPerPage; ++line)
        ASSERT_EQ(m.toggle(3, line * 2, 0, 0, 0), BookMarker::Toggle::Added);
    EXPECT_EQ(m.toggle(3, 1, 0, 0, 0), BookMarker::Toggle::PageFull);
    EXPECT_FALSE(m.find(3, 1));
    EXPECT_EQ(m.count(3), kBookmarksPerPage);
    EXPECT_EQ(m.toggle(3, 0, 0, 0, 0), BookMarker::Toggle::Removed) << "a full page still removes";
    EXPECT_EQ(m.toggle(3, 1, 0, 0, 0), BookMarker::Toggle::Added);
    EXPECT_EQ(m.count(4), 0) << "pages are apart";
}

TEST(BookMarker, MovesFallBackToTheOuterMarks) {
    BookMarker m;
    m.add(0, 3, 0, 0, 0);
    m.add(0, 7, 0, 0, 0);
    m.remove(0, 3);
    EXPECT_EQ(lineOf(m.previous(0, 10)), 7);
    EXPECT_EQ(lineOf(m.previous(0, 5)), 7) << "nothing above: the top-most mark";
    EXPECT_EQ(lineOf(m.next(0, 8)), 7) << "nothing below: the bottom-most mark";
    EXPECT_EQ(lineOf(m.next(1, 0)), -1);
    EXPECT_EQ(lineOf(m.previous(1, 0)), -1);

    m.add(0, 9, 0, 0, 0);
    m.add(0, 2, 0, 0, 0);
    // previous gives the nearest mark strictly above, else the top-most; next gives the nearest
    // strictly below, else the bottom-most: from 7 up is 2 and down is 9, from 1 both give 2, from
    // 20 both give 9.
    struct Row {
        int from, up, down;
    } rows[] = {{5, 2, 7}, {7, 2, 9}, {1, 2, 2}, {9, 7, 9}, {20, 9, 9}};
    for (const Row &r : rows) {
        EXPECT_EQ(lineOf(m.previous(0, r.from)), r.up) << r.from;
        EXPECT_EQ(lineOf(m.next(0, r.from)), r.down) << r.from;
    }
    EXPECT_EQ(m.lines(0), (std::vector<int>{2, 7, 9}));
}

TEST(BookMarker, MarksTravelWithTheirPages) {
    BookMarker m;
    m.add(0, 1, 0, 0, 0);
    m.add(1, 2, 0, 0, 0);
    m.add(2, 3, 0, 0, 0);
    auto pages = [&m](int n) {
        std::vector<std::vector<int>> out;
        for (int p = 0; p < n; ++p)
            out.push_back(m.lines(p));
        return out;
    };
    // Inserting at index 1 of 3 pages shifts pages 1 and 2 up by one and leaves the new page
    // empty.
    m.pageInserted(1, 3);
    EXPECT_EQ(pages(4), (std::vector<std::vector<int>>{{1}, {}, {2}, {3}}));
    // Removing page 0 drops its mark and shifts the rest down, so index 3 ends empty.
    m.pageRemoved(0, 4);
    EXPECT_EQ(pages(4), (std::vector<std::vector<int>>{{}, {2}, {3}, {}}));
    m.pageMoved(2, 0);
    EXPECT_EQ(pages(3), (std::vector<std::vector<int>>{{3}, {}, {2}}));
    m.pageMoved(0, 2);
    EXPECT_EQ(pages(3), (std::vector<std::vector<int>>{{}, {2}, {3}}));
    m.pageInserted(kMaxPages - 1, kMaxPages); // refused at the page limit
    m.clearPage(1);
    EXPECT_EQ(pages(3), (std::vector<std::vector<int>>{{}, {}, {3}}));
    m.add(kMaxPages - 1, 5, 0, 0, 0);
    m.clearAll();
    EXPECT_EQ(m.count(2) + m.count(kMaxPages - 1), 0);
}

TEST(BookMarker, TargetLineClampedToTheText) {
    BookMarkSlot s{1, 500, 0, 50, 40};
    // The target is Line clamped to the last line of the text, and 0 for an empty text: 50 of 100
    // lines stays 50, 50 of 10 becomes 9.
    EXPECT_EQ(bookmarkTargetLine(s, 100), 50);
    EXPECT_EQ(bookmarkTargetLine(s, 10), 9);
    EXPECT_EQ(bookmarkTargetLine(s, 0), 0);
}

TEST(BookMarker, PageTableCommandsCarryTheMarks) {
    auto model = std::make_unique<EditorModel>();
    model->bookmarks.add(0, 10, 0, 0, 0);
    model->bookmarks.add(1, 20, 0, 0, 0);
    model->pages.insertAt(1, 2); // [A, new, B]
    EXPECT_EQ(model->bookmarks.lines(2), std::vector<int>{20});
    EXPECT_TRUE(model->bookmarks.lines(1).empty());
    model->pages.move(0, 2); // [new, B, A]
    EXPECT_EQ(model->bookmarks.lines(2), std::vector<int>{10});
    EXPECT_EQ(model->bookmarks.lines(1), std::vector<int>{20});
    model->pages.removeAt(0, 3); // [B, A]
    EXPECT_EQ(model->bookmarks.lines(0), std::vector<int>{20});
    EXPECT_EQ(model->bookmarks.lines(1), std::vector<int>{10});
}
