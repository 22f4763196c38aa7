// How the editor shows the text: font, word wrap and paragraph alignment, with what they do to
// the undo ring and the bookmarks.
#include <QAction>
#include <QTextDocument>

#include "editor_window.h"
#include "prompter.h"
#include "rich_edit.h"

namespace vexmora::editor {

void EditorWindow::toggleWordWrap() {
    wordWrapImageIndex = wordWrapImageIndex == 0 ? 1 : 0;
    editor->setWordWrap(wordWrapImageIndex == 0);
    wordWrapAction->setChecked(wordWrapImageIndex == 0);
    refreshStatusBar();
    // Positions recorded before the text reflowed no longer mean the same lines.
    undoRing.clear();
    disableUndoCommands();
    model_.bookmarks.clearPage(pageIndex());
    colorLineNumbers();
    highlightPage();
    updateEditCommands();
    editor->setFocus();
}

void EditorWindow::chooseFont() {
    QFont font = editor->font();
    if (!Prompter::chooseFont(this, font)) {
        editor->setFocus();
        return;
    }
    model_.bookmarks.clearPage(pageIndex());
    const int top = editor->firstVisibleLine();
    lockEditors(true);
    font.setBold(false);
    editor->setFont(font);
    applyLineSpacing();
    setEditorTabStops(options().changeTabWidth ? options().tabWidth : 0);
    highlightPage();
    colorLineNumbers();
    if (options().caretDesign)
        updateCaret(); // the caret is as tall as the new font
    // The same first line stays in view.
    editor->setVScroll(editor->lineIndex(top) >= 0 ? top : 0);
    lockEditors(false);
    editor->setFocus();
}

void EditorWindow::alignLeft() {
    editor->setParagraphAlignment(Qt::AlignLeft);
    editor->setFocus();
}

void EditorWindow::alignCenter() {
    editor->setParagraphAlignment(Qt::AlignHCenter);
    editor->setFocus();
}

void EditorWindow::alignRight() {
    editor->setParagraphAlignment(Qt::AlignRight);
    editor->setFocus();
}

void EditorWindow::viewMenuOpening() {
    const Qt::Alignment a = editor->paragraphAlignment() & Qt::AlignHorizontal_Mask;
    const struct {
        const char *id;
        bool on;
    } marks[] = {{"alignLeft", a == Qt::AlignLeft || a == 0},
                 {"alignCenter", a == Qt::AlignHCenter},
                 {"alignRight", a == Qt::AlignRight}};
    for (const auto &m : marks)
        if (QAction *item = action(QString::fromLatin1(m.id))) {
            item->setCheckable(true);
            item->setChecked(m.on);
        }
}

} // namespace vexmora::editor
