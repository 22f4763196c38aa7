// The version window, the help viewers, the help search with each of its boxes, the code search
// (F1) and the help search (F2) of the main window, and the viewers' copy and arrow-key rules.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>

#include "cp932.h"
#include "editor_fixture.h"
#include "model/history_list.h"
#include "toolwindows/help_search_window.h"
#include "toolwindows/help_viewer_window.h"
#include "toolwindows/text_pane.h"

using namespace vexmora::editor;

namespace {

class HelpWindows : public EditorSession {
  protected:
    HelpViewerWindow *mml() { return w->helpViewer(HelpBook::Mml); }
    HelpViewerWindow *midi() { return w->helpViewer(HelpBook::Midi); }
    HelpSearchWindow *search() { return w->helpSearchWindow; }
    // The selected text of a viewer, decoded.
    static QString selected(HelpViewerWindow *v) { return Cp932::decode(v->pane->selText()); }
    static QString status(HelpViewerWindow *v) { return v->statusLine->currentMessage(); }
    void searchFor(const QString &text, const HelpSearchOptions &options) {
        search()->setOptions(options);
        search()->searchBox->setEditText(text);
        search()->search();
    }
};

TEST_F(HelpWindows, VersionWindowShowsTheProgramAndTheFourLibraries) {
    if (!gConverterLoadError.isEmpty())
        GTEST_SKIP() << gConverterLoadError.toStdString();
    start();
    VersionWindow *v = w->versionWindow;
    EXPECT_EQ(v->windowTitle(), "バージョン情報");
    EXPECT_EQ(v->libraryVersion[0]->text(), "__________________");
    w->toggleVersionWindow();
    ASSERT_TRUE(v->isVisible());
    // "･" is the half-width middle dot of the libraries' texts.
    EXPECT_EQ(v->libraryVersion[0]->text(), QString::fromUtf8("GM1MIDI･CONVERTER Version 2.0"));
    EXPECT_EQ(v->libraryVersion[1]->text(), QString::fromUtf8("GM2MIDI･CONVERTER Version 2.0"));
    EXPECT_EQ(v->libraryVersion[2]->text(), QString::fromUtf8("GS MIDI･CONVERTER Version 2.0"));
    EXPECT_EQ(v->libraryVersion[3]->text(), QString::fromUtf8("XG MIDI･CONVERTER Version 2.0"));
    EXPECT_EQ(v->information->text(), "Vexmora MML converter - free software, provided as is");
    EXPECT_EQ(v->programVersion->text(), "Version3.02");
    // A second press closes it; the close button hides it and writes only its left and top.
    w->toggleVersionWindow();
    EXPECT_FALSE(v->isVisible());
    w->toggleVersionWindow();
    v->closeButton->click();
    EXPECT_FALSE(v->isVisible());
    SettingsStore ini(QStringLiteral("Software\\VexmoraEditor\\Editor"));
    EXPECT_TRUE(ini.ValueExists("Form2", "Left"));
    EXPECT_TRUE(ini.ValueExists("Form2", "InitPos"));
    EXPECT_FALSE(ini.ValueExists("Form2", "Width"));
}

TEST_F(HelpWindows, ViewersAreMadeOnFirstUseWithTheirTexts) {
    start();
    EXPECT_EQ(w->existingHelpViewer(HelpBook::Midi), nullptr);
    EXPECT_EQ(w->existingHelpViewer(HelpBook::Mml), nullptr);
    w->toggleMidiHelp();
    ASSERT_NE(w->midiHelpWindow, nullptr);
    EXPECT_TRUE(midi()->isVisible());
    EXPECT_EQ(midi()->windowTitle(), "ＭＩＤＩヘルプ");
    EXPECT_EQ(midi()->group->title(), "ＭＩＤＩインプリメンテーション");
    EXPECT_TRUE(midi()->text().contains(Cp932::encode("○チャンネル・ボリューム (7)")));
    w->toggleMmlHelp();
    EXPECT_EQ(mml()->windowTitle(), "ＭＭＬヘルプ");
    EXPECT_EQ(mml()->group->title(), "ＭＩＤＩ命令とＭＭＬコード対照表");
    // The pane holds the shipped text whole, as CP932 bytes.
    EXPECT_EQ(mml()->text(), Cp932::encode(HelpViewerWindow::bookText(HelpBook::Mml)).replace("\n", "\r\n"));
    EXPECT_TRUE(mml()->pane->isReadOnly());
    EXPECT_EQ(mml()->pane->selStart(), 0);
    w->toggleMmlHelp();
    EXPECT_FALSE(mml()->isVisible());
}

TEST_F(HelpWindows, CommandCodeSearchSelectsTheKeywordAndGoesOnToTheNext) {
    start();
    const QByteArray book = mml()->text();
    HelpSearchOptions o; // MML help, match case, command code
    searchFor("Tempo", o);
    EXPECT_TRUE(mml()->isVisible());
    EXPECT_FALSE(search()->isVisible());
    int at = mml()->pane->selStart();
    EXPECT_EQ(at, book.indexOf("\"Tempo\"") + 1);
    EXPECT_EQ(selected(mml()), "Tempo");
    EXPECT_EQ(status(mml()), "検索文字列を見つけました");
    // The match's line is the second visible one.
    EXPECT_EQ(mml()->pane->firstVisibleLine(), mml()->pane->lineFromChar(at) - 1);
    // Each further search finds the next quoted "Tempo": the last is the entry's keyword line.
    // After it nothing is found and the last match stays selected.
    const int keywordLine = book.indexOf("\"Tempo\", \"TEMPO\", \"t\", \"T\"") + 1;
    for (int i = 0; i < 10 && at != keywordLine; ++i) {
        search()->search();
        ASSERT_EQ(status(mml()), "検索文字列を見つけました");
        ASSERT_GT(mml()->pane->selStart(), at);
        at = mml()->pane->selStart();
    }
    EXPECT_EQ(at, keywordLine);
    search()->search();
    EXPECT_EQ(status(mml()), "検索文字列が見つかりません");
    EXPECT_EQ(mml()->pane->selStart(), keywordLine);
    EXPECT_EQ(selected(mml()), "Tempo");
}

TEST_F(HelpWindows, EachBoxChangesWhatIsFound) {
    start();
    const QByteArray book = mml()->text();
    HelpSearchOptions plain{false, true, true, false, false};
    searchFor("Tempo", plain);
    EXPECT_EQ(mml()->pane->selStart(), book.indexOf("Tempo"));
    EXPECT_EQ(selected(mml()), "Tempo");
    // The next search starts after the match.
    search()->search();
    EXPECT_EQ(mml()->pane->selStart(), book.indexOf("Tempo", book.indexOf("Tempo") + 1));

    // A changed box starts both books again at the top; match case off finds "tempo" too.
    HelpSearchOptions anyCase = plain;
    anyCase.matchCase = false;
    searchFor("TEMPO", anyCase);
    EXPECT_EQ(mml()->pane->selStart(), book.toUpper().indexOf("TEMPO"));

    // Whole words: "Bend" is not found inside "PitchBend" or "Bend.S"-like longer words.
    HelpSearchOptions words = plain;
    words.wholeWord = true;
    searchFor("Ben", words);
    const int at = mml()->pane->selStart();
    ASSERT_GE(at, 0);
    EXPECT_EQ(selected(mml()), "Ben");
    EXPECT_FALSE(QChar(book[at + 3]).isLetter());

    // The MIDI help with the command-code box: the heading "○" with the name, the name selected.
    HelpSearchOptions midiCode{true, false, true, false, true};
    searchFor("モジュレーション", midiCode);
    EXPECT_TRUE(midi()->isVisible());
    EXPECT_EQ(selected(midi()), "モジュレーション");
    const int p = midi()->pane->selStart();
    EXPECT_EQ(midi()->text().mid(p - 2, 2), Cp932::encode("○"));
    EXPECT_EQ(status(midi()), "検索文字列を見つけました");
}

TEST_F(HelpWindows, BothBooksAreSearchedEachFromItsOwnCaret) {
    start();
    HelpSearchOptions both{true, true, true, false, false};
    searchFor("Modulation", both);
    EXPECT_TRUE(midi()->isVisible());
    EXPECT_TRUE(mml()->isVisible());
    EXPECT_EQ(selected(mml()), "Modulation");
    // The MIDI help has no "Modulation": it says so.
    EXPECT_EQ(status(midi()), "検索文字列が見つかりません");
}

TEST_F(HelpWindows, AnEmptySearchFindsNothingAndSaysSo) {
    start();
    search()->show();
    searchFor("", HelpSearchOptions{});
    EXPECT_TRUE(search()->isVisible());
    EXPECT_EQ(w->statusText(0), " 検索文字列を入力してください");
    EXPECT_EQ(search()->searchBox->count(), 0);
}

TEST_F(HelpWindows, HistoryAddsOnlyAndKeepsFiftyWithTheBoxesAcrossRuns) {
    start();
    searchFor("alpha", HelpSearchOptions{});
    searchFor("beta", HelpSearchOptions{});
    searchFor("alpha", HelpSearchOptions{true, false, false, true, false});
    // An entry already listed stays where it was.
    EXPECT_EQ(search()->searchBox->itemText(0), "beta");
    EXPECT_EQ(search()->searchBox->count(), 2);
    // The window keeps fifty entries when it hides, and writes them with its text and boxes.
    for (int i = 0; i < 60; ++i)
        search()->searchBox->addItem(QString("word %1").arg(i));
    search()->show();
    search()->hide();
    EXPECT_EQ(search()->searchBox->count(), 50);
    SettingsStore ini(QStringLiteral("Software\\VexmoraEditor\\Editor"));
    const QStringList stored = fromCommaText(ini.ReadString("Form11", "Items", ""));
    ASSERT_EQ(stored.size(), 50);
    EXPECT_EQ(stored.first(), "beta");
    EXPECT_EQ(stored.last(), "word 47");
    EXPECT_EQ(ini.ReadString("Form11", "ComboBox1", ""), "alpha");
    EXPECT_TRUE(ini.ReadBool("Form11", "CheckBox1", false));
    EXPECT_FALSE(ini.ReadBool("Form11", "CheckBox2", true));
    EXPECT_TRUE(ini.ReadBool("Form11", "CheckBox4", false));
    closeWindow();
    start();
    EXPECT_EQ(search()->searchBox->count(), 50);
    EXPECT_EQ(search()->searchBox->currentText(), "alpha");
    EXPECT_EQ(search()->options().mode(), 1 + 8);
    EXPECT_EQ(search()->searchMode, 1 + 8);
}

TEST_F(HelpWindows, CodeSearchNeedsASelectionAndKeepsTheBoxes) {
    start({writeFile("song.mml", "T120 PitchBendSens 2 c")});
    w->editor->setSelStart(0);
    w->searchCode();
    EXPECT_EQ(w->statusText(0), "テキストを選択してください");
    EXPECT_EQ(w->existingHelpViewer(HelpBook::Mml), nullptr);

    const HelpSearchOptions saved{true, false, false, true, false};
    search()->setOptions(saved);
    w->editor->select(5, 13); // "PitchBendSens"
    w->editor->setFocus();
    QTest::keyClick(w->editor, Qt::Key_F1);
    EXPECT_TRUE(mml()->isVisible());
    EXPECT_EQ(selected(mml()), "PitchBendSens");
    const QByteArray book = mml()->text();
    EXPECT_EQ(mml()->pane->selStart(), book.indexOf("\"PitchBendSens\"") + 1);
    EXPECT_FALSE(midi()->isVisible());
    EXPECT_FALSE(search()->isVisible());
    EXPECT_EQ(search()->options().mode(), saved.mode());
}

TEST_F(HelpWindows, HelpSearchKeyRunsTheSelectedText) {
    start({writeFile("song.mml", "Legato 127 cde")});
    w->editor->select(0, 6);
    w->editor->setFocus();
    QTest::keyClick(w->editor, Qt::Key_F2);
    EXPECT_EQ(search()->searchBox->currentText(), "Legato");
    EXPECT_EQ(selected(mml()), "Legato");
    EXPECT_FALSE(search()->isVisible()); // a search closes the window
    // With nothing selected the search runs with an empty text, and the window stays to take one.
    w->editor->setSelStart(0);
    w->toggleHelpSearch();
    EXPECT_TRUE(search()->isVisible());
    EXPECT_EQ(w->statusText(0), " 検索文字列を入力してください");
    w->toggleHelpSearch();
    EXPECT_FALSE(search()->isVisible());
}

TEST_F(HelpWindows, ChangedTextStartsVisibleViewersAtTheTop) {
    start();
    searchFor("Tempo", HelpSearchOptions{});
    ASSERT_GT(mml()->pane->selStart(), 0);
    search()->searchBox->setEditText("Bend");
    EXPECT_EQ(mml()->pane->selStart(), 0);
    EXPECT_TRUE(status(mml()).isEmpty());
}

TEST_F(HelpWindows, CopyTakesOnlyShortSelections) {
    start();
    w->toggleMmlHelp();
    // The title's underline is a run of ASCII "=": 47 characters are 47 bytes there.
    const int rule = int(mml()->text().indexOf("=========="));
    QApplication::clipboard()->setText("before");
    mml()->pane->select(rule, 47);
    mml()->copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), QString(47, QLatin1Char('=')));
    QApplication::clipboard()->setText("before");
    mml()->pane->select(rule, 48);
    mml()->copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    // Characters count, not bytes: a run of 30 full-width characters (60 bytes) is copied.
    const QString text = mml()->pane->toPlainText();
    qsizetype wide = -1;
    for (qsizetype at = 0, run = 0; at < text.size() && wide < 0; ++at) {
        run = Cp932::charByteLength(text[at]) == 2 ? run + 1 : 0;
        if (run == 30)
            wide = at - 29;
    }
    ASSERT_GE(wide, 0) << "the MML help has no run of 30 full-width characters";
    QTextCursor c = mml()->pane->textCursor();
    c.setPosition(int(wide));
    c.setPosition(int(wide) + 30, QTextCursor::KeepAnchor);
    mml()->pane->setTextCursor(c);
    mml()->copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), text.mid(wide, 30));
    QApplication::clipboard()->setText("before");
    mml()->pane->select(rule, 48);
    // Ctrl+C in the pane follows the same rule.
    mml()->pane->setFocus();
    QTest::keyClick(mml()->pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    // The menu entry is enabled only while something is selected.
    mml()->pane->setSelStart(0);
    emit mml()->contextMenu->aboutToShow();
    EXPECT_FALSE(mml()->copyAction->isEnabled());
}

TEST_F(HelpWindows, ArrowKeysThatCannotMoveAreSwallowed) {
    start();
    RichEdit *pane = mml()->pane;
    pane->setSelStart(0);
    EXPECT_TRUE(EdgeArrowFilter::swallows(pane, Qt::Key_Left));
    EXPECT_TRUE(EdgeArrowFilter::swallows(pane, Qt::Key_Up));
    EXPECT_FALSE(EdgeArrowFilter::swallows(pane, Qt::Key_Down));
    EXPECT_FALSE(EdgeArrowFilter::swallows(pane, Qt::Key_Right));
    EXPECT_FALSE(EdgeArrowFilter::swallows(pane, Qt::Key_Home));
    // Keys that can move the caret do, and typing changes nothing.
    w->toggleMmlHelp();
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_Down);
    EXPECT_EQ(pane->lineFromChar(pane->selStart()), 1);
    const QByteArray text = pane->text();
    QTest::keyClicks(pane, "abc");
    EXPECT_EQ(pane->text(), text);
    pane->setSelStart(pane->textLength());
    EXPECT_TRUE(EdgeArrowFilter::swallows(pane, Qt::Key_Right));
    EXPECT_TRUE(EdgeArrowFilter::swallows(pane, Qt::Key_Down));
    EXPECT_FALSE(EdgeArrowFilter::swallows(pane, Qt::Key_Left));
}

TEST_F(HelpWindows, ViewerMenuRunsTheSearchAndClosesToTheEditor) {
    start();
    search()->searchBox->setEditText("Tempo");
    search()->setOptions(HelpSearchOptions{});
    w->toggleMmlHelp();
    mml()->findNextAction->trigger();
    EXPECT_EQ(selected(mml()), "Tempo");
    mml()->findAction->trigger();
    EXPECT_TRUE(search()->isVisible());
    mml()->closeAction->trigger();
    EXPECT_FALSE(mml()->isVisible());
}

TEST_F(HelpWindows, ViewersShowTheHelpsColumnsInAFixedWidthFontTheFontDialogChanges) {
    start();
    w->toggleMmlHelp();
    w->toggleMidiHelp();
    for (HelpViewerWindow *viewer : {mml(), midi()}) {
        SCOPED_TRACE(viewer->windowTitle().toStdString());
        // The key of "項目の読み方" sets its ":" in one column under names of kanji, kana and
        // Latin letters alike: on screen the colons stand one above the other.
        const QFontMetricsF metrics(viewer->pane->font());
        const QStringList lines = HelpViewerWindow::bookText(HelpBook::Mml).split('\n');
        const qsizetype key = lines.indexOf(QStringLiteral("  項目の読み方"));
        ASSERT_GE(key, 0);
        QList<qreal> colons;
        for (qsizetype k = key + 2; k < lines.size() && !lines[k].trimmed().isEmpty(); ++k) {
            const qsizetype at = lines[k].indexOf(QStringLiteral(" : "));
            if (at > 0)
                colons << metrics.horizontalAdvance(lines[k].left(at + 1));
        }
        ASSERT_GE(colons.size(), 6);
        for (qreal x : colons)
            EXPECT_NEAR(x, colons.first(), 0.5) << colons.size();
    }
    // The font dialog still sets the viewer's font.
    QFont chosen(QStringLiteral("DejaVu Serif"), 17);
    ScriptedPrompter script;
    script.push(Prompter::Answer::fontOf(chosen));
    mml()->chooseFont();
    EXPECT_EQ(mml()->pane->font().family(), chosen.family());
    EXPECT_EQ(mml()->pane->font().pointSize(), 17);
}

} // namespace
