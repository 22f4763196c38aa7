// The converter diagnostics against the real libraries: the header check and the note-length
// calculator through GM2, the conversion log, the return values, the error-code table and the dump
// list.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>

#include "cp932.h"
#include "editor_fixture.h"
#include "model/converter_checks.h"
#include "model/dump_text.h"
#include "model/error_code_table.h"
#include "toolwindows/dump_list_window.h"
#include "toolwindows/dump_pane.h"
#include "toolwindows/error_code_table_window.h"
#include "toolwindows/phrase_check_window.h"
#include "toolwindows/track_check_window.h"

using namespace vexmora::editor;

namespace {

// A file of every byte value, spread so that no two dump lines repeat.
QByteArray spreadBytes(qsizetype size, int step, int turn) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * step + i / turn) & 0xff);
    return bytes;
}

QByteArray song(const QByteArray &channelText) {
    return "<smf>\r\n<mthd>\"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0</mthd>\r\n<mtrk>\r\n<1>=" +
           channelText + "\r\n</mtrk>\r\n</smf>\r\n";
}

class Diagnostics : public EditorSession {
  protected:
    void SetUp() override {
        EditorSession::SetUp();
        ASSERT_TRUE(gConverterLoadError.isEmpty()) << gConverterLoadError.toStdString();
    }
    void startWith(const QString &name, const QByteArray &text) {
        start({writeFile(name, text)});
        ASSERT_EQ(w->pageCount(), 1);
    }
    void run(const char *id) {
        QAction *a = w->action(QString::fromLatin1(id));
        ASSERT_TRUE(a) << id;
        a->trigger();
    }
    QString field(ReturnValuesWindow::Field f) const { return w->returnValuesWindow->field(f)->text(); }
    // The editor started without a file and its dump list shown.
    void showDumpList() {
        start();
        dump = w->dumpListWindow;
        pane = dump->dumpPane;
        dump->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dump));
    }
    DumpListWindow *dump = nullptr;
    DumpPane *pane = nullptr;
};

TEST_F(Diagnostics, HeaderCheckCountsTracksThroughGm2) {
    startWith("three.mml", song("cde=efg=gab"));
    w->soundSourceBox->setCurrentText("GS"); // the check uses GM2 whatever the source
    run("trackCheck");
    EXPECT_TRUE(w->trackCheckWindow->isVisible());
    EXPECT_EQ(w->trackCheckWindow->resultLine->text(),
              QString::fromUtf8(" MThdのトラック数は、$00$03(3) に設定してください"));
    run("trackCheck"); // a visible window is closed
    EXPECT_FALSE(w->trackCheckWindow->isVisible());

    w->editor->setText(song("cde").replace("</smf>", ""));
    w->trackCheckWindow->recalculate();
    EXPECT_EQ(w->trackCheckWindow->resultLine->text(),
              QString::fromUtf8(" 編集中のテキストに誤りがあります"));
    w->editor->setText(QByteArray());
    w->trackCheckWindow->recalculate();
    EXPECT_EQ(w->trackCheckWindow->resultLine->text(), QString::fromUtf8(" 編集中のテキストがありません"));
}

TEST_F(Diagnostics, NoteLengthOfTheSelectionAndOfTypedFragments) {
    startWith("song.mml", song("c2c4c32c64"));
    const QByteArray text = w->editor->text();
    const int at = int(text.indexOf("c2c4"));
    w->editor->select(at, 10);
    run("phraseCheck");
    PhraseCheckWindow *calc = w->phraseCheckWindow;
    ASSERT_TRUE(calc->isVisible());
    EXPECT_EQ(calc->fragment(), "c2c4c32c64");
    EXPECT_EQ(calc->totalLine->text(), "1530(51)");
    EXPECT_EQ(calc->breakdownLine->text(), "L2=1  L4=1  L32=1  L64=1");

    struct Case {
        const char *fragment;
        int base;
        const char *total;
        const char *breakdown;
    } cases[] = {
        {"c", 4, "480(16)", "L4=1  "},
        {"c", 1, "1920(64)", "L1=1  "},
        {"c", 64, "30(1)", "L64=1"},
        {"c1c64", 4, "1950(65)", "L1=1  L64=1"},
        {"c", 3, "640(21)", "L4=1  L16=1  L64=1"},
    };
    for (const Case &c : cases) {
        calc->setFragment(c.fragment);
        calc->defaultLength->setValue(c.base);
        calc->calculate();
        EXPECT_EQ(calc->totalLine->text(), c.total) << c.fragment << " L" << c.base;
        EXPECT_EQ(calc->breakdownLine->text(), c.breakdown) << c.fragment << " L" << c.base;
    }

    // A fragment the converter rejects, also after counting some of its notes, shows "ERR!" and no
    // breakdown, not the partial count; a breakdown shown before goes.
    calc->defaultLength->setValue(4);
    for (const char *rejected : {"c t0 c", "c o4,5c"}) {
        calc->setFragment("c");
        calc->calculate();
        ASSERT_EQ(calc->breakdownLine->text(), "L4=1  ");
        calc->setFragment(rejected);
        calc->calculate();
        EXPECT_EQ(calc->totalLine->text(), "ERR!") << rejected;
        EXPECT_EQ(calc->breakdownLine->text(), QString()) << rejected;
    }

    // Clearing keeps the default length; an empty fragment empties the total only.
    calc->breakdownLine->setText("kept");
    calc->fragmentPane->clear();
    calc->calculate();
    EXPECT_EQ(calc->totalLine->text(), QString());
    EXPECT_EQ(calc->breakdownLine->text(), "kept");
    calc->clearText();
    EXPECT_EQ(calc->breakdownLine->text(), QString());
    EXPECT_EQ(calc->defaultLength->value(), 4);
}

TEST_F(Diagnostics, NoteLengthWithoutASelectionOnlyShowsTheWindow) {
    startWith("song.mml", song("c"));
    w->phraseCheckWindow->setFragment("cc");
    w->editor->setSelStart(0);
    run("phraseCheck");
    EXPECT_TRUE(w->phraseCheckWindow->isVisible());
    EXPECT_EQ(w->phraseCheckWindow->fragment(), "cc");
    EXPECT_EQ(w->phraseCheckWindow->totalLine->text(), QString());
    run("phraseCheck");
    EXPECT_FALSE(w->phraseCheckWindow->isVisible());
}

TEST_F(Diagnostics, NoteLengthFragmentBeyondItsLimitNeverReachesTheConverter) {
    startWith("song.mml", song("c"));
    PhraseCheckWindow *calc = w->phraseCheckWindow;
    // A fragment that fits is timed; one byte more is refused before any converter call.
    QByteArray fits = "c" + QByteArray(kMaxFragmentBytes - 1, ' ');
    calc->setFragment(fits);
    calc->calculate();
    EXPECT_EQ(calc->totalLine->text(), "480(16)");
    calc->setFragment(fits + " ");
    calc->calculate();
    EXPECT_EQ(calc->totalLine->text(), "ERR!");
    EXPECT_TRUE(calc->breakdownLine->text().contains(QString::number(kMaxFragmentBytes)));
}

TEST_F(Diagnostics, NoteLengthSettingsComeBack) {
    startWith("song.mml", song("c"));
    w->phraseCheckWindow->show();
    w->phraseCheckWindow->setFragment("cde");
    w->phraseCheckWindow->defaultLength->setValue(8);
    w->phraseCheckWindow->calculate();
    w->phraseCheckWindow->hide();
    discard();
    start();
    EXPECT_EQ(w->phraseCheckWindow->fragment(), "cde");
    EXPECT_EQ(w->phraseCheckWindow->defaultLength->value(), 8);
    EXPECT_EQ(w->phraseCheckWindow->totalLine->text(), "720(24)");
}

TEST_F(Diagnostics, ConversionLogEndsAtItsZeroByteThenShowsTheSummary) {
    startWith("song.mml", song("cde"));
    w->convertPage();
    run("conversionLog");
    const QString shown = w->conversionLogWindow->logPane->toPlainText();
    EXPECT_TRUE(shown.contains("convert start!"));
    EXPECT_TRUE(shown.contains("CONVERTER TRACK-DATA"));
    w->conversion.log = std::string("first\0second", 12);
    w->conversion.trackSummary = "summary";
    w->conversionLogWindow->refresh();
    EXPECT_EQ(w->conversionLogWindow->logPane->toPlainText(), "first\n \nsummary");
}

// The log pane's height comes back as "Splitter" stored it, and a height the user dragged the
// splitter to is the one kept.
TEST_F(Diagnostics, TheConversionLogKeepsItsPaneHeight) {
    {
        SettingsStore ini(ToolWindow::settingsKey());
        ini.WriteInteger("Form10", "InitPos", 2);
        ini.WriteInteger("Form10", "Width", 400);
        ini.WriteInteger("Form10", "Height", 420);
        ini.WriteInteger("Form10", "Splitter", 123);
    }
    start();
    auto *log = static_cast<ToolWindow *>(w->conversionLogWindow);
    log->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log));
    EXPECT_EQ(w->conversionLogWindow->logPane->height(), 123);

    // The user drags the splitter's handle down.
    auto *splitter = log->findChild<QSplitter *>();
    ASSERT_TRUE(splitter);
    QSplitterHandle *handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(0, 74));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 74));
    ASSERT_EQ(w->conversionLogWindow->logPane->height(), 197);
    log->hide();
    EXPECT_EQ(SettingsStore(ToolWindow::settingsKey()).ReadInteger("Form10", "Splitter", 0), 197);
    discard();

    start();
    log = w->conversionLogWindow;
    log->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log));
    EXPECT_EQ(w->conversionLogWindow->logPane->height(), 197);
    EXPECT_EQ(log->height(), 420);
}

TEST_F(Diagnostics, ReturnValuesFieldByField) {
    startWith("song.mml", song("cde"));
    w->soundSourceBox->setCurrentText("GM1");
    w->convertPage();
    run("returnValues");
    EXPECT_EQ(field(ReturnValuesWindow::Converter), "GM1");
    for (auto f : {ReturnValuesWindow::Message, ReturnValuesWindow::ErrorCode, ReturnValuesWindow::Channel,
                   ReturnValuesWindow::Track, ReturnValuesWindow::Phrase})
        EXPECT_EQ(field(f), QString::fromUtf8("なし")) << f;
    EXPECT_EQ(field(ReturnValuesWindow::SourceFile), w->pages.pagePath[0]);
    EXPECT_EQ(field(ReturnValuesWindow::TargetFile), w->pages.pageSmfPath[0]);
    EXPECT_EQ(field(ReturnValuesWindow::FileSize),
              QString::number(QFileInfo(w->pages.pageSmfPath[0]).size()) + " Byte");

    // A failure in a channel stage names its channel, track and phrase.
    w->editor->setText(song("c (ceg"));
    w->convertPage();
    EXPECT_EQ(field(ReturnValuesWindow::ErrorCode), QString::number(0x308));
    EXPECT_EQ(field(ReturnValuesWindow::Message), " ')' :not find");
    EXPECT_EQ(field(ReturnValuesWindow::Channel), "1");
    EXPECT_NE(field(ReturnValuesWindow::Track), QString::fromUtf8("なし"));
    EXPECT_EQ(field(ReturnValuesWindow::FileSize), "0 Byte");

    // A whole-text stage has no channel.
    w->editor->setText(song("cde").replace("</smf>", ""));
    w->convertPage();
    EXPECT_EQ(field(ReturnValuesWindow::Message), "comment err!");
    EXPECT_EQ(field(ReturnValuesWindow::ErrorCode), "512");
    EXPECT_EQ(field(ReturnValuesWindow::Channel), QString::fromUtf8("なし"));
}

TEST_F(Diagnostics, ReturnValuesShowAFileThatCouldNotBeWrittenAsFailed) {
    startWith("song.mml", song("cde"));
    w->pages.pageSmfPath[0] = dir.filePath("no/such/folder/song.mid");
    w->convertPage();
    // The converter's data length is not 0, but no file exists: the window says so.
    EXPECT_EQ(field(ReturnValuesWindow::Message), "file write open err!");
    EXPECT_EQ(field(ReturnValuesWindow::ErrorCode), "0");
    EXPECT_EQ(field(ReturnValuesWindow::FileSize), "0 Byte");
    EXPECT_EQ(w->returnValuesWindow->statusLine->currentMessage(),
              QString::fromUtf8(" コンバートに失敗しました"));
}

TEST_F(Diagnostics, ReturnValuesOfAnUnknownSourceKeepTheMembersAndShowANullMessageEmpty) {
    startWith("song.mml", song("cde"));
    w->soundSourceBox->addItem("SC88"); // only a stored setting brings such a name
    w->soundSourceBox->setCurrentText("SC88");
    w->conversion.errorStage = 0x301;
    w->conversion.errorKind = 1;
    w->conversion.errorChannel = 2;
    w->conversion.hasErrorMessage = false; // the library handed out no text
    w->conversion.errorMessage.clear();
    w->conversion.dataLength = 7;
    w->returnValuesWindow->refresh();
    EXPECT_EQ(field(ReturnValuesWindow::Converter), "SC88");
    EXPECT_EQ(field(ReturnValuesWindow::Message), QString());
    EXPECT_EQ(field(ReturnValuesWindow::ErrorCode), QString::fromUtf8("なし"));
    EXPECT_EQ(field(ReturnValuesWindow::Channel), "2");
    EXPECT_EQ(field(ReturnValuesWindow::FileSize), "7 Byte");
}

TEST_F(Diagnostics, ReturnValuesAfterACheckShowTheCheckWhenTheSourceIsGm2) {
    startWith("song.mml", song("cde"));
    w->soundSourceBox->setCurrentText("GM2");
    w->convertPage();
    w->phraseCheckWindow->setFragment("c t0 c");
    w->phraseCheckWindow->calculate();
    w->returnValuesWindow->refresh();
    EXPECT_EQ(field(ReturnValuesWindow::Message), "tempo zero number err!");
}

TEST_F(Diagnostics, ErrorCodeTableIsMadeOnFirstUseAndCopiesShortSelections) {
    start();
    EXPECT_EQ(w->errorCodeTableWindow, nullptr);
    run("errorCodeTable");
    ASSERT_NE(w->errorCodeTableWindow, nullptr);
    ErrorCodeTableWindow *table = w->errorCodeTableWindow;
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->tablePane->toPlainText(), errorCodeTableText());

    // Selections count characters, a full-width one as one: the first 47 characters of the line of
    // 0x202 (65 bytes, most of them full-width) are copied; 48 are not.
    const QString text = table->tablePane->toPlainText();
    const int line = int(text.indexOf("0x202"));
    auto selectAndCopy = [&](int from, int length) {
        QTextCursor c = table->tablePane->textCursor();
        c.setPosition(from);
        c.setPosition(from + length, QTextCursor::KeepAnchor);
        table->tablePane->setTextCursor(c);
        QApplication::clipboard()->setText("before");
        return table->copySelection();
    };
    ASSERT_GT(Cp932::byteLength(text.mid(line, 47)), 60);
    EXPECT_TRUE(selectAndCopy(line, 47));
    EXPECT_EQ(QApplication::clipboard()->text(), text.mid(line, 47));
    EXPECT_FALSE(selectAndCopy(line, 48));
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    run("errorCodeTable");
    EXPECT_FALSE(table->isVisible());
}

TEST_F(Diagnostics, ErrorCodeTableLinesUpItsSymptomsInOneColumn) {
    start();
    run("errorCodeTable");
    ErrorCodeTableWindow *table = w->errorCodeTableWindow;
    ASSERT_NE(table, nullptr);
    // The text keeps its one or two tabs a line; on screen every "・・・" starts in one column,
    // after the longest name.
    const QString text = table->tablePane->toPlainText();
    ASSERT_EQ(text, errorCodeTableText());
    QMap<QString, int> columns; // the code of each line and where its "・・・" shows
    QTextCursor c = table->tablePane->textCursor();
    int longestName = 0;
    for (qsizetype at = text.indexOf("0x"); at >= 0; at = text.indexOf("\n0x", at + 1)) {
        const qsizetype line = text[at] == '\n' ? at + 1 : at;
        const qsizetype dots = text.indexOf(QStringLiteral("\t・・・"), line);
        ASSERT_GT(dots, line);
        c.setPosition(int(line));
        c.setPosition(int(text.indexOf('\t', line)));
        longestName = std::max(longestName, table->tablePane->cursorRect(c).left());
        c.setPosition(int(dots + 1));
        columns[text.mid(line, 5)] = table->tablePane->cursorRect(c).left();
    }
    ASSERT_EQ(columns.size(), 30);
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        EXPECT_EQ(it.value(), columns["0x200"]) << it.key().toStdString();
        EXPECT_GT(it.value(), longestName) << it.key().toStdString();
    }
}

TEST_F(Diagnostics, DumpListShowsThePageSmfFile) {
    startWith("song.mml", song("cde"));
    run("dumpList"); // never converted: an empty pane under the SMF path
    dump = w->dumpListWindow;
    ASSERT_TRUE(dump->isVisible());
    EXPECT_EQ(dump->fileBox->title(), "File:\"" + w->pages.pageSmfPath[0] + "\"");
    EXPECT_TRUE(dump->dumpPane->plainText().isEmpty());
    run("dumpList");
    EXPECT_FALSE(dump->isVisible());

    w->convertPage();
    run("dumpList");
    const QByteArray smf = readFile(w->pages.pageSmfPath[0]);
    ASSERT_FALSE(smf.isEmpty());
    EXPECT_EQ(Cp932::encode(dump->dumpPane->plainText()), dumpText(smf));
    EXPECT_TRUE(dump->dumpPane->plainText().startsWith("$000000  $4d $54 $68 $64 "));
}

// A long dump is shown whole at once, with the caret at 0 and the first line at the top, also
// when the view stood at the end of the dump before; the scroll bar reaches its last line.
TEST_F(Diagnostics, ALongDumpShowsWholeFromItsTop) {
    ASSERT_NO_FATAL_FAILURE(showDumpList());
    const QByteArray bytes = spreadBytes(2 * 1024 * 1024, 7, 255);
    const QString file = writeFile("long.bin", bytes);
    const int lines = int(bytes.size() / 16) + 1; // the last one empty, after the last line feed
    dump->dumpFile(file);
    EXPECT_EQ(pane->text(), dumpText(bytes));
    EXPECT_EQ(pane->lineCount(), lines);
    EXPECT_EQ(pane->caret(), 0);
    EXPECT_EQ(pane->firstVisibleLine(), 0);
    EXPECT_EQ(pane->verticalScrollBar()->maximum(), lines - pane->visibleLines());
    EXPECT_EQ(pane->horizontalScrollBar()->maximum(), 0) << "a whole line fits the window";

    QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pane->caret(), pane->textLength());
    EXPECT_EQ(pane->firstVisibleLine(), lines - pane->visibleLines());
    QTest::keyClick(pane, Qt::Key_PageUp);
    EXPECT_EQ(pane->lineFromChar(pane->caret()), lines - 1 - pane->visibleLines());
    EXPECT_EQ(pane->firstVisibleLine(), lines - 2 * pane->visibleLines());

    const QString small = writeFile("small.bin", "abc");
    dump->dumpFile(small);
    EXPECT_EQ(pane->text(), dumpText("abc"));
    EXPECT_EQ(pane->caret(), 0);
    EXPECT_EQ(pane->firstVisibleLine(), 0);
    EXPECT_EQ(pane->verticalScrollBar()->maximum(), 0);
}

// A dump whose two-byte character "あ" is split by the line end, and "い" after it: the caret
// steps over whole characters and keeps its column from line to line; the arrows that cannot move
// it are swallowed, with Shift they select; Home, End and Ctrl+Home/End go to the ends.
TEST_F(Diagnostics, TheDumpPaneMovesAndSelectsByKeys) {
    ASSERT_NO_FATAL_FAILURE(showDumpList());
    dump->dumpFile(writeFile("kana.txt", QByteArray(15, 'a') + "\x82\xa0" + "\x82\xa2"));
    ASSERT_EQ(pane->lineCount(), 2);
    const qsizetype second = pane->lineIndex(1), end = pane->textLength();
    ASSERT_EQ(second, 94);
    const qsizetype kana = second + 75; // "あ": the carried lead byte and its trail byte
    ASSERT_EQ(pane->text().mid(kana), "\x82\xa0\x82\xa2");
    ASSERT_EQ(end, kana + 4);

    struct Case {
        qsizetype from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        qsizetype caret, selStart, selLength;
    } cases[] = {
        {kana, Qt::Key_Right, {}, kana + 2, kana + 2, 0},
        {kana + 2, Qt::Key_Left, {}, kana, kana, 0},
        {kana, Qt::Key_Left, {}, kana - 1, kana - 1, 0},
        {kana, Qt::Key_Right, Qt::ShiftModifier, kana + 2, kana, 2},
        {kana + 2, Qt::Key_Up, {}, 77, 77, 0}, // the column is kept
        {77, Qt::Key_Down, {}, kana + 2, kana + 2, 0},
        {second + 30, Qt::Key_Home, {}, second, second, 0},
        {second + 30, Qt::Key_End, {}, end, end, 0},
        {10, Qt::Key_End, Qt::ShiftModifier, 93, 10, 83},
        {second, Qt::Key_Left, {}, 93, 93, 0}, // back over the line feed
        {second + 30, Qt::Key_Home, Qt::ControlModifier, 0, 0, 0},
        {30, Qt::Key_End, Qt::ControlModifier, end, end, 0},
        // Swallowed: nothing to the left of 0, above the first line, below the last one or
        // right of the end.
        {0, Qt::Key_Left, {}, 0, 0, 0},
        {10, Qt::Key_Up, {}, 10, 10, 0},
        {second + 5, Qt::Key_Down, {}, second + 5, second + 5, 0},
        {end, Qt::Key_Right, {}, end, end, 0},
        // With Shift they pass, and the pane selects to the end or the start.
        {second + 5, Qt::Key_Down, Qt::ShiftModifier, end, second + 5, end - second - 5},
        {10, Qt::Key_Up, Qt::ShiftModifier, 0, 0, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
        pane->setCaret(c.from);
        QTest::keyClick(pane, c.key, c.modifiers);
        EXPECT_EQ(pane->caret(), c.caret);
        EXPECT_EQ(pane->selStart(), c.selStart);
        EXPECT_EQ(pane->selLength(), c.selLength);
    }
    // A place inside a two-byte character means its start; a selection ends after it.
    pane->select(kana + 1, kana + 3);
    EXPECT_EQ(pane->selText(), "\x82\xa0\x82\xa2");
    // Left without Shift leaves the selection at its start.
    QTest::keyClick(pane, Qt::Key_Left);
    EXPECT_EQ(pane->caret(), kana);
    EXPECT_EQ(pane->selLength(), 0);
}

// The mouse places the caret, a drag selects, a double click takes the word; the context menu's
// "総て選択(&A)" and "コピー(&C)" copy the whole dump, however long.
TEST_F(Diagnostics, TheDumpPaneSelectsByMouseAndCopiesAnyLength) {
    ASSERT_NO_FATAL_FAILURE(showDumpList());
    const QByteArray bytes = spreadBytes(4096, 3, 7);
    dump->dumpFile(writeFile("some.bin", bytes));
    QWidget *view = pane->viewport();
    const auto leftOf = [&](qsizetype pos) { return pane->charRect(pos).topLeft() + QPoint(1, 2); };
    const qsizetype item = pane->lineIndex(2) + 13; // "$" of the second byte of the third line
    QTest::mouseClick(view, Qt::LeftButton, {}, leftOf(item));
    EXPECT_EQ(pane->caret(), item);
    EXPECT_EQ(pane->selLength(), 0);

    QTest::mousePress(view, Qt::LeftButton, {}, leftOf(item));
    QMouseEvent move(QEvent::MouseMove, QPointF(leftOf(pane->lineIndex(3) + 9)),
                     view->mapToGlobal(QPointF(leftOf(pane->lineIndex(3) + 9))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, leftOf(pane->lineIndex(3) + 9));
    EXPECT_EQ(pane->selStart(), item);
    EXPECT_EQ(pane->selStart() + pane->selLength(), pane->lineIndex(3) + 9);

    QTest::mouseDClick(view, Qt::LeftButton, {}, leftOf(item + 1));
    EXPECT_EQ(pane->selText(), pane->text().mid(item, 3));
    EXPECT_TRUE(pane->selText().startsWith('$'));

    const auto entry = [this](const QString &caption) {
        for (QAction *a : dump->contextMenu()->actions())
            if (a->text() == caption)
                return a;
        return static_cast<QAction *>(nullptr);
    };
    QAction *selectAll = entry(QStringLiteral("総て選択(&A)"));
    QAction *copy = entry(QStringLiteral("コピー(&C)"));
    ASSERT_TRUE(selectAll && copy);
    EXPECT_EQ(selectAll->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QApplication::clipboard()->setText("before");
    selectAll->trigger();
    EXPECT_EQ(pane->selLength(), pane->textLength());
    copy->trigger();
    EXPECT_EQ(Cp932::encode(QApplication::clipboard()->text()), dumpText(bytes));
}

// Assistive technology reads the painted pane: its characters (a two-byte character is one), where
// each is drawn, which one is at a point, the caret and the selection. The columns line up: the
// full-width character takes two of them, and its glyph is painted there.
TEST_F(Diagnostics, TheDumpPaneTellsAssistiveTechnologyWhatItShows) {
    ASSERT_NO_FATAL_FAILURE(showDumpList());
    dump->dumpFile(writeFile("kana.txt", QByteArray(15, 'a') + "\x82\xa0" + "\x82\xa2"));
    const qsizetype kanaByte = pane->lineIndex(1) + 75;
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(pane);
    ASSERT_TRUE(a);
    QAccessibleTextInterface *t = a->textInterface();
    ASSERT_TRUE(t);
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_TRUE(a->state().multiLine);
    const QString shown = pane->plainText();
    ASSERT_TRUE(shown.endsWith(QString::fromUtf8("あい")));
    EXPECT_EQ(t->characterCount(), shown.size());
    EXPECT_EQ(t->text(0, t->characterCount()), shown);
    const int kana = int(shown.size()) - 2;
    EXPECT_EQ(t->text(kana, kana + 1), QString::fromUtf8("あ"));

    const QRect blank = t->characterRect(kana - 1), wide = t->characterRect(kana);
    const QRect above = t->characterRect(int(shown.indexOf(u'\n')) - 18); // the carry column
    EXPECT_NEAR(wide.width(), 2 * blank.width(), 1);
    EXPECT_EQ(wide.left(), above.left());
    EXPECT_GT(wide.top(), above.top());
    EXPECT_EQ(t->offsetAtPoint(wide.center()), kana);
    EXPECT_EQ(t->offsetAtPoint(wide.topRight() + QPoint(3 * wide.width(), 0)), -1); // past the line

    t->setCursorPosition(kana + 1);
    EXPECT_EQ(pane->caret(), kanaByte + 2);
    EXPECT_EQ(t->cursorPosition(), kana + 1);
    t->setSelection(0, kana, kana + 2);
    EXPECT_EQ(pane->selText(), "\x82\xa0\x82\xa2");
    int from = -1, to = -1;
    t->selection(0, &from, &to);
    EXPECT_EQ(from, kana);
    EXPECT_EQ(to, kana + 2);
    EXPECT_EQ(t->selectionCount(), 1);

    // Painted: ink in the full-width character's two columns, none in the blank before it.
    pane->setCaret(0);
    const QImage image = pane->viewport()->grab().toImage();
    const QPoint origin = pane->viewport()->mapToGlobal(QPoint(0, 0));
    const auto inked = [&](const QRect &screenBox) {
        const QRect box = screenBox.translated(-origin);
        const QRgb base = image.pixel(box.topLeft() - QPoint(0, 0));
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                count += image.pixel(x, y) != base;
        return count;
    };
    EXPECT_EQ(inked(blank), 0);
    EXPECT_GT(inked(wide.adjusted(0, 0, -wide.width() / 2, 0)), 0);
    EXPECT_GT(inked(wide.adjusted(wide.width() / 2, 0, 0, 0)), 0);
}

// A pane narrower than a dump line scrolls sideways to follow the caret.
TEST_F(Diagnostics, ANarrowDumpPaneScrollsSideways) {
    ASSERT_NO_FATAL_FAILURE(showDumpList());
    dump->dumpFile(writeFile("some.bin", spreadBytes(256, 3, 7)));
    QFont large = pane->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    pane->setFont(large);
    QScrollBar *h = pane->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    EXPECT_EQ(h->value(), 0);
    QTest::keyClick(pane, Qt::Key_End);
    EXPECT_EQ(h->value(), h->maximum());
    const QRect caret = pane->charRect(pane->caret());
    EXPECT_LE(caret.right(), pane->viewport()->width());
    QTest::keyClick(pane, Qt::Key_Home);
    EXPECT_EQ(h->value(), 0);
}

TEST_F(Diagnostics, DumpListOpensDropsAndRefuses) {
    start();
    dump = w->dumpListWindow;
    dump->show();
    // Two-byte characters, one split by the line end.
    QByteArray bytes = QByteArray(15, 'a') + "\x82\xa0" + "\x82\xa2";
    const QString file = writeFile("kana.txt", bytes);
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::file(file));
        dump->chooseFile();
        ASSERT_EQ(script.requests().size(), 1u);
        EXPECT_EQ(script.requests()[0].kind, Prompter::OpenFile);
    }
    const QStringList lines = dump->dumpPane->plainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QString::fromUtf8("あい"))) << lines[1].toStdString();

    // Two files dropped: refused, the pane keeps its text.
    const QString other = writeFile("other.bin", "xyz");
    {
        ScriptedPrompter script;
        dump->dropFiles({file, other});
        ASSERT_EQ(script.requests().size(), 1u);
        EXPECT_EQ(script.requests()[0].text, QString::fromUtf8("選択出来るファイルは１つです。"));
    }
    EXPECT_EQ(lines, dump->dumpPane->plainText().split('\n'));

    // One file dropped as the desktop drops it, however long its path.
    QString deep = dir.path();
    for (int i = 0; i < 10; ++i)
        deep += QStringLiteral("/a-folder-whose-name-is-long-%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longPath = deep + "/song.bin";
    ASSERT_GT(longPath.size(), 254);
    QFile::copy(other, longPath);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(longPath)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dump, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dump, &drop);
    EXPECT_EQ(dump->fileBox->title(), "File:\"" + longPath + "\"");
    EXPECT_EQ(Cp932::encode(dump->dumpPane->plainText()), dumpText("xyz"));

    // A file above the limit is refused with the limit named; nothing shown changes.
    const QString big = dir.filePath("big.bin");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxDumpFileBytes + 1));
    }
    {
        ScriptedPrompter script;
        dump->dumpFile(big);
        ASSERT_EQ(script.requests().size(), 1u);
        EXPECT_TRUE(script.requests()[0].text.contains("16MB"));
    }
    EXPECT_EQ(dump->fileBox->title(), "File:\"" + longPath + "\"");
}

} // namespace
