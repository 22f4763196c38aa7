// The bookmark commands: a mark on the caret line (F12) or on a line clicked in the gutter, and
// the moves to the mark above or below the caret.
#include "editor_window.h"
#include "line_number_gutter.h"
#include "rich_edit.h"

namespace vexmora::editor {

// A bookmark marks a display line, as the gutter numbers them: with word wrap each row of a long
// line is a line of its own.
void EditorWindow::toggleBookmark() { toggleBookmarkAt(editor->lineFromChar(-1)); }

void EditorWindow::gutterPressed(int line, Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        toggleBookmarkAt(line);
}

void EditorWindow::toggleBookmarkAt(int line) {
    editor->setFocus();
    const int start = editor->lineIndex(line);
    if (start < 0)
        return;
    editor->setSelStart(start);
    const BookMarker::Toggle done =
        model_.bookmarks.toggle(pageIndex(), line, start, 0, editor->firstVisibleLine());
    if (done == BookMarker::Toggle::PageFull)
        setStatus(QStringLiteral(" しおりは1ページに%1個までです").arg(kBookmarksPerPage));
    updateLineNumbers();
}

void EditorWindow::goToBookmark(const BookMarkSlot &mark) {
    // Lines may have been deleted since the mark was set: the last line stands in for it.
    const int line = bookmarkTargetLine(mark, editor->lineCount());
    editor->setSelStart(editor->lineIndex(line));
    editor->ensureCursorVisible();
    editor->setFocus();
}

void EditorWindow::moveToBookmark(bool up) {
    const int page = pageIndex();
    const int line = editor->lineFromChar(-1);
    if (const auto mark = up ? model_.bookmarks.previous(page, line) : model_.bookmarks.next(page, line))
        goToBookmark(*mark);
    if (options().caretLineMark)
        markCaretLine();
    if (options().caretDesign)
        updateCaret();
}

void EditorWindow::previousBookmark() { moveToBookmark(true); }

void EditorWindow::nextBookmark() { moveToBookmark(false); }

} // namespace vexmora::editor
