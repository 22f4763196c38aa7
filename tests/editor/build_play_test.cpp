// Build and play: the shown page goes through the library of the chosen sound source, the caption
// tells the outcome, and the SMF file it wrote plays on the silent clock.
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>

#include "editor_fixture.h"
#include "media_player.h"

using namespace vexmora::editor;

namespace {

const QByteArray kSong = "<smf>\r\n"
                         "<mthd>\"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0</mthd>\r\n"
                         "<mtrk>\r\n"
                         "<1>=cdefgab\r\n"
                         "</mtrk>\r\n"
                         "</smf>\r\n";

class BuildPlay : public EditorWindow {
  protected:
    void SetUp() override {
        EditorWindow::SetUp();
        ASSERT_TRUE(gConverterLoadError.isEmpty()) << gConverterLoadError.toStdString();
    }
    // Starts with one page loaded from `name` holding `text`.
    void startWith(const QString &name, const QByteArray &text) {
        start({writeFile(name, text)});
        ASSERT_EQ(w->PageCount(), 1);
    }
    QString caption() const { return w->windowTitle(); }
    QString smf() const { return w->FPageSmfPath[0]; }
};

// midicsv reads the file on its own terms; the lines it prints are the events it found.
QStringList midicsv(const QString &path) {
    QProcess p;
    p.start("/usr/bin/midicsv", {path});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST_F(BuildPlay, AGoodPageBuildsAndTheFileReadsBack) {
    startWith("song.mml", kSong);
    w->ComboBox1->setCurrentText("GS");
    w->N15Click();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mml - [構築]")) << w->FConvertLog;
    EXPECT_GT(w->FConvertResult, 0);
    EXPECT_EQ(Form10->StatusBar1->currentMessage(), QString::fromUtf8(" コンバートに成功しました"));
    EXPECT_EQ(Form12->StatusBar1->currentMessage(), QString::fromUtf8(" コンバートに成功しました"));
    EXPECT_EQ(Form12->Edit[2]->text(), QString::fromUtf8("なし"));
    EXPECT_TRUE(Form10->RichEdit1->toPlainText().contains("--- Roland GS-CONVERTER ver1.3 ---"));

    ASSERT_TRUE(QFileInfo::exists(smf()));
    EXPECT_EQ(QFileInfo(smf()).size(), w->FConvertResult);
    const QStringList csv = midicsv(smf());
    ASSERT_FALSE(csv.isEmpty()) << "midicsv could not read the file";
    EXPECT_TRUE(csv.first().startsWith("0, 0, Header, 1, 1, 480"));
    EXPECT_GE(csv.filter("Note_on_c").size(), 7) << csv.join('\n').toStdString();
    EXPECT_TRUE(csv.last().contains("End_of_file"));
}

TEST_F(BuildPlay, APageWithoutItsEndTagShowsTheErrorCaption) {
    QByteArray broken = kSong;
    broken.replace("</smf>", "");
    startWith("bad.mml", broken);
    w->N15Click();
    EXPECT_EQ(caption(), QString::fromUtf8("bad.mml - [構築:Error]  Channel:0、Track:0、Phrase:0、Code:"));
    EXPECT_EQ(w->FConvertResult, 0);
    EXPECT_EQ(w->FErrStage, 0x200);
    EXPECT_EQ(w->FErrMessage, "comment err!");
    EXPECT_EQ(Form10->StatusBar1->currentMessage(), QString::fromUtf8(" コンバートに失敗しました"));
    EXPECT_EQ(Form12->StatusBar1->currentMessage(), QString::fromUtf8(" コンバートに失敗しました"));
    EXPECT_EQ(Form12->Edit[2]->text(), "comment err!");
    EXPECT_EQ(Form12->Edit[3]->text(), "512");
    EXPECT_TRUE(Form10->RichEdit1->toPlainText().contains("CONVERTER ERR!"));
    // F8 builds again and, failing, plays nothing.
    w->N54Click();
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::NotReady);
}

TEST_F(BuildPlay, BuildAndPlayThenPauseResumeAndStop) {
    startWith("song.mml", kSong);
    w->N54Click();
    ASSERT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing) << w->FLastPlayError.toStdString();
    // The play caption carries the name the build left; afterwards the SMF file's name.
    EXPECT_EQ(caption(), QString::fromUtf8("song.mml - [再生]"));
    EXPECT_EQ(w->FCaptionFileName, "song.mid");
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_GT(w->TrackBar1->maximum(), 0);
    QTest::qWait(150); // the position display follows the clock
    EXPECT_GT(w->Memo3->text().toInt(), 0);

    w->N14Click();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [一時停止]"));
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Paused);
    EXPECT_FALSE(w->Timer1->isActive());
    w->N14Click();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [再生]"));
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);

    w->N39Click();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [停止]"));
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Stopped);

    // The keys reach the same commands: F9 plays from the start, Esc pauses.
    w->activateWindow();
    QTest::keyClick(w->RichEdit1, Qt::Key_F9);
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
    QTest::keyClick(w->RichEdit1, Qt::Key_Escape);
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Paused);
    QTest::keyClick(w->RichEdit1, Qt::Key_F7); // building the playing file closes the player first
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::NotReady);
    EXPECT_EQ(caption(), QString::fromUtf8("song.mml - [構築]"));
}

TEST_F(BuildPlay, RewindAndForwardMoveThePosition) {
    startWith("song.mml", kSong);
    w->N54Click();
    ASSERT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
    w->ToolButton19Click();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [早送り]"));
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Paused);
    const int forward = w->TrackBar1->value();
    EXPECT_GT(forward, 0);
    EXPECT_EQ(w->Memo3->text(), QString::number(forward));
    w->N35Click();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [巻戻し]"));
    EXPECT_LT(w->TrackBar1->value(), forward);
    w->N13Click(); // resumes where the bar stands
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [再生]"));
}

TEST_F(BuildPlay, NothingToPlayOrBuild) {
    startWith("song.mml", kSong);
    for (void (TForm1::*command)() : {&TForm1::N16Click, &TForm1::N13Click, &TForm1::N14Click,
                                      &TForm1::N39Click, &TForm1::N35Click, &TForm1::ToolButton19Click}) {
        w->SetStatus("");
        (w->*command)();
        EXPECT_EQ(status(0), QString::fromUtf8("演奏データを作成してください。"));
    }
    w->SelectTab(0);
    w->RichEdit1->setText("");
    const QString before = caption();
    w->N15Click();
    EXPECT_EQ(status(0), QString::fromUtf8("演奏データを作成してください。"));
    EXPECT_EQ(caption(), before);
}

TEST_F(BuildPlay, AFileThatCannotBeWrittenIsAFailedBuild) {
    startWith("song.mml", kSong);
    w->FPageSmfPath[0] = dir.filePath("no/such/folder/song.mid");
    w->N54Click();
    EXPECT_TRUE(caption().contains(QString::fromUtf8(" - [構築:Error]  Channel:")))
        << caption().toStdString();
    EXPECT_EQ(w->FErrMessage, "file write open err!");
    EXPECT_EQ(Form12->StatusBar1->currentMessage(), QString::fromUtf8(" コンバートに失敗しました"));
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::NotReady);
}

TEST_F(BuildPlay, ABuildThatConvertsNothingLeavesNothingToPlay) {
    startWith("song.mml", kSong);
    w->N15Click();
    ASSERT_TRUE(w->FBuildSucceeded);
    w->ComboBox1->addItem("SC88"); // only a stored setting brings such a name
    w->ComboBox1->setCurrentText("SC88");
    w->N54Click();
    EXPECT_FALSE(w->FBuildSucceeded);
    EXPECT_EQ(w->FConvertResult, 0);
    EXPECT_TRUE(status(0).contains("SC88"));
    EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::NotReady);

    // A page beyond the page size never reaches a library.
    w->ComboBox1->setCurrentText("GM2");
    QByteArray big = kSong;
    big.append(QByteArray(kMaxPageBytes, '*'));
    w->RichEdit1->setText(big);
    w->N54Click();
    EXPECT_TRUE(status(0).contains("1048576"));
    EXPECT_FALSE(w->FBuildSucceeded);
    EXPECT_TRUE(w->FConvertLog.empty());
}

TEST_F(BuildPlay, AFileThePlayerRejectsShowsTheBoxAndNoPlayCaption) {
    startWith("song.mml", kSong);
    writeFile("song.mid", "not a midi file");
    ScriptedPrompter script;
    w->N16Click();
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_EQ(script.requests()[0].text,
              QString::fromUtf8("<mthd>～</mthd>のトラック数などの記述を確認してみて下さい。"));
    EXPECT_TRUE(script.requests()[0].caption.isEmpty());
    EXPECT_FALSE(caption().contains(QString::fromUtf8("[再生]")));
    EXPECT_FALSE(w->Timer1->isActive());
}

TEST_F(BuildPlay, VersionWindowShowsEveryLibrary) {
    start();
    w->About1Click();
    ASSERT_TRUE(Form2->isVisible());
    EXPECT_TRUE(Form2->Label11->text().startsWith("GS"));
    EXPECT_FALSE(Form2->Label9->text().isEmpty());
    EXPECT_FALSE(Form2->Label12->text().isEmpty());
    w->About1Click();
    EXPECT_FALSE(Form2->isVisible());
}

} // namespace
