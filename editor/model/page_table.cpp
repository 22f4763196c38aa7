#include "page_table.h"

#include <utility>

namespace vexmora::editor {

void PageTable::copyEntry(int from, int to) {
    FPagePath[to] = FPagePath[from];
    FPageBackupPath[to] = FPageBackupPath[from];
    FPageSmfPath[to] = FPageSmfPath[from];
    FPageExt[to] = FPageExt[from];
    FPageText[to] = FPageText[from];
    FPageModified[to] = FPageModified[from];
    FPageSelStart[to] = FPageSelStart[from];
    FPageSelLength[to] = FPageSelLength[from];
    FPageAttr[to] = FPageAttr[from];
    FPageLineCount[to] = FPageLineCount[from];
    FPageTopLine[to] = FPageTopLine[from];
    FPageIndent[to] = FPageIndent[from];
    FPageVScroll[to] = FPageVScroll[from];
    FPageHScroll[to] = FPageHScroll[from];
}

void PageTable::resetEntry(int i) {
    FPagePath[i].clear();
    FPageBackupPath[i].clear();
    FPageSmfPath[i].clear();
    FPageExt[i].clear();
    FPageText[i].clear();
    FPageModified[i] = 0;
    FPageSelStart[i] = 0;
    FPageSelLength[i] = 0;
    FPageAttr[i] = 0;
    FPageLineCount[i] = 0;
    FPageTopLine[i] = 0;
    FPageIndent[i].clear();
    FPageVScroll[i] = 0;
    FPageHScroll[i] = 0;
}

void PageTable::insertAt(int at, int count) {
    if (at < 0 || count >= kMaxPages || at > count)
        return;
    for (int k = count - 1; k >= at; --k)
        copyEntry(k, k + 1);
    resetEntry(at);
}

void PageTable::removeAt(int at, int count) {
    if (at < 0 || at >= count || count > kMaxPages)
        return;
    for (int k = at; k + 1 < count; ++k)
        copyEntry(k + 1, k);
    resetEntry(count - 1);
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
    } s{std::move(FPagePath[from]),
        std::move(FPageBackupPath[from]),
        std::move(FPageSmfPath[from]),
        std::move(FPageExt[from]),
        std::move(FPageText[from]),
        std::move(FPageIndent[from]),
        FPageModified[from],
        FPageSelStart[from],
        FPageSelLength[from],
        FPageAttr[from],
        FPageLineCount[from],
        FPageTopLine[from],
        FPageVScroll[from],
        FPageHScroll[from]};
    if (from < to)
        for (int k = from; k < to; ++k)
            copyEntry(k + 1, k);
    else
        for (int k = from; k > to; --k)
            copyEntry(k - 1, k);
    FPagePath[to] = std::move(s.path);
    FPageBackupPath[to] = std::move(s.backup);
    FPageSmfPath[to] = std::move(s.smf);
    FPageExt[to] = std::move(s.ext);
    FPageText[to] = std::move(s.text);
    FPageIndent[to] = std::move(s.indent);
    FPageModified[to] = s.modified;
    FPageSelStart[to] = s.selStart;
    FPageSelLength[to] = s.selLength;
    FPageAttr[to] = s.attr;
    FPageLineCount[to] = s.lineCount;
    FPageTopLine[to] = s.topLine;
    FPageVScroll[to] = s.vScroll;
    FPageHScroll[to] = s.hScroll;
}

} // namespace vexmora::editor
