// Find, replace, go to line and the search over all pages.
#include <QGuiApplication>

#include "editor_window.h"
#include "rich_edit.h"
#include "toolwindows/all_pages_search_window.h"
#include "toolwindows/find_window.h"
#include "toolwindows/go_to_line_window.h"
#include "toolwindows/replace_window.h"

namespace vexmora::editor {

void EditorWindow::toggleFindWindow() {
    toggleToolWindow(findWindow, [this] { findWindow->setSearchText(cp932Text(editor->selText())); });
}

void EditorWindow::toggleReplaceWindow() {
    toggleToolWindow(replaceWindow, [this] {
        replaceWindow->setSearchText(cp932Text(editor->selText()));
        editor->setSelLength(0);
    });
}

void EditorWindow::findNext() {
    if (editor->selLength() > 0)
        findWindow->setSearchText(cp932Text(editor->selText()));
    // Shift+F3 searches backwards: the Shift key is read as the search starts.
    findWindow->searchNext(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

void EditorWindow::toggleGoToLineWindow() { toggleToolWindow(goToLineWindow); }

void EditorWindow::toggleAllPagesSearch() {
    toggleToolWindow(allPagesSearchWindow, [this] {
        allPagesSearchWindow->setReturnPlace({.page = pageIndex(),
                                              .selStart = editor->selStart(),
                                              .vScroll = editor->vScroll(),
                                              .hScroll = editor->hScroll()});
        allPagesSearchWindow->setSearchText(cp932Text(editor->selText()));
        editor->setSelLength(0);
    });
}

void EditorWindow::toggleAllPagesSearchKeepingPlace() {
    toggleToolWindow(allPagesSearchWindow, [this] {
        allPagesSearchWindow->setSearchText(cp932Text(editor->selText()));
        editor->setSelLength(0);
    });
}

} // namespace vexmora::editor
