// The main window's life: first start, settings kept between starts, the tool-bar layout file,
// the command line and the question before closing.
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTest>

#include "editor_fixture.h"
#include "single_instance.h"

using namespace vexmora::editor;

namespace {

QString editorKey() { return QStringLiteral("Software\\VexmoraEditor\\Editor"); }

TEST_F(EditorSession, FirstStartThenSettingsComeBack) {
    start();
    EXPECT_EQ(w->windowTitle(), "Vexmora EDITOR");
    EXPECT_EQ(w->soundSourceBox->currentText(), "GM1");
    EXPECT_EQ(w->pageCount(), 1);
    EXPECT_EQ(w->pages.pageExtension[0], ".txt");
    EXPECT_TRUE(w->pages.pagePath[0].isEmpty());
    EXPECT_EQ(status(4), "Page 1/1");
    EXPECT_EQ(status(1), "Count 0");
    // An MML editor lines its columns up: the design font is a fixed-pitch Gothic, as is the gutter.
    const QFontMetrics metrics(w->editor->font());
    EXPECT_EQ(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("MMMM"))
        << QFontInfo(w->editor->font()).family().toStdString();
    EXPECT_EQ(w->lineNumberGutter->font(), w->editor->font());
    // Showing the window again after minimising does not run the start-up steps again.
    type("kept");
    w->showMinimized();
    w->showNormal();
    QTest::qWait(10);
    EXPECT_EQ(w->editor->text(), "kept");
    w->editor->setText("");
    // Keys in the sound-source box do not change it.
    QTest::keyClick(w->soundSourceBox, Qt::Key_Down);
    EXPECT_EQ(w->soundSourceBox->currentText(), "GM1");

    const QString layoutFile = w->toolBarLayoutPath();
    w->soundSourceBox->setCurrentText("XG");
    QFont f = w->editor->font();
    f.setBold(true);
    f.setUnderline(true);
    f.setItalic(false);
    f.setStrikeOut(false);
    w->editor->setFont(f);
    const int hidden = w->coolBar->indexOf("ToolBar5");
    w->coolBar->band(hidden).visible = false;
    {
        ScriptedPrompter script;
        ASSERT_TRUE(closeWindow());
        EXPECT_TRUE(script.requests().empty()); // nothing modified: no question
    }
    EXPECT_TRUE(QFileInfo::exists(layoutFile));
    EXPECT_EQ(QFileInfo(layoutFile).dir(), QFileInfo(SettingsStore::fileForKey(editorKey())).dir());
    EXPECT_EQ(SettingsStore(editorKey()).ReadInteger("Form1", "InitPos", -1), 1);
    {
        // Other programs' tools and older settings files know these names.
        SettingsStore ini(editorKey());
        const char *const values[][2] = {
            {"Form1", "Height"},
            {"Form1", "Splitter"},
            {"Form1", "ShowHint"},
            {"CoolBar1", "Visible"},
            {"TabControl1", "Visible"},
            {"StatusBar1", "Visible"},
            {"ToolBar11", "TabStop"},
            {"Panel2", "TabOrder"},
            {"CoolBar1->Bands[12]", "Index"},
            {"CoolBar1->Bands[0]", "Bands"},
            {"ComboBox1", "Text"},
            {"N8", "ImageIndex"},
            {"SaveDialog1", "FilterIndex"},
            {"OpenDialog2", "InitialDir"},
            {"RichEdit1->Font", "Chaset"},
            {"RichEdit1->Font", "Name"},
            {"RichEdit1->Font->Style", "fsItlic"},
            {"RichEdit1->Font->Style", "fsStrikeOut"},
        };
        for (const auto &v : values)
            EXPECT_TRUE(ini.ValueExists(v[0], v[1])) << v[0] << " / " << v[1];
        EXPECT_FALSE(ini.SectionExists("CoolBar1->Bands[13]"));
    }

    start();
    EXPECT_EQ(w->soundSourceBox->currentText(), "XG");
    EXPECT_TRUE(w->editor->font().bold());
    EXPECT_TRUE(w->editor->font().underline());
    EXPECT_FALSE(w->editor->font().italic());
    EXPECT_FALSE(w->coolBar->band(w->coolBar->indexOf("ToolBar5")).visible);
    // Bring the window somewhere particular; from the third start on it opens there.
    w->setGeometry(40, 50, 600, 420);
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(SettingsStore(editorKey()).ReadInteger("Form1", "InitPos", -1), 2);

    start();
    // The window is placed by its frame once it shows framed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->geometry().topLeft(), QPoint(40, 50));
    EXPECT_EQ(w->geometry().size(), QSize(600, 420));
}

// A settings file and a "ToolBar.ini" written by an earlier build of the editor: every value comes
// back into the window, and closing writes the same values again.
TEST_F(EditorSession, StoredSettingsFromAnEarlierBuildReadBackTheSame) {
    const QString fixtures = QStringLiteral(VEXMORA_EDITOR_FIXTURES);
    const QString iniPath = SettingsStore::fileForKey(editorKey());
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    ASSERT_TRUE(QFile::copy(fixtures + "/Editor.ini", iniPath));
    ASSERT_TRUE(QFile::copy(fixtures + "/ToolBar.ini", QFileInfo(iniPath).dir().filePath("ToolBar.ini")));
    QFile::setPermissions(iniPath, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(QFileInfo(iniPath).dir().filePath("ToolBar.ini"),
                          QFile::ReadOwner | QFile::WriteOwner);

    start();
    EXPECT_EQ(w->toolBarLayoutPath(), QFileInfo(iniPath).dir().filePath("ToolBar.ini"));
    EXPECT_EQ(w->soundSourceBox->currentText(), "XG");
    const QFont f = w->editor->font();
    EXPECT_EQ(f.family(), "DejaVu Sans Mono");
    EXPECT_EQ(f.pointSize(), 13);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.italic());
    EXPECT_TRUE(w->wordWrapAction->isChecked());
    EXPECT_EQ(w->wordWrapImageIndex, 0);
    EXPECT_EQ(w->coolBar->band(1).name, "ToolBar8");
    EXPECT_FALSE(w->coolBar->band(w->coolBar->indexOf("ToolBar5")).visible);
    EXPECT_EQ(w->coolBar->band(w->coolBar->indexOf("ToolBar2")).width, 150);
    EXPECT_EQ(w->saveDialogState.filterIndex, 2);
    EXPECT_EQ(w->saveDialogState.initialDir, "/home/user/mml");
    EXPECT_EQ(w->openDialogState.filterIndex, 3);
    EXPECT_EQ(w->geometry().size(), QSize(600, 420));
    ASSERT_TRUE(closeWindow());

    // The second start still centres the window; everything else is written as it was read. The
    // bars' own places are only written (for other tools) and follow what the bars hold.
    QSettings before(fixtures + "/Editor.ini", QSettings::IniFormat);
    QSettings after(iniPath, QSettings::IniFormat);
    EXPECT_EQ(after.value("Form1/InitPos").toInt(), 2);
    const QRegularExpression barPlace(
        "^(CoolBar1/(Height|Left|Top|Width)|(ToolBar\\d+|Panel\\d)/(Height|Left|Top))$");
    for (const QString &key : before.allKeys()) {
        if (key == "Form1/InitPos" || key == "Form1/Left" || key == "Form1/Top" ||
            barPlace.match(key).hasMatch())
            continue;
        EXPECT_EQ(after.value(key).toString(), before.value(key).toString()) << key.toStdString();
    }
    EXPECT_EQ(readFile(QFileInfo(iniPath).dir().filePath("ToolBar.ini")),
              readFile(fixtures + "/ToolBar.ini"));
}

TEST_F(EditorSession, ForeignLayoutFileAndOffScreenPositionFallBack) {
    {
        SettingsStore ini(editorKey());
        ini.WriteInteger("Form1", "InitPos", 2);
        ini.WriteInteger("Form1", "Left", 90000);
        ini.WriteInteger("Form1", "Top", -90000);
        ini.WriteInteger("Form1", "Width", 500);
        ini.WriteInteger("Form1", "Height", 400);
    }
    start();
    const QString layoutFile = w->toolBarLayoutPath();
    discard();
    writeFile("ignored", {});
    {
        QFile f(layoutFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TPF0\x0bTCoolBar\x08"
                "CoolBar1 garbage");
    }
    start();
    EXPECT_EQ(w->coolBar->band(0).name, "ToolBar6"); // the design layout
    EXPECT_EQ(w->coolBar->band(1).name, "ToolBar1");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    // A moved band comes back from the layout file at the next start.
    w->coolBar->moveBand(w->coolBar->indexOf("ToolBar8"), 1);
    ASSERT_TRUE(closeWindow());
    start();
    EXPECT_EQ(w->coolBar->band(1).name, "ToolBar8");
}

TEST_F(EditorSession, CommandLineFilesOpenInTheirOwnPages) {
    const QByteArray a = "<smf>\r\n\x82\xa0\xb1\r\n"; // CP932 kana and half-width kana
    const QString pa = writeFile("a.mml", a);
    const QString pb = writeFile("b.txt", "second");
    start({pa, pb});
    ASSERT_EQ(w->pageCount(), 2);
    EXPECT_EQ(status(4), "Page 1/2");
    EXPECT_EQ(w->editor->text(), a);
    EXPECT_EQ(w->pageTabs->tabText(0), "a.mml");
    EXPECT_EQ(w->pageTabs->tabText(1), "b.txt");
    EXPECT_EQ(w->pages.pageExtension[0], ".mml");
    EXPECT_EQ(w->pages.pageSmfPath[0], dir.filePath("a.mid"));
    EXPECT_EQ(w->pages.pageBackupPath[1], dir.filePath("b.bak"));
    EXPECT_EQ(w->pages.pageText[1], "second");
    EXPECT_EQ(status(3), "Byte 12");
    EXPECT_EQ(status(1), "Count 3"); // a final line break starts a line
    EXPECT_FALSE(w->editor->modified());
    discard();

    // An empty argument ends the list; an empty first argument keeps the empty page.
    start({pa, "", pb});
    EXPECT_EQ(w->pageCount(), 1);
    discard();
    start({"", pb});
    EXPECT_EQ(w->pageCount(), 1);
    EXPECT_TRUE(w->editor->isEmpty());
    discard();

    // A file that cannot be read gets no page, and says so.
    ScriptedPrompter script;
    start({dir.filePath("missing.mml"), pb});
    EXPECT_EQ(w->pageCount(), 1);
    EXPECT_EQ(w->pages.pageText[0], "second");
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_TRUE(script.requests()[0].text.contains("missing.mml"));
}

TEST_F(EditorSession, CloseQuestionYesNoCancel) {
    const QString path = writeFile("song.mml", "old");
    start({path});
    type("new ");
    ASSERT_TRUE(w->editor->modified());
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Cancel));
        EXPECT_FALSE(w->close());
        ASSERT_EQ(script.requests().size(), 1u);
        EXPECT_EQ(script.requests()[0].text, QString::fromUtf8("テキストが更新されています。保存しますか？"));
        EXPECT_EQ(script.requests()[0].buttons, Prompter::YesNoCancel);
    }
    EXPECT_EQ(w->editor->text(), "new old");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::No));
        EXPECT_TRUE(closeWindow());
    }
    EXPECT_EQ(readFile(path), "old");

    start({path});
    type("new ");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Yes));
        EXPECT_TRUE(closeWindow());
    }
    EXPECT_EQ(readFile(path), "new old");
}

TEST_F(EditorSession, CloseWithYesStaysOpenWhenASaveFails) {
    start();
    type("untitled text");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Yes));
        script.push(Prompter::Answer::cancel()); // the save dialog for the untitled page
        EXPECT_FALSE(w->close());
        EXPECT_EQ(script.requests().size(), 2u);
    }
    EXPECT_EQ(w->editor->text(), "untitled text");
    EXPECT_TRUE(w->editor->modified());

    // A file that cannot be written keeps the window open as well.
    const QString path = writeFile("locked.mml", "x");
    w->setPagePaths(0, dir.filePath("no/such/folder/locked.mml"));
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Yes));
        script.push(Prompter::Answer::accept()); // the error box
        EXPECT_FALSE(w->close());
    }
    EXPECT_EQ(w->editor->text(), "untitled text");
    ScriptedPrompter script;
    script.push(Prompter::Answer::press(Prompter::No));
    EXPECT_TRUE(closeWindow());
}

TEST(EditorProgram, SecondInstanceIsRefused) {
    QTemporaryDir run;
    qputenv("VEXMORA_RUNTIME_DIR", run.path().toLocal8Bit());
    SingleInstance first("VexmoraEditor");
    ASSERT_TRUE(first.isHeld());
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(VEXMORA_EDITOR_BIN), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 255); // -1
    // Headless, the box is answered for the user and named on the error output.
    EXPECT_TRUE(
        QString::fromUtf8(second.readAllStandardError()).contains(QString::fromUtf8("２重起動されました。")));
}

} // namespace
