// The main window's life: first start, settings kept between starts, the tool-bar layout file,
// the command line and the question before closing.
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QScreen>
#include <QTabBar>

#include "editor_fixture.h"
#include "single_instance.h"

using namespace vexmora::editor;

namespace {

QString editorKey() { return QStringLiteral("Software\\VexmoraEditor\\Editor"); }

TEST_F(EditorWindow, FirstStartThenSettingsComeBack) {
    start();
    EXPECT_EQ(w->windowTitle(), "Vexmora EDITOR");
    EXPECT_EQ(w->ComboBox1->currentText(), "GM1");
    EXPECT_EQ(w->PageCount(), 1);
    EXPECT_EQ(w->FPageExt[0], ".txt");
    EXPECT_TRUE(w->FPagePath[0].isEmpty());
    EXPECT_EQ(status(4), "Page 1/1");
    EXPECT_EQ(status(1), "Count 0");
    // An MML editor lines its columns up: the design font is a fixed-pitch Gothic, as is the gutter.
    const QFontMetrics metrics(w->RichEdit1->font());
    EXPECT_EQ(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("MMMM"))
        << QFontInfo(w->RichEdit1->font()).family().toStdString();
    EXPECT_EQ(w->RichEdit2->font(), w->RichEdit1->font());
    // Showing the window again after minimising does not run the start-up steps again.
    type("kept");
    w->showMinimized();
    w->showNormal();
    QTest::qWait(10);
    EXPECT_EQ(w->RichEdit1->text(), "kept");
    w->RichEdit1->setText("");
    // Keys in the sound-source box do not change it.
    QTest::keyClick(w->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(w->ComboBox1->currentText(), "GM1");

    const QString layoutFile = w->ToolBarIniPath();
    w->ComboBox1->setCurrentText("XG");
    QFont f = w->RichEdit1->font();
    f.setBold(true);
    f.setUnderline(true);
    f.setItalic(false);
    f.setStrikeOut(false);
    w->RichEdit1->setFont(f);
    const int hidden = w->CoolBar1->indexOf("ToolBar5");
    w->CoolBar1->band(hidden).Visible = false;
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
    EXPECT_EQ(w->ComboBox1->currentText(), "XG");
    EXPECT_TRUE(w->RichEdit1->font().bold());
    EXPECT_TRUE(w->RichEdit1->font().underline());
    EXPECT_FALSE(w->RichEdit1->font().italic());
    EXPECT_FALSE(w->CoolBar1->band(w->CoolBar1->indexOf("ToolBar5")).Visible);
    // Bring the window somewhere particular; from the third start on it opens there.
    w->setGeometry(40, 50, 600, 420);
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(SettingsStore(editorKey()).ReadInteger("Form1", "InitPos", -1), 2);

    start();
    EXPECT_EQ(w->geometry().topLeft(), QPoint(40, 50));
    EXPECT_EQ(w->geometry().size(), QSize(600, 420));
}

TEST_F(EditorWindow, ForeignLayoutFileAndOffScreenPositionFallBack) {
    {
        SettingsStore ini(editorKey());
        ini.WriteInteger("Form1", "InitPos", 2);
        ini.WriteInteger("Form1", "Left", 90000);
        ini.WriteInteger("Form1", "Top", -90000);
        ini.WriteInteger("Form1", "Width", 500);
        ini.WriteInteger("Form1", "Height", 400);
    }
    start();
    const QString layoutFile = w->ToolBarIniPath();
    discard();
    writeFile("ignored", {});
    {
        QFile f(layoutFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TPF0\x0bTCoolBar\x08"
                "CoolBar1 garbage");
    }
    start();
    EXPECT_EQ(w->CoolBar1->band(0).name, "ToolBar6"); // the design layout
    EXPECT_EQ(w->CoolBar1->band(1).name, "ToolBar1");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    // A moved band comes back from the layout file at the next start.
    w->CoolBar1->moveBand(w->CoolBar1->indexOf("ToolBar8"), 1);
    ASSERT_TRUE(closeWindow());
    start();
    EXPECT_EQ(w->CoolBar1->band(1).name, "ToolBar8");
}

TEST_F(EditorWindow, CommandLineFilesOpenInTheirOwnPages) {
    const QByteArray a = "<smf>\r\n\x82\xa0\xb1\r\n"; // CP932 kana and half-width kana
    const QString pa = writeFile("a.mml", a);
    const QString pb = writeFile("b.txt", "second");
    start({pa, pb});
    ASSERT_EQ(w->PageCount(), 2);
    EXPECT_EQ(status(4), "Page 1/2");
    EXPECT_EQ(w->RichEdit1->text(), a);
    EXPECT_EQ(w->TabControl1->tabText(0), "a.mml");
    EXPECT_EQ(w->TabControl1->tabText(1), "b.txt");
    EXPECT_EQ(w->FPageExt[0], ".mml");
    EXPECT_EQ(w->FPageSmfPath[0], dir.filePath("a.mid"));
    EXPECT_EQ(w->FPageBackupPath[1], dir.filePath("b.bak"));
    EXPECT_EQ(w->FPageText[1], "second");
    EXPECT_EQ(status(3), "Byte 12");
    EXPECT_EQ(status(1), "Count 3"); // a final line break starts a line
    EXPECT_FALSE(w->RichEdit1->modified());
    discard();

    // An empty argument ends the list; an empty first argument keeps the empty page.
    start({pa, "", pb});
    EXPECT_EQ(w->PageCount(), 1);
    discard();
    start({"", pb});
    EXPECT_EQ(w->PageCount(), 1);
    EXPECT_TRUE(w->RichEdit1->isEmpty());
    discard();

    // A file that cannot be read gets no page, and says so.
    ScriptedPrompter script;
    start({dir.filePath("missing.mml"), pb});
    EXPECT_EQ(w->PageCount(), 1);
    EXPECT_EQ(w->FPageText[0], "second");
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_TRUE(script.requests()[0].text.contains("missing.mml"));
}

TEST_F(EditorWindow, CloseQuestionYesNoCancel) {
    const QString path = writeFile("song.mml", "old");
    start({path});
    type("new ");
    ASSERT_TRUE(w->RichEdit1->modified());
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Cancel));
        EXPECT_FALSE(w->close());
        ASSERT_EQ(script.requests().size(), 1u);
        EXPECT_EQ(script.requests()[0].text, QString::fromUtf8("テキストが更新されています。保存しますか？"));
        EXPECT_EQ(script.requests()[0].buttons, Prompter::YesNoCancel);
    }
    EXPECT_EQ(w->RichEdit1->text(), "new old");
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

TEST_F(EditorWindow, CloseWithYesStaysOpenWhenASaveFails) {
    start();
    type("untitled text");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Yes));
        script.push(Prompter::Answer::cancel()); // the save dialog for the untitled page
        EXPECT_FALSE(w->close());
        EXPECT_EQ(script.requests().size(), 2u);
    }
    EXPECT_EQ(w->RichEdit1->text(), "untitled text");
    EXPECT_TRUE(w->RichEdit1->modified());

    // A file that cannot be written keeps the window open as well.
    const QString path = writeFile("locked.mml", "x");
    w->SetPagePaths(0, dir.filePath("no/such/folder/locked.mml"));
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Yes));
        script.push(Prompter::Answer::accept()); // the error box
        EXPECT_FALSE(w->close());
    }
    EXPECT_EQ(w->RichEdit1->text(), "untitled text");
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
