/*
 * Keeps up to kBookmarksPerPage marked lines per page, in a slot array that is allocated only when
 * the page gets its first mark. Lookups, removals and moves to the nearest mark scan the used
 * slots by Line. Toggling tries a removal first and an addition second. The three page commands
 * shift the owning pointers so that each page's marks stay with that page's index.
 */
#include "book_marker.h"

#include <algorithm>

namespace vexmora::editor {

BookMarker::BookMarker() : pages_(std::size_t(kMaxPages)) {}

void BookMarker::clearAll() {
    for (auto &p : pages_)
        p.reset();
}

void BookMarker::clearPage(int page) {
    if (valid(page))
        pages_[std::size_t(page)].reset();
}

bool BookMarker::find(int page, int line) const {
    const Page *p = marks(page);
    if (!p || line < 0)
        return false;
    return std::any_of(p->begin(), p->end(),
                       [line](const BookMarkSlot &s) { return s.Used && s.Line == line; });
}

bool BookMarker::add(int page, int line, int start, int column, int topLine) {
    if (!valid(page) || line < 0 || find(page, line))
        return false;
    std::unique_ptr<Page> &held = pages_[std::size_t(page)];
    if (!held)
        held = std::make_unique<Page>();
    Page &p = *held;
    // A page holds at most kBookmarksPerPage marks; when no slot is free this returns false, which
    // toggle reports as PageFull.
    auto free = std::find_if(p.begin(), p.end(), [](const BookMarkSlot &s) { return !s.Used; });
    if (free == p.end())
        return false;
    // The stored Line is the line searched for, so a line can never be stored twice.
    *free = BookMarkSlot{1, start, column, line, topLine};
    return true;
}

bool BookMarker::remove(int page, int line) {
    if (!marks(page) || line < 0)
        return false;
    Page &p = *pages_[std::size_t(page)];
    auto it =
        std::find_if(p.begin(), p.end(), [line](const BookMarkSlot &s) { return s.Used && s.Line == line; });
    if (it == p.end())
        return false;
    *it = BookMarkSlot{};
    return true;
}

BookMarker::Toggle BookMarker::toggle(int page, int line, int start, int column, int topLine) {
    if (remove(page, line))
        return Toggle::Removed;
    return add(page, line, start, column, topLine) ? Toggle::Added : Toggle::PageFull;
}

std::optional<BookMarkSlot> BookMarker::previous(int page, int line) const {
    const Page *p = marks(page);
    if (!p)
        return std::nullopt;
    const BookMarkSlot *top = nullptr, *above = nullptr;
    for (const BookMarkSlot &s : *p) {
        if (!s.Used)
            continue;
        if (!top || s.Line < top->Line)
            top = &s;
        if (s.Line < line && (!above || s.Line > above->Line))
            above = &s;
    }
    if (!top)
        return std::nullopt;
    return above ? *above : *top;
}

std::optional<BookMarkSlot> BookMarker::next(int page, int line) const {
    const Page *p = marks(page);
    if (!p)
        return std::nullopt;
    const BookMarkSlot *bottom = nullptr, *below = nullptr;
    for (const BookMarkSlot &s : *p) {
        if (!s.Used)
            continue;
        if (!bottom || s.Line >= bottom->Line)
            bottom = &s;
        if (s.Line > line && (!below || s.Line < below->Line))
            below = &s;
    }
    if (!bottom)
        return std::nullopt;
    return below ? *below : *bottom;
}

int BookMarker::count(int page) const {
    const Page *p = marks(page);
    if (!p)
        return 0;
    return int(std::count_if(p->begin(), p->end(), [](const BookMarkSlot &s) { return s.Used != 0; }));
}

std::vector<int> BookMarker::lines(int page) const {
    std::vector<int> out;
    const Page *p = marks(page);
    if (!p)
        return out;
    for (const BookMarkSlot &s : *p)
        if (s.Used)
            out.push_back(s.Line);
    std::sort(out.begin(), out.end());
    return out;
}

const BookMarkSlot &BookMarker::slot(int page, int index) const {
    // Out-of-range indexes and unmarked pages get this static free slot (Used 0), so the returned
    // reference stays valid.
    static const BookMarkSlot none;
    const Page *p = marks(page);
    if (!p || index < 0 || index >= kBookmarksPerPage)
        return none;
    return (*p)[std::size_t(index)];
}

void BookMarker::pageInserted(int at, int count) {
    // Shifting writes pages_[count], so count must stay below kMaxPages; at may equal count, which
    // appends. For at=1 and count=3, entries 1 and 2 move to 2 and 3, and entry 1 becomes empty.
    if (at < 0 || count >= kMaxPages || at > count)
        return;
    std::move_backward(pages_.begin() + at, pages_.begin() + count, pages_.begin() + count + 1);
    pages_[std::size_t(at)].reset();
}

void BookMarker::pageRemoved(int at, int count) {
    if (at < 0 || at >= count || count > kMaxPages)
        return;
    // Move-assigning over entry at destroys the removed page's slots; the old last entry is then
    // emptied.
    std::move(pages_.begin() + at + 1, pages_.begin() + count, pages_.begin() + at);
    pages_[std::size_t(count - 1)].reset();
}

void BookMarker::pageMoved(int from, int to) {
    if (!valid(from) || !valid(to) || from == to)
        return;
    // For from=1 and to=3, entries 1, 2 and 3 become 2, 3 and 1: the moved page lands at 3 and the
    // ones between shift up one.
    if (from < to)
        std::rotate(pages_.begin() + from, pages_.begin() + from + 1, pages_.begin() + to + 1);
    else
        std::rotate(pages_.begin() + to, pages_.begin() + from, pages_.begin() + from + 1);
}

int bookmarkTargetLine(const BookMarkSlot &slot, int lineCount) {
    return std::clamp(slot.Line, 0, std::max(lineCount - 1, 0));
}

} // namespace vexmora::editor
