// The find, replace, go-to-line and all-pages windows driven on the real main window: what they
// select, the texts they show, the undo records their replacements push, and the walks through
// the pages.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <initializer_list>

#include "editor_fixture.h"
#include "model/page_table.h"
#include "toolwindows/all_pages_search_window.h"
#include "toolwindows/editor_search.h"
#include "toolwindows/find_window.h"
#include "toolwindows/go_to_line_window.h"
#include "toolwindows/replace_window.h"
#include "toolwindows/search_fields.h"
#include "warning_recorder.h"

using namespace vexmora::editor;

namespace {

const QString kFound = QStringLiteral("検索文字列を見つけました");
const QString kNotFound = QStringLiteral("検索文字列が見つかりません");
const QString kReplaceNotFound = QStringLiteral("置換文字列が見つかりません");
const QString kReplaced = QStringLiteral("文字列を置換しました");

class SearchWindows : public EditorSession {
  protected:
    void startWith(const QByteArray &text) {
        start();
        w->editor->setText(text);
    }
    // The selection as (start, length), and whether the caret stands at its start.
    std::pair<int, int> selection() const { return {w->editor->selStart(), w->editor->selLength()}; }
    bool caretAtStart() const {
        return w->editor->textCursor().position() == w->editor->byteToDoc(w->editor->selStart());
    }
    FindWindow &finder() { return *w->findWindow; }
    ReplaceWindow &replacer() { return *w->replaceWindow; }
    AllPagesSearchWindow &allPages() { return *w->allPagesSearchWindow; }

    void setReplace(const QString &from, const QString &to, bool up = false) {
        replacer().searchBox->setEditText(from);
        replacer().replacementBox->setEditText(to);
        replacer().boxes.set(true, false, !up);
    }
    // The records pushed since the ring stood at `from`, oldest first.
    std::vector<EditRecord> recordsSince(int from) const {
        std::vector<EditRecord> out;
        for (int i = from; i != w->undoRing.current; i = (i + 1) % EditStack::kSize)
            out.push_back(w->undoRing.records[size_t(i)]);
        return out;
    }
    // Takes the records back, last first, as undo does, and answers the text they lead to.
    static QByteArray undone(QByteArray text, const std::vector<EditRecord> &records) {
        for (auto r = records.rbegin(); r != records.rend(); ++r) {
            EXPECT_EQ(r->kind, EditKind::Pasted);
            EXPECT_EQ(text.mid(r->start, r->length), r->editText);
            text.replace(r->start, r->length, r->replacedText);
        }
        return text;
    }
};

TEST_F(SearchWindows, FindDownwardAndFindNext) {
    startWith("xxabcxx abc");
    finder().searchBox->setEditText("abc");
    finder().show();
    finder().searchNext(false);
    EXPECT_EQ(selection(), std::make_pair(2, 3));
    EXPECT_TRUE(caretAtStart());
    EXPECT_EQ(status(0), kFound);
    EXPECT_FALSE(finder().isVisible());

    w->findNext();
    EXPECT_EQ(selection(), std::make_pair(8, 3));
    w->findNext();
    EXPECT_EQ(status(0), kNotFound);
    EXPECT_EQ(selection(), std::make_pair(8, 3)) << "the selection stays";
    EXPECT_EQ(finder().searchBox->itemText(0), "abc") << "the text went into the history";
}

// The search windows keep the editor's selection shown from their creation until they hide;
// the editor hides it again (without the focus) from its next key or focus on.
TEST_F(SearchWindows, TheEditorSelectionShowsForTheSearchWindows) {
    startWith("xxabcxx");
    w->editor->setHideSelection(true);
    {
        GoToLineWindow made(w->model(), *w, w);
        EXPECT_FALSE(w->editor->hideSelection()) << "shown from the window's creation";
        QTest::keyClick(w->editor, Qt::Key_End);
        EXPECT_TRUE(w->editor->hideSelection()) << "hidden again from the editor's next key";
    }
    w->editor->setHideSelection(false);
    w->goToLineWindow->show();
    w->goToLineWindow->hide();
    EXPECT_TRUE(w->editor->hideSelection()) << "and when a search window hides";
    w->editor->setHideSelection(false);
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(w->editor, &focusIn);
    EXPECT_TRUE(w->editor->hideSelection());
}

TEST_F(SearchWindows, FindUpwardAndTheShiftReversal) {
    startWith("abc abc abc");
    w->editor->select(8, 3);
    finder().takeSettings("abc", true, false, false);
    finder().searchNext(false);
    EXPECT_EQ(selection(), std::make_pair(4, 3)) << "the selected match is not found again";
    EXPECT_FALSE(caretAtStart());
    // Down set, Shift held: upward.
    finder().boxes.set(true, false, true);
    finder().searchNext(true);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    finder().searchNext(true);
    EXPECT_EQ(status(0), kNotFound);
}

TEST_F(SearchWindows, F3AndShiftF3ThroughTheMainWindow) {
    startWith("ab ab ab");
    w->editor->setFocus();
    w->editor->select(3, 2);
    QTest::keyClick(w->editor, Qt::Key_F3);
    EXPECT_EQ(finder().searchBox->currentText(), "ab");
    EXPECT_EQ(selection(), std::make_pair(6, 2));
    QTest::keyClick(w->editor, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::make_pair(3, 2));
    EXPECT_EQ(status(0), kFound);
    // The modifier state offscreen is the last key's: leave it without Shift for the next test.
    QTest::keyClick(w->editor, Qt::Key_Control);
}

TEST_F(SearchWindows, FindNextTakesTheEditorSelection) {
    startWith("ab ab cd ab");
    w->editor->select(6, 2);
    finder().searchBox->setEditText("ab");
    w->findNext();
    EXPECT_EQ(finder().searchBox->currentText(), "cd");
    EXPECT_EQ(status(0), kNotFound); // the selected "cd" is the only one
    w->editor->select(0, 2);
    w->findNext();
    EXPECT_EQ(selection(), std::make_pair(3, 2));
}

TEST_F(SearchWindows, OptionsAndTwoByteCharacters) {
    startWith("\x83\x41 ABCD abc A");
    finder().takeSettings("a", false, true, true);
    finder().searchNext(false);
    EXPECT_EQ(selection(), std::make_pair(12, 1)) << "neither the trail byte 'A' nor letters of words";
    finder().takeSettings("abc", false, false, true);
    w->editor->setSelStart(0);
    finder().searchNext(false);
    EXPECT_EQ(selection(), std::make_pair(3, 3));
}

TEST_F(SearchWindows, EmptySearchTextIsRefused) {
    startWith("abc");
    w->editor->select(1, 1);
    for (bool up : {false, true}) {
        finder().takeSettings("", true, false, !up);
        finder().searchNext(false);
        EXPECT_EQ(status(0), searchText::emptySearch());
        EXPECT_EQ(selection(), std::make_pair(1, 1));
    }
    setReplace("", "x");
    replacer().replaceAll();
    EXPECT_EQ(status(0), searchText::emptySearch());
    EXPECT_EQ(w->editor->text(), "abc");
    allPages().searchMemo->clear();
    allPages().replaceAllPages();
    EXPECT_EQ(status(0), searchText::emptySearch());
}

TEST_F(SearchWindows, ReplaceOneAtATimeWithItsUndoRecord) {
    startWith("a-a-a");
    const int before = w->undoRing.current;
    setReplace("a", "b");
    replacer().replace();
    EXPECT_EQ(w->editor->text(), "b-a-a");
    EXPECT_EQ(selection(), std::make_pair(0, 1));
    EXPECT_TRUE(caretAtStart());
    EXPECT_EQ(status(0), kReplaced);
    std::vector<EditRecord> records = recordsSince(before);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].page, 0);
    EXPECT_EQ(records[0].start, 0);
    EXPECT_EQ(records[0].length, 1);
    EXPECT_EQ(records[0].replacedText, "a");
    EXPECT_EQ(records[0].editText, "b");
    EXPECT_EQ(records[0].modified, 1);
    EXPECT_TRUE(w->action("undo")->isEnabled());
    EXPECT_FALSE(w->action("redo")->isEnabled());

    // The inserted text equals the replacement, so the next click goes on to the next match.
    replacer().replace();
    EXPECT_EQ(w->editor->text(), "b-b-a");
    // A selection that differs from the replacement is replaced as it is.
    w->editor->select(1, 1);
    replacer().replace();
    EXPECT_EQ(w->editor->text(), "bbb-a");
    // Upward from the end.
    setReplace("a", "c", true);
    w->editor->setSelStart(5);
    replacer().replace();
    EXPECT_EQ(w->editor->text(), "bbb-c");
    EXPECT_EQ(status(0), QStringLiteral("置換文字列を見つけました"));
    replacer().replace(); // "c" selected equals the replacement: searches on upward
    EXPECT_EQ(status(0), kReplaceNotFound);
    EXPECT_EQ(recordsSince(before).size(), 4u);
    EXPECT_EQ(undone(w->editor->text(), recordsSince(before)), "a-a-a");
}

TEST_F(SearchWindows, ReplaceAllBothWaysIsOneRecord) {
    for (bool up : {false, true}) {
        SCOPED_TRACE(up ? "up" : "down");
        startWith("aaa");
        const int before = w->undoRing.current;
        w->editor->setSelStart(up ? 3 : 0);
        setReplace("a", "aa", up);
        replacer().replaceAll();
        EXPECT_EQ(w->editor->text(), "aaaaaa");
        EXPECT_EQ(status(0), QStringLiteral("3個の置換を終了しました"));
        EXPECT_EQ(w->editor->selStart(), up ? 0 : 6);
        EXPECT_EQ(w->editor->selLength(), 0);
        const std::vector<EditRecord> records = recordsSince(before);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(undone(w->editor->text(), records), "aaa");
        EXPECT_TRUE(w->editor->modified());
        discard();
    }
    startWith("xyz");
    setReplace("a", "b");
    replacer().replaceAll();
    EXPECT_EQ(status(0), kReplaceNotFound);
    EXPECT_EQ(w->undoRing.current, 0);
}

TEST_F(SearchWindows, OneUndoTakesBackAReplaceAllOfAnySize) {
    // 50,000 matches, more than the ring has slots, on a page with LF and CR LF ends: one undo
    // brings the page back byte for byte, and the edit made before the run can still be undone.
    QByteArray text;
    for (int i = 0; i < 50000; ++i)
        text += i % 2 ? "a-\n" : "a-\r\n";
    startWith(text);
    w->editor->setSelStart(0);
    type("Q");
    const QByteArray typed = "Q" + text;
    ASSERT_EQ(w->editor->text(), typed);
    w->editor->setSelStart(0);
    setReplace("a", "bb");
    replacer().replaceAll();
    EXPECT_EQ(status(0), QStringLiteral("50000個の置換を終了しました"));
    QByteArray replaced = typed;
    replaced.replace("a", "bb");
    ASSERT_EQ(w->editor->text(), replaced);

    w->undo();
    EXPECT_EQ(w->editor->text(), typed);
    EXPECT_TRUE(w->action("undo")->isEnabled()) << "the typed Q is still in the ring";
    w->undo();
    EXPECT_EQ(w->editor->text(), text);
    EXPECT_FALSE(w->action("undo")->isEnabled());
    w->redo();
    w->redo();
    EXPECT_EQ(w->editor->text(), replaced);
}

TEST_F(SearchWindows, ReplaceAllWorksOnWhatItTookAndEscStopsIt) {
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "a-";
    startWith(text);
    setReplace("a", "b");
    // Input that arrives during the run: a key for the search field, then Esc.
    QLineEdit *field = replacer().searchBox->lineEdit();
    field->setCursorPosition(1);
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z"));
    QCoreApplication::postEvent(w->editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    replacer().replaceAll();
    EXPECT_EQ(status(0), QStringLiteral("1個の置換を終了しました"));
    EXPECT_EQ(w->editor->text(), "b-" + text.mid(2));
    EXPECT_EQ(field->text(), "a") << "the key waited";
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), "az");
}

TEST_F(SearchWindows, NoReplacementGrowsThePagePastItsLimit) {
    QByteArray text("a-a-a\r\n");
    while (text.size() < kMaxPageBytes - 2)
        text += QByteArray(62, 'x') + "\r\n";
    text.truncate(kMaxPageBytes - 2);
    startWith(text);
    setReplace("a", "aa");
    replacer().replaceAll();
    EXPECT_EQ(status(0), searchText::replaceCount(2, true));
    EXPECT_TRUE(status(0).contains("1048576"));
    EXPECT_EQ(w->editor->textLength(), kMaxPageBytes);
    EXPECT_EQ(w->editor->text().left(9), "aa-aa-a\r\n");
    // One more would not fit either.
    w->editor->select(6, 1);
    replacer().replace();
    EXPECT_EQ(status(0), searchText::pageFull());
    EXPECT_EQ(w->editor->textLength(), kMaxPageBytes);
}

TEST_F(SearchWindows, GoToLineTakesTheNumberIntoThePage) {
    startWith("l1\r\nl2\r\nl3\r\nl4\r\nl5");
    GoToLineWindow &go = *w->goToLineWindow;
    const struct {
        const char *typed;
        int line;
    } cases[] = {{"0", 2}, {"", 2}, {"1", 0}, {"4", 3}, {"9", 4}, {"-3", 0}, {"99999999999", 4}, {" 2 ", 1}};
    for (const auto &c : cases) {
        w->editor->setSelStart(w->editor->lineIndex(2) + 1);
        go.show();
        go.lineBox->setEditText(c.typed);
        go.go();
        EXPECT_EQ(w->editor->selStart(), w->editor->lineIndex(c.line)) << c.typed;
        EXPECT_EQ(w->editor->selLength(), 0);
        EXPECT_FALSE(go.isVisible());
    }
    // Not a number: a message, no jump, the window stays.
    ScriptedPrompter script;
    script.push(Prompter::Answer::press(Prompter::Ok));
    w->editor->setSelStart(4);
    go.show();
    go.lineBox->setEditText("abc");
    go.go();
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_TRUE(script.requests()[0].text.contains("abc"));
    EXPECT_EQ(w->editor->selStart(), 4);
    EXPECT_TRUE(go.isVisible());
    // The up arrow lowers the number, never below 0.
    go.lineBox->setEditText("1");
    go.upButton->click();
    go.upButton->click();
    EXPECT_EQ(go.lineBox->currentText(), "0");
    go.downButton->click();
    EXPECT_EQ(go.upDownPosition(), 1);
}

class AllPages : public SearchWindows {
  protected:
    void startWithPages(const QByteArray &a, const QByteArray &b, const QByteArray &c) {
        start({writeFile("A.mml", a), writeFile("B.mml", b), writeFile("C.mml", c)});
        ASSERT_EQ(w->pageCount(), 3);
        w->selectPage(0);
    }
    void setTexts(const QString &search, const QString &replacement, bool up = false) {
        allPages().searchMemo->setPlainText(search);
        allPages().replacementMemo->setPlainText(replacement);
        allPages().boxes.set(true, false, !up);
    }
};

TEST_F(AllPages, FindWalksForwardAndBack) {
    startWithPages("xx", "yy", "abc zz abc");
    setTexts("abc", "");
    allPages().findThroughPages();
    EXPECT_EQ(w->pageIndex(), 2);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    allPages().findThroughPages();
    EXPECT_EQ(selection(), std::make_pair(7, 3));
    allPages().findThroughPages();
    EXPECT_EQ(status(0), kNotFound);
    EXPECT_EQ(w->pageIndex(), 2);
    EXPECT_EQ(finder().searchBox->currentText(), "abc") << "find next goes on with it";

    setTexts("abc", "", true);
    w->editor->setSelStart(w->editor->textLength());
    allPages().findThroughPages();
    EXPECT_EQ(selection(), std::make_pair(7, 3));
    allPages().findThroughPages();
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    allPages().findThroughPages();
    EXPECT_EQ(status(0), kNotFound);
    EXPECT_EQ(w->pageIndex(), 0);
}

TEST_F(AllPages, SearchTextOverALineBreak) {
    startWithPages("ab\r\ncd", "b", "c");
    setTexts("b\ncd", "");
    allPages().findInPage();
    EXPECT_EQ(selection(), std::make_pair(1, 5));
}

// Esc during the walk downwards ends the replacements of the page being worked on, and the walk
// goes on with the next page; a key still held down ends each following page after its first
// replacement as well. Upwards nothing stops it. The status is the last page's.
TEST_F(AllPages, EscEndsOnePageOfTheWalkAndAHeldKeyEachPage) {
    struct Case {
        const char *name;
        bool up, letGo;
        std::vector<int> replaced; // per page
    } cases[] = {
        {"pressed and let go", false, true, {1, 4, 4}},
        {"held down", false, false, {1, 1, 1}},
        {"upwards", true, false, {4, 4, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWithPages("a a a a", "a a a a", "a a a a");
        w->selectPage(c.up ? 2 : 0);
        w->editor->setSelStart(c.up ? w->editor->textLength() : 0);
        setTexts("a", "X", c.up);
        // The key waits in the queue when the walk starts.
        QCoreApplication::postEvent(w->editor,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        if (c.letGo)
            QCoreApplication::postEvent(w->editor,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        allPages().replaceAllPages();
        EXPECT_EQ(w->pageIndex(), c.up ? 0 : 2) << "the walk went through";
        const QString said = status(0);
        int total = 0;
        for (const int page : {0, 1, 2}) {
            w->selectPage(page);
            EXPECT_EQ(w->editor->text().count('X'), c.replaced[size_t(page)]) << page;
            total += c.replaced[size_t(page)];
        }
        EXPECT_EQ(said, searchText::replaceCount(total));
        QCoreApplication::processEvents(); // a key release left over
    }
}

TEST_F(AllPages, ReplaceAllPagesReportsTheTotalAndKeepsRecordsOnTheirPages) {
    startWithPages("a a", "a\r\na a", "b");
    w->selectPage(1);
    w->editor->setSelStart(3);
    const int before = w->undoRing.current;
    setTexts("a", "X");
    allPages().replaceAllPages();
    EXPECT_EQ(w->pageIndex(), 2);
    EXPECT_EQ(status(0), searchText::replaceNotFound()) << "the last page's own result";
    const std::vector<EditRecord> records = recordsSince(before);
    ASSERT_EQ(records.size(), 1u) << "one record for the page's two replacements";
    EXPECT_EQ(records[0].page, 1);
    w->selectPage(1);
    EXPECT_EQ(w->editor->text(), "a\r\nX X");
    EXPECT_EQ(undone(w->editor->text(), records), "a\r\na a");
    // Undo shows page 2 first, then takes its replacements back.
    w->selectPage(2);
    w->undo();
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(w->editor->text(), "a\r\nX X");
    w->undo();
    EXPECT_EQ(w->editor->text(), "a\r\na a");
    w->redo();
    EXPECT_EQ(w->editor->text(), "a\r\nX X");
    w->selectPage(0);
    EXPECT_EQ(w->editor->text(), "a a");

    // Upward from the end of page 3 back to page 1.
    w->selectPage(2);
    w->editor->setSelStart(1);
    setTexts("a", "Y", true);
    allPages().replaceAllPages();
    EXPECT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(status(0), QStringLiteral("3個の置換を終了しました"));
    EXPECT_EQ(w->editor->text(), "Y Y");
    const std::vector<EditRecord> upward = recordsSince(before + 1);
    ASSERT_EQ(upward.size(), 2u);
    EXPECT_EQ(upward[0].page, 1);
    EXPECT_EQ(upward[1].page, 0);
    // Each page's run comes back in one step, the page shown first.
    w->undo();
    EXPECT_EQ(w->editor->text(), "a a");
    w->undo();
    EXPECT_EQ(w->pageIndex(), 1);
    w->undo();
    EXPECT_EQ(w->editor->text(), "a\r\nX X");
}

// A screen reader in the program's own process. A multi-line text tells assistive technology of
// each change of its text (where, how much) and each move of its caret or selection; on each of
// these the reader reads every text it was given at the offsets it heard, also those of earlier
// news about other texts (a reader answers late and asks with what it last heard): the character,
// word and line there, where they are drawn and how they look. (The offscreen platform has no
// accessibility bridge, so the toolkit's own events never leave the widgets here; the reader hears
// the same news from the texts' signals.)
class ListeningReader {
  public:
    ListeningReader(const QList<QPlainTextEdit *> &told, QList<QWidget *> texts) : texts_(std::move(texts)) {
        for (QPlainTextEdit *edit : told) {
            QObject::connect(edit->document(), &QTextDocument::contentsChange, &context_,
                             [this](int at, int removed, int added) {
                                 heard({at, at + removed, at + added});
                             });
            QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, &context_, [this, edit] {
                const QTextCursor c = edit->textCursor();
                heard({c.position(), c.anchor()});
            });
            QObject::connect(edit, &QPlainTextEdit::selectionChanged, &context_, [this, edit] {
                const QTextCursor c = edit->textCursor();
                heard({c.selectionStart(), c.selectionEnd()});
            });
        }
    }
    int events = 0;

  private:
    void heard(std::initializer_list<int> offsets) {
        ++events;
        for (int offset : offsets) {
            offsets_.removeAll(offset);
            offsets_.prepend(offset);
        }
        offsets_ = offsets_.mid(0, 12);
        for (QWidget *text : texts_)
            read(text);
    }
    void read(QWidget *widget) const {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
        QAccessibleTextInterface *t = a ? a->textInterface() : nullptr;
        if (!t)
            return;
        int selectionStart = 0, selectionEnd = 0, start = 0, end = 0;
        t->selection(0, &selectionStart, &selectionEnd);
        QList<int> offsets = offsets_;
        offsets << t->cursorPosition() << selectionStart << selectionEnd << t->characterCount();
        for (int offset : offsets) {
            t->text(offset, offset + 1);
            t->text(selectionStart, offset);
            t->offsetAtPoint(t->characterRect(offset).center());
            t->attributes(offset, &start, &end);
            for (auto type :
                 {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary}) {
                t->textAtOffset(offset, type, &start, &end);
                t->textBeforeOffset(offset, type, &start, &end);
                t->textAfterOffset(offset, type, &start, &end);
            }
        }
    }
    QObject context_; // the connections end with the reader
    QList<QWidget *> texts_;
    QList<int> offsets_;
};

// "全タブ置換" puts each page it passes into the editor with the page's own text, selection and
// caret: no place of one page is used on another's text, so Qt warns of no position out of range,
// whatever the pages' lengths and line ends, with the shown page shorter or longer than the others,
// empty pages, a selection on the shown page, either way, under word wrap and with the tags coloured;
// a screen reader reading the editor, its gutter and the window's texts on every change and caret
// move of the walk, with offsets it heard on other texts or before a change, makes Qt warn of
// nothing either.
TEST_F(AllPages, AWalkOverPagesOfAnyLengthWarnsOfNothing) {
    // The pages; the shown one, its selection; the texts; upwards; word wrap.
    struct Case {
        const char *name;
        std::vector<QByteArray> pages;
        int shown, selStart, selLength;
        const char *search, *replacement;
        bool up, wrap;
    } cases[] = {
        {"the shown page longer", {"a a a a a\r\na a", "a", "", "a\r\n"}, 0, 7, 0, "a", "XY", false, false},
        {"the shown page shorter", {"a", "a a a a\r\na a a a", "b\r\n\r\na"}, 0, 1, 0, "a", "", false, false},
        {"empty pages", {"", "", "a", ""}, 0, 0, 0, "a", "b", false, false},
        {"a selection on the shown page", {"ab ab ab", "ab", "abababab"}, 0, 3, 2, "ab", "c", false, false},
        {"upwards from a selection", {"ab\r\nab", "", "ab ab ab ab"}, 2, 6, 2, "ab", "", true, false},
        {"pages emptied", {"aa", "a", "aaaa"}, 0, 0, 0, "a", "", false, true},
        {"line ends of each kind", {"a\nb\rc\r\nd", "a\n\na", "\r\ra"}, 0, 2, 1, "a", "\u3042", false, true},
        {"upwards under word wrap", {"a", "a b a\r\n", "aaaaaaaaa aaaaa"}, 2, 15, 0, "a", "\n", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList files;
        for (size_t i = 0; i < c.pages.size(); ++i)
            files << writeFile(QStringLiteral("page%1.mml").arg(i), c.pages[i]);
        start(files);
        ASSERT_EQ(w->pageCount(), int(c.pages.size()));
        w->options().highlightMml = true;
        if (c.wrap)
            w->action("wordWrap")->trigger();
        w->selectPage(c.shown);
        w->toggleAllPagesSearch();
        ASSERT_TRUE(allPages().isVisible());
        w->editor->select(c.selStart, c.selLength);
        setTexts(QString::fromUtf8(c.search), QString::fromUtf8(c.replacement), c.up);
        {
            QList<QWidget *> texts = {w->editor, w->lineNumberGutter};
            for (QWidget *child : allPages().findChildren<QWidget *>())
                if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(child);
                    a && a->textInterface())
                    texts << child;
            ASSERT_TRUE(texts.contains(allPages().searchMemo));
            ASSERT_TRUE(texts.contains(allPages().replacementMemo));
            ListeningReader reader({w->editor, allPages().searchMemo, allPages().replacementMemo}, texts);
            WarningRecorder recorder;
            allPages().replacePagesButton->click();
            QCoreApplication::processEvents();
            EXPECT_EQ(recorder.warnings.join(u'\n'), QString());
            EXPECT_GT(reader.events, 0) << "the reader heard the walk";
        }
        EXPECT_EQ(w->pageIndex(), c.up ? 0 : w->pageCount() - 1) << "the walk went through";
        discard();
    }
}

TEST_F(AllPages, ATextThePageCannotHoldFindsAndReplacesNothing) {
    // "€" and an emoji have no CP932 code; as '?' they would find every '?' of the page.
    const QString euro = QString::fromUtf8("\u20ac"), emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    const QByteArray page = "what? why? ok";
    startWithPages(page, "b?", "c?");
    const auto unchanged = [&](const char *what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(w->pageIndex(), 0);
        EXPECT_EQ(w->editor->text(), page);
        EXPECT_EQ(selection(), std::make_pair(0, 0));
        EXPECT_EQ(w->undoRing.current, 0);
        w->editor->setSelStart(0);
    };
    struct Case {
        const char *name;
        QString search, replacement;
        std::function<void()> run;
        QString status;
    } cases[] = {
        {"find", euro, "",
         [&] {
             finder().searchBox->setEditText(euro);
             finder().searchNext(false);
         },
         searchText::unusableSearch()},
        {"find next F3", emoji, "",
         [&] {
             finder().searchBox->setEditText(emoji);
             w->findNext();
         },
         searchText::unusableSearch()},
        {"replace window find", euro, "",
         [&] {
             setReplace(euro, "EUR");
             replacer().find();
         },
         searchText::unusableSearch()},
        {"replace", euro, "",
         [&] {
             setReplace(euro, "EUR");
             replacer().replace();
         },
         searchText::unusableSearch()},
        {"replace all", euro, "",
         [&] {
             setReplace(euro, "EUR");
             replacer().replaceAll();
         },
         searchText::unusableSearch()},
        {"replacement", "?", "",
         [&] {
             setReplace("?", emoji);
             replacer().replaceAll();
         },
         searchText::unusableReplacement()},
        {"all pages find", "", "",
         [&] {
             setTexts(euro, "");
             allPages().findThroughPages();
         },
         searchText::unusableSearch()},
        {"all pages replace one", "", "",
         [&] {
             setTexts(euro, "EUR");
             allPages().replaceThroughPages();
         },
         searchText::unusableSearch()},
        {"all pages replace all", "", "",
         [&] {
             setTexts(euro, "EUR");
             allPages().replaceAllInPage();
         },
         searchText::unusableSearch()},
        {"all pages replacement", "", "",
         [&] {
             setTexts("?", emoji);
             allPages().replaceAllPages();
         },
         searchText::unusableReplacement()},
    };
    for (const Case &c : cases) {
        w->setStatus(QString());
        c.run();
        EXPECT_EQ(status(0), c.status) << c.name;
        unchanged(c.name);
    }
    // A search text of escaped bytes (an undecodable byte taken from the page) still searches.
    w->editor->setText("x\x80y\x80");
    w->editor->select(1, 1);
    w->findNext();
    EXPECT_EQ(status(0), kFound);
    EXPECT_EQ(selection(), std::make_pair(3, 1));
}

TEST_F(AllPages, ReplaceOneWalksOn) {
    startWithPages("x", "y", "za");
    setTexts("a", "b");
    allPages().replaceThroughPages();
    EXPECT_EQ(w->pageIndex(), 2);
    EXPECT_EQ(w->editor->text(), "zb");
    EXPECT_EQ(w->undoRing.records[size_t(w->undoRing.current - 1)].page, 2);
    allPages().replaceThroughPages();
    EXPECT_EQ(status(0), kReplaceNotFound);
}

TEST_F(AllPages, ReturnPlaceIsCheckedWhenUsed) {
    startWithPages("aaaa\r\nbbbb", "cccccc", "abc");
    w->selectPage(1);
    w->editor->setSelStart(4);
    w->toggleAllPagesSearch();
    ASSERT_TRUE(allPages().isVisible());
    setTexts("abc", "");
    allPages().findThroughPages();
    ASSERT_EQ(w->pageIndex(), 2);
    allPages().returnToPlace();
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(selection(), std::make_pair(4, 0));

    allPages().toFirstPage();
    EXPECT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(selection(), std::make_pair(0, 0));

    // A place on a page closed since then, and a caret past the end of the page there now.
    allPages().setReturnPlace({.page = 7, .selStart = 999});
    allPages().returnToPlace();
    EXPECT_EQ(w->pageIndex(), 2);
    EXPECT_EQ(selection(), std::make_pair(3, 0));
}

TEST_F(SearchWindows, FieldsAndHistoriesAreKept) {
    start();
    finder().show();
    finder().takeSettings("first", false, true, false);
    finder().searchBox->setEditText("second");
    for (int i = 0; i < 60; ++i) {
        finder().searchBox->setEditText(QString("t%1").arg(i));
        ToolWindow::recordHistory(finder().searchBox, finder().searchBox->currentText(),
                                  HistoryMode::MoveToTop);
    }
    finder().hide();
    FindWindow again(w->model(), *w);
    EXPECT_EQ(again.searchBox->currentText(), "t59");
    EXPECT_EQ(again.searchBox->count(), 50);
    EXPECT_EQ(again.searchBox->itemText(0), "t59");
    EXPECT_FALSE(again.boxes.matchCase->isChecked());
    EXPECT_TRUE(again.boxes.wholeWord->isChecked());
    EXPECT_TRUE(again.boxes.up->isChecked());
    EXPECT_FALSE(again.boxes.down->isChecked());
}

} // namespace
