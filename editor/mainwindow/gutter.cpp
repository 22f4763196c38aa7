// The line-number gutter beside the editor and the display services the other commands use:
// redraw locks, scroll positions, caret shape, line spacing and tab stops.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>

#include "editor_window.h"
#include "line_number_gutter.h"
#include "rich_edit.h"
#include "tag_highlighter.h"
#include "toolwindows/option_colors.h"

namespace vexmora::editor {

void EditorWindow::buildGutter(QWidget *splitter) {
    lineNumberGutter = new LineNumberGutter(editor, splitter);
    connect(lineNumberGutter, &LineNumberGutter::lineClicked, this, &EditorWindow::gutterPressed);
    connect(lineNumberGutter, &LineNumberGutter::released, this, &EditorWindow::gutterReleased);
    highlighter = new TagHighlighter(editor);
    highlighter->setKindSource([this] { return pageHighlighter(); });
}

void EditorWindow::applyDisplayOptions() {
    const EditorOptions &o = options();
    TextAttribute &attr = model_.textAttribute;
    attr.TextColor = o.textColor;
    attr.TagColor = o.tagColor;
    attr.TagBold = o.boldTags;
    highlighter->setAttributes(attr);
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Text, colorFromRef(o.textColor));
    pal.setColor(QPalette::Base, colorFromRef(o.backgroundColor));
    editor->setPalette(pal);
    lineNumberGutter->setVisible(o.showLineNumbers);
    setEditorTabStops(o.changeTabWidth ? o.tabWidth : 0);
    applyLineSpacing();
    colorLineNumbers();
    if (o.caretDesign)
        updateCaret();
}

void EditorWindow::updateLineNumbers() {
    lineNumberGutter->setBookmarks(model_.bookmarks.lines(pageIndex()));
    lineNumberGutter->update();
}

void EditorWindow::adjustLineNumbers(int kind) {
    // The gutter paints its numbers from the editor's lines, so any edit is followed at once; a
    // full rebuild (0) also shows the top of the gutter, which follows the editor's scroll.
    Q_UNUSED(kind);
    updateLineNumbers();
}

void EditorWindow::colorLineNumbers() {
    const EditorOptions &o = options();
    lineNumberGutter->setColors(
        {colorFromRef(o.lineNumberColor), colorFromRef(o.bookmarkColor), colorFromRef(o.caretLineMarkColor)});
    lineNumberGutter->setMarkCaretLine(o.caretLineMark);
    updateLineNumbers();
}

void EditorWindow::markCaretLine() {
    if (editor->isEmpty())
        return;
    lineNumberGutter->setMarkCaretLine(options().caretLineMark);
}

void EditorWindow::lockEditors(bool on) {
    // Pairs nest through the editor's own lock count; the gutter paints from the editor, so it
    // stays frozen as long as the editor is.
    if (on) {
        editor->lock();
        lineNumberGutter->setUpdatesEnabled(false);
    } else {
        editor->unlock();
        if (editor->updatesEnabled())
            lineNumberGutter->setUpdatesEnabled(true);
    }
}

bool EditorWindow::isInputMethodOpen() const {
    // Composing text shows as the pre-edit text of the caret's line.
    const QTextLayout *layout = editor->textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

void EditorWindow::updateCaret() { shapeCaret(isInputMethodOpen()); }

void EditorWindow::shapeCaret(bool inputMethodOpen) {
    const int height = QFontInfo(editor->font()).pixelSize();
    editor->setCaretSize(inputMethodOpen ? QSize(1, height + 2) : QSize(2, height));
}

void EditorWindow::applyLineSpacing() {
    // The gutter draws each number at its editor line's own position, so it keeps step with any
    // line height; it only needs the editor's font to size its numbers alike.
    lineNumberGutter->setFont(editor->font());
    lineNumberGutter->update();
}

void EditorWindow::setEditorTabStops(int width) {
    const QFontMetricsF metrics(editor->font());
    const int stopWidth = width > 0 ? width : 8;
    editor->setTabStopDistance(stopWidth * metrics.horizontalAdvance(QLatin1Char(' ')));
    editor->viewport()->update();
}

void EditorWindow::gutterReleased() {
    editor->setFocus();
    if (options().caretDesign)
        updateCaret();
}

} // namespace vexmora::editor
