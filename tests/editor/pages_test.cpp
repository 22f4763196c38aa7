// Pages: each page keeps its text, selection, scroll and modified state across switches, and the
// page commands keep the arrays in step with the tabs.
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

#include "editor_fixture.h"

using namespace vexmora::editor;

namespace {

QByteArray manyLines(const char *tag) {
    QByteArray t;
    for (int i = 0; i < 300; ++i)
        t += QByteArray(tag) + QByteArray::number(i) + "\r\n";
    return t;
}

class Pages : public EditorWindow {
  protected:
    // Opens pages A, B, C (from files) and shows page 0.
    void startWithThree() {
        start({writeFile("A.mml", manyLines("a")), writeFile("B.mml", manyLines("b")),
               writeFile("C.txt", "c")});
        ASSERT_EQ(w->PageCount(), 3);
    }
    QString tab(int i) const { return w->TabControl1->tabText(i); }
};

TEST_F(Pages, SwitchingKeepsTextSelectionScrollAndModified) {
    startWithThree();
    w->resize(500, 300);
    QTest::qWait(20);
    EXPECT_FALSE(w->FPageModified[1]) << "B before";
    w->RichEdit1->select(20, 5);
    type("X"); // replaces the selection and marks A modified
    EXPECT_FALSE(w->FPageModified[1]) << "B after typing";
    const QByteArray textA = w->RichEdit1->text();
    w->RichEdit1->select(30, 4);
    w->RichEdit1->setVScroll(120);
    const int vscroll = w->RichEdit1->vScroll();
    ASSERT_GT(vscroll, 0);

    w->R1Click();
    EXPECT_EQ(w->PageIndex(), 1);
    EXPECT_EQ(w->RichEdit1->text(), manyLines("b"));
    EXPECT_FALSE(w->RichEdit1->modified());
    EXPECT_EQ(status(4), "Page 2/3");
    w->L1Click();
    EXPECT_EQ(w->RichEdit1->text(), textA);
    EXPECT_TRUE(w->RichEdit1->modified());
    EXPECT_EQ(w->RichEdit1->selStart(), 30);
    EXPECT_EQ(w->RichEdit1->selLength(), 4);
    EXPECT_EQ(w->RichEdit1->vScroll(), vscroll);

    // No wrap-around at either end.
    w->L1Click();
    EXPECT_EQ(w->PageIndex(), 0);
    w->SelectTab(2);
    w->R1Click();
    EXPECT_EQ(w->PageIndex(), 2);

    // A click on a tab switches the same way.
    const QRect r = w->TabControl1->tabRect(0);
    QTest::mouseClick(w->TabControl1, Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w->PageIndex(), 0);
    EXPECT_EQ(w->RichEdit1->text(), textA);
}

TEST_F(Pages, TheWheelOverTheTabsSwitchesPagesLikeAClick) {
    // The tab bar turns the wheel into a change of tab by itself; the editor must follow it, or
    // the next switch would store the shown page's text under another page.
    startWithThree();
    type("A ");
    const QByteArray textA = w->RichEdit1->text();
    const QPoint at = w->TabControl1->tabRect(0).center();
    auto wheel = [&](int steps) {
        QWheelEvent e(at, w->TabControl1->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->TabControl1, &e);
    };
    wheel(-1);
    ASSERT_EQ(w->PageIndex(), 1);
    EXPECT_EQ(w->RichEdit1->text(), manyLines("b"));
    EXPECT_EQ(status(4), "Page 2/3");
    wheel(1);
    ASSERT_EQ(w->PageIndex(), 0);
    EXPECT_EQ(w->RichEdit1->text(), textA);
    EXPECT_TRUE(w->RichEdit1->modified());
    EXPECT_EQ(w->FPageText[1], manyLines("b"));
}

TEST_F(Pages, InsertDeleteAndMoveKeepEachPageWhole) {
    startWithThree();
    type("edit ");        // A modified
    w->PageCreateClick(); // after A
    EXPECT_EQ(w->PageIndex(), 1);
    EXPECT_EQ(w->PageCount(), 4);
    EXPECT_TRUE(w->RichEdit1->isEmpty());
    EXPECT_TRUE(w->FPagePath[1].isEmpty());
    EXPECT_EQ(tab(1), "");
    EXPECT_EQ(tab(2), "B.mml");
    EXPECT_EQ(w->FPageText[2], manyLines("b"));
    EXPECT_EQ(status(4), "Page 2/4");
    type("new page");

    // Delete the shown new page (modified: answer No); B is shown next.
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::No));
        EXPECT_TRUE(w->PageDeleteClick());
        EXPECT_EQ(script.requests().size(), 1u);
    }
    EXPECT_EQ(w->PageCount(), 3);
    EXPECT_EQ(w->PageIndex(), 1);
    EXPECT_EQ(tab(1), "B.mml");
    EXPECT_EQ(w->RichEdit1->text(), manyLines("b"));

    // Drag A's tab onto C's: [B, C, A], A shown with its edit.
    w->SelectTab(0);
    const QPoint from = w->TabControl1->tabRect(0).center();
    const QPoint to = w->TabControl1->tabRect(2).center();
    QTest::mousePress(w->TabControl1, Qt::LeftButton, {}, from);
    QTest::mouseMove(w->TabControl1, to);
    QTest::mouseRelease(w->TabControl1, Qt::LeftButton, {}, to);
    EXPECT_EQ(tab(0), "B.mml");
    EXPECT_EQ(tab(1), "C.txt");
    EXPECT_EQ(tab(2), "A.mml");
    EXPECT_EQ(w->PageIndex(), 2);
    EXPECT_TRUE(w->RichEdit1->text().startsWith("edit a0"));
    EXPECT_TRUE(w->RichEdit1->modified());
    EXPECT_EQ(w->FPagePath[2], dir.filePath("A.mml"));
    EXPECT_EQ(w->FPageText[1], "c");

    // Deleting the last page shows the one before it.
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::No));
        w->PageDeleteClick();
    }
    EXPECT_EQ(w->PageIndex(), 1);
    EXPECT_EQ(w->RichEdit1->text(), "c");
}

TEST_F(Pages, AnInsertedPageLeavesTheEditedPageModified) {
    // The page left behind keeps its modified flag, even when text was selected in it, so the
    // close question still asks about it.
    startWithThree();
    type("edit ");
    w->RichEdit1->select(0, 4);
    ASSERT_TRUE(w->PageCreateClick());
    EXPECT_EQ(w->FPageModified[0], 1);
    EXPECT_TRUE(w->AllSave->isEnabled());
    ScriptedPrompter script;
    script.push(Prompter::Answer::press(Prompter::Cancel));
    EXPECT_FALSE(w->close());
    EXPECT_EQ(script.requests().size(), 1u);
}

TEST_F(Pages, DeleteAndCloseAllStopWhenTheUserKeepsAPage) {
    startWithThree();
    type("changed ");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Cancel));
        EXPECT_FALSE(w->PageDeleteClick());
    }
    EXPECT_EQ(w->PageCount(), 3);
    EXPECT_EQ(w->FPageSwitchLock, 0);
    w->R1Click(); // switching still saves the shown page
    w->L1Click();
    EXPECT_TRUE(w->RichEdit1->text().startsWith("changed a0"));

    // Yes with a save that fails keeps the page.
    w->SetPagePaths(0, dir.filePath("gone/A.mml"));
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Yes));
        script.push(Prompter::Answer::accept()); // the write error box
        EXPECT_FALSE(w->PageDeleteClick());
    }
    EXPECT_EQ(w->PageCount(), 3);
    EXPECT_TRUE(w->RichEdit1->text().startsWith("changed a0"));

    // Close-all: B and C are not modified; A is asked about first and kept.
    w->SelectTab(1);
    w->L1Click();
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Cancel));
        w->AllCloseClick();
        EXPECT_EQ(script.requests().size(), 1u);
    }
    EXPECT_EQ(w->PageCount(), 3);
    EXPECT_TRUE(w->RichEdit1->text().startsWith("changed a0"));
    EXPECT_EQ(w->FPageText[1], manyLines("b"));

    // Without a modified page close-all leaves one empty untitled page.
    w->RichEdit1->setModified(false);
    w->UpdateEditCommands();
    w->AllCloseClick();
    EXPECT_EQ(w->PageCount(), 1);
    EXPECT_TRUE(w->RichEdit1->isEmpty());
    EXPECT_TRUE(w->FPagePath[0].isEmpty());
}

TEST_F(Pages, DeletingTheOnlyPageLeavesAFreshOneWithItsExtension) {
    start({writeFile("only.mml", "x")});
    w->PageDeleteClick();
    EXPECT_EQ(w->PageCount(), 1);
    EXPECT_TRUE(w->RichEdit1->isEmpty());
    EXPECT_TRUE(w->FPagePath[0].isEmpty());
    EXPECT_TRUE(w->FPageSmfPath[0].isEmpty());
    EXPECT_EQ(w->FPageExt[0], ".mml");
}

TEST_F(Pages, InsertAtThePageLimitIsReported) {
    start();
    type("first");
    for (int i = 1; i < kMaxPages; ++i)
        ASSERT_TRUE(w->PageCreateClick());
    ASSERT_EQ(w->PageCount(), kMaxPages);
    EXPECT_FALSE(w->PageCreateClick());
    EXPECT_EQ(w->PageCount(), kMaxPages);
    EXPECT_TRUE(status(0).contains("2048"));
    w->SelectTab(0);
    EXPECT_EQ(w->RichEdit1->text(), "first");
}

} // namespace
