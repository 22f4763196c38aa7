// The gutter, the bookmarks and the tag highlighting in the real window, offscreen: what the
// editor's lines show (colour and weight of each character) and which numbers the gutter paints.
#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <functional>

#include "editor_fixture.h"
#include "input_method_events.h"
#include "mainwindow/tag_highlighter.h"
#include "model/book_marker.h"
#include "toolwindows/go_to_line_window.h"
#include "toolwindows/options_window.h"

using namespace vexmora::editor;

namespace {

const QColor kTeal(0, 0x80, 0x80); // the tag colour at first start
const QColor kBlack(0, 0, 0);
const QColor kMaroon(0x80, 0, 0); // the bookmark colour at first start

} // namespace

class GutterAndHighlight : public EditorSession {
  protected:
    // Opens the bytes as a page file named name, with both highlighting options on.
    void open(const QString &name, const QByteArray &bytes) {
        start({writeFile(name, bytes)});
        w->options().highlightMml = true;
        w->options().highlightHtml = true;
        w->refreshHighlighting();
    }
    // "T" tag (tag colour, bold), "t" text colour, "." no colour, "?" anything else: one letter per
    // byte of the given range.
    std::string look(int from, int length) {
        std::string out;
        for (int pos = from; pos < from + length; ++pos) {
            const QTextCharFormat f = w->highlighter->formatAt(pos);
            if (!f.hasProperty(QTextFormat::ForegroundBrush))
                out += '.';
            else if (f.foreground().color() == kTeal && f.fontWeight() == QFont::Bold)
                out += 'T';
            else if (f.foreground().color() == kBlack && f.fontWeight() == QFont::Normal)
                out += 't';
            else
                out += '?';
        }
        return out;
    }
    std::string lineLook(int line) {
        const int start = w->editor->lineIndex(line);
        return look(start, int(w->editor->lineText(line).size()));
    }
    std::vector<int> paintedNumbers() {
        QApplication::processEvents();
        std::vector<int> out;
        for (const auto &n : w->lineNumberGutter->visibleNumbers())
            out.push_back(n.line + 1);
        return out;
    }
    const LineNumberGutter::Number *painted(int line) {
        static LineNumberGutter::Number found;
        for (const auto &n : w->lineNumberGutter->visibleNumbers())
            if (n.line == line)
                return &(found = n);
        return nullptr;
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w->editor, Qt::Key(k), m); }
};

// The caret with the first start's options (caret design on), as the editor's view paints it: a
// bar 2 pixels wide and as tall as the font's pixel size H, not as its line; while an input method
// composes, 1 pixel wide and H + 2 high; once the text is committed, 2 by H again. For the small
// font and for a large one.
TEST_F(GutterAndHighlight, TheCaretIsAsTallAsTheFontAndThinWhileComposing) {
    // The pixels of the view that change while the caret blinks.
    auto blinking = [&] {
        const QImage first = w->editor->viewport()->grab().toImage();
        QRect box;
        QElapsedTimer t;
        t.start();
        while (box.isEmpty() && t.elapsed() < 3000) { // the caret shows or goes all at once
            QTest::qWait(50);
            const QImage now = w->editor->viewport()->grab().toImage();
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x)
                    if (now.pixel(x, y) != first.pixel(x, y))
                        box |= QRect(x, y, 1, 1);
        }
        return box;
    };
    auto size = [](const QRect &r) {
        return QStringLiteral("%1x%2").arg(r.width()).arg(r.height()).toStdString();
    };
    for (int points : {9, 24}) {
        SCOPED_TRACE(points);
        {
            SettingsStore ini(kEditorSettingsKey);
            ini.WriteInteger("RichEdit1->Font", "Size", points);
        }
        open("page.txt", "\r\nab\r\n"); // the caret at the start of an empty line
        ASSERT_TRUE(w->options().caretDesign);
        w->editor->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->editor->hasFocus(); }));
        const int h = QFontInfo(w->editor->font()).pixelSize();
        ASSERT_LT(h + 2, w->editor->cursorRect().height()) << "the line is no taller than the caret";
        EXPECT_EQ(size(blinking()), size(QRect(0, 0, 2, h)));

        QInputMethodEvent preedit(QStringLiteral("\u306b"),
                                  {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 0, 1)});
        QApplication::sendEvent(w->editor, &preedit);
        EXPECT_EQ(size(blinking()), size(QRect(0, 0, 1, h + 2)));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u306b"));
        QApplication::sendEvent(w->editor, &commit);
        EXPECT_EQ(size(blinking()), size(QRect(0, 0, 2, h)));
        discard();
    }
}

TEST_F(GutterAndHighlight, MmlPageShowsTagsButNotOctaveSigns) {
    // The extension in capitals is an MML page too.
    open("SONG.MML", "<smf>\r\n<mtrk>\r\n<1>=o4 c<d>e\r\na < b <x>\r\n</mtrk>\r\n</smf>");
    EXPECT_EQ(lineLook(0), "TTTTT");
    EXPECT_EQ(lineLook(2), "TTTttttttttt");
    EXPECT_EQ(lineLook(3), "..ttttTTT");
    EXPECT_EQ(lineLook(5), "TTTTTT");
    // Colouring is no edit: no Modified flag, no undo record, the same text.
    EXPECT_FALSE(w->editor->modified());
    EXPECT_EQ(w->undoRing.top, 0);
    EXPECT_EQ(w->editor->text(), "<smf>\r\n<mtrk>\r\n<1>=o4 c<d>e\r\na < b <x>\r\n</mtrk>\r\n</smf>");
    // Another page shows plain; coming back colours the page again.
    w->createPage();
    type("<smf>");
    EXPECT_EQ(lineLook(0), ".....");
    w->previousPage();
    EXPECT_EQ(lineLook(2), "TTTttttttttt");

    // Tags in the normal style once the option says so.
    w->options().boldTags = false;
    w->applyDisplayOptions();
    w->refreshHighlighting();
    const QTextCharFormat f = w->highlighter->formatAt(1);
    EXPECT_EQ(f.foreground().color(), kTeal);
    EXPECT_EQ(f.fontWeight(), QFont::Normal);
}

TEST_F(GutterAndHighlight, HtmlPageSkipsCommentsAndOtherPagesStayPlain) {
    open("page.html", "<p><!-- <b> --></p>");
    EXPECT_EQ(lineLook(0), "TTT............TTTT");

    // With the option off the refresh drops every colour.
    w->options().highlightHtml = false;
    w->refreshHighlighting();
    EXPECT_EQ(lineLook(0), std::string(19, '.'));
    discard();

    open("notes.txt", "<smf>");
    EXPECT_EQ(lineLook(0), ".....");
}

// The caret's line and the lines beside it keep their shaped text between paints; each change of
// how the page looks must show on them as on any other line. Every line holds the same text, so
// the lines around the caret (the top of the view) must be drawn as a line far from it, after
// each change: the page opened with a stored tag colour, shown again after another page, a
// colour or tag style chosen in the options, a scroll away and back, a resize, and a composition
// of an input method on the caret's line, dropped.
TEST_F(GutterAndHighlight, TheLinesAroundTheCaretAreDrawnAsAnyOtherLine) {
    QByteArray page;
    for (int i = 0; i < 80; ++i)
        page += "<mtrk> c<d>e\r\n";
    {
        SettingsStore ini(kEditorSettingsKey);
        ini.WriteString("Form24", "Checked6", "1");
        ini.WriteString("Form24", "ColorBox5", "255"); // red tags
    }
    start({writeFile("song.mml", page), writeFile("other.mml", "<smf>\r\n")});
    w->selectPage(0);
    RichEdit *e = w->editor;
    OptionsWindow *options = w->optionsWindow;
    // Drawn without the caret, whose blinking would tell the lines apart.
    const auto line = [&](int n) {
        const QRect r = e->cursorRect(QTextCursor(e->document()->findBlockByNumber(n)));
        return e->viewport()->grab(QRect(0, r.top(), e->viewport()->width(), r.height())).toImage();
    };
    const auto drawnAlike = [&](const char *step) {
        e->clearFocus();
        QApplication::processEvents();
        EXPECT_EQ(e->firstVisibleParagraph(), 0) << step;
        EXPECT_EQ(e->textCursor().blockNumber(), 0) << step;
        const QImage far = line(8);
        for (int n : {0, 1, 2})
            EXPECT_TRUE(line(n) == far) << step << ": line " << n + 1;
        e->setFocus();
        return far;
    };
    const QImage opened = drawnAlike("opened");
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"another page and back", [&] { w->nextPage(), w->previousPage(); }},
        {"the tag colour", [&] { options->setColor(options->colorBoxes[4], 0xFF0000); }},
        {"the text colour", [&] { options->setColor(options->colorBoxes[0], 0x008000); }},
        {"the tag style", [&] { options->tagStyleBox->setCurrentIndex(0); }},
        {"a scroll away and back",
         [&] {
             e->setVScroll(40);
             QApplication::processEvents();
             e->setVScroll(0);
         }},
        {"a resize", [&] { w->resize(w->width() + 40, w->height()); }},
        {"a composition of an input method, dropped",
         [&] {
             QInputMethodEvent composing(QStringLiteral("x"), {});
             QApplication::sendEvent(e, &composing);
             QInputMethodEvent dropped;
             QApplication::sendEvent(e, &dropped);
             // As an input method tells of the caret when the control takes the focus.
             QInputMethodEvent caret(QString(), {{QInputMethodEvent::Cursor, 0, 1, QVariant()}});
             QApplication::sendEvent(e, &caret);
         }},
    };
    QImage last = opened;
    w->toggleOptionsWindow();
    for (const auto &[step, run] : steps) {
        run();
        const QImage now = drawnAlike(step);
        EXPECT_FALSE(now.isNull());
        last = now;
    }
    EXPECT_NE(last, opened) << "no change of look showed";
}

// An input method tells the editor where the caret is when it takes the focus, and shows and drops
// compositions on the caret's line; none of that changes the text. The caret's line keeps the
// colours the whole page gave it (inside a comment that began lines before, its tags show as
// text) and is drawn as the same text far from the caret, and the page stays unmodified, so
// closing it asks nothing.
TEST_F(GutterAndHighlight, InputMethodEventsThatCommitNothingLeaveTheCaretLineAsItWas) {
    QByteArray page = "<p><!--\r\n";
    for (int i = 0; i < 30; ++i)
        page += "<b> c\r\n";
    page += "--></p>\r\n";
    open("page.html", page);
    RichEdit *e = w->editor;
    const auto line = [&](int n) {
        const QRect r = e->cursorRect(QTextCursor(e->document()->findBlockByNumber(n)));
        return e->viewport()->grab(QRect(0, r.top(), e->viewport()->width(), r.height())).toImage();
    };
    const auto events = inputMethodEventsThatCommitNothing(e);
    for (const auto &[what, run] : events) {
        e->setSelStart(e->lineIndex(2));
        e->setFocus();
        run();
        e->clearFocus(); // drawn without the caret
        QApplication::processEvents();
        EXPECT_EQ(lineLook(2), ".....") << what;
        const QImage far = line(20);
        for (int n : {1, 2, 3})
            EXPECT_TRUE(line(n) == far) << what << ": line " << n + 1;
        EXPECT_FALSE(e->modified()) << what;
        EXPECT_EQ(e->text(), page) << what;
    }
}

TEST_F(GutterAndHighlight, EditedLinesAreColouredAgainAtOnce) {
    open("a.mml", "<a><b>\r\nxy");
    // A letter typed into the second line, then a tag.
    w->editor->setSelStart(10);
    type("<c>");
    EXPECT_EQ(lineLook(1), "ttTTT");
    // Enter between the tags: both halves keep their tags.
    w->editor->setSelStart(3);
    key(Qt::Key_Return);
    EXPECT_EQ(lineLook(0), "TTT");
    EXPECT_EQ(lineLook(1), "TTT");
    // Backspace joins them again; deleting a ">" leaves no stale tag colour: "<a" is a lone "<".
    key(Qt::Key_Backspace);
    EXPECT_EQ(lineLook(0), "TTTTTT");
    w->editor->setSelStart(3);
    key(Qt::Key_Backspace);
    EXPECT_EQ(lineLook(0), "ttTTT");
    EXPECT_TRUE(w->editor->modified());
    // A text set anew by a command (an undo, a replacement) is coloured as its lines show.
    w->editor->setText("<x>=c<d>\r\n</mtrk>");
    EXPECT_EQ(lineLook(0), "TTTttttt");
    EXPECT_EQ(lineLook(1), "TTTTTTT");
}

TEST_F(GutterAndHighlight, LongPageIsPaintedAsItComesIntoView) {
    QByteArray page;
    for (int i = 0; i < 5000; ++i)
        page += "<1>=c<d>e\r\n<mtrk>\r\n";
    open("long.mml", page);
    // Only what is in view has been painted; the rest waits and still comes out right.
    EXPECT_GT(w->highlighter->waitingLines(), 9000);
    EXPECT_EQ(lineLook(9001), "TTTTTT");
    EXPECT_EQ(lineLook(9000), "TTTtttttt");
    w->editor->verticalScrollBar()->setValue(w->editor->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int last = w->editor->lineCount() - 2;
    EXPECT_EQ(lineLook(last), "TTTTTT");

    // Every line the view shows carries its colours by the time it is drawn, also when the view
    // comes to hold more lines without a scroll (a smaller font, a taller window).
    const auto uncolouredInView = [&] {
        QApplication::processEvents();
        const int rows = w->editor->viewport()->height() / w->editor->fontMetrics().lineSpacing();
        QTextBlock b = w->editor->document()->findBlockByNumber(w->editor->firstVisibleParagraph());
        int uncoloured = 0;
        for (int i = 0; i < rows && b.isValid(); ++i, b = b.next())
            uncoloured += b.layout()->formats().isEmpty();
        return uncoloured;
    };
    w->editor->verticalScrollBar()->setValue(100);
    EXPECT_EQ(uncolouredInView(), 0);
    QFont smaller = w->editor->font();
    smaller.setPointSizeF(smaller.pointSizeF() / 2);
    w->editor->setFont(smaller);
    EXPECT_EQ(uncolouredInView(), 0) << "a smaller font";
    w->resize(w->width(), w->height() + 300);
    EXPECT_EQ(uncolouredInView(), 0) << "a taller window";
    // An edit brings lines into view that never showed, and its undo puts back more lines at once
    // than are coloured at the edit.
    const int first = w->editor->firstVisibleParagraph();
    w->editor->setSelStart(w->editor->lineIndex(first));
    w->editor->setSelLength(w->editor->lineIndex(first + 400) - w->editor->lineIndex(first));
    key(Qt::Key_Delete);
    EXPECT_EQ(uncolouredInView(), 0) << "lines pulled up by a deletion";
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(uncolouredInView(), 0) << "the deleted lines put back";
}

// Emptying the whole page at once: the text, caret, modified flag, status, gutter and colours all
// follow, and undo gives back every byte (kana, bytes the code page cannot map and each kind of
// line break), in the page bytes and in the document alike; redo empties it again.
TEST_F(GutterAndHighlight, DeleteOfTheWholePageUndoesByteForByte) {
    QByteArray page;
    for (int i = 0; i < 400; ++i)
        page += "<1>=c \x83\x81\x83\x8d // \x82\xb1\x82\xea\r\n";
    // A stray byte, an unassigned pair, the duplicate code of another character and a lead byte
    // cut off by a line break.
    page += "odd \x80\xa0\xfd \x85\x40 \xed\x40 \x82\r\n";
    page += "lf only\nlone cr\rlast";
    // The page as the document holds it, each line with its line break: not the kept page bytes.
    const auto documentBytes = [&] {
        QByteArray bytes;
        for (int line = 0; line < w->editor->lineCount(); ++line) {
            const int from = w->editor->lineIndex(line);
            const int to =
                line + 1 < w->editor->lineCount() ? w->editor->lineIndex(line + 1) : w->editor->textLength();
            bytes += w->editor->textRange(from, to - from);
        }
        return bytes;
    };
    open("whole.mml", page);
    w->editor->setParagraphAlignment(Qt::AlignRight);
    w->editor->setVScroll(200);
    w->editor->setModified(false);
    const std::string firstLook = lineLook(0);
    ASSERT_NE(firstLook.find('T'), std::string::npos);
    const auto emptied = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(w->editor->text(), QByteArray());
        EXPECT_EQ(w->editor->textLength(), 0);
        EXPECT_EQ(w->editor->lineCount(), 1);
        EXPECT_EQ(w->editor->selStart(), 0);
        EXPECT_EQ(w->editor->selLength(), 0);
        EXPECT_TRUE(w->editor->modified());
        EXPECT_EQ(w->statusText(2), "Line 1 , 1");
        EXPECT_EQ(w->statusText(3), "Byte 0");
        EXPECT_EQ(paintedNumbers(), std::vector<int>{1});
        // The emptied line keeps the first line's own alignment, as a removal would.
        EXPECT_EQ(w->editor->paragraphAlignment(), Qt::AlignRight);
    };
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    emptied("delete");
    // Typing into the emptied page starts a fresh, coloured line.
    type("<c>");
    EXPECT_EQ(lineLook(0), "TTT");
    for (int i = 0; i < 4; ++i)
        w->undo();
    QApplication::processEvents();
    EXPECT_EQ(w->editor->text(), page);
    EXPECT_EQ(documentBytes(), page);
    EXPECT_EQ(w->editor->textLength(), page.size());
    EXPECT_EQ(w->statusText(3), "Byte " + QString::number(page.size()));
    EXPECT_EQ(paintedNumbers().front(), w->editor->firstVisibleLine() + 1);
    EXPECT_EQ(w->editor->lineCount(), 404);
    EXPECT_EQ(lineLook(0), firstLook);
    w->redo();
    emptied("redo");
}

// The gutter widens as soon as a number needs it, but narrows only for a new text: each change of
// its width lays out every line of the editor again, so an edit and its undo (here a whole page
// emptied and put back) keep it as it is.
TEST_F(GutterAndHighlight, GutterNarrowsOnlyForANewText) {
    QByteArray page;
    for (int i = 0; i < 12000; ++i)
        page += "a\r\n";
    start({writeFile("many.txt", page)});
    QApplication::processEvents();
    const int wide = w->lineNumberGutter->width();
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(w->editor->lineCount(), 1);
    EXPECT_EQ(w->lineNumberGutter->width(), wide);
    w->undo();
    QApplication::processEvents();
    EXPECT_EQ(w->editor->lineCount(), 12001);
    EXPECT_EQ(w->lineNumberGutter->width(), wide);
    w->editor->setText("short");
    QApplication::processEvents();
    EXPECT_LT(w->lineNumberGutter->width(), wide);
    w->editor->setText(page);
    QApplication::processEvents();
    EXPECT_EQ(w->lineNumberGutter->width(), wide);
}

TEST_F(GutterAndHighlight, GutterNumbersEveryLineAndIsWideEnough) {
    QByteArray page;
    for (int i = 1; i < 16839; ++i)
        page += "a\r\n";
    page += "abc";
    start({writeFile("many.txt", page)});
    // The last lines, far past line 10,000, get their own numbers.
    w->editor->setSelStart(w->editor->textLength());
    w->editor->ensureCursorVisible();
    const std::vector<int> numbers = paintedNumbers();
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), 16839);
    for (size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
    // Each number sits beside its line.
    const LineNumberGutter::Number top = w->lineNumberGutter->visibleNumbers().front();
    const QRect lineRect =
        w->editor->cursorRect(QTextCursor(w->editor->document()->findBlockByNumber(top.line)));
    EXPECT_EQ(w->lineNumberGutter->mapToGlobal(QPoint(0, top.top)).y(),
              w->editor->viewport()->mapToGlobal(lineRect.topLeft()).y());

    QFont bold = w->lineNumberGutter->font();
    bold.setBold(true);
    EXPECT_GE(w->lineNumberGutter->width(), QFontMetrics(bold).horizontalAdvance("16839"));
    EXPECT_EQ(status(1), "Count 16839");
    EXPECT_EQ(status(2), "Line 16839 , 4");
}

TEST_F(GutterAndHighlight, GutterCountsLinesLikeTheEditorAndFollowsItsScroll) {
    struct Row {
        QByteArray text;
        std::vector<int> numbers;
    } rows[] = {{"", {1}}, {"a", {1}}, {"a\r\n", {1, 2}}, {"a\r\nb\r\n\r\n", {1, 2, 3, 4}}};
    start();
    for (const Row &r : rows) {
        w->editor->setText(r.text);
        EXPECT_EQ(paintedNumbers(), r.numbers) << r.text.toStdString();
    }
    // Enter adds the next number at once; scrolling keeps the numbers on their lines.
    w->editor->setText(QByteArray("x\r\n").repeated(300));
    w->editor->setSelStart(w->editor->textLength());
    key(Qt::Key_Return);
    EXPECT_EQ(paintedNumbers().back(), 302);
    w->editor->verticalScrollBar()->setValue(120);
    EXPECT_EQ(paintedNumbers().front(), w->editor->firstVisibleLine() + 1);
    EXPECT_EQ(paintedNumbers().front(), 121);
}

// With word wrap each row of a wrapped line is numbered: the gutter's numbers and the text it
// offers assistive technology follow the rows the editor shows, and a click on a row's number
// or F12 marks that row.
TEST_F(GutterAndHighlight, WordWrapNumbersEveryRowOfAWrappedLine) {
    QByteArray longLine;
    while (longLine.size() < 400)
        longLine += "abcdefgh ";
    longLine.truncate(400);
    start({writeFile("wrapped.txt", longLine + "\r\nnext\r\nlast")});
    ASSERT_FALSE(w->editor->wordWrap());
    w->action("wordWrap")->trigger();
    ASSERT_TRUE(w->editor->wordWrap());
    QApplication::processEvents();
    const QTextBlock first = w->editor->document()->firstBlock();
    const int rows = first.layout()->lineCount();
    ASSERT_GE(rows, 2) << "the long line must wrap in this window";

    std::vector<int> expected;
    QStringList text;
    for (int n = 1; n <= rows + 2; ++n) {
        expected.push_back(n);
        text << QString::number(n);
    }
    EXPECT_EQ(paintedNumbers(), expected);
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(w->lineNumberGutter);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(QAccessible::Value), text.join(u'\n'));
    // Each number sits beside its row.
    const auto rowTop = [&](int row) {
        QTextCursor at(w->editor->document());
        at.setPosition(first.position() + first.layout()->lineAt(row).textStart());
        return w->editor->viewport()->mapToGlobal(w->editor->cursorRect(at).topLeft()).y();
    };
    for (int row : {1, rows - 1}) {
        ASSERT_TRUE(painted(row));
        EXPECT_EQ(w->lineNumberGutter->mapToGlobal(QPoint(0, painted(row)->top)).y(), rowTop(row)) << row;
    }

    // The number of the second row: the caret goes to that row's start, which alone is marked.
    QTest::mouseClick(w->lineNumberGutter, Qt::LeftButton, {}, QPoint(5, painted(1)->top + 2));
    EXPECT_EQ(w->editor->selStart(), first.layout()->lineAt(1).textStart());
    EXPECT_TRUE(painted(1)->bookmarked);
    EXPECT_TRUE(painted(1)->marked);
    EXPECT_FALSE(painted(0)->bookmarked);
    EXPECT_FALSE(painted(2)->bookmarked);
    // F12 on "next" marks its own number, past the rows of the long line.
    w->editor->setSelStart(w->editor->paragraphIndex(1) + 2);
    key(Qt::Key_F12);
    EXPECT_TRUE(painted(rows)->bookmarked);
    // The moves go from row to row.
    w->editor->setSelStart(w->editor->paragraphIndex(2));
    key(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w->editor->selStart(), w->editor->paragraphIndex(1));
    key(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w->editor->selStart(), first.layout()->lineAt(1).textStart());

    // Rows of lines never shown count as well: at the end of a page of 200 such lines the last
    // number is the count of all rows, also after an edit above the view.
    w->editor->setText((longLine + "\r\n").repeated(200) + "end");
    key(Qt::Key_End, Qt::ControlModifier);
    const int last = paintedNumbers().back();
    // The window now shows a scroll bar, so the rows are counted again on the narrower text.
    const int perLine = w->editor->document()->firstBlock().layout()->lineCount();
    ASSERT_GE(perLine, 2);
    EXPECT_EQ(last, 200 * perLine + 1);
    w->editor->setSelStart(0);
    type(QString::fromLatin1(longLine));
    key(Qt::Key_Return);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(paintedNumbers().back(), 201 * perLine + 1);
}

// With word wrap the editor's lines are its rows everywhere, not only in the gutter: the status
// bar counts them and places the caret by them, go to line goes to a row, and Up and Down go
// from row to row inside the first and the last line. Without wrap the text lines count again.
TEST_F(GutterAndHighlight, UnderWordWrapTheStatusGoToLineAndArrowsCountRows) {
    QByteArray longLine;
    while (longLine.size() < 400)
        longLine += "abcdefgh ";
    longLine.truncate(400);
    start({writeFile("rows.txt", "top\r\n" + longLine + "\r\nsecond\r\nthird")});
    w->action("wordWrap")->trigger();
    QApplication::processEvents();
    const QTextBlock block = w->editor->document()->findBlockByNumber(1);
    const int rows = block.layout()->lineCount();
    ASSERT_GE(rows, 3) << "the long line must wrap in this window";
    const QString count = QStringLiteral("Count %1").arg(rows + 3);
    EXPECT_EQ(status(1), count);

    // A click on the sixth character of the long line's third row.
    const int third = 5 + block.layout()->lineAt(2).textStart();
    QTextCursor at(w->editor->document());
    at.setPosition(block.position() + block.layout()->lineAt(2).textStart() + 5);
    const QRect box = w->editor->cursorRect(at);
    QTest::mouseClick(w->editor->viewport(), Qt::LeftButton, {}, box.center() + QPoint(2, 0));
    ASSERT_EQ(w->editor->selStart(), third + 5);
    EXPECT_EQ(status(1), count);
    EXPECT_EQ(status(2), "Line 4 , 6");
    ASSERT_TRUE(painted(3));
    EXPECT_TRUE(painted(3)->marked);

    // Go to line 4: the start of that row.
    GoToLineWindow &go = *w->goToLineWindow;
    w->editor->setSelStart(0);
    go.show();
    go.lineBox->setEditText("4");
    go.go();
    EXPECT_EQ(w->editor->selStart(), third);
    EXPECT_EQ(status(2), "Line 4 , 1");

    // Up and Down inside a wrapped first and last line; refused only on the first and last row.
    w->editor->setText(longLine + "\r\nmid\r\n" + longLine);
    QApplication::processEvents();
    const auto row = [&] { return w->editor->lineFromChar(-1); };
    const int last = w->editor->lineCount() - 1;
    ASSERT_EQ(last, 2 * rows);
    w->editor->setSelStart(w->editor->lineIndex(1) + 2);
    key(Qt::Key_Up);
    EXPECT_EQ(row(), 0);
    EXPECT_TRUE(status(2).startsWith("Line 1 , ")) << status(2).toStdString();
    key(Qt::Key_Up);
    EXPECT_EQ(w->editor->selStart(), 2) << "Up on the first row is refused";
    w->editor->setSelStart(w->editor->lineIndex(rows + 1) + 2);
    key(Qt::Key_Down);
    EXPECT_EQ(row(), rows + 2);
    w->editor->setSelStart(w->editor->lineIndex(last) + 2);
    key(Qt::Key_Down);
    EXPECT_EQ(w->editor->selStart(), w->editor->lineIndex(last) + 2) << "Down on the last row is refused";

    // Without wrap the long line is one line again.
    w->editor->setText("top\r\n" + longLine + "\r\nsecond\r\nthird");
    w->action("wordWrap")->trigger();
    EXPECT_EQ(status(1), "Count 4");
    w->editor->setSelStart(third + 5);
    EXPECT_EQ(status(2), QStringLiteral("Line 2 , %1").arg(third + 5 - 5 + 1));
}

// With word wrap a key asks only for the rows it needs: on a long page not laid out yet, a key
// in its upper part leaves the rows far below uncounted, and the Count panel follows once they
// are counted while the editor is idle, then exact.
TEST_F(GutterAndHighlight, UnderWordWrapAKeyCountsOnlyTheRowsItNeeds) {
    QByteArray longLine;
    while (longLine.size() < 200)
        longLine += "abcdefgh ";
    start();
    w->action("wordWrap")->trigger();
    QApplication::processEvents();
    QByteArray page; // lines of their own texts, each to be laid out
    for (int i = 0; i < 3000; ++i)
        page += QByteArray::number(i) + " " + longLine + "\r\n";
    w->editor->setText(page + "end");
    w->editor->setSelStart(w->editor->paragraphIndex(50));
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(w->editor->document()->findBlockByNumber(2500).layout()->lineCount(), 0)
        << "a key laid out the rows far below the caret";

    type("x");
    QElapsedTimer waited;
    waited.start();
    while (!w->editor->countLines(0) && waited.elapsed() < 20000)
        QApplication::processEvents();
    QApplication::processEvents();
    int rows = 0;
    for (QTextBlock b = w->editor->document()->begin(); b.isValid(); b = b.next()) {
        w->editor->document()->documentLayout()->blockBoundingRect(b);
        rows += b.layout()->lineCount();
    }
    ASSERT_GT(rows, 6000) << "the lines must wrap";
    EXPECT_EQ(status(1), QStringLiteral("Count %1").arg(rows));
}

// Under word wrap the status bar counts the rows the window shows: a page shown again after a
// switch is read with the vertical scroll bar its text brings (the caret's row and column as before
// the switch), and a key after the window was made narrower counts the rows anew.
TEST_F(GutterAndHighlight, UnderWordWrapTheStatusCountsTheRowsAfterAPageSwitchAndAResize) {
    QByteArray paragraph;
    while (paragraph.size() < 400)
        paragraph += "abcdefgh ";
    paragraph.truncate(400);
    start({writeFile("long.txt", (paragraph + "\r\n").repeated(30)), writeFile("short.txt", "short\r\n")});
    ASSERT_EQ(w->pageCount(), 2);
    w->action("wordWrap")->trigger();
    QApplication::processEvents();
    const auto rows = [&] { return QStringLiteral("Count %1").arg(w->editor->lineCount()); };
    const int count = w->editor->lineCount();
    ASSERT_GT(count, 60) << "the paragraphs must wrap in this window";
    const int caret = w->editor->lineIndex(count - 5) + 5;
    w->editor->setSelStart(caret);
    const QString place = QStringLiteral("Line %1 , 6").arg(count - 4);
    ASSERT_EQ(status(2), place);

    w->nextPage();
    QApplication::processEvents();
    w->previousPage();
    EXPECT_EQ(status(1), QStringLiteral("Count %1").arg(count));
    EXPECT_EQ(status(2), place);
    QApplication::processEvents();
    EXPECT_EQ(w->editor->lineCount(), count) << "the rows changed once the window had settled";
    EXPECT_EQ(w->editor->selStart(), caret);

    w->resize(w->width() * 2 / 3, w->height());
    QApplication::processEvents();
    ASSERT_GT(w->editor->lineCount(), count);
    key(Qt::Key_Right);
    EXPECT_EQ(status(1), rows());
    EXPECT_EQ(status(2), QStringLiteral("Line %1 , %2")
                             .arg(w->editor->lineFromChar(-1) + 1)
                             .arg(caret + 1 - w->editor->lineIndex(-1) + 1));
}

// Under word wrap the rows a line takes depend on the font and the tab stops as much as on the
// width: after a bigger font, and after wider tab stops, the Count panel counts the rows the page
// takes now, also once the page was left and shown again, and again when the first font and tab
// stops come back.
TEST_F(GutterAndHighlight, UnderWordWrapTheCountFollowsTheFontAndTheTabStopsThroughAPageSwitch) {
    QByteArray page; // lines of their own texts, tabs among the words
    for (int i = 0; i < 300; ++i)
        page +=
            "\t" + QByteArray::number(i) + "\tab\tcd " + QByteArray("efg hij ").repeated(8 + i % 13) + "\r\n";
    start(
        {writeFile("tabs.txt", page + "end"), writeFile("other.txt", QByteArray("other\r\n").repeated(200))});
    ASSERT_EQ(w->pageCount(), 2);
    w->selectPage(0);
    w->action("wordWrap")->trigger();
    QApplication::processEvents();
    const auto rows = [&] {
        int n = 0;
        for (QTextBlock b = w->editor->document()->begin(); b.isValid(); b = b.next()) {
            w->editor->document()->documentLayout()->blockBoundingRect(b);
            n += b.layout()->lineCount();
        }
        return n;
    };
    // The other page and back, then a key that shows the count afresh. The other page is long as
    // well: the editor keeps its width (scroll bar, gutter digits) through the switch.
    const auto countAfterSwitch = [&] {
        w->nextPage();
        QApplication::processEvents();
        w->previousPage();
        QApplication::processEvents();
        key(Qt::Key_Right);
        return status(1);
    };
    const QFont firstFont = w->editor->font();
    const QString first = countAfterSwitch();
    ASSERT_EQ(first, QStringLiteral("Count %1").arg(rows()));
    ASSERT_GT(rows(), 400) << "the lines must wrap in this window";

    const struct {
        const char *name;
        std::function<void()> change, back;
    } cases[] = {
        {"wider tab stops",
         [&] {
             w->options().tabWidth = 20;
             w->applyOption(EditorOption::TabWidth);
         },
         [&] {
             w->options().tabWidth = 8;
             w->applyOption(EditorOption::TabWidth);
         }},
        {"a bigger font",
         [&] {
             QFont bigger = firstFont;
             bigger.setPointSizeF(firstFont.pointSizeF() * 1.5);
             PromptAnswerer answerer(
                 [&](const Prompter::Request &) { return Prompter::Answer::fontOf(bigger); });
             w->chooseFont();
         },
         [&] {
             PromptAnswerer answerer(
                 [&](const Prompter::Request &) { return Prompter::Answer::fontOf(firstFont); });
             w->chooseFont();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        QApplication::processEvents();
        ASSERT_GT(rows(), first.mid(6).toInt()) << "the change must add rows";
        EXPECT_EQ(countAfterSwitch(), QStringLiteral("Count %1").arg(rows()));
        c.back();
        QApplication::processEvents();
        EXPECT_EQ(countAfterSwitch(), first) << "back as at first";
    }
}

TEST_F(GutterAndHighlight, CaretLineMarkFollowsTheCaret) {
    start();
    w->editor->setText("a\r\nb\r\nc");
    w->editor->setSelStart(3);
    QApplication::processEvents();
    ASSERT_TRUE(painted(1));
    EXPECT_TRUE(painted(1)->marked);
    EXPECT_FALSE(painted(0)->marked);
    w->options().caretLineMark = false;
    w->colorLineNumbers();
    EXPECT_FALSE(painted(1)->marked);
}

// Collects the regions a widget is asked to paint, and the layout requests it gets.
class PaintAndLayoutCounter : public QObject {
  public:
    std::vector<QRect> painted;
    int layoutRequests = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent *>(e)->rect());
        else if (e->type() == QEvent::LayoutRequest)
            ++layoutRequests;
        return false;
    }
};

// A key repaints the numbers of the lines it changed, not the whole gutter, and what the window
// shows of the gutter stays what a full paint would show, caret mark and bookmarks included.
TEST_F(GutterAndHighlight, GutterRepaintsOnlyWhatAKeyChangedAndStaysRight) {
    start();
    QByteArray page;
    for (int i = 0; i < 60; ++i)
        page += "line " + QByteArray::number(i) + "\r\n";
    w->editor->setText(page);
    w->editor->setSelStart(w->editor->lineIndex(5) + 2);
    w->lineNumberGutter->setBookmarks({3, 7});
    ASSERT_TRUE(w->lineNumberGutter->marksCaretLine());
    QApplication::processEvents();
    const int lineHeight = w->lineNumberGutter->visibleNumbers().front().height;
    auto shownMatchesAFreshPaint = [&](const char *step) {
        QApplication::processEvents();
        LineNumberGutter *g = w->lineNumberGutter;
        const QPoint at = g->mapTo(w, QPoint());
        const QImage shown = g->screen()
                                 ->grabWindow(w->winId(), at.x(), at.y(), g->width(), g->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = g->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, fresh) << step;
    };
    shownMatchesAFreshPaint("start");

    PaintAndLayoutCounter counter;
    w->lineNumberGutter->installEventFilter(&counter);
    key(Qt::Key_X);
    QApplication::processEvents();
    ASSERT_FALSE(counter.painted.empty());
    for (const QRect &r : counter.painted)
        EXPECT_LE(r.height(), 2 * lineHeight) << "a letter repainted " << r.height() << " pixels";
    shownMatchesAFreshPaint("letter");
    // The caret moving inside its line, or a blink, leaves the numbers as they are.
    counter.painted.clear();
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    QApplication::processEvents();
    EXPECT_TRUE(counter.painted.empty()) << "a caret move inside the line repainted the numbers";

    const std::pair<const char *, std::function<void()>> steps[] = {
        {"right and a selection", [&] { key(Qt::Key_Right), key(Qt::Key_Right, Qt::ShiftModifier); }},
        {"typed over the selection", [&] { key(Qt::Key_Y); }},
        {"down", [&] { key(Qt::Key_Down); }},
        {"up twice", [&] { key(Qt::Key_Up), key(Qt::Key_Up); }},
        {"enter", [&] { key(Qt::Key_Return); }},
        {"backspace", [&] { key(Qt::Key_Backspace); }},
        {"backspace over a break", [&] { key(Qt::Key_Home), key(Qt::Key_Backspace); }},
        {"undo", [&] { w->undo(); }},
        {"to the end", [&] { key(Qt::Key_End, Qt::ControlModifier); }},
        {"to the top", [&] { key(Qt::Key_Home, Qt::ControlModifier); }},
        {"bookmarks",
         [&] {
             w->lineNumberGutter->setBookmarks({0, 1});
         }},
    };
    for (const auto &[name, run] : steps) {
        run();
        shownMatchesAFreshPaint(name);
    }
    w->lineNumberGutter->removeEventFilter(&counter);
}

// A key changes the numbers of the status panels but not their size: the status bar is not laid
// out again for each key, nor painted under the panels. Each of panels 1 to 4 keeps its design
// width, also for texts longer than it holds, which show cut.
TEST_F(GutterAndHighlight, StatusPanelsTakeNewNumbersWithoutALayoutPass) {
    start();
    w->editor->setText(QByteArray("abc\r\n").repeated(500));
    w->editor->setSelStart(w->editor->lineIndex(200) + 1);
    type("x");
    QApplication::processEvents();
    PaintAndLayoutCounter counter, linePanel;
    w->statusArea->installEventFilter(&counter);
    w->statusPanels[2]->installEventFilter(&linePanel);
    for (int i = 0; i < 3; ++i) {
        type("y");
        key(Qt::Key_Right);
        QApplication::processEvents();
    }
    key(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(counter.layoutRequests, 0);
    EXPECT_FALSE(linePanel.painted.empty());
    EXPECT_TRUE(counter.painted.empty()) << "the bar is painted again under a panel";
    w->statusPanels[2]->removeEventFilter(&linePanel);
    EXPECT_EQ(status(3), "Byte 2504");
    EXPECT_EQ(status(2), "Line 202 , 4");
    w->statusArea->removeEventFilter(&counter);
    // Texts longer than the design texts.
    w->editor->setText(QByteArray(20000, 'a').append("\r\n").repeated(40));
    w->editor->setSelStart(w->editor->lineIndex(39) + 19999);
    QApplication::processEvents();
    EXPECT_EQ(status(2), "Line 40 , 20000");
    const int designWidths[] = {80, 88, 88, 90};
    for (int panel : {1, 2, 3, 4}) {
        const QLabel *label = w->statusPanels[panel];
        EXPECT_EQ(label->width(), designWidths[panel - 1]) << label->text().toStdString();
    }
}

TEST_F(GutterAndHighlight, BookmarksToggleMoveAndRefuseAFullPage) {
    QByteArray page;
    for (int i = 0; i < 130; ++i)
        page += "line\r\n";
    start({writeFile("marks.txt", page)});
    w->editor->setSelStart(w->editor->lineIndex(3) + 2);
    key(Qt::Key_F12);
    EXPECT_EQ(w->editor->selStart(), w->editor->lineIndex(3)) << "the caret goes to the line start";
    ASSERT_TRUE(painted(3));
    EXPECT_TRUE(painted(3)->bookmarked);
    EXPECT_EQ(w->lineNumberGutter->colors().bookmark, kMaroon);

    // A click on the number of line 7 marks it.
    QApplication::processEvents();
    const auto *seven = painted(7);
    ASSERT_TRUE(seven);
    QTest::mouseClick(w->lineNumberGutter, Qt::LeftButton, {}, QPoint(5, seven->top + 2));
    EXPECT_TRUE(painted(7)->bookmarked);
    EXPECT_EQ(w->editor->textCursor().blockNumber(), 7);
    QTest::mouseClick(w->lineNumberGutter, Qt::RightButton, {}, QPoint(5, painted(5)->top + 2));
    EXPECT_FALSE(painted(5)->bookmarked) << "only the left button toggles";

    // Toggling line 3 again leaves it unmarked; the moves fall back to the outer marks.
    w->editor->setSelStart(w->editor->lineIndex(3));
    key(Qt::Key_F12);
    EXPECT_FALSE(painted(3)->bookmarked);
    struct Move {
        int from;
        Qt::Key key;
        int to;
    } moves[] = {{10, Qt::Key_Up, 7}, {5, Qt::Key_Up, 7}, {8, Qt::Key_Down, 7}};
    for (const Move &m : moves) {
        w->editor->setSelStart(w->editor->lineIndex(m.from));
        key(m.key, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(w->editor->textCursor().blockNumber(), m.to) << m.from;
    }

    // The 101st mark of a page is refused with a message, and nothing shows as marked.
    for (int line = 20; w->model().bookmarks.count(0) < kBookmarksPerPage; ++line)
        w->toggleBookmarkAt(line);
    w->toggleBookmarkAt(2);
    EXPECT_FALSE(w->model().bookmarks.find(0, 2));
    EXPECT_FALSE(painted(2)->bookmarked);
    EXPECT_EQ(status(0), " しおりは1ページに100個までです");

    // Marks stay on their line numbers when lines go; a move to a mark past the text lands on
    // the last line.
    w->editor->setText("one\r\ntwo\r\nthree");
    w->editor->setSelStart(0);
    key(Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w->editor->textCursor().blockNumber(), 2);
}

TEST_F(GutterAndHighlight, BookmarksTravelWithTheirPageAndGoWithItsText) {
    start({writeFile("a.txt", "a\r\nb\r\nc\r\n"), writeFile("b.txt", "x\r\ny\r\n")});
    w->selectPage(1);
    w->toggleBookmarkAt(1);
    w->selectPage(0);
    w->createPage(); // [a, new, b]
    w->selectPage(2);
    EXPECT_TRUE(painted(1) && painted(1)->bookmarked) << "b's mark moved with it";
    w->selectPage(1);
    EXPECT_FALSE(painted(1) && painted(1)->bookmarked);
    w->selectPage(2);
    w->movePage(2, 0); // [b, a, new]
    w->selectPage(0);
    EXPECT_TRUE(painted(1)->bookmarked);

    // Word wrap and a new font drop the page's marks; word wrap also empties the undo ring.
    w->toggleWordWrap();
    EXPECT_FALSE(painted(1)->bookmarked);
    w->toggleWordWrap();
    w->toggleBookmarkAt(0);
    {
        PromptAnswerer answerer([](const Prompter::Request &) {
            return Prompter::Answer::fontOf(QFont("DejaVu Sans Mono", 14));
        });
        w->chooseFont();
    }
    EXPECT_FALSE(painted(0)->bookmarked);
    EXPECT_EQ(w->lineNumberGutter->font(), w->editor->font());
}

TEST_F(GutterAndHighlight, ParagraphAlignmentOfTheSelectedParagraphs) {
    start();
    // Mixed line breaks: aligning must leave every byte of the page as it was.
    const QByteArray page = "short\nsome longer line here\r\nthird\rlast";
    w->editor->setText(page);
    QApplication::processEvents();
    const auto x = [&](int block) {
        return w->editor->cursorRect(QTextCursor(w->editor->document()->findBlockByNumber(block))).x();
    };
    const int left = x(0);
    const bool modified = w->editor->modified();
    // From inside the first line to inside the second: both paragraphs, not the others.
    w->editor->select(2, 10);
    w->action("alignRight")->trigger();
    QApplication::processEvents();
    EXPECT_GT(x(0), left + 100);
    EXPECT_GT(x(1), left + 100);
    EXPECT_EQ(x(2), left);
    EXPECT_EQ(x(3), left);
    EXPECT_EQ(w->editor->text(), page);
    EXPECT_EQ(w->editor->textLength(), page.size());
    EXPECT_EQ(w->editor->modified(), modified) << "alignment is no edit";
    w->viewMenuOpening();
    EXPECT_TRUE(w->action("alignRight")->isChecked());
    EXPECT_FALSE(w->action("alignLeft")->isChecked());
    // The marks follow the caret's paragraph.
    w->editor->setSelStart(w->editor->lineIndex(2));
    w->viewMenuOpening();
    EXPECT_TRUE(w->action("alignLeft")->isChecked());
    EXPECT_FALSE(w->action("alignRight")->isChecked());
    w->action("alignCenter")->trigger();
    QApplication::processEvents();
    EXPECT_GT(x(2), left);
    EXPECT_LT(x(2), x(1));
    w->editor->setSelStart(0);
    w->action("alignLeft")->trigger();
    w->viewMenuOpening();
    EXPECT_TRUE(w->action("alignLeft")->isChecked());
    EXPECT_EQ(x(0), left);
    EXPECT_GT(x(1), left + 100);
    EXPECT_EQ(w->editor->text(), page);
}

// Assistive technology reads the gutter as a read-only text of the numbers it shows, as they
// are after a scroll and after new lines.
TEST_F(GutterAndHighlight, GutterOffersItsNumbersAsReadOnlyTextToAssistiveTechnology) {
    QByteArray page;
    for (int i = 0; i < 300; ++i)
        page += "a\r\n";
    start({writeFile("lines.txt", page)});
    auto offered = [&] {
        QApplication::processEvents();
        QAccessibleInterface *gutter = QAccessible::queryAccessibleInterface(w->lineNumberGutter);
        if (!gutter || !gutter->textInterface())
            return QStringLiteral("(no text)");
        return gutter->textInterface()->text(0, gutter->textInterface()->characterCount());
    };
    auto shown = [&] {
        QStringList numbers;
        for (int n : paintedNumbers())
            numbers << QString::number(n);
        return numbers.join(u'\n');
    };
    QAccessibleInterface *gutter = QAccessible::queryAccessibleInterface(w->lineNumberGutter);
    ASSERT_NE(gutter, nullptr);
    EXPECT_EQ(gutter->role(), QAccessible::EditableText);
    EXPECT_TRUE(gutter->state().readOnly);
    ASSERT_TRUE(shown().startsWith("1\n2\n3\n"));
    EXPECT_EQ(offered(), shown());
    EXPECT_EQ(gutter->text(QAccessible::Value), shown());

    w->editor->setSelStart(w->editor->textLength());
    w->editor->ensureCursorVisible();
    QTest::qWait(50);
    const QString afterScroll = offered();
    EXPECT_TRUE(afterScroll.endsWith("300\n301")) << afterScroll.toStdString();
    EXPECT_EQ(afterScroll, shown());
    key(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(offered().endsWith("301\n302")) << offered().toStdString();
}
