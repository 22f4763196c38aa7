#include "page_table.h"

#include <utility>

namespace vexmora::editor {

void PageTable::copyEntry(int from, int to) {
    pagePath[to] = pagePath[from];
    pageBackupPath[to] = pageBackupPath[from];
    pageSmfPath[to] = pageSmfPath[from];
    pageExtension[to] = pageExtension[from];
    pageText[to] = pageText[from];
    pageModified[to] = pageModified[from];
    pageSelStart[to] = pageSelStart[from];
    pageSelLength[to] = pageSelLength[from];
    pageFileAttributes[to] = pageFileAttributes[from];
    pageLineCount[to] = pageLineCount[from];
    pageTopLine[to] = pageTopLine[from];
    pageIndent[to] = pageIndent[from];
    pageVScroll[to] = pageVScroll[from];
    pageHScroll[to] = pageHScroll[from];
}

void PageTable::resetEntry(int i) {
    pagePath[i].clear();
    pageBackupPath[i].clear();
    pageSmfPath[i].clear();
    pageExtension[i].clear();
    pageText[i].clear();
    pageModified[i] = 0;
    pageSelStart[i] = 0;
    pageSelLength[i] = 0;
    pageFileAttributes[i] = 0;
    pageLineCount[i] = 0;
    pageTopLine[i] = 0;
    pageIndent[i].clear();
    pageVScroll[i] = 0;
    pageHScroll[i] = 0;
}

void PageTable::insertAt(int at, int count) {
    if (at < 0 || count >= kMaxPages || at > count)
        return;
    for (int k = count - 1; k >= at; --k)
        copyEntry(k, k + 1);
    resetEntry(at);
    if (listener)
        listener->pageInserted(at, count);
}

void PageTable::removeAt(int at, int count) {
    if (at < 0 || at >= count || count > kMaxPages)
        return;
    for (int k = at; k + 1 < count; ++k)
        copyEntry(k + 1, k);
    resetEntry(count - 1);
    if (listener)
        listener->pageRemoved(at, count);
}

void PageTable::move(int from, int to) {
    if (from < 0 || to < 0 || from >= kMaxPages || to >= kMaxPages || from == to)
        return;
    // Set the moving page aside in a spare slot-sized record, shift, and put it back at `to`.
    struct Saved {
        QString path, backup, smf, ext;
        QByteArray text, indent;
        unsigned char modified;
        int selStart, selLength, attr, lineCount, topLine, vScroll, hScroll;
    } s{std::move(pagePath[from]),
        std::move(pageBackupPath[from]),
        std::move(pageSmfPath[from]),
        std::move(pageExtension[from]),
        std::move(pageText[from]),
        std::move(pageIndent[from]),
        pageModified[from],
        pageSelStart[from],
        pageSelLength[from],
        pageFileAttributes[from],
        pageLineCount[from],
        pageTopLine[from],
        pageVScroll[from],
        pageHScroll[from]};
    if (from < to)
        for (int k = from; k < to; ++k)
            copyEntry(k + 1, k);
    else
        for (int k = from; k > to; --k)
            copyEntry(k - 1, k);
    pagePath[to] = std::move(s.path);
    pageBackupPath[to] = std::move(s.backup);
    pageSmfPath[to] = std::move(s.smf);
    pageExtension[to] = std::move(s.ext);
    pageText[to] = std::move(s.text);
    pageIndent[to] = std::move(s.indent);
    pageModified[to] = s.modified;
    pageSelStart[to] = s.selStart;
    pageSelLength[to] = s.selLength;
    pageFileAttributes[to] = s.attr;
    pageLineCount[to] = s.lineCount;
    pageTopLine[to] = s.topLine;
    pageVScroll[to] = s.vScroll;
    pageHScroll[to] = s.hScroll;
    if (listener)
        listener->pageMoved(from, to);
}

} // namespace vexmora::editor
