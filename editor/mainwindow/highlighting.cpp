// Tag highlighting of the shown page: the choice of highlighter by the page's extension, and the
// text refresh. The painting itself is TagHighlighter's; it leaves the text, the undo ring, the
// gutter and the Modified flag alone.
#include "editor_window.h"
#include "line_number_gutter.h"
#include "rich_edit.h"
#include "tag_highlighter.h"

namespace vexmora::editor {

Highlighter EditorWindow::pageHighlighter() const {
    const int p = pageIndex();
    if (p < 0)
        return Highlighter::None;
    return highlighterFor(pages.pageExtension[size_t(p)], options().highlightMml, options().highlightHtml);
}

void EditorWindow::highlightPage() {
    highlighter->setAttributes(model_.textAttribute);
    highlighter->highlightAll();
}

void EditorWindow::refreshHighlight() {
    if (editor->isEmpty()) {
        adjustLineNumbers(0);
        return;
    }
    highlightPage();
    colorLineNumbers();
    if (options().caretLineMark)
        markCaretLine();
}

void EditorWindow::refreshPlain() {
    highlighter->clearAll();
    colorLineNumbers();
    if (options().caretLineMark)
        markCaretLine();
}

void EditorWindow::refreshHighlighting() {
    if (pageHighlighter() != Highlighter::None)
        refreshHighlight();
    else
        refreshPlain();
}

} // namespace vexmora::editor
