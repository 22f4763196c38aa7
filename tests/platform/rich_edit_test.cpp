// The editor control speaks in CP932 bytes, each line break as it came; these tables pin down how
// its byte positions map onto the text, including positions inside a two-byte character.
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "cp932.h"
#include "input_method_events.h"
#include "rich_edit.h"

namespace {

// "あ" is 82 A0, "ｱ" (half-width) is B1, "漢" is 8A BF.
const QByteArray kMixed = QByteArray("ab\r\n\x82\xa0\xb1x\r\n\x8a\xbf");

TEST(RichEdit, TextRoundTripsAsBytes) {
    struct Case {
        const char *name;
        QByteArray in, out;
        int length, lines;
    } cases[] = {
        {"empty", "", "", 0, 1},
        {"ascii", "abc", "abc", 3, 1},
        {"kana and half-width kana", "\x82\xa0\xb1", "\x82\xa0\xb1", 3, 1},
        {"mixed lines", kMixed, kMixed, 12, 3},
        {"final break", "a\r\n", "a\r\n", 3, 2},
        {"LF and CR stay as they are", "a\nb\rc\r\n\n", "a\nb\rc\r\n\n", 8, 5},
        {"unmapped byte survives", "\x80z", "\x80z", 2, 1},
    };
    RichEdit e;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        e.setText(c.in);
        EXPECT_EQ(e.text(), c.out);
        EXPECT_EQ(e.textLength(), c.length);
        EXPECT_EQ(e.lineCount(), c.lines);
        EXPECT_FALSE(e.modified());
    }
}

TEST(RichEdit, PositionsCountBytes) {
    RichEdit e;
    e.setText(kMixed);
    struct Case {
        int start, length;       // asked for
        int selStart, selLength; // what the control then reports
        QByteArray selected;
        int line, lineStart;
    } cases[] = {
        {0, 2, 0, 2, "ab", 0, 0},
        {2, 2, 2, 2, "\r\n", 0, 0},     // the line break counts 2
        {4, 2, 4, 2, "\x82\xa0", 1, 4}, // a two-byte character counts 2
        {6, 1, 6, 1, "\xb1", 1, 4},     // half-width kana counts 1
        {5, 0, 4, 0, "", 1, 4},         // inside a two-byte character: its start
        {5, 1, 4, 2, "\x82\xa0", 1, 4}, // an end inside one takes the whole character
        {3, 0, 2, 0, "", 0, 0},         // between CR and LF: the end of the line
        {10, 2, 10, 2, "\x8a\xbf", 2, 10},
        {11, 5, 10, 2, "\x8a\xbf", 2, 10}, // clamped to the text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "select " << c.start << "," << c.length);
        e.select(c.start, c.length);
        EXPECT_EQ(e.selStart(), c.selStart);
        EXPECT_EQ(e.selLength(), c.selLength);
        EXPECT_EQ(e.selText(), c.selected);
        EXPECT_EQ(e.lineFromChar(c.start), c.line);
        EXPECT_EQ(e.lineIndex(c.line), c.lineStart);
    }
    EXPECT_EQ(e.lineIndex(3), -1);
    EXPECT_EQ(e.lineText(1), QByteArray("\x82\xa0\xb1x"));
}

TEST(RichEdit, ReplaceKeepsBytesAndSetsModified) {
    RichEdit e;
    e.setText(kMixed);
    e.replace(4, 2, "\x83\x41\r\nQ"); // "ア", a line break and Q in place of "あ"
    EXPECT_EQ(e.text(), QByteArray("ab\r\n\x83\x41\r\nQ\xb1x\r\n\x8a\xbf"));
    EXPECT_EQ(e.selStart(), 9);
    EXPECT_EQ(e.lineCount(), 4);
    EXPECT_TRUE(e.modified());
    e.setModified(false);
    EXPECT_FALSE(e.modified());
}

// Line starts computed from the bytes themselves (CR LF, a lone CR or a lone LF ends a line).
std::vector<int> lineStarts(const QByteArray &t) {
    std::vector<int> starts{0};
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
            ++i;
        if (t[i] == '\r' || t[i] == '\n')
            starts.push_back(i + 1);
    }
    return starts;
}

// The bytes of the line break that ends at a line start.
int breakBefore(const QByteArray &t, int lineStart) {
    return lineStart >= 2 && t.mid(lineStart - 2, 2) == "\r\n" ? 2 : 1;
}

TEST(RichEdit, LineBreaksKeepTheBytesTheyCameWith) {
    RichEdit e;
    e.setText("a\nb\rc\r\nd");
    EXPECT_EQ(e.text(), QByteArray("a\nb\rc\r\nd"));
    EXPECT_EQ(e.textLength(), 8);
    EXPECT_EQ(e.lineIndex(1), 2); // a lone LF counts 1
    EXPECT_EQ(e.lineIndex(2), 4);
    EXPECT_EQ(e.lineIndex(3), 7);
    EXPECT_EQ(e.lineFromChar(3), 1);
    e.select(1, 2);
    EXPECT_EQ(e.selText(), QByteArray("\nb"));

    // A line break the user makes is CR LF; the others stay.
    e.setSelStart(3);
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(e.text(), QByteArray("a\nb\r\n\rc\r\nd"));
    EXPECT_EQ(e.selStart(), 5);

    // Taken out and put back, as undo does, the bytes are the same again; so with a change that
    // starts at a line start and takes the line's break with it.
    e.setText("aa\nbb\rcc\ndd");
    const QByteArray before = e.text();
    for (const auto &[start, count] : {std::pair{3, 3}, {0, 6}, {1, 9}, {2, 1}, {5, 2}}) {
        SCOPED_TRACE(testing::Message() << start << "," << count);
        const QByteArray cut = e.textRange(start, count);
        e.replace(start, count, {});
        EXPECT_EQ(e.text(), before.left(start) + before.mid(start + count));
        EXPECT_EQ(e.textLength(), before.size() - count);
        e.replace(start, 0, cut);
        EXPECT_EQ(e.text(), before);
        EXPECT_EQ(e.lineIndex(3), 9);
    }

    // A paragraph format over several lines is no change of their breaks.
    QTextCursor all(e.document());
    all.select(QTextCursor::Document);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    all.mergeBlockFormat(right);
    EXPECT_EQ(e.text(), before);

    // Pasted text takes CR LF like typed text.
    e.setSelStart(2);
    QApplication::clipboard()->setText("p\nq");
    e.paste();
    EXPECT_EQ(e.text(), QByteArray("aap\r\nq\nbb\rcc\ndd"));
}

TEST(RichEdit, PositionsStayRightThroughEdits) {
    // The control remembers each line's byte length; edits that split, join and change lines must
    // leave every position where the bytes say it is.
    RichEdit e;
    e.setText("aa\r\n\x82\xa0"
              "b\r\ncc");
    const struct {
        int start, length;
        QByteArray with;
    } edits[] = {
        {1, 0, "\x8a\xbf"},       // two-byte character inside a line
        {4, 2, ""},               // join the first two lines
        {0, 0, "x\r\ny\r\n"},     // new lines at the top
        {6, 3, "\xb1\xb2\r\nz"},  // replace across a character and add a break
        {0, 100, "\x82\xa0\r\n"}, // everything
    };
    for (const auto &edit : edits) {
        e.replace(edit.start, edit.length, edit.with);
        const QByteArray t = e.text();
        SCOPED_TRACE(t.toHex().toStdString());
        EXPECT_EQ(e.textLength(), t.size());
        const std::vector<int> starts = lineStarts(t);
        ASSERT_EQ(e.lineCount(), int(starts.size()));
        for (int line = 0; line < int(starts.size()); ++line) {
            EXPECT_EQ(e.lineIndex(line), starts[size_t(line)]);
            EXPECT_EQ(e.lineFromChar(starts[size_t(line)]), line);
        }
    }
}

TEST(RichEdit, ByteIndexFollowsEveryKindOfChange) {
    // The line index is updated only where a change happened; after many random changes made
    // through the facade and through the widget's own cursor, every line start, line length,
    // range and the total must still agree with the text itself, and the page bytes read after a
    // change must be those of the document as it is now.
    RichEdit e;
    e.setText("a\r\n\x82\xa0\nb\r\n");
    const QByteArray pieces[] = {"x", "\r\n", "\x8a\xbf", "ab\r\ncd\n", "\xb1", ""};
    unsigned seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(std::max(n, 1)));
    };
    for (int round = 0; round < 300; ++round) {
        const int len = e.textLength();
        const int start = next(len + 1), count = next(5);
        const QByteArray &with = pieces[next(6)];
        if (round % 3 == 0) {
            QTextCursor c(e.document()); // a change the facade does not make itself
            c.setPosition(e.byteToDoc(start));
            c.setPosition(e.byteToDoc(std::min(start + count, len), true), QTextCursor::KeepAnchor);
            c.insertText(Cp932::decode(with).replace("\r\n", "\n"));
        } else {
            e.replace(start, count, with);
        }
        const QByteArray t = e.text();
        // The page's bytes are what the document shows, each line break in the kind it came with.
        QByteArray shown = t;
        shown.replace("\r\n", "\n").replace('\r', '\n');
        ASSERT_EQ(shown, Cp932::encode(e.document()->toPlainText())) << round;
        ASSERT_EQ(e.textLength(), t.size()) << round;
        const std::vector<int> starts = lineStarts(t);
        // The page bytes are kept in step with each change rather than made anew; read line by
        // line from the document (each line with its break), they are the same.
        if (starts.size() > 1) {
            QByteArray lines;
            for (size_t line = 0; line < starts.size(); ++line) {
                const int end = line + 1 < starts.size() ? starts[line + 1] : int(t.size());
                lines += e.textRange(starts[line], end - starts[line]);
            }
            ASSERT_EQ(lines, t) << round;
        }
        ASSERT_EQ(e.lineCount(), int(starts.size()));
        // Ask from the end backwards too, so the lazily extended starts are read in any order.
        for (int line = int(starts.size()) - 1; line >= 0; --line) {
            ASSERT_EQ(e.lineIndex(line), starts[size_t(line)]) << round << " line " << line;
            const int end = line + 1 < int(starts.size())
                                ? starts[size_t(line + 1)] - breakBefore(t, starts[size_t(line + 1)])
                                : int(t.size());
            ASSERT_EQ(e.lineLength(line), end - starts[size_t(line)]);
        }
        const int line = next(int(starts.size()));
        const int withBreak = e.lineLength(line) +
                              (line + 1 < int(starts.size()) ? breakBefore(t, starts[size_t(line + 1)]) : 0);
        ASSERT_EQ(e.textRange(starts[size_t(line)], withBreak), t.mid(starts[size_t(line)], withBreak));
        ASSERT_EQ(e.lineCount(), int(starts.size()));
        ASSERT_EQ(e.textRange(0, int(t.size())), t);
    }
}

// With word wrap a line is a row of the view: the line queries count the rows, in bytes of the
// page, while the paragraph queries keep to the text lines; without wrap both are the text lines.
TEST(RichEdit, UnderWordWrapTheLinesAreTheRowsShown) {
    // Two-byte words, so that a row's byte start is not its character start.
    const QByteArray word("\x82\xa0\x82\xa2xy ");
    const QByteArray longLine = word.repeated(70);
    const QByteArray page = "top\r\n" + longLine + "\r\nend\r\n";
    const int second = 5, third = second + int(longLine.size()) + 2;
    RichEdit e;
    e.resize(240, 90);
    e.setWordWrap(true);
    e.setText(page);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    const int count = e.lineCount();
    const QTextBlock block = e.document()->findBlockByNumber(1);
    const QTextLayout *layout = block.layout();
    const int rows = layout->lineCount();
    ASSERT_GE(rows, 3) << "the long line must wrap";
    EXPECT_EQ(count, rows + 3);
    int next = second;
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        const QTextLine l = layout->lineAt(row);
        const int start = second + int(Cp932::encode(block.text().left(l.textStart())).size());
        const int length = int(Cp932::encode(block.text().mid(l.textStart(), l.textLength())).size());
        EXPECT_EQ(start, next);
        next = start + length;
        EXPECT_EQ(e.lineIndex(1 + row), start);
        EXPECT_EQ(e.lineLength(1 + row), length);
        EXPECT_EQ(e.lineText(1 + row), page.mid(start, length));
        EXPECT_EQ(e.lineFromChar(start), 1 + row);
        EXPECT_EQ(e.lineFromChar(start + length - 1), 1 + row);
        EXPECT_EQ(e.paragraphFromChar(start), 1);
    }
    EXPECT_EQ(next, third - 2);
    EXPECT_EQ(e.lineIndex(rows + 1), third);
    EXPECT_EQ(e.lineLength(rows + 1), 3);
    EXPECT_EQ(e.lineFromChar(e.textLength()), rows + 2);
    EXPECT_EQ(e.lineLength(rows + 2), 0);
    EXPECT_EQ(e.lineIndex(rows + 3), -1);
    // The caret's line and the line at the top of the view are rows too.
    e.setSelStart(e.lineIndex(3) + 5);
    EXPECT_EQ(e.lineFromChar(-1), 3);
    EXPECT_EQ(e.lineIndex(-1), e.lineIndex(3));
    e.setVScroll(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.firstVisibleLine(), 2);
    EXPECT_EQ(e.firstVisibleParagraph(), 1);
    // The paragraphs are the text lines.
    EXPECT_EQ(e.paragraphCount(), 4);
    EXPECT_EQ(e.paragraphIndex(1), second);
    EXPECT_EQ(e.paragraphLength(1), longLine.size());
    EXPECT_EQ(e.paragraphIndex(2), third);

    e.setWordWrap(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.lineCount(), 4);
    EXPECT_EQ(e.lineIndex(2), third);
    EXPECT_EQ(e.lineLength(1), longLine.size());
    EXPECT_EQ(e.lineFromChar(e.textLength() - 3), 2);
    EXPECT_EQ(e.lineText(1), longLine);
}

// Whoever hears of a change while the document makes it (the view's repaint request, the change
// signals; an assistive-technology client reading the gutter does so) may ask any line query: every
// one answers as the text stands at that moment, with or without word wrap, whatever the change,
// also while the whole text is replaced and the control holds no caret at all (it stands at the
// start then). The right answers are worked out from the document's own blocks and their layouts,
// after the control has answered: every line break of these pages is CR LF, every character a byte.
TEST(RichEdit, LineQueriesAnswerInTheMiddleOfAnyChange) {
    RichEdit e;
    e.resize(120, 90);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    QTextDocument *doc = e.document();
    int asked = 0;
    std::string when, signal;
    const auto askAll = [&] {
        ++asked;
        // The control's answers first: working out the right ones lays lines out.
        const int lines = e.lineCount();
        const int textLength = e.textLength();
        std::map<std::string, int> answers;
        std::map<std::string, QByteArray> texts;
        const std::vector<int> linesAsked{-1, 0, 1, lines - 1, lines, lines + 5};
        const std::vector<int> positions{-1, 0, 1, textLength, textLength + 3};
        for (int line : linesAsked) {
            const std::string at = std::to_string(line) + ")";
            answers["lineIndex(" + at] = e.lineIndex(line);
            answers["lineLength(" + at] = e.lineLength(line);
            texts["lineText(" + at] = e.lineText(line);
        }
        for (int pos : positions)
            answers["lineFromChar(" + std::to_string(pos) + ")"] = e.lineFromChar(pos);
        const int firstVisible = e.firstVisibleLine();
        answers["paragraphFromChar(-1)"] = e.paragraphFromChar(-1);
        answers["paragraphIndex(-1)"] = e.paragraphIndex(-1);
        answers["firstDisplayLine(first)"] = e.firstDisplayLine(doc->firstBlock());
        answers["firstDisplayLine(last)"] = e.firstDisplayLine(doc->lastBlock());
        answers["firstDisplayLine(none)"] = e.firstDisplayLine(QTextBlock());

        // The lines as the document holds them now: the rows of each block's layout under word
        // wrap, the blocks themselves without it.
        struct Line {
            int start, length;
        };
        std::vector<Line> now;
        std::vector<int> blockStarts;
        QByteArray page;
        int lastBlockFirstLine = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b != doc->begin())
                page += "\r\n";
            const int start = int(page.size()), length = int(b.text().size());
            blockStarts.push_back(start);
            page += b.text().toLatin1();
            lastBlockFirstLine = int(now.size());
            if (!e.wordWrap()) {
                now.push_back({start, length});
                continue;
            }
            doc->documentLayout()->blockBoundingRect(b);
            const QTextLayout *rows = b.layout();
            const int count = std::max(rows->lineCount(), 1);
            for (int r = 0; r < count; ++r) {
                const int from = r < rows->lineCount() ? rows->lineAt(r).textStart() : 0;
                const int to = r + 1 < count ? rows->lineAt(r + 1).textStart() : length;
                now.push_back({start + from, to - from});
            }
        }
        const int total = int(page.size());
        const auto lineOf = [&](int pos) {
            int line = 0;
            while (line + 1 < int(now.size()) && now[size_t(line) + 1].start <= pos)
                ++line;
            return line;
        };
        // No caret while the whole text is replaced: it stands at the start.
        const QTextCursor caret = e.textCursor();
        const int caretPos = std::clamp(caret.position(), 0, std::max(doc->characterCount() - 1, 0));
        const QTextBlock caretBlock = doc->findBlock(caretPos);
        const int caretByte =
            blockStarts[size_t(caretBlock.blockNumber())] + caretPos - caretBlock.position();
        const int caretLine = lineOf(caretByte);

        SCOPED_TRACE(when + ", answer " + std::to_string(asked) + ", " + signal);
        ASSERT_EQ(textLength, total);
        EXPECT_EQ(e.text(), page);
        EXPECT_EQ(lines, int(now.size()));
        std::map<std::string, int> right;
        std::map<std::string, QByteArray> rightTexts;
        for (int line : linesAsked) {
            const std::string at = std::to_string(line) + ")";
            // Line -1 is the caret's for the start of a line; it has no length or text.
            const int l = line < 0 ? caretLine : line;
            const bool there = l < int(now.size());
            const Line shown = there ? now[size_t(l)] : Line{-1, 0};
            right["lineIndex(" + at] = shown.start;
            right["lineLength(" + at] = line < 0 ? 0 : shown.length;
            rightTexts["lineText(" + at] =
                there && line >= 0 ? page.mid(shown.start, shown.length) : QByteArray();
        }
        for (int pos : positions)
            right["lineFromChar(" + std::to_string(pos) + ")"] =
                pos < 0 ? caretLine : lineOf(std::min(pos, total));
        right["paragraphFromChar(-1)"] = caretBlock.blockNumber();
        right["paragraphIndex(-1)"] = blockStarts[size_t(caretBlock.blockNumber())];
        right["firstDisplayLine(first)"] = 0;
        right["firstDisplayLine(last)"] = lastBlockFirstLine;
        right["firstDisplayLine(none)"] = 0;
        EXPECT_EQ(answers, right);
        EXPECT_EQ(texts, rightTexts);
        EXPECT_GE(firstVisible, 0);
        EXPECT_LT(firstVisible, int(now.size()));
    };
    // Each signal asks, and says which one it was.
    const auto asking = [&](const char *name) {
        return [&, name] {
            signal = name;
            askAll();
        };
    };
    QObject::connect(&e, &QPlainTextEdit::updateRequest, &e, asking("repaint request"));
    QObject::connect(&e, &QPlainTextEdit::blockCountChanged, &e, asking("new line count"));
    QObject::connect(&e, &QPlainTextEdit::cursorPositionChanged, &e, asking("caret moved"));
    QObject::connect(doc, &QTextDocument::contentsChange, &e, asking("text changed"));
    const QByteArray page = "a  \r\nb\r\n" + QByteArray("word ").repeated(40) + "\r\nend";
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"a page set", [&] { e.setText(page); }},
        {"the caret at the end", [&] { e.setSelStart(e.textLength()); }},
        // The whole text replaced, the caret far past the new end.
        {"a short page set", [&] { e.setText("a\r\nb\r\n"); }},
        {"the caret at the new end", [&] { e.setSelStart(e.textLength()); }},
        {"replaced through a selection", [&] { e.replace(0, e.textLength(), page); }},
        {"all selected", [&] { e.select(0, e.textLength()); }},
        {"emptied at once", [&] { e.replaceSelection({}); }},
        {"put in", [&] { e.replace(0, 0, page); }},
        {"the caret at the end again", [&] { e.setSelStart(e.textLength()); }},
        {"a wrapped line made short", [&] { e.replace(e.paragraphIndex(2) + 5, 180, {}); }},
        {"a short line made long",
         [&] { e.replace(e.paragraphIndex(1), 0, QByteArray("row ").repeated(30)); }},
        {"cleared", [&] { e.clear(); }},
        {"set again", [&] { e.setText(page); }},
        {"shown", [] { QCoreApplication::processEvents(); }},
    };
    for (bool wrap : {true, false}) {
        when = wrap ? "word wrap on" : "word wrap off";
        e.setWordWrap(wrap);
        for (const auto &[name, change] : changes) {
            when = std::string(wrap ? "wrapped, " : "not wrapped, ") + name;
            change();
        }
    }
    EXPECT_GT(asked, 20);
}

// The rows of every line, from their layouts (each line laid out now that is not yet): what the
// line queries must answer, however they came by it.
std::vector<int> laidOutRows(RichEdit &e) {
    std::vector<int> rows;
    for (QTextBlock b = e.document()->begin(); b.isValid(); b = b.next()) {
        e.document()->documentLayout()->blockBoundingRect(b);
        rows.push_back(b.layout()->lineCount());
    }
    return rows;
}

// The first row of each line and the count, as the line queries answer them.
std::vector<int> answeredRows(RichEdit &e) {
    std::vector<int> first;
    for (int p = 0; p < e.paragraphCount(); ++p)
        first.push_back(e.lineFromChar(e.paragraphIndex(p)));
    first.push_back(e.lineCount());
    return first;
}

std::vector<int> firstRows(const std::vector<int> &rows) {
    std::vector<int> first{0};
    for (int r : rows)
        first.push_back(first.back() + r);
    return first;
}

// With word wrap the rows of lines never shown are counted only when asked for, and a line's text
// laid out once in a width keeps its row count for that width: a page put back whole is counted
// again without a layout. The answers stay those of the lines' own layouts through new texts,
// edits and changes of the width.
TEST(RichEdit, UnderWordWrapRowCountsLearntOnceStayExact) {
    const auto makePage = [](const QByteArray &word) {
        QByteArray page;
        for (int i = 0; i < 600; ++i)
            page += word + " " + QByteArray::number(i) + " " + QByteArray("abc de fghij ").repeated(i % 9) +
                    "\r\n";
        return page + QByteArray("last wrapped line ").repeated(12);
    };
    const QByteArray page = makePage("line");
    RichEdit e;
    e.resize(240, 200);
    e.setWordWrap(true);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    const auto expectExact = [&e](const char *when) {
        SCOPED_TRACE(when);
        const std::vector<int> answered = answeredRows(e);
        const std::vector<int> rows = laidOutRows(e);
        EXPECT_EQ(answered, firstRows(rows));
        ASSERT_GE(rows.back(), 3) << "the last line must wrap";
        const int count = answered.back();
        EXPECT_TRUE(e.isLastLine(count - 1));
        EXPECT_FALSE(e.isLastLine(count - rows.back()));
        EXPECT_FALSE(e.isLastLine(count));
    };

    e.setText(page);
    EXPECT_FALSE(e.countLines(10)) << "a new page is not counted at once";
    expectExact("a new page");

    // Put back whole: every row count is known again without a layout.
    e.setText("other");
    e.setText(page);
    EXPECT_TRUE(e.countLines(0));
    EXPECT_EQ(e.document()->findBlockByNumber(300).layout()->lineCount(), 0) << "counted without a layout";
    expectExact("the page put back");

    // Another width: what was learnt in the first does not count.
    e.resize(170, 200);
    QApplication::processEvents();
    EXPECT_FALSE(e.countLines(0));
    expectExact("narrower");
    e.resize(240, 200);
    QApplication::processEvents();
    EXPECT_TRUE(e.countLines(0)) << "the first width's counts are kept";
    expectExact("the first width again");

    // An edit that makes a short line long, and one that joins two lines, on rows counted without
    // a layout.
    e.setText("other");
    e.setText(page);
    ASSERT_TRUE(e.countLines(0));
    e.replace(e.paragraphIndex(9), e.paragraphLength(9), QByteArray("longer now ").repeated(10));
    expectExact("a line made longer");
    // Away from the caret, as a replace over the page makes it: nothing lays the line out.
    QTextCursor join(e.document());
    join.setPosition(e.document()->findBlockByNumber(197).position() - 1); // two long lines
    join.deleteChar();
    expectExact("two lines joined");

    // Display formats that widen lines (a bold highlighting) give them the rows of their formats;
    // the same text put back without formats counts its own rows again, from what was learnt.
    e.setText(page);
    const int plainCount = e.lineCount();
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Black);
    heavy.setFontPointSize(e.font().pointSizeF() * 1.4);
    for (int p = 100; p < 400; p += 3) {
        const QTextBlock b = e.document()->findBlockByNumber(p);
        e.setLineFormats(b, {{0, b.length() - 1, heavy}});
    }
    expectExact("lines in heavy formats");
    ASSERT_GT(e.lineCount(), plainCount) << "the formats must widen lines";
    e.setText("other");
    e.setText(page);
    EXPECT_TRUE(e.countLines(0));
    expectExact("put back without the formats");

    // A final line break: its empty line is the last one.
    e.setText(page + "\r\n");
    const int count = e.lineCount();
    EXPECT_TRUE(e.isLastLine(count - 1));
    EXPECT_FALSE(e.isLastLine(count - 2));

    // Counted while idle, in runs, with word of the end.
    e.setText(makePage("row"));
    ASSERT_FALSE(e.countLines(10));
    QSignalSpy counted(&e, &RichEdit::linesCounted);
    e.countLinesWhenIdle();
    ASSERT_TRUE(counted.wait(10000));
    EXPECT_TRUE(e.countLines(0));
    expectExact("counted while idle");
}

// The rows a line's text takes depend on the font and the tab stops as much as on the width: what
// was learnt in one font or one set of tab stops does not count in another, for the text shown
// when they change nor for a page put back in them (a page switch); what was learnt in the first
// still counts once they come back.
TEST(RichEdit, UnderWordWrapRowCountsLearntInOneFontOrTabStopsDoNotCountInAnother) {
    QByteArray page;
    for (int i = 0; i < 400; ++i)
        page += "\t" + QByteArray::number(i) + "\tab\tcd " + QByteArray("efg hij ").repeated(i % 7) + "\r\n";
    page += "end";
    RichEdit e;
    e.resize(240, 200);
    e.setWordWrap(true);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    const auto expectExact = [&e](const char *when) {
        SCOPED_TRACE(when);
        const std::vector<int> answered = answeredRows(e);
        EXPECT_EQ(answered, firstRows(laidOutRows(e)));
        return answered.back();
    };
    const QFont firstFont = e.font();
    const qreal firstStops = e.tabStopDistance();
    QFont bigger = firstFont;
    bigger.setPointSizeF(firstFont.pointSizeF() * 1.5);
    const struct {
        const char *name;
        std::function<void()> change, back;
    } cases[] = {
        {"a bigger font", [&] { e.setFont(bigger); }, [&] { e.setFont(firstFont); }},
        {"wider tab stops", [&] { e.setTabStopDistance(firstStops * 2.5); },
         [&] { e.setTabStopDistance(firstStops); }},
    };
    e.setText(page);
    const int first = expectExact("the first font and tab stops");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Learnt in the first font and tab stops, as a page shown before.
        e.setText("other");
        e.setText(page);
        ASSERT_TRUE(e.countLines(0));
        c.change();
        EXPECT_GT(expectExact("the text shown"), first) << "the change must add rows";
        e.setText("other");
        e.setText(page);
        expectExact("the page put back");
        c.back();
        EXPECT_EQ(expectExact("back to the first"), first);
        e.setText("other");
        e.setText(page);
        EXPECT_TRUE(e.countLines(0)) << "the first counts are kept";
        EXPECT_EQ(expectExact("the page put back in the first"), first);
    }
}

TEST(RichEdit, AnUnchangedPageIsEncodedOnce) {
    // Each find reads the whole page: a second read of the same text shares the first one's bytes.
    RichEdit e;
    e.setText(kMixed);
    const QByteArray first = e.text(), second = e.text();
    EXPECT_EQ(first.constData(), second.constData());
    e.replace(0, 1, "z");
    EXPECT_EQ(e.text(), "z" + kMixed.mid(1));
    EXPECT_EQ(first, kMixed); // a copy read before the change keeps the old text
}

TEST(RichEdit, OwnUndoDragAndMiddleClickPasteAreOff) {
    RichEdit e;
    e.resize(300, 200);
    e.show();
    e.setText("abc");
    EXPECT_FALSE(e.isUndoRedoEnabled());
    EXPECT_FALSE(e.acceptDrops());
    EXPECT_FALSE(e.viewport()->acceptDrops());
    if (QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText("zzz", QClipboard::Selection);
    QTest::mouseClick(e.viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(e.text(), QByteArray("abc"));
    EXPECT_FALSE(e.modified());
}

TEST(RichEdit, TypingMarksModifiedAndRespectsTheLimit) {
    RichEdit e;
    e.setText("ab");
    e.setMaxLength(4);
    e.setSelStart(2);
    QTest::keyClicks(&e, "xyz");
    EXPECT_EQ(e.text(), QByteArray("abxy")); // the fifth byte is refused
    EXPECT_TRUE(e.modified());
    e.setText("ab");
    e.setSelStart(2);
    QTest::keyClick(&e, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(e.text(), QByteArray("ab\r\n")); // a real line break, never a soft separator
}

TEST(RichEdit, PasteIsCutAtACharacterBoundary) {
    RichEdit e;
    e.setText("a");
    e.setMaxLength(4);
    e.setSelStart(1);
    QMimeData data;
    data.setText(QString::fromUtf8("あい")); // 4 bytes, only 3 fit
    QApplication::clipboard()->setMimeData(new QMimeData);
    QApplication::clipboard()->setText(data.text());
    e.paste();
    EXPECT_EQ(e.text(), QByteArray("a\x82\xa0"));
}

// Characters outside CP932 ("€", "😀") show as '?' the moment they enter the page, so saving
// never drops anything the user can see.
TEST(RichEdit, CharactersOutsideTheCodePageShowAsQuestionMarks) {
    const QString foreign = QString::fromUtf8("a\u20ac\xf0\x9f\x98\x80\xe3\x81\x82");
    const QByteArray expected("a??\x82\xa0");

    RichEdit pasted;
    QApplication::clipboard()->setText(foreign);
    pasted.paste();
    EXPECT_EQ(pasted.text(), expected);
    EXPECT_EQ(Cp932::encode(pasted.toPlainText()), expected); // what is shown is what is saved

    RichEdit typed; // one key at a time, as a keyboard layout delivers them
    for (const QChar c : QString::fromUtf8("a\u20ac\xe3\x81\x82")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&typed, &press);
    }
    EXPECT_EQ(typed.text(), QByteArray("a?\x82\xa0"));

    RichEdit composed;
    composed.setMaxLength(4);
    QInputMethodEvent commit;
    commit.setCommitString(foreign);
    QApplication::sendEvent(&composed, &commit);
    EXPECT_EQ(composed.text(), QByteArray("a??")); // the two-byte "あ" no longer fits in 4 bytes
}

// The scroll bars come and go with the need for them, and what the screen shows of the vertical
// bar is what the bar would paint now, through every kind of change of its range and value
// (the bar skips the repaints that would show the same picture).
TEST(RichEdit, ScrollBarsFollowThePage) {
    RichEdit e;
    e.resize(300, 200);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    QScrollBar *bar = e.verticalScrollBar();
    const auto shownAsPainted = [&] {
        QCoreApplication::processEvents();
        const QPoint at = bar->mapTo(&e, QPoint());
        const QImage shown =
            e.screen()->grabWindow(e.winId(), at.x(), at.y(), bar->width(), bar->height()).toImage();
        return shown.convertToFormat(QImage::Format_RGB32) ==
               bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto lines = [](int n) {
        QByteArray text;
        for (int i = 0; i < n; ++i)
            text += "c d e f g\r\n";
        return text;
    };

    e.setText("c d e");
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(e.horizontalScrollBar()->isVisible());

    e.setText(lines(60));
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(shownAsPainted());
    e.setSelStart(e.textLength());
    QTest::keyClick(&e, Qt::Key_Return); // the range grows and the view follows the caret down
    EXPECT_TRUE(shownAsPainted());
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(&e, Qt::Key_Backspace); // the range shrinks line by line
    EXPECT_TRUE(shownAsPainted());
    e.setSelStart(0);
    e.ensureCursorVisible();
    EXPECT_TRUE(shownAsPainted()); // back at the top: the slider and the arrows' states change
    e.setText(lines(2000));
    EXPECT_TRUE(shownAsPainted());
    e.setVScroll(e.verticalScrollBar()->maximum());
    EXPECT_TRUE(shownAsPainted());

    e.setText(QByteArray(400, 'c'));
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(e.horizontalScrollBar()->isVisible());
    e.setText("c");
    QCoreApplication::processEvents();
    EXPECT_FALSE(e.horizontalScrollBar()->isVisible());
}

// A page too long for the view brings the vertical scroll bar and narrows the view, which has
// every line laid out again for the new width. A page put back into an emptied control (the undo
// of a whole-page delete) or set over a short one is laid out for the narrower view at once: the
// view narrows while the short text is still there. What shows is what the same page shows in a
// control that had it before it opened: the bars, the view's width, the rows of a wrapped line
// and where a right-aligned line stands.
TEST(RichEdit, ALongPageComingInIsLaidOutForTheNarrowerViewOnce) {
    // Notes the number of lines the control holds whenever its view changes width.
    struct WidthChanges : QObject {
        RichEdit *editor = nullptr;
        std::vector<int> lines;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Resize) {
                const auto *resize = static_cast<QResizeEvent *>(event);
                if (resize->oldSize().width() != resize->size().width())
                    lines.push_back(editor->lineCount());
            }
            return false;
        }
    };
    QByteArray page;
    for (int i = 0; i < 40; ++i)
        page += "c d e f g a b ";
    page += "\r\n";
    for (int i = 0; i < 300; ++i)
        page += "c d e f g\r\n";
    page += "\x82\xa0";

    struct Case {
        const char *name;
        bool wrap;
        bool undoOfDelete; // else the page is set over a short one
    };
    for (const Case &c :
         {Case{"undo of a delete", false, true}, Case{"undo of a delete, wrapped", true, true},
          Case{"set over a short page", false, false}, Case{"set over a short page, wrapped", true, false}}) {
        SCOPED_TRACE(c.name);
        RichEdit e;
        e.resize(300, 200);
        e.setWordWrap(c.wrap);
        e.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
        if (c.undoOfDelete) {
            e.setText(page);
            e.setParagraphAlignment(Qt::AlignRight); // the first line's, which an emptied page keeps
            QCoreApplication::processEvents();
            ASSERT_TRUE(e.verticalScrollBar()->isVisible());
            e.replace(0, e.textLength(), {});
        } else {
            e.setText("c");
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(e.verticalScrollBar()->isVisible());
        WidthChanges changes;
        changes.editor = &e;
        e.viewport()->installEventFilter(&changes);
        if (c.undoOfDelete)
            e.replace(0, 0, page);
        else
            e.setText(page);
        e.setVScroll(0);
        QCoreApplication::processEvents();
        e.viewport()->removeEventFilter(&changes);
        EXPECT_EQ(e.text(), page);
        ASSERT_FALSE(changes.lines.empty());
        for (const int lines : changes.lines)
            EXPECT_EQ(lines, 1);

        RichEdit shown;
        shown.resize(300, 200);
        shown.setWordWrap(c.wrap);
        shown.setText(page);
        if (c.undoOfDelete)
            shown.setParagraphAlignment(Qt::AlignRight);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        QCoreApplication::processEvents();
        EXPECT_TRUE(e.verticalScrollBar()->isVisible());
        EXPECT_EQ(e.horizontalScrollBar()->isVisible(), shown.horizontalScrollBar()->isVisible());
        EXPECT_EQ(e.horizontalScrollBar()->maximum(), shown.horizontalScrollBar()->maximum());
        EXPECT_EQ(e.viewport()->width(), shown.viewport()->width());
        const QTextLayout *wide = e.document()->firstBlock().layout();
        const QTextLayout *wanted = shown.document()->firstBlock().layout();
        ASSERT_GT(wide->lineCount(), 0);
        EXPECT_EQ(wide->lineCount(), wanted->lineCount());
        EXPECT_EQ(wide->lineAt(0).x(), wanted->lineAt(0).x());
        // Laid out for the view it shows in, not for the one it had before.
        EXPECT_LE(wide->lineAt(0).width(), e.viewport()->width());
        EXPECT_EQ(wide->lineAt(0).width(), wanted->lineAt(0).width());
        EXPECT_EQ(e.lineCount(), shown.lineCount());
    }
}

// Without the focus a hidden selection paints as plain text in the text's own colours; a shown
// one paints in the inactive highlight; with the focus it always shows. A palette set later (the
// editor's colours) keeps the rule.
TEST(RichEdit, HiddenSelectionPaintsAsPlainText) {
    QWidget window;
    auto *e = new RichEdit(&window);
    auto *other = new QLineEdit(&window);
    e->setGeometry(0, 0, 200, 80);
    other->setGeometry(0, 90, 200, 20);
    window.resize(220, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    e->setText("c d e f g");
    QTextCharFormat red;
    red.setForeground(Qt::red);
    QTextCursor colour(e->document());
    colour.setPosition(2);
    colour.setPosition(5, QTextCursor::KeepAnchor);
    colour.setCharFormat(red); // as the tag highlighting colours its text
    const auto picture = [&](bool selected) {
        selected ? e->select(0, 9) : e->setSelStart(0);
        return e->viewport()->grab().toImage();
    };

    other->setFocus();
    EXPECT_FALSE(e->hideSelection());
    const QImage plain = picture(false);
    EXPECT_NE(picture(true), plain) << "shown without the focus by default";
    e->setHideSelection(true);
    EXPECT_EQ(picture(true), plain);
    QPalette colours = e->palette();
    colours.setColor(QPalette::Base, QColor(0xFFFFE0));
    e->setPalette(colours);
    const QImage yellow = picture(false);
    EXPECT_NE(yellow, plain);
    EXPECT_EQ(picture(true), yellow);
    e->setHideSelection(false);
    EXPECT_NE(picture(true), yellow);

    e->setHideSelection(true);
    e->setFocus();
    ASSERT_TRUE(e->hasFocus());
    EXPECT_NE(picture(true), picture(false)) << "shown with the focus";
}

// The lines around the caret keep their shaped text between paints; whatever changes how text
// looks (the font, display formats, tab stops) must still show on them as on any other line.
// Lines 1 and 6 hold the same text, the caret sits on line 2 (so line 1 keeps its glyphs, line 6
// does not), and after each change both must be drawn alike, and drawn anew.
TEST(RichEdit, TheLinesAroundTheCaretShowEveryChangeOfLook) {
    RichEdit e;
    e.resize(360, 240);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    const QByteArray same = "c\td e <1> f g";
    e.setText("zero\r\n" + same + "\r\ntwo\r\nthree\r\nfour\r\nfive\r\n" + same + "\r\nseven");
    e.setSelStart(e.lineIndex(2) + 1);
    const auto lineImage = [&](int line) {
        const QRect caret = e.cursorRect(QTextCursor(e.document()->findBlockByNumber(line)));
        return e.viewport()->grab(QRect(0, caret.top(), e.viewport()->width(), caret.height())).toImage();
    };
    const auto check = [&](const char *change, const std::function<void()> &apply) {
        const QImage before = lineImage(6);
        apply();
        QApplication::processEvents();
        const QImage kept = lineImage(1), fresh = lineImage(6);
        EXPECT_NE(fresh, before) << change << ": the change shows nowhere";
        EXPECT_EQ(kept, fresh) << change;
    };
    const auto keeps = [&](int line) {
        return e.document()->findBlockByNumber(line).layout()->cacheEnabled();
    };
    EXPECT_TRUE(keeps(1) && keeps(2) && keeps(3));
    EXPECT_FALSE(keeps(0) || keeps(6));
    lineImage(1); // drawn once with the caret beside it: its glyphs are kept from here on
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    check("display formats", [&] {
        for (int line : {1, 6})
            e.setLineFormats(e.document()->findBlockByNumber(line), {{4, 3, bold}});
    });
    check("tab stops", [&] { e.setTabStopDistance(e.tabStopDistance() * 3); });
    check("the font", [&] {
        QFont f = e.font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        e.setFont(f);
    });
    check("formats taken away", [&] {
        for (int line : {1, 6})
            e.setLineFormats(e.document()->findBlockByNumber(line), {});
    });
    // The lines the caret leaves let go of their glyphs; those around it now keep them.
    e.setSelStart(e.lineIndex(6));
    EXPECT_FALSE(keeps(1) || keeps(2) || keeps(3));
    EXPECT_TRUE(keeps(5) && keeps(6) && keeps(7));
}

// An input method tells the control where the caret is when it takes the focus, and shows and
// drops compositions on the caret's line; none of that changes the text. The line keeps its display
// formats, also beside a composition's own, and is drawn as the same text on a line far from the
// caret; the text and the modified flag stay as they were. Text committed is a change as before.
TEST(RichEdit, InputMethodEventsThatCommitNothingKeepTheLineAndTheModifiedFlag) {
    RichEdit e;
    e.resize(360, 240);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    const QByteArray same = "<a> b <c>";
    const QByteArray page = "zero\r\n" + same + "\r\ntwo\r\nthree\r\nfour\r\nfive\r\n" + same + "\r\nseven";
    e.setText(page);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    for (int line : {1, 6})
        e.setLineFormats(e.document()->findBlockByNumber(line), {{0, 3, red}, {6, 3, red}});
    e.setSelStart(e.lineIndex(1));
    const auto lineImage = [&](int line) {
        const QRect r = e.cursorRect(QTextCursor(e.document()->findBlockByNumber(line)));
        return e.viewport()->grab(QRect(0, r.top(), e.viewport()->width(), r.height())).toImage();
    };
    const auto events = inputMethodEventsThatCommitNothing(&e);
    for (const auto &[what, run] : events) {
        run();
        QApplication::processEvents();
        EXPECT_FALSE(e.modified()) << what;
        EXPECT_EQ(e.text(), page) << what;
        EXPECT_EQ(e.document()->findBlockByNumber(1).layout()->formats().size(), 2) << what;
        e.clearFocus(); // drawn without the caret
        EXPECT_TRUE(lineImage(1) == lineImage(6)) << what;
        e.setFocus();
    }

    // While a composition shows, the line's colours stand beside its underline, moved past the
    // composed text where they follow it.
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent composing(
        QStringLiteral("\u304b\u306a"),
        {{QInputMethodEvent::Cursor, 0, 1, QVariant()}, {QInputMethodEvent::TextFormat, 0, 2, underline}});
    QApplication::sendEvent(&e, &composing);
    const auto formats = e.document()->findBlockByNumber(1).layout()->formats();
    std::vector<std::tuple<int, int, bool, bool>> seen;
    for (const QTextLayout::FormatRange &r : formats)
        seen.emplace_back(r.start, r.length, r.format.foreground().color() == Qt::red,
                          r.format.fontUnderline());
    const std::vector<std::tuple<int, int, bool, bool>> expected = {
        {2, 3, true, false}, {8, 3, true, false}, {0, 2, false, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(e.modified());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u304b"));
    QApplication::sendEvent(&e, &commit);
    EXPECT_TRUE(e.modified());
    EXPECT_EQ(e.lineText(1), "\x82\xa9" + same);
}

} // namespace

// Assistive technology asks where each character is drawn (a magnifier follows it, a reader
// points at it): the box must sit on the character's own line where the view draws it, also
// when the view is scrolled and when a long line wraps; and a point inside the box leads back to
// the character. The caret the view draws before a character marks that character's left edge
// and its line.
TEST(RichEdit, AccessibleCharacterBoxesAreWhereTheCharactersAreDrawn) {
    RichEdit e;
    e.resize(320, 200);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&e);
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    const auto caretBefore = [&e](int offset) {
        QTextCursor c(e.document());
        c.setPosition(offset);
        return e.cursorRect(c).translated(e.viewport()->mapToGlobal(QPoint(0, 0)));
    };
    const auto checkBoxes = [&](std::initializer_list<int> offsets) {
        for (int offset : offsets) {
            SCOPED_TRACE(offset);
            const QRect box = text->characterRect(offset);
            const QRect caret = caretBefore(offset);
            ASSERT_FALSE(box.isEmpty());
            EXPECT_EQ(box.top(), caret.top());
            EXPECT_NEAR(box.left(), caret.left(), 1);
            // A character scrolled out of the view is at no point of it.
            const QRect view(e.viewport()->mapToGlobal(QPoint(0, 0)), e.viewport()->size());
            EXPECT_EQ(text->offsetAtPoint(box.center()), view.contains(box.center()) ? offset : -1);
        }
    };

    QByteArray lines = "ab\r\ncd\r\nef";
    for (int i = 0; i < 40; ++i)
        lines += "\r\nline";
    e.setText(lines);
    ASSERT_EQ(text->characterCount(), 8 + 40 * 5);
    EXPECT_EQ(text->text(3, 5), "cd");
    checkBoxes({0, 1, 3, 4, 6, 7});
    EXPECT_LT(text->characterRect(0).bottom(), text->characterRect(3).top());
    EXPECT_LT(text->characterRect(3).bottom(), text->characterRect(6).top());
    e.setVScroll(1); // the second line is the first one shown
    checkBoxes({0, 3, 4, 7});
    EXPECT_EQ(text->characterRect(3).top(), e.viewport()->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_TRUE(text->characterRect(text->characterCount()).isEmpty()); // past the text

    e.setVScroll(0);
    e.setWordWrap(true);
    e.setText(QByteArray(200, 'w') + "\r\nz");
    ASSERT_GT(e.document()->firstBlock().layout()->lineCount(), 1);
    const int wrapped = e.document()->firstBlock().layout()->lineAt(1).textStart();
    checkBoxes({0, wrapped, 201});
    EXPECT_GT(text->characterRect(wrapped).top(), text->characterRect(0).top());
}

namespace {

// The "name:value;" pairs of an accessible attribute text.
std::map<std::string, std::string> attributeMap(const QString &text) {
    std::map<std::string, std::string> out;
    for (const QString &pair : text.split(u';', Qt::SkipEmptyParts))
        out[pair.section(u':', 0, 0).toStdString()] = pair.section(u':', 1).toStdString();
    return out;
}

} // namespace

// Assistive technology reads the page's font as the view draws it: its family, its size and each
// of its style flags, on the characters and on the line break alike; where the highlighting
// draws a run in a weight and colour of its own, that run is reported with them.
TEST(RichEdit, AccessibleAttributesTellTheFontAsDrawn) {
    RichEdit e;
    e.resize(320, 200);
    e.setText("ab\r\ncd");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&e);
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    struct Case {
        bool bold, italic, underline, strikeOut;
        int size;
    } cases[] = {
        {false, false, false, false, 10}, {true, false, false, false, 10}, {false, true, false, false, 14},
        {false, false, true, false, 10},  {false, false, false, true, 14}, {true, true, true, true, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bold << c.italic << c.underline << c.strikeOut << " " << c.size);
        QFont f = e.font();
        f.setPointSize(c.size);
        f.setBold(c.bold);
        f.setItalic(c.italic);
        f.setUnderline(c.underline);
        f.setStrikeOut(c.strikeOut);
        e.setFont(f);
        for (int offset : {0, 2}) { // a letter and the line break
            SCOPED_TRACE(offset);
            int start = -1, end = -1;
            auto a = attributeMap(text->attributes(offset, &start, &end));
            EXPECT_LE(start, offset);
            EXPECT_GT(end, offset);
            EXPECT_EQ(a["font-family"], QStringLiteral("\"%1\"").arg(f.family()).toStdString());
            EXPECT_EQ(a["font-size"], std::to_string(c.size) + "pt");
            EXPECT_EQ(a["font-weight"], c.bold ? "bold" : "normal");
            EXPECT_EQ(a["font-style"], c.italic ? "italic" : "normal");
            EXPECT_EQ(a["text-underline-style"], c.underline ? "solid" : "none");
            EXPECT_EQ(a["text-underline-type"], c.underline ? "single" : "none");
            EXPECT_EQ(a["text-line-through-style"], c.strikeOut ? "solid" : "none");
            EXPECT_EQ(a["text-line-through-type"], c.strikeOut ? "single" : "none");
        }
    }

    // A bold page whose first letter the highlighting draws red and in the normal weight; the
    // other letters show in the page's own colours.
    QPalette palette = e.palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 0x80));
    palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe0));
    e.setPalette(palette);
    QFont bold = e.font();
    bold.setBold(true);
    e.setFont(bold);
    QTextCharFormat plainRed;
    plainRed.setFontWeight(QFont::Normal);
    plainRed.setForeground(QColor(0xff0000));
    e.document()->firstBlock().layout()->setFormats({{0, 1, plainRed}});
    int start = -1, end = -1;
    auto a = attributeMap(text->attributes(0, &start, &end));
    EXPECT_EQ(a["font-weight"], "normal");
    EXPECT_EQ(a["color"], "rgb(255,0,0)");
    EXPECT_EQ(a["background-color"], "rgb(255,255,224)");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    a = attributeMap(text->attributes(1, &start, &end));
    EXPECT_EQ(a["font-weight"], "bold");
    EXPECT_EQ(a["color"], "rgb(0,0,128)");
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
}
