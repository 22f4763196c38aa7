// Find, replace, go to line and the search over all pages: the main window's commands that show
// the search windows, find next, and what the search windows ask of the main window.
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>

#include "cp932.h"
#include "editor_window.h"
#include "rich_edit.h"
#include "toolwindows/all_pages_search_window.h"
#include "toolwindows/find_window.h"
#include "toolwindows/go_to_line_window.h"
#include "toolwindows/replace_window.h"

namespace vexmora::editor {

namespace {

QString selectedText(const RichEdit *editor) { return Cp932::decode(editor->selText()); }

} // namespace

void EditorWindow::toggleFindWindow() {
    toggleToolWindow(findWindow, [this] {
        findWindow->searchBox->setEditText(selectedText(editor));
        findWindow->searchBox->lineEdit()->selectAll();
    });
}

void EditorWindow::toggleReplaceWindow() {
    toggleToolWindow(replaceWindow, [this] {
        replaceWindow->searchBox->setEditText(selectedText(editor));
        replaceWindow->searchBox->lineEdit()->selectAll();
        editor->setSelStart(editor->selStart());
    });
}

void EditorWindow::findNext() {
    if (editor->selLength() > 0)
        findWindow->searchBox->setEditText(selectedText(editor));
    findWindow->find(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
}

void EditorWindow::toggleGoToLineWindow() { toggleToolWindow(goToLineWindow); }

void EditorWindow::toggleAllPagesSearch() {
    toggleToolWindow(allPagesSearchWindow, [this] {
        allPagesSearchWindow->setReturnPlace(pageIndex(), editor->selStart(), editor->vScroll(),
                                             editor->hScroll());
        allPagesSearchWindow->takeSearchText(selectedText(editor));
        editor->setSelStart(editor->selStart());
    });
}

void EditorWindow::toggleAllPagesSearchKeepingPlace() {
    toggleToolWindow(allPagesSearchWindow, [this] {
        allPagesSearchWindow->takeSearchText(selectedText(editor));
        editor->setSelStart(editor->selStart());
    });
}

void EditorWindow::switchToPage(int index) {
    if (index < 0 || index >= pageCount() || index == pageIndex())
        return;
    storeShownPage();
    {
        const QSignalBlocker block(pageTabs);
        pageTabs->setCurrentIndex(index);
    }
    showCurrentPage();
}

void EditorWindow::undoRecordPushed() {
    for (const char *id : {"Undo", "Undo2", "ToolButton11"})
        if (QAction *a = action(QString::fromLatin1(id)))
            a->setEnabled(true);
    for (const char *id : {"RePlace", "Replace2", "ToolButton20"})
        if (QAction *a = action(QString::fromLatin1(id)))
            a->setEnabled(false);
}

void EditorWindow::alignGutter() {
    lineNumberGutter->verticalScrollBar()->setValue(editor->verticalScrollBar()->value());
}

} // namespace vexmora::editor
