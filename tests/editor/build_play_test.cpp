// Build and play: the shown page goes through the library of the chosen sound source, the caption
// tells the outcome, and the SMF file it wrote plays on the silent clock.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>

#include "editor_fixture.h"
#include "media_player.h"
#include "ordinary_user.h"

#include <sys/stat.h>

using namespace vexmora::editor;

namespace {

// Seven notes on one track, with CR LF line ends. The header bytes are format 1, one track and a
// division of $01$E0 = 480 ticks, which is what the midicsv header check later expects to read
// back.
const QByteArray kSong = "<smf>\r\n"
                         "<mthd>\"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0</mthd>\r\n"
                         "<mtrk>\r\n"
                         "<1>=cdefgab\r\n"
                         "</mtrk>\r\n"
                         "</smf>\r\n";

// The fixture fails every test at once if the converter libraries did not load, since each build
// here needs one.
class BuildPlay : public EditorSession {
  protected:
    void SetUp() override {
        EditorSession::SetUp();
        ASSERT_TRUE(gConverterLoadError.isEmpty()) << gConverterLoadError.toStdString();
    }
    // Starts with one page loaded from `name` holding `text`.
    void startWith(const QString &name, const QByteArray &text) {
        // writeFile returns the path it wrote, so the session opens exactly that file as its only
        // page.
        start({writeFile(name, text)});
        ASSERT_EQ(w->pageCount(), 1);
    }
    QString caption() const { return w->windowTitle(); }
    // The SMF path of page 0; tests that need a build to fail, or to hit a protected file,
    // overwrite this entry before building.
    QString smf() const { return w->pages.pageSmfPath[0]; }
};

// midicsv reads the file on its own terms; the lines it prints are the events it found.
QStringList midicsv(const QString &path) {
    // A start failure, a run over 10 s or a non-zero exit all yield an empty list, so one isEmpty
    // check at the caller covers every way of not reading the file.
    QProcess p;
    p.start("/usr/bin/midicsv", {path});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Builds with the GS library; the conversion log is printed only when the caption differs, to show
// why.
TEST_F(BuildPlay, AGoodPageBuildsAndTheFileReadsBack) {
    startWith("song.mml", kSong);
    w->soundSourceBox->setCurrentText("GS");
    w->convertPage();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mml - [構築]")) << w->conversion.log;
    EXPECT_GT(w->conversion.dataLength, 0);
    EXPECT_EQ(w->conversionLogWindow->statusLine->currentMessage(),
              QString::fromUtf8(" コンバートに成功しました"));
    EXPECT_EQ(w->returnValuesWindow->statusLine->currentMessage(),
              QString::fromUtf8(" コンバートに成功しました"));
    EXPECT_EQ(w->returnValuesWindow->field(ReturnValuesWindow::Message)->text(), QString::fromUtf8("なし"));
    EXPECT_TRUE(
        w->conversionLogWindow->logPane->toPlainText().contains("--- Roland GS-CONVERTER ver1.3 ---"));

    ASSERT_TRUE(QFileInfo::exists(smf()));
    // The size on disk must equal the data length the library reported, so nothing was cut off or
    // padded when writing.
    EXPECT_EQ(QFileInfo(smf()).size(), w->conversion.dataLength);
    const QStringList csv = midicsv(smf());
    ASSERT_FALSE(csv.isEmpty()) << "midicsv could not read the file";
    // Format 1, one track, 480 ticks per quarter, as written in kSong's header; at least seven
    // note-ons stand for c through b.
    EXPECT_TRUE(csv.first().startsWith("0, 0, Header, 1, 1, 480"));
    EXPECT_GE(csv.filter("Note_on_c").size(), 7) << csv.join('\n').toStdString();
    EXPECT_TRUE(csv.last().contains("End_of_file"));
}

// Dropping "</smf>" leaves the page without its closing tag, which the library rejects at stage
// 0x200. That is 512 in decimal, the number the return-values window shows as the error code.
TEST_F(BuildPlay, APageWithoutItsEndTagShowsTheErrorCaption) {
    QByteArray broken = kSong;
    broken.replace("</smf>", "");
    startWith("bad.mml", broken);
    w->convertPage();
    EXPECT_EQ(caption(), QString::fromUtf8("bad.mml - [構築:Error]  Channel:0、Track:0、Phrase:0、Code:"));
    EXPECT_EQ(w->conversion.dataLength, 0);
    EXPECT_EQ(w->conversion.errorStage, 0x200);
    EXPECT_EQ(w->conversion.errorMessage, "comment err!");
    EXPECT_EQ(w->conversionLogWindow->statusLine->currentMessage(),
              QString::fromUtf8(" コンバートに失敗しました"));
    EXPECT_EQ(w->returnValuesWindow->statusLine->currentMessage(),
              QString::fromUtf8(" コンバートに失敗しました"));
    EXPECT_EQ(w->returnValuesWindow->field(ReturnValuesWindow::Message)->text(), "comment err!");
    EXPECT_EQ(w->returnValuesWindow->field(ReturnValuesWindow::ErrorCode)->text(), "512");
    EXPECT_TRUE(w->conversionLogWindow->logPane->toPlainText().contains("CONVERTER ERR!"));
    // F8 builds again and, failing, plays nothing.
    w->convertAndPlay();
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::NotReady);
}

// Play, pause twice, stop, then the same steps by key; each step checks both the caption and the
// player mode.
TEST_F(BuildPlay, BuildAndPlayThenPauseResumeAndStop) {
    startWith("song.mml", kSong);
    w->convertAndPlay();
    ASSERT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing) << w->lastPlayError.toStdString();
    // The play caption carries the name the build left; afterwards the SMF file's name.
    EXPECT_EQ(caption(), QString::fromUtf8("song.mml - [再生]"));
    EXPECT_EQ(w->captionFileName, "song.mid");
    EXPECT_TRUE(w->positionTimer->isActive());
    EXPECT_GT(w->positionSlider->maximum(), 0);
    // The wait gives the position timer time to tick, so the display has moved above zero.
    QTest::qWait(150); // the position display follows the clock
    EXPECT_GT(w->positionDisplay->text().toInt(), 0);

    w->pause();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [一時停止]"));
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Paused);
    EXPECT_FALSE(w->positionTimer->isActive());
    // Pause toggles: a second call resumes playing and brings back the play caption.
    w->pause();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [再生]"));
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);

    w->stop();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [停止]"));
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Stopped);

    // The keys reach the same commands: F9 plays from the start, Esc pauses.
    w->activateWindow();
    QTest::keyClick(w->editor, Qt::Key_F9);
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    QTest::keyClick(w->editor, Qt::Key_Escape);
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Paused);
    // A build while the file is open closes the player, so the caption goes back to the page's
    // .mml name.
    QTest::keyClick(w->editor, Qt::Key_F7); // building the playing file closes the player first
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::NotReady);
    EXPECT_EQ(caption(), QString::fromUtf8("song.mml - [構築]"));
}

// Fast forward leaves the player paused with the slider moved; the display shows the slider's own
// value as a number.
TEST_F(BuildPlay, RewindAndForwardMoveThePosition) {
    startWith("song.mml", kSong);
    w->convertAndPlay();
    ASSERT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    w->fastForward();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [早送り]"));
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Paused);
    const int forward = w->positionSlider->value();
    EXPECT_GT(forward, 0);
    EXPECT_EQ(w->positionDisplay->text(), QString::number(forward));
    w->rewind();
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [巻戻し]"));
    EXPECT_LT(w->positionSlider->value(), forward);
    // Play from the paused state starts at the slider's position, not from the top.
    w->play(); // resumes where the bar stands
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    EXPECT_EQ(caption(), QString::fromUtf8("song.mid - [再生]"));
}

// Before any build, every playback command gives the same status message; clearing the status
// first makes each check see only the message of that command.
TEST_F(BuildPlay, NothingToPlayOrBuild) {
    startWith("song.mml", kSong);
    for (void (EditorWindow::*command)() :
         {&EditorWindow::playFromStart, &EditorWindow::play, &EditorWindow::pause, &EditorWindow::stop,
          &EditorWindow::rewind, &EditorWindow::fastForward}) {
        w->setStatus("");
        (w->*command)();
        EXPECT_EQ(status(0), QString::fromUtf8("演奏データを作成してください。"));
    }
    // An empty page gives the same message when built and leaves the caption as it was.
    w->selectPage(0);
    w->editor->setText("");
    const QString before = caption();
    w->convertPage();
    EXPECT_EQ(status(0), QString::fromUtf8("演奏データを作成してください。"));
    EXPECT_EQ(caption(), before);
}

TEST_F(BuildPlay, AFileThatCannotBeWrittenIsAFailedBuild) {
    startWith("song.mml", kSong);
    // A path through folders that do not exist makes the library's write open fail.
    w->pages.pageSmfPath[0] = dir.filePath("no/such/folder/song.mid");
    w->convertAndPlay();
    EXPECT_TRUE(caption().contains(QString::fromUtf8(" - [構築:Error]  Channel:")))
        << caption().toStdString();
    EXPECT_EQ(w->conversion.errorMessage, "file write open err!");
    EXPECT_EQ(w->returnValuesWindow->statusLine->currentMessage(),
              QString::fromUtf8(" コンバートに失敗しました"));
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::NotReady);
}

// A .mid its user may not write is not replaced by a build (F7) or a build and play (F8), though its
// folder would take a new file: the build fails as a failed open, the caption and both diagnostics
// windows say so, nothing plays, and the file keeps its bytes and mode. Built as an ordinary user,
// since root may write any file.
TEST_F(BuildPlay, AWriteProtectedSmfFileIsAFailedBuildAndStaysAsItWas) {
    // The folder and the file are handed to the ordinary user, so the folder takes new files but
    // the 0444 file refuses writes. Only the mode blocks the build, not the ownership.
    startWith("song.mml", kSong);
    const QString folder = dir.filePath("open");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(OrdinaryUser::giveToOrdinaryUser(QFile::encodeName(folder).toStdString()));
    const QString file = folder + QStringLiteral("/song.mid");
    // 5000 'o' bytes, unlike any SMF data, so a byte compare shows whether anything was written
    // over them.
    const QByteArray old(5000, 'o');
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    ASSERT_TRUE(OrdinaryUser::giveToOrdinaryUser(QFile::encodeName(file).toStdString()));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    w->pages.pageSmfPath[0] = file;
    for (void (EditorWindow::*command)() : {&EditorWindow::convertPage, &EditorWindow::convertAndPlay}) {
        SCOPED_TRACE(command == &EditorWindow::convertPage ? "F7" : "F8");
        {
            // The user switch holds only inside this block; the checks after it read the file and
            // its mode as the test's own user.
            OrdinaryUser user;
            ASSERT_TRUE(user.ok());
            (w->*command)();
        }
        EXPECT_EQ(caption(),
                  QString::fromUtf8("song.mml - [構築:Error]  Channel:97、Track:-1、Phrase:-1、Code:"));
        EXPECT_EQ(w->conversion.errorMessage, "file write open err!");
        EXPECT_FALSE(w->conversion.succeeded);
        EXPECT_EQ(w->conversionLogWindow->statusLine->currentMessage(),
                  QString::fromUtf8(" コンバートに失敗しました"));
        EXPECT_EQ(w->returnValuesWindow->statusLine->currentMessage(),
                  QString::fromUtf8(" コンバートに失敗しました"));
        EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::NotReady);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == old);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        // Masking with 07777 compares only the permission and special bits, not the file type.
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        // Only song.mid is in the folder, so the failed build left no temporary or side file
        // behind.
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("song.mid")});
    }
}

TEST_F(BuildPlay, ABuildThatConvertsNothingLeavesNothingToPlay) {
    startWith("song.mml", kSong);
    w->convertPage();
    ASSERT_TRUE(w->conversion.succeeded);
    w->soundSourceBox->addItem("SC88"); // only a stored setting brings such a name
    w->soundSourceBox->setCurrentText("SC88");
    // A sound source no library answers to makes the build fail with no data, and the status names
    // the source.
    w->convertAndPlay();
    EXPECT_FALSE(w->conversion.succeeded);
    EXPECT_EQ(w->conversion.dataLength, 0);
    EXPECT_TRUE(status(0).contains("SC88"));
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::NotReady);

    // A page beyond the page size never reaches a library.
    w->soundSourceBox->setCurrentText("GM2");
    QByteArray big = kSong;
    // kSong plus kMaxPageBytes more bytes is over the page limit by kSong's length. The status
    // carries 1048576 and the conversion log stays empty.
    big.append(QByteArray(kMaxPageBytes, '*'));
    w->editor->setText(big);
    w->convertAndPlay();
    EXPECT_TRUE(status(0).contains("1048576"));
    EXPECT_FALSE(w->conversion.succeeded);
    EXPECT_TRUE(w->conversion.log.empty());
}

TEST_F(BuildPlay, AFileThePlayerRejectsShowsTheBoxAndNoPlayCaption) {
    startWith("song.mml", kSong);
    // A song.mid that is not MIDI data, played with no build first, so the player itself must
    // reject it.
    writeFile("song.mid", "not a midi file");
    // The scripted prompter records each box asked for; exactly one, with that text and an empty
    // caption, is expected.
    ScriptedPrompter script;
    w->playFromStart();
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_EQ(script.requests()[0].text,
              QString::fromUtf8("<mthd>～</mthd>のトラック数などの記述を確認してみて下さい。"));
    EXPECT_TRUE(script.requests()[0].caption.isEmpty());
    EXPECT_FALSE(caption().contains(QString::fromUtf8("[再生]")));
    EXPECT_FALSE(w->positionTimer->isActive());
}

TEST_F(BuildPlay, VersionWindowShowsEveryLibrary) {
    start();
    w->toggleVersionWindow();
    ASSERT_TRUE(w->versionWindow->isVisible());
    // Each row shows its own library's version text.
    const char *const flavours[4] = {"GM1MIDI", "GM2MIDI", "GS MIDI", "XG MIDI"};
    // Rows 0 to 3 are GM1, GM2, GS and XG in that order. Each row must start with its own flavour
    // and end with the shared converter version text.
    for (int k = 0; k < 4; ++k) {
        const QString text = w->versionWindow->libraryVersion[k]->text();
        EXPECT_TRUE(text.startsWith(flavours[k])) << k << ": " << text.toStdString();
        EXPECT_TRUE(text.endsWith("CONVERTER Version 2.0")) << k << ": " << text.toStdString();
    }
    // The same command hides the window again.
    w->toggleVersionWindow();
    EXPECT_FALSE(w->versionWindow->isVisible());
}

} // namespace
