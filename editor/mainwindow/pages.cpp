// Page switching and the page commands. The shown page lives in the editor; every other page
// lives in the page arrays. Each command keeps the arrays aligned with the tabs.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>

#include "editor_window.h"
#include "prompter.h"
#include "rich_edit.h"

namespace vexmora::editor {

int EditorWindow::pageIndex() const { return pageTabs->currentIndex(); }

int EditorWindow::pageCount() const { return pageTabs->count(); }

void EditorWindow::showPage(int index) {
    storeShownPage();
    {
        const QSignalBlocker block(pageTabs);
        pageTabs->setCurrentIndex(index);
    }
    showCurrentPage();
}

void EditorWindow::storeShownPage() {
    if (pageSwitchLock)
        return;
    const int i = pageIndex();
    if (i < 0)
        return;
    const size_t k = size_t(i);
    pages.pageText[k] = editor->text();
    pages.pageModified[k] = editor->modified() ? 1 : 0;
    pages.pageSelStart[k] = editor->selStart();
    pages.pageSelLength[k] = editor->selLength();
    pages.pageLineCount[k] = editor->lineCount();
    pages.pageTopLine[k] = editor->firstVisibleLine();
    pages.pageVScroll[k] = editor->vScroll();
    pages.pageHScroll[k] = editor->hScroll();
}

void EditorWindow::showCurrentPage() {
    const int i = pageIndex();
    if (i < 0)
        return;
    const size_t k = size_t(i);
    const bool modified = pages.pageModified[k] != 0;
    editor->lock();
    editor->setText(pages.pageText[k]);
    // The page's rows, its scroll position and the status bar are those of the width the editor
    // keeps: with or without the vertical scroll bar that this text needs (word wrap).
    editor->settleScrollBars();
    editor->setModified(modified);
    editor->select(pages.pageSelStart[k], pages.pageSelLength[k]);
    highlightPage();
    colorLineNumbers();
    editor->setVScroll(pages.pageVScroll[k]);
    editor->setHScroll(pages.pageHScroll[k]);
    editor->unlock();
    // Setting the selection may scroll; put the stored position back after it.
    editor->select(pages.pageSelStart[k], pages.pageSelLength[k]);
    editor->setVScroll(pages.pageVScroll[k]);
    editor->setHScroll(pages.pageHScroll[k]);
    refreshStatusBar();
    refreshCaretPanel();
    updateEditCommands();
    editor->setFocus();
    followInBrowser();
}

void EditorWindow::selectPage(int n) {
    showPage(n);
    editor->setVScroll(0);
    editor->setHScroll(0);
    editor->setSelStart(0);
}

bool EditorWindow::createPage() {
    storeShownPage();
    const int c = pageIndex();
    const int n = pageCount();
    if (n >= kMaxPages) {
        setStatus(QStringLiteral(" ページ数が上限（%1）に達しています").arg(kMaxPages));
        return false;
    }
    {
        const QSignalBlocker block(pageTabs);
        pageTabs->insertTab(c + 1, QString());
        pages.insertAt(c + 1, n);
        editor->setText(QByteArray());
        editor->setModified(false);
        pageTabs->setCurrentIndex(c + 1);
    }
    refreshStatusBar();
    undoRing.clear();
    disableUndoCommands();
    updateLineNumbers();
    updateEditCommands();
    return true;
}

bool EditorWindow::deletePage() {
    struct Lock {
        bool &flag;
        explicit Lock(bool &f) : flag(f) { flag = true; }
        ~Lock() { flag = false; }
    } lock(pageSwitchLock);
    const int c = pageIndex();
    const int n = pageCount();
    if (c < 0)
        return false;
    if (editor->modified() || pages.pageModified[size_t(c)] == 1) {
        const Prompter::Result r =
            Prompter::message(this, QStringLiteral("テキストが更新されています。保存しますか？"),
                              QStringLiteral("確認"), Prompter::YesNoCancel, Prompter::Question);
        if (r == Prompter::Cancel || r == Prompter::NoButton)
            return false;
        // A page whose save failed or was cancelled is kept, so its text is not lost.
        if (r == Prompter::Yes && !savePage())
            return false;
    }
    {
        const QSignalBlocker block(pageTabs);
        if (n == 1) {
            pageTabs->removeTab(0);
            pageTabs->addTab(QString());
            pages.pageText[0].clear();
            pages.pageSelStart[0] = 0;
            pages.pageModified[0] = 0;
            pages.pagePath[0].clear();
            pages.pageBackupPath[0].clear();
            pages.pageSmfPath[0].clear();
            model_.bookmarks.clearPage(0);
            editor->setText(QByteArray());
            editor->setModified(false);
        } else {
            pageTabs->removeTab(c);
            pages.removeAt(c, n);
            pageTabs->setCurrentIndex(c < n - 1 ? c : c - 1);
        }
    }
    undoRing.clear();
    disableUndoCommands();
    pageSwitchLock = false;
    showCurrentPage();
    return true;
}

void EditorWindow::closePage() {
    deletePage();
    updateEditCommands();
    updateLineNumbers();
    undoRing.clear();
    disableUndoCommands();
}

void EditorWindow::closeAllPages() {
    const int n = pageCount();
    for (int pass = 0; pass < n; ++pass) {
        // Stop at the first page the user keeps: the pages still open keep their text.
        if (!deletePage())
            break;
    }
    if (pageCount() == 1 && !editor->modified() && editor->isEmpty()) {
        pages.pageText[0].clear();
        pages.pageModified[0] = 0;
        pages.pageSelStart[0] = pages.pageSelLength[0] = pages.pageLineCount[0] = pages.pageTopLine[0] = 0;
        pages.pageVScroll[0] = pages.pageHScroll[0] = 0;
    }
    updateEditCommands();
    undoRing.clear();
    disableUndoCommands();
    updateLineNumbers();
}

void EditorWindow::nextPage() {
    const int c = pageIndex();
    if (c + 1 < pageCount())
        showPage(c + 1);
    else
        storeShownPage(); // on the last page only the shown page is saved
}

void EditorWindow::previousPage() {
    const int c = pageIndex();
    if (c > 0)
        showPage(c - 1);
    else
        storeShownPage();
}

void EditorWindow::movePage(int from, int to) {
    if (from < 0 || to < 0 || from >= pageCount() || to >= pageCount())
        return;
    if (from != to) {
        // The shown page's state is in the editor; store it so it moves with its entries.
        storeShownPage();
        const QSignalBlocker block(pageTabs);
        pageTabs->moveTab(from, to);
        pages.move(from, to);
        pageTabs->setCurrentIndex(to);
    }
    undoRing.clear();
    disableUndoCommands();
    refreshStatusBar();
}

void EditorWindow::pageTabDoubleClicked(int index) {
    // A double-clicked page is shown in the web preview, whether that window is open or not.
    Q_UNUSED(index);
    previewShownPageFile();
    editor->setFocus();
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == positionDisplay && event->type() == QEvent::MouseButtonPress) {
        editor->setFocus(); // the position display is for reading only
        return true;
    }
    if ((watched == soundSourceBox || watched == positionDisplay) && event->type() == QEvent::KeyPress) {
        // Keys neither change the sound source nor edit the position display; they go back to typing.
        editor->setFocus();
        return true;
    }
    if (watched == pageTabs && event->type() == QEvent::Wheel) {
        // The tab bar turns the wheel into a change of tab on its own. Let it pick the tab, then
        // make the switch as a click does, so the shown page is saved under its own index.
        const int before = pageIndex();
        {
            const QSignalBlocker block(pageTabs);
            static_cast<QObject *>(pageTabs)->event(event);
        }
        const int after = pageIndex();
        if (after != before && after >= 0) {
            {
                const QSignalBlocker block(pageTabs);
                pageTabs->setCurrentIndex(before);
            }
            showPage(after);
        }
        return true;
    }
    if (watched == pageTabs) {
        // Dragging a tab onto another reorders the pages.
        if (event->type() == QEvent::MouseButtonPress) {
            auto *m = static_cast<QMouseEvent *>(event);
            if (m->button() == Qt::LeftButton) {
                dragStart = m->position().toPoint();
                dragTab = pageTabs->tabAt(dragStart);
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *m = static_cast<QMouseEvent *>(event);
            const QPoint at = m->position().toPoint();
            const int from = pageIndex();
            if (dragTab >= 0 && dragTab == from &&
                (at - dragStart).manhattanLength() >= QApplication::startDragDistance()) {
                const int to = pageTabs->tabAt(at);
                if (to >= 0)
                    movePage(from, to); // a drop beside every tab does nothing
            }
            dragTab = -1;
            // The tab bar keeps the focus after a click, so that the page keys of its menu act on it.
        } else if (event->type() == QEvent::KeyPress) {
            // The window's key lookup has taken the page commands already. The arrows switch the
            // page as a click does; typing goes back to the page.
            auto *k = static_cast<QKeyEvent *>(event);
            const int step = k->key() == Qt::Key_Left ? -1 : k->key() == Qt::Key_Right ? 1 : 0;
            if (step != 0 && !(k->modifiers() & ~Qt::KeypadModifier)) {
                const int to = pageIndex() + step;
                if (to >= 0 && to < pageCount()) {
                    showPage(to);
                    pageTabs->setFocus();
                }
                return true;
            }
            if (!k->text().isEmpty() && k->text().front().isPrint()) {
                editor->setFocus();
                QCoreApplication::sendEvent(editor, event);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vexmora::editor
