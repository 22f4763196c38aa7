// Page switching and the page commands. The shown page lives in the editor; every other page
// lives in the page arrays. Each command keeps the arrays aligned with the tabs.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>

#include "main_window.h"
#include "prompter.h"
#include "rich_edit.h"
#include "model/edit_stack.h"

namespace vexmora::editor {

int TForm1::PageIndex() const { return TabControl1->currentIndex(); }

int TForm1::PageCount() const { return TabControl1->count(); }

void TForm1::TabControl1Changing() {
    if (FPageSwitchLock == 1)
        return;
    const int i = PageIndex();
    if (i < 0)
        return;
    const size_t k = size_t(i);
    FPageText[k] = RichEdit1->text();
    FPageModified[k] = RichEdit1->modified() ? 1 : 0;
    FPageSelStart[k] = RichEdit1->selStart();
    FPageSelLength[k] = RichEdit1->selLength();
    FPageLineCount[k] = RichEdit1->lineCount();
    FPageTopLine[k] = RichEdit1->firstVisibleLine();
    FPageVScroll[k] = RichEdit1->vScroll();
    FPageHScroll[k] = RichEdit1->hScroll();
}

void TForm1::TabControl1Change() {
    const int i = PageIndex();
    if (i < 0)
        return;
    const size_t k = size_t(i);
    const bool modified = FPageModified[k] != 0;
    RichEdit1->lock();
    RichEdit1->setText(FPageText[k]);
    RichEdit1->setModified(modified);
    RichEdit1->select(FPageSelStart[k], FPageSelLength[k]);
    UpdateLineNumbers();
    RichEdit1->setVScroll(FPageVScroll[k]);
    RichEdit1->setHScroll(FPageHScroll[k]);
    RichEdit1->unlock();
    // Setting the selection may scroll; put the stored position back after it.
    RichEdit1->select(FPageSelStart[k], FPageSelLength[k]);
    RichEdit1->setVScroll(FPageVScroll[k]);
    RichEdit1->setHScroll(FPageHScroll[k]);
    RefreshStatusBar();
    const int pos = RichEdit1->selStart();
    const int line = RichEdit1->lineFromChar(pos);
    StatusPanel[2]->setText(
        QStringLiteral("Line %1 , %2").arg(line + 1).arg(pos - RichEdit1->lineIndex(line) + 1));
    UpdateEditCommands();
    RichEdit1->setFocus();
}

void TForm1::SelectTab(int n) {
    TabControl1Changing();
    {
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(n);
    }
    TabControl1Change();
    RichEdit1->setVScroll(0);
    RichEdit1->setHScroll(0);
    RichEdit1->setSelStart(0);
}

bool TForm1::PageCreateClick() {
    TabControl1Changing();
    const int c = PageIndex();
    const int n = PageCount();
    if (n >= kMaxPages) {
        SetStatus(QStringLiteral(" ページ数が上限（%1）に達しています").arg(kMaxPages));
        return false;
    }
    {
        const QSignalBlocker block(TabControl1);
        TabControl1->insertTab(c + 1, QString());
        insertAt(c + 1, n);
        RichEdit1->setText(QByteArray());
        RichEdit1->setModified(false);
        TabControl1->setCurrentIndex(c + 1);
    }
    RefreshStatusBar();
    ClearUndoRing(UndoStack());
    DisableUndoCommands();
    UpdateLineNumbers();
    UpdateEditCommands();
    return true;
}

bool TForm1::PageDeleteClick() {
    struct Lock {
        unsigned char &flag;
        explicit Lock(unsigned char &f) : flag(f) { flag = 1; }
        ~Lock() { flag = 0; }
    } lock(FPageSwitchLock);
    const int c = PageIndex();
    const int n = PageCount();
    if (c < 0)
        return false;
    if (RichEdit1->modified() || FPageModified[size_t(c)] == 1) {
        const Prompter::Result r =
            Prompter::message(this, QStringLiteral("テキストが更新されています。保存しますか？"),
                              QStringLiteral("確認"), Prompter::YesNoCancel, Prompter::Question);
        if (r == Prompter::Cancel || r == Prompter::NoButton)
            return false;
        // A page whose save failed or was cancelled is kept, so its text is not lost.
        if (r == Prompter::Yes && !Save1Click())
            return false;
    }
    {
        const QSignalBlocker block(TabControl1);
        if (n == 1) {
            TabControl1->removeTab(0);
            TabControl1->addTab(QString());
            FPageText[0].clear();
            FPageSelStart[0] = 0;
            FPageModified[0] = 0;
            FPagePath[0].clear();
            FPageBackupPath[0].clear();
            FPageSmfPath[0].clear();
            RichEdit1->setText(QByteArray());
            RichEdit1->setModified(false);
        } else {
            TabControl1->removeTab(c);
            removeAt(c, n);
            TabControl1->setCurrentIndex(c < n - 1 ? c : c - 1);
        }
    }
    ClearUndoRing(UndoStack());
    DisableUndoCommands();
    FPageSwitchLock = 0;
    TabControl1Change();
    return true;
}

void TForm1::Close1Click() {
    PageDeleteClick();
    UpdateEditCommands();
    UpdateLineNumbers();
    ClearUndoRing(UndoStack());
    DisableUndoCommands();
}

void TForm1::AllCloseClick() {
    const int n = PageCount();
    for (int pass = 0; pass < n; ++pass) {
        // Stop at the first page the user keeps: the pages still open keep their text.
        if (!PageDeleteClick())
            break;
    }
    if (PageCount() == 1 && !RichEdit1->modified() && RichEdit1->isEmpty()) {
        FPageText[0].clear();
        FPageModified[0] = 0;
        FPageSelStart[0] = FPageSelLength[0] = FPageLineCount[0] = FPageTopLine[0] = 0;
        FPageVScroll[0] = FPageHScroll[0] = 0;
    }
    UpdateEditCommands();
    ClearUndoRing(UndoStack());
    DisableUndoCommands();
    UpdateLineNumbers();
}

void TForm1::R1Click() {
    TabControl1Changing();
    const int c = PageIndex();
    if (c + 1 >= PageCount())
        return;
    {
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(c + 1);
    }
    TabControl1Change();
}

void TForm1::L1Click() {
    TabControl1Changing();
    const int c = PageIndex();
    if (c <= 0)
        return;
    {
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(c - 1);
    }
    TabControl1Change();
}

void TForm1::MovePage(int from, int to) {
    if (from < 0 || to < 0 || from >= PageCount() || to >= PageCount())
        return;
    if (from != to) {
        // The shown page's state is in the editor; store it so it moves with its entries.
        TabControl1Changing();
        const QSignalBlocker block(TabControl1);
        TabControl1->moveTab(from, to);
        PageTable::move(from, to);
        TabControl1->setCurrentIndex(to);
    }
    ClearUndoRing(UndoStack());
    DisableUndoCommands();
    RefreshStatusBar();
}

void TForm1::TabControl1DblClick(int index) {
    // The web-browser preview follows a double-clicked page once that window exists.
    Q_UNUSED(index);
    RichEdit1->setFocus();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Memo3 && event->type() == QEvent::MouseButtonPress) {
        RichEdit1->setFocus(); // the position display is for reading only
        return true;
    }
    if ((watched == ComboBox1 || watched == Memo3) && event->type() == QEvent::KeyPress) {
        // Keys neither change the sound source nor edit the position display; they go back to typing.
        RichEdit1->setFocus();
        return true;
    }
    if (watched == TabControl1 && event->type() == QEvent::Wheel) {
        // The tab bar turns the wheel into a change of tab on its own. Let it pick the tab, then
        // make the switch as a click does, so the shown page is saved under its own index.
        const int before = PageIndex();
        {
            const QSignalBlocker block(TabControl1);
            static_cast<QObject *>(TabControl1)->event(event);
        }
        const int after = PageIndex();
        if (after != before && after >= 0) {
            {
                const QSignalBlocker block(TabControl1);
                TabControl1->setCurrentIndex(before);
            }
            TabControl1Changing();
            {
                const QSignalBlocker block(TabControl1);
                TabControl1->setCurrentIndex(after);
            }
            TabControl1Change();
        }
        return true;
    }
    if (watched == TabControl1) {
        // Dragging a tab onto another reorders the pages.
        if (event->type() == QEvent::MouseButtonPress) {
            auto *m = static_cast<QMouseEvent *>(event);
            if (m->button() == Qt::LeftButton) {
                FDragStart = m->position().toPoint();
                FDragTab = TabControl1->tabAt(FDragStart);
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *m = static_cast<QMouseEvent *>(event);
            const QPoint at = m->position().toPoint();
            const int from = PageIndex();
            if (FDragTab >= 0 && FDragTab == from &&
                (at - FDragStart).manhattanLength() >= QApplication::startDragDistance()) {
                const int to = TabControl1->tabAt(at);
                if (to >= 0)
                    MovePage(from, to); // a drop beside every tab does nothing
            }
            FDragTab = -1;
            RichEdit1->setFocus();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vexmora::editor
