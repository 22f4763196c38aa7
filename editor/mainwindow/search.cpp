// Find, replace, go to line and the search over all pages: the main window's commands that show
// the search windows, find next, and what the search windows ask of the main window.
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>

#include "cp932.h"
#include "editor_window.h"
#include "rich_edit.h"
#include "toolwindows/all_pages_search_window.h"
#include "toolwindows/find_window.h"
#include "toolwindows/go_to_line_window.h"
#include "toolwindows/replace_window.h"

namespace vexmora::editor {

void EditorWindow::toggleFindWindow() {
    toggleToolWindow(findWindow, [this] { findWindow->setSearchText(Cp932::decode(editor->selText())); });
}

void EditorWindow::toggleReplaceWindow() {
    toggleToolWindow(replaceWindow, [this] {
        replaceWindow->setSearchText(Cp932::decode(editor->selText()));
        editor->setSelLength(0);
    });
}

void EditorWindow::findNext() {
    if (editor->selLength() > 0)
        findWindow->setSearchText(Cp932::decode(editor->selText()));
    // Shift+F3 searches the other way: the Shift key is read as the search starts.
    findWindow->searchNext(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

void EditorWindow::toggleGoToLineWindow() { toggleToolWindow(goToLineWindow); }

void EditorWindow::toggleAllPagesSearch() {
    toggleToolWindow(allPagesSearchWindow, [this] {
        allPagesSearchWindow->setReturnPlace({.page = pageIndex(),
                                              .selStart = editor->selStart(),
                                              .vScroll = editor->vScroll(),
                                              .hScroll = editor->hScroll()});
        allPagesSearchWindow->setSearchText(Cp932::decode(editor->selText()));
        editor->setSelLength(0);
    });
}

void EditorWindow::toggleAllPagesSearchKeepingPlace() {
    toggleToolWindow(allPagesSearchWindow, [this] {
        allPagesSearchWindow->setSearchText(Cp932::decode(editor->selText()));
        editor->setSelLength(0);
    });
}

void EditorWindow::switchToPage(int index) {
    if (index >= 0 && index < pageCount() && index != pageIndex())
        showPage(index);
}

void EditorWindow::undoRecordPushed() { updateUndoCommands(); }

void EditorWindow::alignGutter() {
    // The gutter takes the editor's first line and caret line from the editor itself.
    updateLineNumbers();
}

} // namespace vexmora::editor
