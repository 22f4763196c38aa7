#pragma once
// The bookmark table: for every page (tab index) up to 100 marked lines. A page's slots exist
// from its first mark on (a page without them has no mark), so the editor does not build and
// clear the slots of every possible page before its window shows; the window toggles and
// searches the table, the page commands keep it aligned with the tabs.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "page_table.h"

namespace vexmora::editor {

inline constexpr int kBookmarksPerPage = 100;

// One bookmark. A free slot holds Used 0 and -1 everywhere else. Line is the key of every search;
// Start, Column and TopLine record where the caret and the view were when the mark was set.
struct BookMarkSlot {
    std::uint8_t Used = 0;
    std::int32_t Start = -1;
    std::int32_t Column = -1;
    std::int32_t Line = -1;
    std::int32_t TopLine = -1;
};

class BookMarker : public PageListener {
  public:
    enum class Toggle { Added, Removed, PageFull };

    BookMarker();

    void clearAll();
    void clearPage(int page);

    bool find(int page, int line) const;
    // Stores a mark on line unless the line already has one or the page is full; false when
    // nothing was stored.
    bool add(int page, int line, int start, int column, int topLine);
    // Frees the slot of the line; false when the line has none.
    bool remove(int page, int line);
    // Removes the line's mark, or adds one; a full page refuses the addition and stores nothing.
    Toggle toggle(int page, int line, int start, int column, int topLine);

    // The nearest mark above / below line. With none in that direction the top-most (up) or
    // bottom-most (down) mark is handed out; nothing only when the page has no mark.
    std::optional<BookMarkSlot> previous(int page, int line) const;
    std::optional<BookMarkSlot> next(int page, int line) const;

    int count(int page) const;
    // The page's marked lines in ascending order.
    std::vector<int> lines(int page) const;
    const BookMarkSlot &slot(int page, int index) const;

    // Page commands: the marks travel with their pages. count is the page count before the
    // command, as PageTable takes it.
    void pageInserted(int at, int count) override;
    void pageRemoved(int at, int count) override;
    void pageMoved(int from, int to) override;

  private:
    using Page = std::array<BookMarkSlot, kBookmarksPerPage>;
    bool valid(int page) const { return page >= 0 && page < kMaxPages; }
    // The page's slots; null for a valid page that has never held a mark since it was cleared.
    const Page *marks(int page) const { return valid(page) ? pages_[std::size_t(page)].get() : nullptr; }
    std::vector<std::unique_ptr<Page>> pages_; // kMaxPages entries, each null until marked
};

// Where a move to a bookmark lands: its line, clamped to the lines the text has now (lines may
// have been deleted since the mark was set).
int bookmarkTargetLine(const BookMarkSlot &slot, int lineCount);

} // namespace vexmora::editor
