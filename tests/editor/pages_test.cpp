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

class Pages : public EditorSession {
  protected:
    // Opens pages A, B, C (from files) and shows page 0.
    void startWithThree() {
        start({writeFile("A.mml", manyLines("a")), writeFile("B.mml", manyLines("b")),
               writeFile("C.txt", "c")});
        ASSERT_EQ(w->pageCount(), 3);
    }
    QString tab(int i) const { return w->pageTabs->tabText(i); }
};

TEST_F(Pages, SwitchingKeepsTextSelectionScrollAndModified) {
    startWithThree();
    w->resize(500, 300);
    QTest::qWait(20);
    EXPECT_FALSE(w->pages.pageModified[1]) << "B before";
    w->editor->select(20, 5);
    type("X"); // replaces the selection and marks A modified
    EXPECT_FALSE(w->pages.pageModified[1]) << "B after typing";
    const QByteArray textA = w->editor->text();
    w->editor->select(30, 4);
    w->editor->setVScroll(120);
    const int vscroll = w->editor->vScroll();
    ASSERT_GT(vscroll, 0);

    w->nextPage();
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(w->editor->text(), manyLines("b"));
    EXPECT_FALSE(w->editor->modified());
    EXPECT_EQ(status(4), "Page 2/3");
    w->previousPage();
    EXPECT_EQ(w->editor->text(), textA);
    EXPECT_TRUE(w->editor->modified());
    EXPECT_EQ(w->editor->selStart(), 30);
    EXPECT_EQ(w->editor->selLength(), 4);
    EXPECT_EQ(w->editor->vScroll(), vscroll);

    // No wrap-around at either end.
    w->previousPage();
    EXPECT_EQ(w->pageIndex(), 0);
    w->selectPage(2);
    w->nextPage();
    EXPECT_EQ(w->pageIndex(), 2);

    // A click on a tab switches the same way.
    const QRect r = w->pageTabs->tabRect(0);
    QTest::mouseClick(w->pageTabs, Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(w->editor->text(), textA);
}

// A page shown again is drawn where it was left, the gutter with it, whether the lines wrap or
// not and whichever way the view was scrolled to its place: under word wrap a row from the middle
// of a paragraph may stand at the top, and its place is no whole number of rows of the text.
TEST_F(Pages, APageShownAgainIsDrawnWhereItWasLeft) {
    const QByteArray paragraph = QByteArray("abcdefgh ").repeated(45) + "\r\n"; // wraps into rows
    start({writeFile("long.txt", paragraph.repeated(40)), writeFile("short.txt", "short\r\n")});
    w->resize(600, 400);
    const auto view = [&] {
        QApplication::processEvents();
        return std::make_pair(w->editor->viewport()->grab().toImage(), w->lineNumberGutter->grab().toImage());
    };
    const auto rowTops = [&] {
        std::vector<int> tops;
        for (const auto &n : w->lineNumberGutter->visibleNumbers())
            tops.push_back(n.top);
        return tops;
    };
    const struct {
        const char *way;
        bool wrap;
        int from, to;
    } cases[] = {
        {"no wrap, scrolled down", false, 0, 7},
        {"no wrap, scrolled up", false, 12, 7},
        {"wrap, scrolled down", true, 0, 13},
        {"wrap, scrolled up", true, 30, 13},
        {"wrap, scrolled down to a paragraph's first row", true, 0, 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        if (w->editor->wordWrap() != c.wrap)
            w->action("wordWrap")->trigger();
        // The caret out of view, so that its blinking shows in no picture.
        w->editor->setSelStart(w->editor->textLength());
        w->editor->setVScroll(c.from);
        QApplication::processEvents();
        w->editor->setVScroll(c.to);
        const auto before = view();
        const std::vector<int> tops = rowTops();
        ASSERT_EQ(w->editor->vScroll(), c.to);
        w->nextPage();
        QApplication::processEvents();
        w->previousPage();
        EXPECT_EQ(w->editor->vScroll(), c.to);
        const auto after = view();
        EXPECT_EQ(rowTops(), tops);
        EXPECT_TRUE(after.first == before.first) << "the text is drawn elsewhere";
        EXPECT_TRUE(after.second == before.second) << "the gutter is drawn elsewhere";
    }
}

TEST_F(Pages, TheWheelOverTheTabsSwitchesPagesLikeAClick) {
    // The tab bar turns the wheel into a change of tab by itself; the editor must follow it, or
    // the next switch would store the shown page's text under another page.
    startWithThree();
    type("A ");
    const QByteArray textA = w->editor->text();
    const QPoint at = w->pageTabs->tabRect(0).center();
    auto wheel = [&](int steps) {
        QWheelEvent e(at, w->pageTabs->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->pageTabs, &e);
    };
    wheel(-1);
    ASSERT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(w->editor->text(), manyLines("b"));
    EXPECT_EQ(status(4), "Page 2/3");
    wheel(1);
    ASSERT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(w->editor->text(), textA);
    EXPECT_TRUE(w->editor->modified());
    EXPECT_EQ(w->pages.pageText[1], manyLines("b"));
}

TEST_F(Pages, InsertDeleteAndMoveKeepEachPageWhole) {
    startWithThree();
    type("edit ");   // A modified
    w->createPage(); // after A
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(w->pageCount(), 4);
    EXPECT_TRUE(w->editor->isEmpty());
    EXPECT_TRUE(w->pages.pagePath[1].isEmpty());
    EXPECT_EQ(tab(1), "");
    EXPECT_EQ(tab(2), "B.mml");
    EXPECT_EQ(w->pages.pageText[2], manyLines("b"));
    EXPECT_EQ(status(4), "Page 2/4");
    type("new page");

    // Delete the shown new page (modified: answer No); B is shown next.
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::No));
        EXPECT_TRUE(w->deletePage());
        EXPECT_EQ(script.requests().size(), 1u);
    }
    EXPECT_EQ(w->pageCount(), 3);
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(tab(1), "B.mml");
    EXPECT_EQ(w->editor->text(), manyLines("b"));

    // Drag A's tab onto C's: [B, C, A], A shown with its edit.
    w->selectPage(0);
    const QPoint from = w->pageTabs->tabRect(0).center();
    const QPoint to = w->pageTabs->tabRect(2).center();
    QTest::mousePress(w->pageTabs, Qt::LeftButton, {}, from);
    QTest::mouseMove(w->pageTabs, to);
    QTest::mouseRelease(w->pageTabs, Qt::LeftButton, {}, to);
    EXPECT_EQ(tab(0), "B.mml");
    EXPECT_EQ(tab(1), "C.txt");
    EXPECT_EQ(tab(2), "A.mml");
    EXPECT_EQ(w->pageIndex(), 2);
    EXPECT_TRUE(w->editor->text().startsWith("edit a0"));
    EXPECT_TRUE(w->editor->modified());
    EXPECT_EQ(w->pages.pagePath[2], dir.filePath("A.mml"));
    EXPECT_EQ(w->pages.pageText[1], "c");

    // Deleting the last page shows the one before it.
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::No));
        w->deletePage();
    }
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(w->editor->text(), "c");
}

TEST_F(Pages, AnInsertedPageLeavesTheEditedPageModified) {
    // The page left behind keeps its modified flag, even when text was selected in it, so the
    // close question still asks about it.
    startWithThree();
    type("edit ");
    w->editor->select(0, 4);
    ASSERT_TRUE(w->createPage());
    EXPECT_EQ(w->pages.pageModified[0], 1);
    EXPECT_TRUE(w->saveAllAction->isEnabled());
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
        EXPECT_FALSE(w->deletePage());
    }
    EXPECT_EQ(w->pageCount(), 3);
    EXPECT_FALSE(w->pageSwitchLock);
    w->nextPage(); // switching still saves the shown page
    w->previousPage();
    EXPECT_TRUE(w->editor->text().startsWith("changed a0"));

    // Yes with a save that fails keeps the page.
    w->setPagePaths(0, dir.filePath("gone/A.mml"));
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Yes));
        script.push(Prompter::Answer::accept()); // the write error box
        EXPECT_FALSE(w->deletePage());
    }
    EXPECT_EQ(w->pageCount(), 3);
    EXPECT_TRUE(w->editor->text().startsWith("changed a0"));

    // Close-all: B and C are not modified; A is asked about first and kept.
    w->selectPage(1);
    w->previousPage();
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Cancel));
        w->closeAllPages();
        EXPECT_EQ(script.requests().size(), 1u);
    }
    EXPECT_EQ(w->pageCount(), 3);
    EXPECT_TRUE(w->editor->text().startsWith("changed a0"));
    EXPECT_EQ(w->pages.pageText[1], manyLines("b"));

    // Without a modified page close-all leaves one empty untitled page.
    w->editor->setModified(false);
    w->updateEditCommands();
    w->closeAllPages();
    EXPECT_EQ(w->pageCount(), 1);
    EXPECT_TRUE(w->editor->isEmpty());
    EXPECT_TRUE(w->pages.pagePath[0].isEmpty());
}

TEST_F(Pages, DeletingTheOnlyPageLeavesAFreshOneWithItsExtension) {
    start({writeFile("only.mml", "x")});
    w->deletePage();
    EXPECT_EQ(w->pageCount(), 1);
    EXPECT_TRUE(w->editor->isEmpty());
    EXPECT_TRUE(w->pages.pagePath[0].isEmpty());
    EXPECT_TRUE(w->pages.pageSmfPath[0].isEmpty());
    EXPECT_EQ(w->pages.pageExtension[0], ".mml");
}

TEST_F(Pages, InsertAtThePageLimitIsReported) {
    start();
    type("first");
    for (int i = 1; i < kMaxPages; ++i)
        ASSERT_TRUE(w->createPage());
    ASSERT_EQ(w->pageCount(), kMaxPages);
    EXPECT_FALSE(w->createPage());
    EXPECT_EQ(w->pageCount(), kMaxPages);
    EXPECT_TRUE(status(0).contains("2048"));
    w->selectPage(0);
    EXPECT_EQ(w->editor->text(), "first");
}

} // namespace
