// The options, customise, sound-device and file-lister windows on the real main window.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <cstdio>

#include "editor_fixture.h"
#include "mainwindow/line_number_gutter.h"
#include "mainwindow/tag_highlighter.h"
#include "media_player.h"
#include "native_name.h"
#include "toolwindows/customize_window.h"
#include "toolwindows/file_lister_window.h"
#include "toolwindows/options_window.h"
#include "toolwindows/sound_device_window.h"

using namespace vexmora::editor;

namespace {
// Unpacks a colour number whose low byte is red, the next byte green and the third blue, with the
// top byte dropped; 0x0000FF gives (255, 0, 0) and 0x00FFFF gives (255, 255, 0).
QColor rgb(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// Tab stop width in pixels divided by the advance of one blank, then rounded; a 64-pixel stop with
// 8-pixel blanks gives 8.
int tabBlanks(EditorWindow *w) {
    return qRound(w->editor->tabStopDistance() /
                  w->editor->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}
} // namespace

class OptionsSession : public EditorSession {
  protected:
    OptionsWindow *o() { return w->optionsWindow; }
    QString stored(const QString &ident) {
        SettingsStore ini("Software\\VexmoraEditor\\Editor");
        return ini.ReadString("Form24", ident, "<none>");
    }
};

// Each check box changes the live options as soon as it is clicked, and ok writes every value to
// the "Form24" section.
TEST_F(OptionsSession, EveryCheckBoxActsAtOnceAndIsStored) {
    start();
    w->toggleOptionsWindow();
    ASSERT_TRUE(o()->isVisible());
    // A default-built EditorOptions holds the first-start values that the boxes show at the
    // beginning.
    const EditorOptions first;
    for (size_t i = 0; i < kCheckOptions.size(); ++i) {
        EXPECT_EQ(o()->checkBoxes[i]->isChecked(), first.*kCheckOptions[i].field) << i;
        o()->checkBoxes[i]->click();
        EXPECT_EQ(w->options().*kCheckOptions[i].field, !(first.*kCheckOptions[i].field)) << i;
    }
    o()->tabWidthBox->setCurrentText("4");
    o()->tagStyleBox->setCurrentIndex(0);
    o()->setColor(o()->colorBoxes[0], 0x0000FF);
    o()->setColor(o()->colorBoxes[5], 0x123456); // a colour of its own
    o()->ok();
    EXPECT_FALSE(o()->isVisible());
    // Every box was clicked once, so each stored value is the flipped default: a default of true
    // is stored as "0".
    for (size_t i = 0; i < kCheckOptions.size(); ++i)
        EXPECT_EQ(stored(kCheckOptions[i].ident), (first.*kCheckOptions[i].field) ? "0" : "1") << i;
    EXPECT_EQ(stored("ComboBox1"), "4");
    // The tag style is stored twice, once as the text shown in the box and once as its index.
    EXPECT_EQ(stored("ComboBox2"), "標準");
    EXPECT_EQ(stored("ComboBox2->ItemIndex"), "0");
    // Colours are stored as decimal numbers of their packed value.
    EXPECT_EQ(stored("ColorBox1"), QString::number(0x0000FF));
    EXPECT_EQ(stored("ColorBox6"), QString::number(0x123456));
    // The window's place is stored but not its size: "InitPos" is 1, "Left" is written, and
    // "Height" and "Width" stay absent.
    EXPECT_EQ(stored("InitPos"), "1"); // a window of fixed size keeps its place only
    EXPECT_NE(stored("Left"), "<none>");
    EXPECT_EQ(stored("Height"), "<none>");
    EXPECT_EQ(stored("Width"), "<none>");
    const EditorOptions kept = w->options();

    // The next start reads them all back.
    discard();
    start();
    EXPECT_EQ(w->options(), kept);
    EXPECT_EQ(OptionsWindow::colorOf(o()->colorBoxes[5]), 0x123456u);
    EXPECT_EQ(o()->tabWidthBox->currentText(), "4");
    // Box 2 shows the gutter, and the click in the loop switched it off, so the next start keeps
    // it hidden.
    EXPECT_FALSE(w->lineNumberGutter->isVisibleTo(w)); // "行番号を表示する" was switched off
}

// Besides the twenty named colours a colour box offers the desktop palette's roles, which take the
// colour the user's theme gives them; a role is stored by its number and comes back as the role.
TEST_F(OptionsSession, ColourBoxesOfferThePalettesRoles) {
    start();
    w->toggleOptionsWindow();
    QComboBox *background = o()->colorBoxes[1];
    QStringList names;
    for (int k = 0; k < background->count(); ++k)
        names << background->itemText(k);
    for (const char *role : {"Window", "WindowText", "Base", "Text", "Button", "ButtonText", "Highlight",
                             "HighlightedText", "ToolTipBase", "ToolTipText"})
        EXPECT_TRUE(names.contains(QLatin1String(role))) << role;
    EXPECT_TRUE(names.contains("MedGray"));

    // Choosing a role applies it at once: the editor's Base colour becomes the application
    // palette's Highlight, not a fixed colour.
    background->setCurrentIndex(background->findText("Highlight"));
    const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
    EXPECT_EQ(w->editor->palette().color(QPalette::Base), highlight);
    o()->colorBoxes[2]->setCurrentIndex(o()->colorBoxes[2]->findText("ToolTipText"));
    o()->ok();
    // A role is stored with its top bit set; read as a signed 32-bit value, the text is a negative
    // decimal (0x8000000C for Highlight, 0x80000013 for ToolTipText).
    EXPECT_EQ(stored("ColorBox2"), QString::number(qint32(0x8000000C)));
    EXPECT_EQ(stored("ColorBox3"), QString::number(qint32(0x80000013)));
    const EditorOptions kept = w->options();
    discard();
    start();
    EXPECT_EQ(w->options(), kept);
    EXPECT_EQ(o()->colorBoxes[1]->currentText(), "Highlight");
    EXPECT_EQ(o()->colorBoxes[2]->currentText(), "ToolTipText");
    EXPECT_EQ(w->editor->palette().color(QPalette::Base), highlight);
    // Colour box 2 drives the gutter's number colour, so a role there follows the palette too.
    EXPECT_EQ(w->lineNumberGutter->colors().number, QGuiApplication::palette().color(QPalette::ToolTipText));
}

TEST_F(OptionsSession, EffectsOnTheEditor) {
    start();
    w->editor->setText("abc");
    // With the default settings, a tab stop spans eight blanks.
    EXPECT_EQ(tabBlanks(w), 8);
    o()->tabWidthBox->setCurrentText("4");
    EXPECT_EQ(tabBlanks(w), 4);
    EXPECT_EQ(w->options().tabSpaces(), QByteArray(4, ' '));
    // With box 0 off, the editor falls back to eight-blank stops, while the tab width box still
    // sets how many blanks tabSpaces inserts; that is why 3 changes tabSpaces but not tabBlanks.
    o()->checkBoxes[0]->click(); // "タブ幅を変更する" off: default stops, the blanks still follow
    EXPECT_EQ(tabBlanks(w), 8);
    o()->tabWidthBox->setCurrentText("3");
    EXPECT_EQ(tabBlanks(w), 8);
    EXPECT_EQ(w->options().tabSpaces(), QByteArray(3, ' '));

    o()->checkBoxes[2]->click(); // line numbers off
    EXPECT_FALSE(w->lineNumberGutter->isVisibleTo(w));
    o()->checkBoxes[2]->click();
    EXPECT_TRUE(w->lineNumberGutter->isVisibleTo(w));
    o()->checkBoxes[3]->click(); // no caret-line mark
    EXPECT_FALSE(w->lineNumberGutter->marksCaretLine());
    o()->checkBoxes[3]->click();
    EXPECT_TRUE(w->lineNumberGutter->marksCaretLine());
    // The designed caret is 2 pixels wide and as tall as the editor font's pixel size.
    const QSize designed(2, QFontInfo(w->editor->font()).pixelSize());
    EXPECT_EQ(w->editor->caretSize(), designed); // the caret design
    // Box 13 drops the designed caret: caretSize becomes empty and the plain cursor is 1 pixel
    // wide.
    o()->checkBoxes[13]->click();
    EXPECT_TRUE(w->editor->caretSize().isEmpty());
    EXPECT_EQ(w->editor->cursorWidth(), 1);
    o()->checkBoxes[13]->click();
    EXPECT_EQ(w->editor->caretSize(), designed);

    // The modified flag is set first, so the checks that follow can show that colour changes leave
    // it as it was, set or clear.
    w->editor->setModified(true);
    o()->setColor(o()->colorBoxes[0], 0x0000FF);
    o()->setColor(o()->colorBoxes[1], 0x00FFFF);
    o()->setColor(o()->colorBoxes[2], 0x008000);
    EXPECT_EQ(w->editor->palette().color(QPalette::Text), rgb(0x0000FF));
    EXPECT_EQ(w->editor->palette().color(QPalette::Base), rgb(0x00FFFF));
    EXPECT_EQ(w->lineNumberGutter->colors().number, rgb(0x008000));
    o()->setColor(o()->colorBoxes[5], 0x808080);
    EXPECT_EQ(w->lineNumberGutter->colors().bookmark, rgb(0x808080));
    EXPECT_TRUE(w->editor->modified()); // a colour keeps the modified flag
    w->editor->setModified(false);
    o()->setColor(o()->colorBoxes[4], 0xFF0000);
    EXPECT_FALSE(w->editor->modified());
}

TEST_F(OptionsSession, CancelPutsBackWhatWasShown) {
    start();
    w->toggleOptionsWindow();
    // A cancel with nothing changed leaves changed() false; the window is then opened again for
    // the real check.
    o()->cancel(); // nothing changed: nothing to put back
    EXPECT_FALSE(o()->changed());
    w->toggleOptionsWindow();
    const EditorOptions before = w->options();
    o()->checkBoxes[5]->click();
    o()->checkBoxes[2]->click();
    o()->tabWidthBox->setCurrentText("2");
    o()->setColor(o()->colorBoxes[1], 0x000080);
    EXPECT_TRUE(o()->changed());
    // Cancel undoes the box clicks, the tab width and the colour, and restores the gutter, the tab
    // stops and the white background.
    o()->cancel();
    EXPECT_FALSE(o()->isVisible());
    EXPECT_EQ(w->options(), before);
    EXPECT_TRUE(o()->checkBoxes[2]->isChecked());
    EXPECT_TRUE(w->lineNumberGutter->isVisibleTo(w));
    EXPECT_EQ(tabBlanks(w), 8);
    EXPECT_EQ(w->editor->palette().color(QPalette::Base), rgb(0xFFFFFF));
    // Closing through cancel still writes the settings, so the store holds the restored tab width
    // of 8 rather than 2.
    EXPECT_EQ(stored("ComboBox1"), "8"); // the close stored the values put back
}

TEST_F(OptionsSession, HighlightingFollowsTheBoxesAndCancel) {
    // The page's file ends in .mml, so only box 5's highlighting applies to it; box 6 governs a
    // different kind of page.
    start({writeFile("song.mml", "<smf>\r\nc d e\r\n</smf>")});
    // Position 1 lies inside the opening "<smf>" tag, where a tag format would be set.
    auto tag = [this] { return w->highlighter->formatAt(1); };
    EXPECT_FALSE(tag().hasProperty(QTextFormat::ForegroundBrush)); // MML highlighting is off at first
    w->toggleOptionsWindow();
    o()->checkBoxes[6]->click(); // HTML highlighting: not this page's
    EXPECT_FALSE(tag().hasProperty(QTextFormat::ForegroundBrush));
    o()->checkBoxes[5]->click();
    // Once switched on, tags use the default colour 0x808000 in the default bold style.
    EXPECT_EQ(tag().foreground().color(), rgb(0x808000));
    EXPECT_EQ(tag().fontWeight(), QFont::Bold);
    o()->tagStyleBox->setCurrentIndex(0); // "標準": the page is coloured again in the new style
    EXPECT_EQ(tag().fontWeight(), QFont::Normal);
    o()->setColor(o()->colorBoxes[4], 0x0000FF);
    EXPECT_EQ(tag().foreground().color(), rgb(0x0000FF));
    // Recolouring the page for highlighting does not mark the text as modified.
    EXPECT_FALSE(w->editor->modified());
    o()->cancel(); // everything as shown at opening: no highlighting
    EXPECT_FALSE(tag().hasProperty(QTextFormat::ForegroundBrush));
    // After cancel, the options return to their defaults: bold style and 0x808000.
    EXPECT_TRUE(w->options().boldTags);
    EXPECT_EQ(w->options().tagColor, 0x808000u);
}

TEST_F(OptionsSession, SavingReadsTheBackupAndTrimBoxes) {
    const QString path = writeFile("song.mml", "old");
    start({path});
    // With both boxes on, the two blanks typed after "old" are trimmed on save, so the file still
    // reads "old", and the content from before the save is copied to song.bak.
    o()->checkBoxes[7]->click();
    o()->checkBoxes[14]->click();
    w->editor->setSelStart(3);
    type("  ");
    ASSERT_TRUE(w->savePage());
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(readFile(dir.filePath("song.bak")), "old");
}

TEST_F(OptionsSession, BadStoredValuesFallBackToFirstStart) {
    {
        // Each value is unusable in its own way: a tab width that is no number, a style text that
        // is not offered, an index past the items, a colour one above 0xFFFFFF, a negative colour,
        // a word as a colour, and "yes" as a check state.
        SettingsStore ini("Software\\VexmoraEditor\\Editor");
        ini.WriteString("Form24", "ComboBox1", "abc");
        ini.WriteString("Form24", "ComboBox2", "斜体");
        ini.WriteString("Form24", "ComboBox2->ItemIndex", "9");
        ini.WriteString("Form24", "ColorBox1", "16777216");
        ini.WriteString("Form24", "ColorBox2", "-1");
        ini.WriteString("Form24", "ColorBox3", "blue");
        ini.WriteString("Form24", "Checked3", "yes");
    }
    start();
    const EditorOptions first;
    // Every bad value falls back to its first-start default, so the whole options object equals
    // the defaults.
    EXPECT_EQ(w->options(), first);
    EXPECT_EQ(o()->tabWidthBox->currentText(), "8");
    EXPECT_EQ(o()->tagStyleBox->currentText(), "太字");
    EXPECT_EQ(w->editor->palette().color(QPalette::Base), rgb(0xFFFFFF));
    discard();
    {
        SettingsStore ini("Software\\VexmoraEditor\\Editor");
        // A number above the offered range is brought down to 24 rather than rejected.
        ini.WriteString("Form24", "ComboBox1", "99");
    }
    start();
    EXPECT_EQ(w->options().tabWidth, 24);
    EXPECT_EQ(o()->tabWidthBox->currentText(), "24");
}

TEST_F(OptionsSession, BeepOptionSilencesOnlyTheEditor) {
    ::MediaPlayer::setWaveOutVolume(0x80008000u);
    start();
    EXPECT_TRUE(w->beep());
    // Box 12 makes beep() report that no sound was made.
    o()->checkBoxes[12]->click();
    EXPECT_FALSE(w->beep());
    EXPECT_EQ(::MediaPlayer::waveOutVolume(), 0x80008000u); // the output volume is untouched
    o()->checkBoxes[12]->click();
    EXPECT_TRUE(w->beep());
    EXPECT_EQ(::MediaPlayer::waveOutVolume(), 0x80008000u);
}

TEST_F(OptionsSession, CustomiseShowsAndHidesTheParts) {
    start();
    CustomizeWindow *c = w->customizeWindow;
    // The hint box reflects the window's showHints flag at the time the window opens.
    w->showHints = false;
    w->toggleCustomizeWindow();
    ASSERT_TRUE(c->isVisible());
    EXPECT_FALSE(c->checkBoxes[2]->isChecked()); // hints off shows the hint box off
    for (size_t i : {size_t(0), size_t(1), size_t(3), size_t(16)})
        EXPECT_TRUE(c->checkBoxes[i]->isChecked()) << i;

    // Hiding the status area shrinks the window by exactly that area's height, and showing it
    // again restores the height.
    const int height = w->height();
    const int statusHeight = w->statusArea->height();
    c->checkBoxes[1]->click();
    EXPECT_FALSE(w->statusArea->isVisibleTo(w));
    EXPECT_EQ(w->height(), height - statusHeight);
    c->checkBoxes[1]->click();
    EXPECT_EQ(w->height(), height);
    c->checkBoxes[1]->click();
    // closeKeepingParts keeps the hidden bar hidden and leaves showHints as it was.
    c->closeKeepingParts(); // "閉じる": the bar stays hidden, the hints unchanged
    EXPECT_FALSE(w->statusArea->isVisibleTo(w));
    EXPECT_FALSE(w->showHints);

    w->toggleCustomizeWindow();
    // From index 3 on, each box stands for one cool bar band named in kParts; clicking it hides
    // both the part and its band's control.
    for (size_t i = 3; i < CustomizeWindow::kParts.size(); ++i) {
        const QString part = CustomizeWindow::kParts[i];
        c->checkBoxes[i]->click();
        EXPECT_FALSE(w->partShown(part)) << part.toStdString();
        EXPECT_FALSE(w->coolBar->band(w->coolBar->indexOf(part)).control->isVisibleTo(w))
            << part.toStdString();
    }
    c->checkBoxes[2]->click();
    EXPECT_TRUE(w->showHints);
    // Box 0 hides the whole cool bar.
    c->checkBoxes[0]->click();
    EXPECT_FALSE(w->coolBar->isVisibleTo(w));
    c->ok();
    EXPECT_FALSE(c->isVisible());
}

TEST_F(OptionsSession, SoundDevicesListed) {
    start();
    SoundDeviceWindow *s = w->soundDeviceWindow;
    // The test run offers a single sound device, so the list holds exactly one entry.
    EXPECT_EQ(s->deviceInUse->text(), "Vexmora Recorder");
    ASSERT_EQ(s->deviceList->count(), 1);
    EXPECT_EQ(s->deviceList->item(0)->text(), "Vexmora Recorder");
    // The note says where this system chooses its sound output: there is no Control Panel.
    QStringList notes;
    for (const QLabel *label : s->findChildren<QLabel *>())
        notes << label->text();
    EXPECT_TRUE(notes.contains("※音源を変更するには、ﾃﾞｽｸﾄｯﾌﾟのｻｳﾝﾄﾞ設定から、出力ﾃﾞﾊﾞｲｽを選びます。"))
        << notes.join(" | ").toStdString();
    EXPECT_FALSE(notes.join("").contains("ｺﾝﾄﾛｰﾙﾊﾟﾈﾙ"));
    discard();

    const QByteArray saved = qgetenv("VEXMORA_MIDI_OUT");
    // The variable is set to "none" only while the window starts, so that start finds no MIDI
    // device; it is restored straight after, for the tests that follow.
    qputenv("VEXMORA_MIDI_OUT", "none");
    ScriptedPrompter script;
    start();
    qputenv("VEXMORA_MIDI_OUT", saved);
    ASSERT_EQ(script.requests().size(), 1u);
    // Finding no device is reported once through the prompter, and the device fields stay empty.
    EXPECT_EQ(script.requests()[0].text, "ＭＩＤＩデバイスがありません");
    EXPECT_TRUE(w->soundDeviceWindow->deviceInUse->text().isEmpty());
    EXPECT_EQ(w->soundDeviceWindow->deviceList->count(), 0);
}

// ---- file lister on a real folder tree ---------------------------------------------------------

class ListerSession : public OptionsSession {
  protected:
    QString root;
    FileListerWindow *l() { return w->fileListerWindow; }
    // Sorted, so that comparisons do not depend on the order in which the lister fills its list.
    QStringList entries() {
        QStringList out;
        for (int i = 0; i < l()->entryList->count(); ++i)
            out << l()->entryList->item(i)->text();
        out.sort();
        return out;
    }
    void selectEntry(const QString &text) {
        const auto found = l()->entryList->findItems(text, Qt::MatchExactly);
        // Requires exactly one exact match, so a duplicated or missing entry fails here rather
        // than selecting the wrong item.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        l()->entryList->setCurrentItem(found.first());
    }
    // Builds songs/ with a.mid and b.txt, and mml/ with c.mml, d.mid and an empty deep/ folder;
    // root ends with a slash, so entries are root plus a relative name.
    void SetUp() override {
        OptionsSession::SetUp();
        root = dir.filePath("songs") + "/";
        QDir().mkpath(root + "mml/deep");
        writeFile("songs/a.mid", "MThd");
        writeFile("songs/b.txt", "new text\r\nline 2");
        writeFile("songs/mml/c.mml", "<smf>");
        writeFile("songs/mml/d.mid", "MThd");
    }
};

TEST_F(ListerSession, ListsWalksAndNarrows) {
    start();
    l()->patternBox->setEditText(root + "*.mid");
    w->toggleFileLister();
    ASSERT_TRUE(l()->isVisible());
    EXPECT_EQ(entries(), (QStringList{root + "a.mid", root + "mml/*.*"}));
    EXPECT_EQ(l()->patternBox->itemText(0), "/*.*"); // showing offers the roots anew

    l()->chooseType(".mid");
    // chooseType records the pattern as the box's first item, replacing the roots offered on
    // showing.
    EXPECT_EQ(l()->patternBox->itemText(0), root + "*.mid"); // the search is recorded
    EXPECT_EQ(entries(), (QStringList{root + "a.mid", root + "mml/*.mid"}));
    selectEntry(root + "a.mid");
    l()->enterSelected(); // a file entry does nothing
    EXPECT_EQ(l()->patternBox->currentText(), root + "*.mid");
    selectEntry(root + "mml/*.mid");
    l()->enterSelected(); // the folder keeps the type
    EXPECT_EQ(l()->patternBox->currentText(), root + "mml/*.mid");
    EXPECT_EQ(entries(), (QStringList{root + "mml/d.mid", root + "mml/deep/*.mid"}));

    // Going up drops the type and lists everything with "*.*" one level higher.
    l()->goUp();
    EXPECT_EQ(l()->patternBox->currentText(), root + "*.*");
    EXPECT_EQ(entries(), (QStringList{root + "a.mid", root + "b.txt", root + "mml/*.*"}));

    l()->patternBox->setEditText("/*.*");
    l()->goUp(); // the root is the top
    EXPECT_EQ(l()->patternBox->currentText(), "/*.*");

    // A pattern without "*" lists just that file; "?.txt" is a wildcard, so the folder entry is
    // listed again.
    l()->patternBox->setEditText(root + "b.txt"); // no "*": the one file
    l()->listPattern();
    EXPECT_EQ(entries(), QStringList{root + "b.txt"});
    l()->patternBox->setEditText(root + "?.txt");
    l()->listPattern();
    EXPECT_EQ(entries(), (QStringList{root + "b.txt", root + "mml/*.*"}));

    l()->patternBox->setEditText(root + "*.*");
    l()->sortAction->trigger(); // the list keeps itself in order
    QStringList shown;
    for (int i = 0; i < l()->entryList->count(); ++i)
        shown << l()->entryList->item(i)->text();
    EXPECT_EQ(shown, (QStringList{root + "a.mid", root + "b.txt", root + "mml/*.*"}));

    selectEntry(root + "b.txt");
    l()->copyEntry();
    EXPECT_EQ(QApplication::clipboard()->text(), root + "b.txt");

    // Cut in the pattern box: the selected part goes to the clipboard and the list follows.
    l()->patternBox->setEditText(root + "mml/*.mid");
    QLineEdit *edit = l()->patternBox->lineEdit();
    // The selection starts just after root and covers three characters, "mml", and the first menu
    // action cuts it.
    edit->setSelection(int(root.size()), 3);
    const auto items = l()->findChild<QMenu *>("patternBoxMenu")->actions();
    ASSERT_EQ(items.size(), 6);
    items[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "mml");
    EXPECT_EQ(l()->patternBox->currentText(), root + "/*.mid");
    // The cut leaves a doubled slash in the pattern, and the list follows that new pattern at
    // once.
    EXPECT_EQ(entries(), (QStringList{root + "/a.mid", root + "/mml/*.*"}));
    l()->patternBox->setEditText(root + "*.*");

    // Hiding the lister stores the current pattern in the "Form6" section.
    l()->hide();
    SettingsStore ini("Software\\VexmoraEditor\\Editor");
    EXPECT_EQ(ini.ReadString("Form6", "ComboBox1", ""), root + "*.*");
}

TEST_F(ListerSession, LoadIntoTheShownPageKeepsItsFileAndStartsAfresh) {
    const QString own = writeFile("own.mml", "old text");
    start({own});
    // The bookmark and the typed "x" set up state that a load must clear: bookmarks, the modified
    // flag and the undo record.
    w->toggleBookmark(); // a bookmark of the old text
    ASSERT_EQ(w->model().bookmarks.lines(0).size(), 1u);
    type("x");
    ASSERT_TRUE(w->editor->modified());
    ASSERT_TRUE(w->undoRing.canUndo());
    l()->patternBox->setEditText(root + "*.*");
    l()->listPattern();

    ScriptedPrompter script;
    script.push(Prompter::Answer::press(Prompter::No));
    selectEntry(root + "b.txt");
    l()->loadEntry(); // No keeps the text
    EXPECT_EQ(w->editor->text(), "xold text");
    script.push(Prompter::Answer::press(Prompter::Yes));
    selectEntry(root + "mml/*.*");
    // Even for a folder entry the unsaved-text question is asked, which is why three requests are
    // counted, but nothing is loaded.
    l()->loadEntry(); // a folder entry loads nothing
    EXPECT_EQ(w->editor->text(), "xold text");

    script.push(Prompter::Answer::press(Prompter::Yes));
    selectEntry(root + "b.txt");
    l()->loadEntry();
    EXPECT_EQ(script.requests().size(), 3u);
    EXPECT_EQ(script.requests()[0].text, "テキストが保存されていません。クリアしてよろしいですか？");
    EXPECT_EQ(w->editor->text(), "new text\r\nline 2");
    EXPECT_FALSE(w->editor->modified());
    // Undo is emptied, so no record of the old text can be applied to the loaded one; the page
    // keeps its own path and extension and loses its bookmarks.
    EXPECT_FALSE(w->undoRing.canUndo()); // no old record can reach the new text
    EXPECT_EQ(w->pages.pagePath[0], QFileInfo(own).absoluteFilePath());
    EXPECT_EQ(w->pages.pageExtension[0], ".mml");
    EXPECT_EQ(w->model().bookmarks.lines(0).size(), 0u);

    w->editor->setSelStart(0);
    type("y");
    // Saving writes to the page's own file, not to the file the text was loaded from.
    w->savePage(); // the page's own file takes the loaded text
    EXPECT_EQ(readFile(own), "ynew text\r\nline 2");
}

TEST_F(ListerSession, NamesThatAreNotUtf8AreListedAndLoaded) {
    // Raw name bytes that are not valid UTF-8, written with fopen so that the name on disk is
    // exactly those bytes.
    const QByteArray raw = QFile::encodeName(root) + "\xff\x82\xa0.txt";
    FILE *f = std::fopen(raw.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("bytes", f);
    std::fclose(f);
    start();
    l()->patternBox->setEditText(root + "*.txt");
    l()->listPattern();
    // The lister shows the name decoded through NativeName, and loading that entry must reach the
    // same file.
    const QString name = NativeName::decode(raw);
    ASSERT_TRUE(entries().contains(name));
    selectEntry(name);
    l()->loadEntry();
    EXPECT_EQ(w->editor->text(), "bytes");
}

TEST_F(ListerSession, FollowsTheFolderOfAnOpenedFile) {
    start();
    w->dropFiles({writeFile("songs/mml/e.mml", "e")});
    EXPECT_EQ(l()->patternBox->currentText(), root + "mml/*.*");
    // Opening a file points the pattern at its folder without filling the list.
    EXPECT_EQ(l()->entryList->count(), 0); // pointed, not listed
}

TEST_F(ListerSession, PlayGoesThroughTheMainPlayer) {
    start();
    l()->patternBox->setEditText(root + "*.mid");
    l()->listPattern();
    ScriptedPrompter script;
    selectEntry(root + "a.mid");
    // a.mid holds only "MThd", so the main player reports one error while the caption still names
    // the file.
    l()->playEntry(); // not a playable file: the player's error, the caption names it
    EXPECT_EQ(w->mediaPlayer->fileName(), root + "a.mid");
    EXPECT_EQ(w->captionFileName, "a.mid");
    EXPECT_EQ(script.requests().size(), 1u);
    selectEntry(root + "mml/*.*");
    l()->playEntry(); // a folder entry plays nothing
    EXPECT_EQ(script.requests().size(), 1u);
    // With nothing selected the player plays the file it holds.
    l()->entryList->clearSelection();
    l()->entryList->setCurrentRow(-1);
    w->captionFileName.clear();
    // With nothing selected, playEntry replays the player's current file, which brings a second
    // error.
    l()->playEntry();
    EXPECT_EQ(w->mediaPlayer->fileName(), root + "a.mid");
    EXPECT_EQ(w->captionFileName, "a.mid");
    EXPECT_EQ(script.requests().size(), 2u);
}
