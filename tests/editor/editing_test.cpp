// Typing, editing, undo and redo in the real window offscreen: every user action is one undo
// step, undo retraces the text byte for byte and redo brings every state back.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextBlock>
#include <functional>

#include "cp932.h"
#include "editor_fixture.h"

using vexmora::editor::EditKind;
using vexmora::editor::kMaxPageBytes;

namespace {

class Editing : public EditorSession {
  protected:
    void SetUp() override {
        EditorSession::SetUp();
        start();
        w->editor->setFocus();
    }
    RichEdit &e() { return *w->editor; }
    int page() { return w->pageIndex(); }
    void load(const QByteArray &bytes, int caret = 0, int length = 0) {
        e().setText(bytes);
        w->undoRing.clear();
        e().select(caret, length);
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&e(), Qt::Key(k), mods); }
    // A character typed as the keyboard sends it (also one that is no Latin-1 key).
    void typeChar(const QString &c) {
        QTest::sendKeyEvent(QTest::Click, &e(), Qt::Key_unknown, c, Qt::NoModifier);
    }
    int records() const { return w->undoRing.current; }
};

QByteArray hex(const QByteArray &b) { return b.toHex(' '); }

TEST_F(Editing, EveryActionIsOneStepAndUndoRedoRetraceTheText) {
    load("first line\r\nsecond \x82\xa0 line\r\nlast", 5);
    QApplication::clipboard()->setText(QStringLiteral("pasted\n\u3042"));
    const std::pair<const char *, std::function<void()>> actions[] = {
        {"letter", [&] { key(Qt::Key_A); }},
        {"kana", [&] { typeChar(QStringLiteral("\u30a2")); }},
        {"enter with auto-indent", [&] { key(Qt::Key_Return); }},
        {"tab", [&] { key(Qt::Key_Tab); }},
        {"backspace", [&] { key(Qt::Key_Backspace); }},
        {"shift+backspace", [&] { key(Qt::Key_Backspace, Qt::ShiftModifier); }},
        {"delete", [&] { key(Qt::Key_Delete); }},
        {"paste", [&] { key(Qt::Key_V, Qt::ControlModifier); }},
        {"select and type over",
         [&] {
             e().select(2, 3);
             typeChar("Z");
         }},
        {"select and cut",
         [&] {
             e().select(0, 4);
             key(Qt::Key_X, Qt::ControlModifier);
         }},
        {"line delete",
         [&] {
             e().setSelStart(14);
             key(Qt::Key_Y, Qt::ControlModifier);
         }},
        {"duplicate", [&] { key(Qt::Key_F10); }},
        {"space indents a selection",
         [&] {
             e().select(0, e().textLength());
             key(Qt::Key_Space);
         }},
        {"tab indents a selection", [&] { key(Qt::Key_Tab); }},
        {"upper case",
         [&] {
             e().select(0, 8);
             w->toUpperCase();
         }},
        {"comment", [&] { w->commentOut(); }},
        {"delete to line end",
         [&] {
             e().setSelStart(3);
             key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"delete from line start",
         [&] {
             e().setSelStart(e().lineIndex(1) + 2);
             key(Qt::Key_Delete, Qt::ControlModifier);
         }},
        {"date stamp", [&] { w->insertDateStamp(); }},
        {"trailing blanks",
         [&] {
             e().replace(0, 0, "");
             w->removeTrailingBlanks();
         }},
        {"select all and delete",
         [&] {
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_Delete);
         }},
    };
    // Every action has something to act on here, so each must change the text by one record: an
    // action that silently does nothing fails.
    std::vector<QByteArray> states{e().text()};
    for (const auto &[name, act] : actions) {
        const int before = records();
        act();
        const QByteArray now = e().text();
        EXPECT_EQ(records(), before + 1) << name;
        EXPECT_NE(now, states.back()) << name;
        states.push_back(now);
    }
    ASSERT_EQ(states.size(), std::size(actions) + 1);
    for (size_t i = states.size() - 1; i > 0; --i) {
        w->undo();
        ASSERT_EQ(hex(e().text()), hex(states[i - 1])) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(w->action("undo")->isEnabled());
    EXPECT_TRUE(w->action("redo")->isEnabled());
    for (size_t i = 1; i < states.size(); ++i) {
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(hex(e().text()), hex(states[i])) << "redo to state " << i;
    }
    EXPECT_FALSE(w->action("redo")->isEnabled());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(hex(e().text()), hex(states[states.size() - 2]));
}

TEST_F(Editing, TheDateStampWritesTheTimeAsHoursMinutesAndSeconds) {
    load("x");
    w->insertDateStamp();
    const QString text = Cp932::decode(e().text());
    static const QRegularExpression form(
        QStringLiteral("^/\\* DATE:.+ TIME:\\d\\d:\\d\\d:\\d\\d \\*/\r\nx$"));
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
}

TEST_F(Editing, AReadOnlyPageRefusesEveryChange) {
    load("ab\r\ncd", 2);
    w->pages.pageFileAttributes[size_t(page())] |= 1;
    const int gutterLines = int(w->lineNumberGutter->visibleNumbers().size());
    QApplication::clipboard()->setText("x");
    const int beeps = desktop.beeps;
    key(Qt::Key_X);
    EXPECT_EQ(desktop.beeps, beeps + 1) << "a refused edit beeps";
    key(Qt::Key_Return);
    key(Qt::Key_Backspace);
    key(Qt::Key_Delete);
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    e().select(0, 2);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(e().text(), "ab\r\ncd");
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(int(w->lineNumberGutter->visibleNumbers().size()), gutterLines)
        << "Enter adds no gutter line either";
    EXPECT_EQ(status(0), QStringLiteral(" 書き込み禁止属性です"));
    w->options().silenceBeeps = true;
    const int silenced = desktop.beeps;
    key(Qt::Key_X);
    EXPECT_EQ(desktop.beeps, silenced) << "the beep option silences it";
    w->options().silenceBeeps = false;
    // The caret keys still move.
    e().setSelStart(0);
    key(Qt::Key_Right);
    EXPECT_EQ(e().selStart(), 1);
}

TEST_F(Editing, EnterTabAndSpaceAsTheOptionsSay) {
    load("\t  x\r\nnext", 4);
    key(Qt::Key_Return);
    EXPECT_EQ(e().text(), "\t  x\r\n\t  \r\nnext");
    EXPECT_EQ(w->undoRing.records[0].kind, EditKind::IndentedLineBreak);
    w->undo();
    EXPECT_EQ(e().text(), "\t  x\r\nnext");
    e().setSelStart(2);
    key(Qt::Key_Return); // inside the line: only the break
    EXPECT_EQ(e().text(), "\t \r\n x\r\nnext");

    w->options().autoIndent = false;
    load("ab", 1);
    key(Qt::Key_Return);
    EXPECT_EQ(e().text(), "a\r\nb");
    EXPECT_EQ(w->undoRing.records[0].kind, EditKind::LineBreak);

    w->options().tabToSpaces = true;
    w->options().tabWidth = 4;
    load("ab", 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(e().text(), "a    b");
    EXPECT_EQ(records(), 1);
    load("a\r\nb\r\nc", 0, 6);
    key(Qt::Key_Tab); // a selection: its lines are indented instead
    EXPECT_EQ(e().text(), "\ta\r\n\tb\r\nc");
    load("a\r\nb\r\n", 0, 6);
    key(Qt::Key_Space);
    EXPECT_EQ(e().text(), " a\r\n b\r\n");
    EXPECT_EQ(e().selLength(), 8) << "the indented block stays selected";
    load("word", 0, 4);
    typeChar("x");
    EXPECT_EQ(w->undoRing.records[0].kind, EditKind::TypedOverSelection);
    w->undo();
    EXPECT_EQ(e().text(), "word");
}

TEST_F(Editing, CaretMovesRefusedAtTheEdges) {
    load("ab\r\ncd", 1);
    key(Qt::Key_Up);
    EXPECT_EQ(e().selStart(), 1);
    e().setSelStart(5);
    key(Qt::Key_Down);
    EXPECT_EQ(e().selStart(), 5);
    e().setSelStart(6);
    key(Qt::Key_Right);
    EXPECT_EQ(e().selStart(), 6);
    e().setSelStart(4); // start of the second line
    key(Qt::Key_Left);
    EXPECT_EQ(e().selStart(), 4);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(e().selStart(), 2) << "Shift+Left still crosses the line";
    e().setSelStart(2);
    key(Qt::Key_Right);
    EXPECT_EQ(e().selStart(), 2);
    w->options().leftStopsAtLineStart = false;
    w->options().rightStopsAtLineEnd = false;
    key(Qt::Key_Right);
    EXPECT_EQ(e().selStart(), 4);
    key(Qt::Key_Left);
    EXPECT_EQ(e().selStart(), 2);
    EXPECT_EQ(status(2), "Line 1 , 3");
}

// Every key that the caret rules let through shows the page's file in status panel 0 again, in
// place of what a command reported there (F1 without a selection); a key they refuse leaves the
// report. The keys come to the window as the window system sends them.
TEST_F(Editing, AKeyShowsThePageFileAgainUnlessTheCaretRulesRefuseIt) {
    const QString path = dir.filePath("page.mml");
    w->pages.pagePath[size_t(page())] = path;
    const QString file = "File " + path, report = QStringLiteral("テキストを選択してください");
    const QByteArray text = "ab\r\ncd\r\nef"; // line starts 0, 4, 8; the text ends at 10
    struct Case {
        const char *name;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool fileShown;
    } cases[] = {
        {"a letter", 1, Qt::Key_X, {}, true},
        {"Right inside a line", 0, Qt::Key_Right, {}, true},
        {"Left inside a line", 1, Qt::Key_Left, {}, true},
        {"Down from the first line", 1, Qt::Key_Down, {}, true},
        {"Up from the second line", 5, Qt::Key_Up, {}, true},
        {"Home", 5, Qt::Key_Home, {}, true},
        {"End", 4, Qt::Key_End, {}, true},
        {"PageUp", 5, Qt::Key_PageUp, {}, true},
        {"PageDown", 5, Qt::Key_PageDown, {}, true},
        {"Shift+Right at a line end", 2, Qt::Key_Right, Qt::ShiftModifier, true},
        {"Ctrl+Home", 5, Qt::Key_Home, Qt::ControlModifier, true},
        {"Enter", 1, Qt::Key_Return, {}, true},
        {"Backspace", 1, Qt::Key_Backspace, {}, true},
        {"Delete", 1, Qt::Key_Delete, {}, true},
        {"Shift alone", 1, Qt::Key_Shift, {}, true},
        {"Up on the first line", 1, Qt::Key_Up, {}, false},
        {"Down on the last line", 9, Qt::Key_Down, {}, false},
        {"Right at the end of the text", 10, Qt::Key_Right, {}, false},
        {"Right at a line end", 2, Qt::Key_Right, {}, false},
        {"Left at a line start", 4, Qt::Key_Left, {}, false},
        {"Alt alone", 1, Qt::Key_Alt, Qt::AltModifier, false},
    };
    ASSERT_TRUE(w->options().rightStopsAtLineEnd && w->options().leftStopsAtLineStart);
    for (const Case &c : cases) {
        load(text, c.caret);
        QTest::keyClick(w->windowHandle(), Qt::Key_F1);
        ASSERT_EQ(status(0), report) << c.name;
        QTest::keyClick(w->windowHandle(), c.key, c.mods);
        EXPECT_EQ(status(0), c.fileShown ? file : report) << c.name;
    }
}

// A mouse button pressed on the page shows the page's file in status panel 0; its release tells
// the line count, the caret's place and the size, and leaves panel 0 as it is.
TEST_F(Editing, AClickShowsThePageFileAsTheButtonGoesDown) {
    const QString path = dir.filePath("page.mml");
    w->pages.pagePath[size_t(page())] = path;
    load("ab\r\ncd");
    QWidget *view = e().viewport();
    const QPoint onSecondLine = e().cursorRect(QTextCursor(e().document()->findBlockByNumber(1))).center();
    w->setStatus(QStringLiteral("テキストを選択してください"));
    QTest::mousePress(view, Qt::LeftButton, {}, onSecondLine);
    EXPECT_EQ(status(0), "File " + path);
    w->setStatus(QStringLiteral("検索文字列が見つかりません"));
    QTest::mouseRelease(view, Qt::LeftButton, {}, onSecondLine);
    EXPECT_EQ(status(0), QStringLiteral("検索文字列が見つかりません"));
    EXPECT_EQ(status(2), "Line 2 , 1");
}

TEST_F(Editing, CaretMovesByTabWidth) {
    w->options().tabWidth = 8;
    load("abcdefghijk\r\nnext", 8);
    key(Qt::Key_Right, Qt::ControlModifier); // three left in the line: to its end
    EXPECT_EQ(e().selStart(), 11);
    key(Qt::Key_Right, Qt::ControlModifier); // at the end: over the break
    EXPECT_EQ(e().selStart(), 13);
    key(Qt::Key_Left, Qt::ControlModifier); // at the start: back to the line above's end
    EXPECT_EQ(e().selStart(), 11);
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(e().selStart(), 3);
    key(Qt::Key_Backtab); // Shift+Tab stops at the line start
    EXPECT_EQ(e().selStart(), 0);
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(e().selStart(), 8);
    EXPECT_EQ(records(), 0);
}

// Ctrl+Left at a line's start and Ctrl+Right at its end step over the line break that is there,
// as long as it is: two bytes for CR LF, one for a lone LF or CR that the page was read with.
// Between two rows of one wrapped paragraph there is none: Ctrl+Left goes onto the row above's
// last character (one byte or two), Ctrl+Right from there to the next row's start.
TEST_F(Editing, CtrlArrowsStepOverTheLineBreakThatIsThere) {
    w->options().tabWidth = 8;
    for (const QByteArray lineBreak : {"\r\n", "\n", "\r"}) {
        const int next = 11 + int(lineBreak.size()); // start of "next"
        load("abcdefghijk" + lineBreak + "next", next);
        key(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(e().selStart(), 11) << hex(lineBreak).constData();
        key(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(e().selStart(), next) << hex(lineBreak).constData();
    }

    QByteArray words, kana;
    while (words.size() < 400)
        words += "abcdefgh ";
    while (kana.size() < 400)
        kana += Cp932::encode(QStringLiteral("\u3042"));
    w->action("wordWrap")->trigger();
    ASSERT_TRUE(e().wordWrap());
    for (const QByteArray &paragraph : {words, kana}) {
        load(paragraph + "\r\nnext");
        QApplication::processEvents();
        const int rows = e().document()->firstBlock().layout()->lineCount();
        ASSERT_GE(rows, 3) << "the paragraph must wrap in this window";
        const int second = e().lineIndex(1), third = e().lineIndex(2);
        const int lastCharacter = second - (paragraph == words ? 1 : 2);
        e().setSelStart(second);
        key(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(e().selStart(), lastCharacter) << "onto the row above's last character";
        EXPECT_EQ(e().lineFromChar(-1), 0);
        key(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(e().selStart(), second) << "to the next row's start";
        // Ctrl+Right through a row ends at the next row's start, never past it.
        for (int i = 0; i < 100 && e().selStart() < third; ++i) {
            const int before = e().selStart();
            key(Qt::Key_Right, Qt::ControlModifier);
            ASSERT_GT(e().selStart(), before);
        }
        EXPECT_EQ(e().selStart(), third);
        // From the end of the paragraph's last row over the line break.
        e().setSelStart(int(paragraph.size()));
        key(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(e().selStart(), int(paragraph.size()) + 2);
        key(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(e().selStart(), int(paragraph.size()));
    }
    EXPECT_EQ(records(), 0);
}

// At the very end of the text there is no next line for Ctrl+Right to step to: the caret stays
// where it is, with and without word wrap, after a last line of text, after a final line break of
// any kind (on the empty line it leaves) and after a wrapped paragraph's last row.
TEST_F(Editing, CtrlRightAtTheEndOfTheTextStaysThere) {
    w->options().tabWidth = 8;
    QByteArray words;
    while (words.size() < 400)
        words += "abcdefgh ";
    const QByteArray texts[] = {"abc",   "abc\r\n",         "abc\n",
                                "abc\r", "top\r\n" + words, "top\r\n" + words + "\r\n"};
    for (bool wrap : {false, true}) {
        if (e().wordWrap() != wrap)
            w->action("wordWrap")->trigger();
        ASSERT_EQ(e().wordWrap(), wrap);
        for (const QByteArray &text : texts) {
            SCOPED_TRACE(std::string(wrap ? "wrapped, " : "not wrapped, ") + hex(text.right(6)).constData());
            load(text, int(text.size()));
            QApplication::processEvents();
            if (wrap && text.contains(words)) {
                ASSERT_GE(e().lineCount(), 4) << "the paragraph must wrap in this window";
            }
            key(Qt::Key_Right, Qt::ControlModifier);
            EXPECT_EQ(e().selStart(), text.size());
            EXPECT_EQ(e().text(), text);
        }
    }
    EXPECT_EQ(records(), 0);
}

TEST_F(Editing, PasteTakesThePlainTextOfTheClipboard) {
    load("ab", 1);
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>bold</b>"));
    mime->setText(QStringLiteral("bold\nline"));
    QApplication::clipboard()->setMimeData(mime);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e().text(), "abold\r\nlineb");
    EXPECT_EQ(e().selStart(), 11);
    w->undo();
    EXPECT_EQ(e().text(), "ab");
}

TEST_F(Editing, InputMethodTextIsRecordedFromWhatWasCommitted) {
    load("a word b", 2, 4);
    QInputMethodEvent preedit(QStringLiteral("\u306b"), {});
    QApplication::sendEvent(&e(), &preedit);
    EXPECT_EQ(e().text(), "a  b") << "the composition replaces the selection";
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u65e5\u672c"));
    QApplication::sendEvent(&e(), &commit);
    EXPECT_EQ(hex(e().text()), hex("a \x93\xfa\x96\x7b b"));
    ASSERT_EQ(records(), 1);
    EXPECT_EQ(w->undoRing.records[0].kind, EditKind::InputMethod);
    EXPECT_EQ(w->undoRing.records[0].length, 4);
    w->undo();
    EXPECT_EQ(e().text(), "a word b");
    w->redo();
    EXPECT_EQ(hex(e().text()), hex("a \x93\xfa\x96\x7b b"));

    // A composition given up brings the selection back and records nothing.
    load("a word b", 2, 4);
    QApplication::sendEvent(&e(), &preedit);
    QInputMethodEvent cancel;
    QApplication::sendEvent(&e(), &cancel);
    EXPECT_EQ(e().text(), "a word b");
    EXPECT_EQ(e().selText(), "word");
    EXPECT_EQ(records(), 0);
}

TEST_F(Editing, DoubleClickSelectsALabelWithinTheText) {
    load("x abc_d.e12 y\r\nlab");
    const auto clickOn = [&](int pos) {
        QTextCursor c = e().textCursor();
        c.setPosition(e().byteToDoc(pos));
        const QPoint at = e().cursorRect(c).center();
        QTest::mouseDClick(e().viewport(), Qt::LeftButton, {}, at);
    };
    clickOn(3);
    EXPECT_EQ(e().selText(), "abc_d.e");
    clickOn(16); // the last word of the text: the label ends with the text
    EXPECT_EQ(e().selText(), "lab");
    w->options().labelSelection = false;
    clickOn(3);
    EXPECT_NE(e().selText(), "abc_d.e");
}

TEST_F(Editing, LineCommandsActOnTheLogicalLineUnderWordWrap) {
    e().setWordWrap(true);
    w->resize(300, 400);
    const QByteArray longLine = QByteArray("word ").repeated(60);
    load("top\r\n" + longLine + "\r\nbottom");
    QApplication::processEvents();
    const int inSecondRow = 5 + 200; // well into the wrapped line
    ASSERT_GT(e().document()->findBlockByNumber(1).layout()->lineCount(), 1);
    e().setSelStart(inSecondRow);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(e().text(), "top\r\nbottom");
    w->undo();
    e().setSelStart(inSecondRow);
    key(Qt::Key_F10);
    EXPECT_EQ(e().text(), "top\r\n" + longLine + "\r\n" + longLine + "\r\nbottom");
    w->undo();
    e().setSelStart(inSecondRow);
    key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e().text(), "top\r\n" + longLine.left(200) + "\r\nbottom");
}

TEST_F(Editing, WidthConversionKeepsTheWholeResult) {
    load("x A1 ~y", 1, 5);
    w->toFullWidth();
    EXPECT_EQ(hex(e().text()), hex("x\x81\x40\x82\x60\x82\x50\x81\x40\x81\x60y"));
    EXPECT_EQ(e().selLength(), 10);
    w->toHalfWidth();
    EXPECT_EQ(e().text(), "x A1 ~y");
    w->undo();
    w->undo();
    EXPECT_EQ(e().text(), "x A1 ~y");
    load("\x83\x4b\x83\x94", 0, 4);
    w->toHalfWidth();
    EXPECT_EQ(hex(e().text()), hex("\xb6\xde\xb3\xde"));
}

TEST_F(Editing, TrailingBlanksOfAnotherPageAreRecordedUnderThatPage) {
    load("a  \r\nb");
    const int first = page();
    w->createPage();
    load("other");
    ASSERT_TRUE(w->removeTrailingBlanksOfPage(first));
    EXPECT_EQ(w->pages.pageText[size_t(first)], "a\r\nb");
    EXPECT_EQ(e().text(), "other");
    EXPECT_EQ(w->undoRing.records[0].page, first);
    w->undo(); // shows the page first
    EXPECT_EQ(page(), first);
    EXPECT_EQ(e().text(), "a\r\nb");
    w->undo();
    EXPECT_EQ(e().text(), "a  \r\nb");
    EXPECT_FALSE(w->removeTrailingBlanksOfPage(first + 1)) << "nothing to remove: no record";
}

TEST_F(Editing, UndoFirstShowsThePageOfTheRecord) {
    load("A");
    const int a = page();
    e().setSelStart(1);
    key(Qt::Key_B);
    w->storeShownPage();
    w->pageTabs->addTab(QString());
    w->pages.resetEntry(a + 1);
    w->pages.pageText[size_t(a + 1)] = "other page";
    w->selectPage(a + 1);
    w->undo();
    EXPECT_EQ(page(), a);
    EXPECT_EQ(e().text(), "Ab") << "the first click changes no text";
    w->undo();
    EXPECT_EQ(e().text(), "A");
    EXPECT_EQ(w->pages.pageText[size_t(a + 1)], "other page");
}

TEST_F(Editing, NoCommandGrowsAPagePastItsLimit) {
    QByteArray full = QByteArray("abcdefg\r\n").repeated(kMaxPageBytes / 9);
    full += QByteArray(kMaxPageBytes - 1 - full.size(), 'z');
    load(full, 9);
    key(Qt::Key_X);
    EXPECT_EQ(e().textLength(), kMaxPageBytes);
    EXPECT_EQ(records(), 1);
    const int beeps = desktop.beeps;
    key(Qt::Key_Y);
    EXPECT_EQ(desktop.beeps, beeps + 1) << "a refused edit beeps";
    key(Qt::Key_Return);
    QApplication::clipboard()->setText("pasted");
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_F10);
    EXPECT_EQ(e().textLength(), kMaxPageBytes);
    EXPECT_EQ(records(), 1) << "refused commands record nothing";
    EXPECT_TRUE(status(0).contains(QString::number(kMaxPageBytes)));
    key(Qt::Key_Backspace);
    EXPECT_EQ(e().textLength(), kMaxPageBytes - 1);
}

} // namespace
