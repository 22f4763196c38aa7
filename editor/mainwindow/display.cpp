// How the editor shows the text: font, word wrap and paragraph alignment.
#include <QAction>

#include "editor_window.h"
#include "rich_edit.h"

namespace vexmora::editor {

void EditorWindow::viewMenuOpening() {}

void EditorWindow::chooseFont() {}

void EditorWindow::toggleWordWrap() {
    wordWrapImageIndex = wordWrapImageIndex == 0 ? 1 : 0;
    editor->setWordWrap(wordWrapImageIndex == 0);
    wordWrapAction->setChecked(wordWrapImageIndex == 0);
    undoRing.clear();
    disableUndoCommands();
}

void EditorWindow::alignLeft() {}

void EditorWindow::alignCenter() {}

void EditorWindow::alignRight() {}

} // namespace vexmora::editor
