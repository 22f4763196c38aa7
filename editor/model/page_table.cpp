/*
 * Keeps every per-page array aligned with the tabs by moving whole entries across all columns at
 * once, so a page's path, text, selection and scroll stay on one index. Each change reports to the
 * listener only after the arrays are rearranged.
 */
#include "page_table.h"

#include <algorithm>

namespace vexmora::editor {

void PageTable::copyEntry(int from, int to) {
    forEachColumn([from, to](auto &column) { column[size_t(to)] = column[size_t(from)]; });
}

void PageTable::resetEntry(int i) {
    forEachColumn([i](auto &column) { column[size_t(i)] = {}; });
}

void PageTable::insertAt(int at, int count) {
    if (at < 0 || count >= kMaxPages || at > count)
        return;
    // Copies from the top down so that no entry is overwritten before it moves; with at=1 and
    // count=3, entry 2 goes to 3, then entry 1 goes to 2.
    for (int k = count - 1; k >= at; --k)
        copyEntry(k, k + 1);
    resetEntry(at);
    if (listener)
        listener->pageInserted(at, count);
}

void PageTable::removeAt(int at, int count) {
    if (at < 0 || at >= count || count > kMaxPages)
        return;
    // Copies from the bottom up, the mirror of insertAt, so each entry is read before it is
    // overwritten.
    for (int k = at; k + 1 < count; ++k)
        copyEntry(k + 1, k);
    resetEntry(count - 1);
    if (listener)
        listener->pageRemoved(at, count);
}

void PageTable::move(int from, int to) {
    if (from < 0 || to < 0 || from >= kMaxPages || to >= kMaxPages || from == to)
        return;
    // Each array turns its entries from..to (or to..from) by one place, taking `from` to `to`.
    forEachColumn([from, to](auto &column) {
        const auto at = [&column](int i) { return column.begin() + i; };
        // With from=1 and to=3, the range [1,4) turns left by one: the old entry 1 lands at 3 and
        // entries 2 and 3 drop to 1 and 2.
        if (from < to)
            std::rotate(at(from), at(from + 1), at(to + 1));
        else
            std::rotate(at(to), at(from), at(from + 1));
    });
    if (listener)
        listener->pageMoved(from, to);
}

} // namespace vexmora::editor
