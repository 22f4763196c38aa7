// Drives the real player window offscreen, with the silent clock output.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "cool_bar.h"
#include "full_disk.h"
#include "media_player.h"
#include "native_name.h"
#include "native_temporary_dir.h"
#include "options_window.h"
#include "player_window.h"
#include "prompter.h"
#include "safe_file.h"
#include "scripted_prompter.h"
#include "settings_folder.h"
#include "settings_store.h"

namespace {

// A format-0 file with one note of 240 ticks at 120 bpm: a quarter second.
QByteArray ShortMidi() {
    // QByteArray::fromHex skips the spaces, which only group the header and track fields for
    // reading.
    return QByteArray::fromHex("4d546864 00000006 0000 0001 01e0"
                               "4d54726b 0000000d 00903c64 8170803c40 00ff2f00");
}

// 0.2 s of 16-bit mono silence at 8000 Hz.
QByteArray ShortWave() {
    // 1600 samples at 8000 Hz make 0.2 s, and at 2 bytes per sample the data is 3200 bytes.
    const quint32 samples = 1600, data = samples * 2;
    QByteArray out;
    // WAV fields are little-endian, so the low byte is written first.
    auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char(v >> (8 * i)));
    };
    auto u16 = [&out](quint16 v) {
        out.append(char(v));
        out.append(char(v >> 8));
    };
    out.append("RIFF");
    // The RIFF size counts what follows this field: "WAVE", the 8-byte fmt header, its 16-byte
    // body and the 8-byte data header make 36, plus the samples.
    u32(36 + data);
    out.append("WAVEfmt ");
    u32(16);
    // The format tag is 1 for PCM, and the next field is the channel count, 1 for mono.
    u16(1);
    u16(1);
    u32(8000);
    // Byte rate is 8000 samples × 2 bytes; block align is 2 bytes per sample frame; the sample
    // size is 16 bits.
    u32(16000);
    u16(2);
    u16(16);
    out.append("data");
    u32(data);
    out.append(QByteArray(int(data), '\0'));
    return out;
}

// The file is closed by QFile's destructor at the end of the function; a failed open returns from
// this helper only.
void Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A scripted reply that is pushed before a message box is expected; the box takes it as the user's
// press of OK.
Prompter::Answer OkAnswer() {
    Prompter::Answer a;
    a.accepted = true;
    a.button = Prompter::Ok;
    return a;
}

// The expected captions and messages are UTF-8 source literals, so they are decoded the same way
// before being compared.
QString U(const char *text) { return QString::fromUtf8(text); }

// Item texts in display order, which changes when sorting is on.
QStringList Items(QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

class PlayerWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both temporary folders must exist, since every later path in the fixture is built on
        // them.
        ASSERT_TRUE(config.isValid() && files.isValid());
        // The window's settings now read and write under the temporary config folder; restore() in
        // TearDown puts the real place back.
        settingsFolder.use(config.path());
        // Every test relies on the clock output that makes no sound, which the tests' main
        // selects.
        ASSERT_TRUE(MediaPlayer::silentOutput()) << "the tests' main sets VEXMORA_AUDIO=none";
        // The trailing slash lets expected paths be written as dir + name throughout.
        dir = files.path() + "/";
        // The Live folder gives the listings a folder entry to step over or open.
        QDir(dir).mkpath("Live");
        Write(dir + "a.mid", ShortMidi());
        Write(dir + "notes.txt", "text");
        Write(dir + "b.wav", ShortWave());
        // Named like a MIDI file but not one, so it passes the name check and then fails when
        // opened.
        Write(dir + "bad.mid", "not a midi file");
        // The upper-case type is listed but is not played, per the tests below.
        Write(dir + "SONG.MID", ShortMidi());
        oldCurrent = QDir::currentPath();
        // The relative file argument and the first-run pattern are both resolved against this
        // folder.
        QDir::setCurrent(files.path());
    }
    void TearDown() override {
        // The window is destroyed first, while the test's settings folder and current folder are
        // still in place.
        window.reset();
        QDir::setCurrent(oldCurrent);
        settingsFolder.restore();
    }

    // ALSA's null device stands in for a sound card while the object lives.
    struct WithSoundOutput {
        WithSoundOutput() {
            // An empty VEXMORA_AUDIO lets real output be chosen, and "null" names the device to
            // use.
            qputenv("VEXMORA_AUDIO", "");
            qputenv("VEXMORA_AUDIO_DEVICE", "null");
        }
        ~WithSoundOutput() {
            qunsetenv("VEXMORA_AUDIO_DEVICE");
            // This puts back the "none" that the tests' main sets, so later tests play silently
            // again.
            qputenv("VEXMORA_AUDIO", "none");
        }
    };

    PlayerWindow *Open(const QString &arg = QString()) {
        // The new window is built before the old one is destroyed; tests that reopen reset the old
        // one first.
        window = std::make_unique<PlayerWindow>(arg);
        window->show();
        return window.get();
    }

    // Stores a pattern so the window lists exactly the fixture folder.
    void StorePattern(const QString &pattern, bool sorted = true, int mode = 1) {
        SettingsStore ini(PlayerWindow::settingsKey());
        ini.WriteString("Current", "Path", pattern);
        ini.WriteString("ComboBox1", "Text", pattern);
        ini.WriteBool("ListBox1", "Sorted", sorted);
        ini.WriteInteger("PlayMode", "Mode", mode);
    }

    void SelectEntry(PlayerWindow *w, const QString &path) {
        // Exactly one match is required, so a path listed twice or not at all stops the test here.
        const auto found = w->fileList->findItems(path, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << path.toStdString();
        w->fileList->setCurrentItem(found.first());
    }

    // Lets the file play out and the 21 ticks of the pause between files pass.
    void PlayOutAndPause(PlayerWindow *w) {
        // The 0.25 s file has ended once the pause timer runs; the direct pauseTick calls then
        // take the place of waiting for the timer.
        QTRY_VERIFY_WITH_TIMEOUT(w->pauseTimer->isActive(), 3000);
        for (int i = 0; i < 21; ++i)
            w->pauseTick();
    }

    QTemporaryDir config;
    NativeTemporaryDir files; // one test makes a file whose name is not UTF-8
    SettingsFolder settingsFolder;
    QString dir, oldCurrent;
    ScriptedPrompter prompter;
    std::unique_ptr<PlayerWindow> window;
};

TEST_F(PlayerWindowTest, FileArgumentIsPlayedAtOnce) {
    // A file given at start opens and plays with no prompt, and the position bar spans the whole
    // file.
    PlayerWindow *w = Open(dir + "a.mid");
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    EXPECT_TRUE(w->positionTimer->isActive());
    EXPECT_EQ(w->currentFile, dir + "a.mid");
    EXPECT_EQ(w->windowTitle(), "a.mid");
    EXPECT_EQ(w->statusText(0), "File " + dir + "a.mid");
    EXPECT_EQ(w->positionBar->maximum(), w->mediaPlayer->length());
    // The first request's text is printed if one was made, to show which box appeared.
    EXPECT_EQ(prompter.requests().size(), 0u)
        << (prompter.requests().empty() ? "" : prompter.requests()[0].text.toStdString());
}

TEST_F(PlayerWindowTest, RelativeFileArgumentBecomesAFullPath) {
    // The stored Form1/FileName, written on close, must be the absolute path.
    PlayerWindow *w = Open("a.mid"); // the fixture's folder is the current one
    EXPECT_EQ(w->currentFile, dir + "a.mid");
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    w->close();
    EXPECT_EQ(SettingsStore(PlayerWindow::settingsKey()).ReadString("Form1", "FileName", ""), dir + "a.mid");
}

TEST_F(PlayerWindowTest, NoArgumentPlaysNothing) {
    PlayerWindow *w = Open();
    EXPECT_EQ(w->windowTitle(), "Vexmora Player");
    EXPECT_NE(w->mediaPlayer->mode(), MediaPlayer::Playing);
    // Every transport command does nothing without a current file.
    w->reloadAndPlay();
    w->play();
    w->nextFile();
    EXPECT_NE(w->mediaPlayer->mode(), MediaPlayer::Playing);
    EXPECT_EQ(prompter.requests().size(), 0u);
}

TEST_F(PlayerWindowTest, PauseResumeStopAndPlay) {
    PlayerWindow *w = Open(dir + "a.mid");
    // Pause works as a toggle: the first call pauses and stops the position timer, and the second
    // resumes.
    w->pause();
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Paused);
    EXPECT_FALSE(w->positionTimer->isActive());
    w->pause();
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    EXPECT_TRUE(w->positionTimer->isActive());
    w->stop();
    // Stop closes the device; play then opens the current file again and starts from it.
    EXPECT_FALSE(w->mediaPlayer->isOpen());
    EXPECT_FALSE(w->positionTimer->isActive());
    w->play();
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    EXPECT_TRUE(w->positionTimer->isActive());
}

// The command table wires each caption, key and tool button to its command:
// the pause entry, its key and its button each pause and resume the file.
TEST_F(PlayerWindowTest, CommandsReachTheirHandlersByMenuKeyAndButton) {
    PlayerWindow *w = Open(dir + "a.mid");
    struct Entry {
        const char *id, *caption, *key;
        bool button;
    };
    const Entry entries[] = {
        {"open", "ファイルを開く(&F)", "Ctrl+O", true},
        {"reload", "ロード再生(&L)", "Ctrl+L", true},
        {"play", "再生(&P)", "Ctrl+P", true},
        {"pause", "一時停止(&R)", "Ctrl+R", true},
        {"stop", "停止(&S)", "Ctrl+S", true},
        {"previous", "順戻し(&<<)", "Ctrl+Left", true},
        {"next", "順送り(&>>)", "Ctrl+Right", true},
        {"options", "オプション(&O)", "", false},
        {"listPlay", "リスト再生(&P)", "Space", false},
        {"sortList", "リストを整列する(&D)", "Ctrl+D", false},
        {"selectAllPattern", "総て選択(&A)", "", false},
    };
    for (const Entry &e : entries) {
        QAction *action = w->commandAction(e.id);
        ASSERT_NE(action, nullptr) << e.id;
        EXPECT_EQ(action->text(), U(e.caption)) << e.id;
        // An empty key string gives an empty QKeySequence, so the entries with no key must have no
        // shortcut.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(e.key))) << e.id;
        // The button flag says whether a tool button exists for the command.
        EXPECT_EQ(w->commandButton(e.id) != nullptr, e.button) << e.id;
    }
    // An id not in the table gives no action at all.
    EXPECT_EQ(w->commandAction("N4"), nullptr);
    w->commandAction("pause")->trigger();
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Paused);
    w->activateWindow();
    // A shortcut reaches the window only once it is active, so the key press waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    w->commandButton("pause")->click();
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Paused);
    // The tool tip is the caption without its accelerator part.
    EXPECT_EQ(w->commandButton("pause")->toolTip(), U("一時停止"));
}

TEST_F(PlayerWindowTest, SeekWhilePlayingPausesThereAndPauseResumes) {
    PlayerWindow *w = Open(dir + "a.mid");
    // setValue sends valueChanged just as a drag would, and the window treats it as a seek.
    w->positionBar->setValue(150); // a move by the user
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Paused);
    EXPECT_EQ(w->mediaPlayer->position(), 150);
    EXPECT_FALSE(w->positionTimer->isActive());
    QTest::qWait(200);
    // A seek pause must not look like the end of the file, which would start the pause between
    // files.
    EXPECT_FALSE(w->pauseTimer->isActive()) << "the pause was taken as the end of the file";
    w->pause();
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    // GE rather than EQ, since play goes on from 150 before the check runs.
    EXPECT_GE(w->mediaPlayer->position(), 150);
}

TEST_F(PlayerWindowTest, EndInSingleModeClosesAndStops) {
    PlayerWindow *w = Open(dir + "a.mid");
    QTRY_VERIFY_WITH_TIMEOUT(w->pauseTimer->isActive(), 3000);
    EXPECT_FALSE(w->positionTimer->isActive());
    // At the end the bar is left full until the pause is over.
    EXPECT_EQ(w->positionBar->value(), w->positionBar->maximum());
    for (int i = 0; i < 20; ++i)
        w->pauseTick();
    EXPECT_TRUE(w->mediaPlayer->isOpen()) << "the device stays open for 21 ticks";
    // The 21st tick ends the pause: the device closes, the bar goes back to 0 and the tick count
    // resets, yet the current file stays.
    w->pauseTick();
    EXPECT_FALSE(w->pauseTimer->isActive());
    EXPECT_FALSE(w->mediaPlayer->isOpen());
    EXPECT_EQ(w->positionBar->value(), 0);
    EXPECT_EQ(w->pauseTicks, 0);
    EXPECT_EQ(w->currentFile, dir + "a.mid");
}

TEST_F(PlayerWindowTest, ContinuousPlaySkipsWhatCannotPlayAndWraps) {
    Write(dir + "an.txt", "text");
    Write(dir + "z.mid", ShortMidi());
    // Continuous mode, sorted, over the whole fixture folder.
    StorePattern(dir + "*.*", true, 2);
    PlayerWindow *w = Open();
    ASSERT_TRUE(w->continuousModeAction->isChecked());
    ASSERT_FALSE(w->singleModeAction->isChecked());
    // Sorted: Live/*.*, SONG.MID, a.mid, an.txt, b.wav, bad.mid, notes.txt, z.mid
    SelectEntry(w, dir + "a.mid");
    w->playSelected();
    ASSERT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    // After a.mid the next entry, an.txt, cannot play and is passed over.
    PlayOutAndPause(w);
    EXPECT_EQ(w->currentFile, dir + "b.wav") << "an.txt between them cannot play";
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    // bad.mid is "playable" by its name; its media error is shown and the play stops.
    prompter.push(OkAnswer());
    PlayOutAndPause(w);
    EXPECT_EQ(w->currentFile, dir + "bad.mid");
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_TRUE(prompter.requests()[0].text.startsWith("Error "))
        << prompter.requests()[0].text.toStdString();
    // The box has no caption, only the error text.
    EXPECT_TRUE(prompter.requests()[0].caption.isEmpty());

    // After the last file the first one that can play: the folder entry and "SONG.MID" (whose
    // upper-case type the list does not play) are passed.
    SelectEntry(w, dir + "z.mid");
    w->playSelected();
    ASSERT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    PlayOutAndPause(w);
    // a.mid sits at index 2 of the sorted list, which playNumber reflects.
    EXPECT_EQ(w->currentFile, dir + "a.mid");
    EXPECT_EQ(w->playNumber, 2);
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    EXPECT_EQ(prompter.requests().size(), 1u);
}

TEST_F(PlayerWindowTest, ContinuousPlayWrapsPastTheLastEntry) {
    // Without bad.mid no error box can interrupt the walk past the end.
    ASSERT_TRUE(QFile::remove(dir + "bad.mid"));
    StorePattern(dir + "*.*", true, 2);
    PlayerWindow *w = Open();
    // Sorted: Live/*.*, SONG.MID, a.mid, b.wav, notes.txt
    SelectEntry(w, dir + "b.wav");
    w->playSelected();
    ASSERT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    PlayOutAndPause(w);
    // From b.wav at index 3 the walk passes notes.txt, wraps, and passes the folder entry and
    // SONG.MID before reaching a.mid.
    EXPECT_EQ(w->currentFile, dir + "a.mid");
    EXPECT_EQ(w->playNumber, 2);
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    EXPECT_EQ(prompter.requests().size(), 0u);
}

TEST_F(PlayerWindowTest, ContinuousPlayWaitsAboutTwoSecondsOnItsOwnTimers) {
    StorePattern(dir + "*.*", true, 2);
    PlayerWindow *w = Open();
    SelectEntry(w, dir + "a.mid");
    w->playSelected();
    QTRY_VERIFY_WITH_TIMEOUT(w->pauseTimer->isActive(), 3000);
    // The waits bound the pause between files: its 21 ticks take longer than 1.8 s and finish
    // within the next 2 s.
    QTest::qWait(1800);
    EXPECT_EQ(w->currentFile, dir + "a.mid") << "the next file came before 21 ticks";
    QTRY_COMPARE_WITH_TIMEOUT(w->currentFile, dir + "b.wav", 2000);
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
}

TEST_F(PlayerWindowTest, ModeEntriesKeepExactlyOneChecked) {
    PlayerWindow *w = Open();
    struct Step {
        QAction *entry;
        int mode;
    };
    // Each trigger toggles the mode whichever of the two entries is used: starting from 1, the
    // steps go 2, 1, 2, 1, 2, 1.
    const Step steps[] = {{w->singleModeAction, 2},     {w->singleModeAction, 1},
                          {w->continuousModeAction, 2}, {w->continuousModeAction, 1},
                          {w->continuousModeAction, 2}, {w->singleModeAction, 1}};
    for (const Step &step : steps) {
        step.entry->trigger(); // as chosen from the menu, which flips its check first
        EXPECT_EQ(w->playMode, step.mode);
        EXPECT_EQ(w->continuousModeAction->isChecked(), step.mode == 2);
        EXPECT_EQ(w->singleModeAction->isChecked(), step.mode == 1);
    }
    // The sort entry is also a toggle, and the list's sorting follows its check.
    w->sortAction->trigger();
    EXPECT_TRUE(w->fileList->isSortingEnabled());
    EXPECT_TRUE(w->sortAction->isChecked());
    w->sortAction->trigger();
    EXPECT_FALSE(w->fileList->isSortingEnabled());
    EXPECT_FALSE(w->sortAction->isChecked());
}

TEST_F(PlayerWindowTest, ContinuousPlayWithNothingPlayable) {
    QDir(dir).mkpath("only");
    Write(dir + "only/x.txt", "x");
    StorePattern(dir + "only/*.*", true, 2);
    // a.mid plays from the argument although the list holds only x.txt; when it ends, nothing in
    // the list can play.
    PlayerWindow *w = Open(dir + "a.mid");
    PlayOutAndPause(w);
    EXPECT_EQ(w->statusText(0), U("演奏ファイルがありません"));
    EXPECT_FALSE(w->mediaPlayer->isOpen());
}

TEST_F(PlayerWindowTest, StopDuringThePauseEndsContinuousPlay) {
    StorePattern(dir + "*.*", true, 2);
    PlayerWindow *w = Open(dir + "a.mid");
    QTRY_VERIFY_WITH_TIMEOUT(w->pauseTimer->isActive(), 3000);
    // Stop while the pause runs cancels it and clears its tick count.
    w->stop();
    EXPECT_FALSE(w->pauseTimer->isActive());
    EXPECT_EQ(w->pauseTicks, 0);
    // 2300 ms is longer than the pause, so a next file would have started by now if the pause had
    // gone on.
    QTest::qWait(2300);
    EXPECT_EQ(w->currentFile, dir + "a.mid");
    EXPECT_FALSE(w->mediaPlayer->isOpen());
}

TEST_F(PlayerWindowTest, NextAndPreviousStepOverFilesAndStopAtFolders) {
    StorePattern(dir + "*.*");
    PlayerWindow *w = Open();
    // Sorted: 0 Live/*.*, 1 SONG.MID, 2 a.mid, 3 b.wav, 4 bad.mid, 5 notes.txt
    ASSERT_EQ(Items(w->fileList).size(), 6);
    // Both are set directly to stand for a stopped file at list index 2.
    w->currentFile = dir + "a.mid";
    w->playNumber = 2;
    w->nextFile();
    EXPECT_EQ(w->currentFile, dir + "b.wav");
    EXPECT_EQ(w->playNumber, 3);
    EXPECT_EQ(w->statusText(0), "File " + dir + "b.wav");
    w->nextFile();
    EXPECT_EQ(w->currentFile, dir + "bad.mid");
    // Stepping past the end lands on index 0, the folder entry; playNumber moves there but
    // currentFile does not.
    w->nextFile(); // over notes.txt, wraps onto the folder entry
    EXPECT_EQ(w->playNumber, 0);
    EXPECT_EQ(w->currentFile, dir + "bad.mid") << "a folder entry never becomes the current file";
    // From index 0, SONG.MID at index 1 is passed and a.mid at index 2 becomes current.
    w->nextFile(); // SONG.MID is not playable
    EXPECT_EQ(w->currentFile, dir + "a.mid");
    // Back from index 2 passes SONG.MID and stops at the folder entry at index 0, so the current
    // file stays.
    w->previousFile();
    EXPECT_EQ(w->playNumber, 0);
    EXPECT_EQ(w->currentFile, dir + "a.mid");
    EXPECT_NE(w->mediaPlayer->mode(), MediaPlayer::Playing) << "stepping while stopped plays nothing";
}

TEST_F(PlayerWindowTest, NextWhilePlayingPlaysTheNextFile) {
    StorePattern(dir + "*.*");
    PlayerWindow *w = Open();
    SelectEntry(w, dir + "a.mid");
    w->playSelected();
    ASSERT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    w->nextFile();
    EXPECT_EQ(w->currentFile, dir + "b.wav");
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    // The player itself has the new file open, not only the window's record of it.
    EXPECT_EQ(w->mediaPlayer->fileName(), dir + "b.wav");
}

TEST_F(PlayerWindowTest, StepWithoutAnyPlayableEntryPlaysNothing) {
    QDir(dir).mkpath("only");
    Write(dir + "only/x.txt", "x");
    Write(dir + "only/y.TXT", "y");
    StorePattern(dir + "only/*.txt");
    PlayerWindow *w = Open(dir + "a.mid");
    w->setBarPosition(0);
    w->nextFile();
    w->previousFile();
    // With nothing playable in the list, the file from the argument stays current and open.
    EXPECT_EQ(w->currentFile, dir + "a.mid");
    EXPECT_EQ(w->mediaPlayer->fileName(), dir + "a.mid");
}

TEST_F(PlayerWindowTest, ListPlayRefusesWhatIsNotPlayable) {
    StorePattern(dir + "*.*");
    PlayerWindow *w = Open();
    SelectEntry(w, dir + "SONG.MID");
    // The upper-case type is refused with a status message, not a box.
    w->playSelected();
    EXPECT_EQ(w->statusText(0), U(" 演奏ファイルではありません"));
    EXPECT_NE(w->mediaPlayer->mode(), MediaPlayer::Playing);
    // A folder entry is refused the same way.
    SelectEntry(w, dir + "Live/*.*");
    w->playSelected();
    EXPECT_EQ(w->statusText(0), U(" 演奏ファイルではありません"));
}

TEST_F(PlayerWindowTest, ListingFiltersFolderUpAndFolderEntries) {
    Write(dir + "Live/c.mid", ShortMidi());
    StorePattern(dir + "*.mid");
    PlayerWindow *w = Open();
    EXPECT_EQ(Items(w->fileList),
              (QStringList{dir + "Live/*.*", dir + "SONG.MID", dir + "a.mid", dir + "bad.mid"}));
    EXPECT_EQ(w->statusText(1), "List 4");

    // Filtering sets the pattern to *.mid, and folder entries then carry the same pattern.
    w->filterMidiFiles();
    EXPECT_EQ(w->patternBox->currentText(), dir + "*.mid");
    EXPECT_TRUE(Items(w->fileList).contains(dir + "Live/*.mid"));

    // Typing a pattern brings sub-folder entries back to *.*.
    w->patternBox->lineEdit()->selectAll();
    QTest::keyClicks(w->patternBox->lineEdit(), dir + "*.wav");
    // A typed pattern resets the sub-folder extension to ".*".
    EXPECT_EQ(w->findExtension, ".*");
    EXPECT_EQ(Items(w->fileList), (QStringList{dir + "Live/*.*", dir + "b.wav"}));

    // Double-clicking a folder entry opens it and puts it on top of the drop-down.
    SelectEntry(w, dir + "Live/*.*");
    // Activating a folder entry lists that folder and puts its pattern first in the drop-down.
    w->fileListActivated();
    EXPECT_EQ(Items(w->fileList), QStringList{dir + "Live/c.mid"});
    EXPECT_EQ(w->patternBox->itemText(0), dir + "Live/*.*");
    EXPECT_EQ(w->statusText(1), "List 1");

    // Up from Live goes back to the parent with *.*, which lists all 6 entries.
    w->folderUp();
    EXPECT_EQ(w->patternBox->currentText(), dir + "*.*");
    EXPECT_EQ(w->fileList->count(), 6);

    w->patternBox->setEditText(dir + "nothing.mid");
    // A pattern that matches nothing gives an empty list and "List 0".
    w->listPatternAndRemember();
    EXPECT_EQ(w->fileList->count(), 0);
    EXPECT_EQ(w->statusText(1), "List 0");
}

TEST_F(PlayerWindowTest, TheDropDownHoldsTheRoots) {
    PlayerWindow *w = Open();
    ASSERT_GE(w->patternBox->count(), 1);
    // The first drop-down item is the root pattern, and up from the root stays there.
    EXPECT_EQ(w->patternBox->itemText(0), "/*.*");
    w->patternBox->setEditText("/*.*");
    w->folderUp();
    EXPECT_EQ(w->patternBox->currentText(), "/*.*");
}

TEST_F(PlayerWindowTest, ComboClipboardCommands) {
    PlayerWindow *w = Open();
    QLineEdit *line = w->patternBox->lineEdit();
    w->patternBox->setEditText("/music/*.mid");
    // Selects "/music"; cut then empties the whole text, yet paste gives back only the selected
    // part.
    line->setSelection(0, 6);
    w->cutPattern();
    EXPECT_EQ(w->patternBox->currentText(), "") << "cut empties the whole text";
    w->pastePattern();
    EXPECT_EQ(w->patternBox->currentText(), "/music");
    w->patternBox->setEditText("/music/*.mid");
    line->setSelection(6, 6);
    w->deletePatternSelection();
    EXPECT_EQ(w->patternBox->currentText(), "/music") << "delete removes only the selection";
    w->selectAllPattern();
    EXPECT_EQ(line->selectedText(), "/music");
}

TEST_F(PlayerWindowTest, Drops) {
    PlayerWindow *w = Open();
    w->dropFiles({dir + "a.mid", dir + "b.wav"});
    // Two dropped files are refused, with the message shown in the title, and nothing is opened.
    EXPECT_EQ(w->windowTitle(), U("選択出来るファイルは１つです。"));
    EXPECT_TRUE(w->currentFile.isEmpty());
    EXPECT_NE(w->mediaPlayer->mode(), MediaPlayer::Playing);

    // A text file dropped alone is refused in the status line.
    w->dropFiles({dir + "notes.txt"});
    EXPECT_EQ(w->statusText(0), U("演奏データではありません。"));
    EXPECT_EQ(prompter.requests().size(), 0u) << "a bad drop shows no box";

    // Long paths are taken whole.
    QString deep = dir;
    // Folders are added until the path passes 300 characters.
    while (deep.size() < 300)
        deep += "a-rather-long-folder-name/";
    ASSERT_TRUE(QDir().mkpath(deep));
    Write(deep + "a.mid", ShortMidi());
    w->dropFiles({deep + "a.mid"});
    EXPECT_EQ(w->currentFile, deep + "a.mid");
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);

    // The same through a real drop on the window.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dir + "b.wav")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // The enter event must be accepted, or the drop would never be sent.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    EXPECT_EQ(w->currentFile, dir + "b.wav");
    EXPECT_EQ(w->mediaPlayer->fileName(), dir + "b.wav");
}

TEST_F(PlayerWindowTest, MediaErrorIsShownInABox) {
    PlayerWindow *w = Open();
    w->currentFile = dir + "bad.mid";
    prompter.push(OkAnswer());
    w->reloadAndPlay();
    ASSERT_EQ(prompter.requests().size(), 1u);
    const QString text = prompter.requests()[0].text;
    EXPECT_EQ(
        text,
        QStringLiteral("Error %1: %2").arg(w->mediaPlayer->error()).arg(w->mediaPlayer->errorMessage()));
    EXPECT_NE(w->mediaPlayer->error(), 0);
    // A failed open leaves the position timer off.
    EXPECT_FALSE(w->positionTimer->isActive());
}

TEST_F(PlayerWindowTest, FirstRunStartsInTheCurrentFolder) {
    PlayerWindow *w = Open();
    // With no stored settings, the pattern is the current folder with *.*, and single mode is on.
    const QString expected = QDir::current().absoluteFilePath("*.*");
    EXPECT_EQ(w->patternBox->currentText(), expected);
    EXPECT_EQ(w->currentPath, expected);
    EXPECT_EQ(w->fileList->count(), 6);
    EXPECT_TRUE(w->singleModeAction->isChecked());
    EXPECT_FALSE(w->continuousModeAction->isChecked());
    EXPECT_EQ(w->playMode, 1);
    w->close();
    SettingsStore ini(PlayerWindow::settingsKey());
    // Closing stores the first-run pattern as the current path.
    EXPECT_EQ(ini.ReadString("Current", "Path", ""), expected);
}

TEST_F(PlayerWindowTest, SettingsRoundTrip) {
    StorePattern(dir + "*.*", false, 1);
    {
        PlayerWindow *w = Open();
        // The stored mode was 1, so one toggle gives 2.
        w->togglePlayMode(); // to continuous
        EXPECT_EQ(w->playMode, 2);
        w->toggleSorting(); // sort
        w->currentFile = dir + "b.wav";
        w->playLoop = 3;
        w->playNumber = 2;
        w->patternBox->setEditText(dir + "*.mid");
        w->resize(400, 300);
        w->close();
        // Closing and destroying the window writes the settings read back below.
        window.reset();
    }
    {
        SettingsStore ini(PlayerWindow::settingsKey());
        EXPECT_EQ(ini.ReadString("Form1", "FileName", ""), dir + "b.wav");
        // Integers are read back as text, so the stored 2 reads "2" and true reads "1".
        EXPECT_EQ(ini.ReadString("PlayMode", "Mode", ""), "2");
        EXPECT_EQ(ini.ReadString("ListBox1", "Sorted", ""), "1");
        EXPECT_EQ(ini.ReadString("Form1", "Width", ""), "400");
        // Each band of the cool bar has its own section, holding its row break and its width.
        EXPECT_TRUE(ini.ValueExists("CoolBar1->Bands[4]", "Bands"));
        EXPECT_TRUE(ini.ValueExists("CoolBar1->Bands[0]", "Width"));
    }
    // Where sound can be heard, the stored file's status stands alone.
    WithSoundOutput sound;
    ASSERT_FALSE(MediaPlayer::silentOutput()) << "ALSA's null device is missing";
    PlayerWindow *w = Open();
    EXPECT_EQ(w->playMode, 2);
    EXPECT_TRUE(w->continuousModeAction->isChecked());
    EXPECT_TRUE(w->sortAction->isChecked());
    EXPECT_TRUE(w->fileList->isSortingEnabled());
    EXPECT_EQ(w->playLoop, 3);
    EXPECT_EQ(w->playNumber, 2);
    EXPECT_EQ(w->currentFile, dir + "b.wav");
    EXPECT_EQ(w->windowTitle(), "b.wav");
    // With sound, the status shows only "File " for the stored file, which is not played.
    EXPECT_EQ(w->statusText(0), "File ");
    EXPECT_NE(w->mediaPlayer->mode(), MediaPlayer::Playing) << "a stored file is not played";
    EXPECT_EQ(w->patternBox->currentText(), dir + "*.mid");
    EXPECT_EQ(w->width(), 400);
}

// The user drags the second row's band by its grip up into the first row; at the next start the
// band is there again, the bands in their design order (their values are kept by place).
TEST_F(PlayerWindowTest, ABandDraggedIntoTheRowAboveIsThereAtTheNextStart) {
    StorePattern(dir + "*.*");
    PlayerWindow *w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    CoolBar *bar = w->coolBar;
    QWidget *grip = bar->band(4).grip;
    // A break on band 4 puts it on a new row, so its grip starts below the first row.
    ASSERT_TRUE(bar->bandBreak(4));
    ASSERT_GT(grip->y(), 0);
    const QPoint from = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, from);
    // Moving up by the grip's own y brings the pointer to the first row's height.
    QTest::mouseMove(grip, from - QPoint(0, grip->y()));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, from - QPoint(0, grip->y()));
    EXPECT_FALSE(bar->bandBreak(4));
    EXPECT_EQ(grip->y(), 0);
    w->close();
    window.reset();

    w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // After the restart band 4 still holds the search panel, so the bands kept their design order
    // while the row break changed.
    EXPECT_EQ(w->coolBar->bandChild(4), w->searchPanel);
    EXPECT_FALSE(w->coolBar->bandBreak(4));
    EXPECT_EQ(w->coolBar->band(4).grip->y(), 0);
}

TEST_F(PlayerWindowTest, StoredValuesOutOfRangeAreTakenIntoRange) {
    StorePattern(dir + "*.*");
    {
        SettingsStore ini(PlayerWindow::settingsKey());
        // Play number 99 is clamped to the last list index; mode 7 is kept as it is, yet the
        // single entry is shown checked.
        ini.WriteInteger("PlayNumber", "Number", 99);
        ini.WriteInteger("PlayMode", "Mode", 7);
        ini.WriteBool("Form1", "Visible", false);
        // The position off every screen must be brought back to overlap the primary screen.
        ini.WriteInteger("Form1", "Left", 90000); // a monitor that is gone
        ini.WriteInteger("Form1", "Top", -90000);
    }
    PlayerWindow *w = Open();
    EXPECT_EQ(w->playNumber, w->fileList->count() - 1);
    EXPECT_EQ(w->playMode, 7);
    EXPECT_TRUE(w->singleModeAction->isChecked());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(w->geometry()));
}

TEST_F(PlayerWindowTest, HiddenListSkipsTheFirstListingAndOptionsShowIt) {
    StorePattern(dir + "*.*");
    {
        SettingsStore ini(PlayerWindow::settingsKey());
        ini.WriteBool("ListBox1", "Visible", false);
        ini.WriteBool("StatusBar1", "Visible", false);
    }
    PlayerWindow *w = Open();
    // The hidden list is not filled at start, so it has no entries.
    EXPECT_EQ(w->fileList->count(), 0);
    EXPECT_FALSE(w->fileList->isVisible());
    w->showOptions();
    PlayerOptionsWindow *options = w->optionsWindow();
    ASSERT_NE(options, nullptr);
    // The option boxes reflect the stored visibility when the window opens.
    EXPECT_FALSE(options->fileListBox->isChecked());
    EXPECT_FALSE(options->statusLineBox->isChecked());
    EXPECT_TRUE(options->fileBarBox->isChecked());
    // Checking the list box shows the list, and the file-bar box hides the file bar; each click
    // acts at once.
    options->fileListBox->click();
    EXPECT_TRUE(w->fileList->isVisible());
    options->fileBarBox->click();
    EXPECT_TRUE(w->fileBar->isHidden());
    // closeClicked hides the options window.
    options->closeClicked();
    EXPECT_FALSE(options->isVisible());
}

// A settings file written by the player before its code names changed: every
// value comes back into the window, and closing writes each one back as it was.
TEST_F(PlayerWindowTest, SettingsWrittenBeforeTheRenamingReadBack) {
    // The file goes where the player keeps its settings, and a copy under a
    // second key to compare with.
    const QString source = QStringLiteral(PLAYER_TEST_DATA "/settings_written_before_renaming.ini");
    const QString fixtureKey = QStringLiteral("Software\\VexmoraTest\\PlayerFixture");
    for (const QString &key : {QString::fromLatin1(PlayerWindow::settingsKey()), fixtureKey}) {
        const QString file = SettingsStore(key).FileName();
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(source, file)) << file.toStdString();
        // QFile::copy carries over the source's permissions, so owner read and write are set to
        // let the player write the file back.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    const SettingsStore fixture(fixtureKey);
    PlayerWindow *w = Open();
    EXPECT_EQ(w->currentFile, "/music/b.wav");
    EXPECT_EQ(w->windowTitle(), "b.wav");
    // The stored current path and the pattern box text are two separate values, and each is
    // restored on its own.
    EXPECT_EQ(w->currentPath, "/music/*.mid");
    EXPECT_EQ(w->patternBox->currentText(), "/music/*.wav");
    EXPECT_EQ(w->openDialog.initialDir, "/music/old");
    EXPECT_EQ(w->playMode, 2);
    EXPECT_TRUE(w->continuousModeAction->isChecked());
    EXPECT_FALSE(w->singleModeAction->isChecked());
    EXPECT_EQ(w->playLoop, 3);
    EXPECT_EQ(w->playNumber, 2);
    EXPECT_TRUE(w->fileList->isSortingEnabled());
    EXPECT_TRUE(w->sortAction->isChecked());
    EXPECT_FALSE(w->hintsShown());
    EXPECT_TRUE(w->searchPanel->isHidden());
    EXPECT_FALSE(w->fileList->isHidden());
    EXPECT_FALSE(w->statusLine->isHidden());
    EXPECT_EQ(w->size(), QSize(400, 300));
    EXPECT_EQ(w->pos(), QPoint(120, 80));
    for (int i = 0; i < w->coolBar->bandCount(); ++i) {
        const QString band = QStringLiteral("CoolBar1->Bands[%1]").arg(i);
        // Band breaks and widths come back as stored, compared with the untouched copy.
        EXPECT_EQ(w->coolBar->bandBreak(i), fixture.ReadBool(band, "Bands", false)) << i;
        EXPECT_EQ(w->coolBar->bandWidth(i), fixture.ReadInteger(band, "Width", -1)) << i;
    }
    w->close();
    window.reset();
    const SettingsStore written(PlayerWindow::settingsKey());
    // A fixture with no sections would make the loop below check nothing.
    ASSERT_FALSE(fixture.ReadSections().isEmpty());
    EXPECT_EQ(written.ReadSections(), fixture.ReadSections());
    for (const QString &section : fixture.ReadSections()) {
        EXPECT_EQ(written.ReadSection(section), fixture.ReadSection(section)) << section.toStdString();
        // The places and sizes of the bars, panels and the list follow the layout
        // of this run (the search panel now starts hidden); they are written anew.
        const bool component = section != "Form1" && !section.startsWith("CoolBar1->");
        for (const QString &ident : fixture.ReadSection(section)) {
            if (component && QStringList{"Height", "Left", "Top", "Width"}.contains(ident))
                continue;
            // "(none)" differs from any stored text, so an ident that is missing from the written
            // file fails.
            EXPECT_EQ(written.ReadString(section, ident, "(none)"), fixture.ReadString(section, ident, ""))
                << section.toStdString() << " " << ident.toStdString();
        }
    }
}

// A file whose name is not UTF-8 is reached by its bytes: from the command line, in the
// list, and by continuous play, which does not skip it.
TEST_F(PlayerWindowTest, NamesThatAreNotUtf8AreReached) {
    // The name's bytes are not valid UTF-8, so the file is made with ::open on the raw bytes.
    const QByteArray bytes = QFile::encodeName(dir) + "c\xff\x82\xa0.mid";
    {
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray midi = ShortMidi();
        ASSERT_EQ(::write(fd, midi.constData(), size_t(midi.size())), midi.size());
        ::close(fd);
    }
    // NativeName::decode gives a QString that encode maps back to the same bytes, as the checks
    // below confirm.
    const QString odd = NativeName::decode(bytes);
    {
        PlayerWindow *w = Open(odd);
        EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing)
            << w->mediaPlayer->errorMessage().toStdString();
        EXPECT_EQ(NativeName::encode(w->currentFile), bytes);
        w->close();
        window.reset();
    }
    ASSERT_TRUE(QFile::remove(dir + "bad.mid"));
    StorePattern(dir + "*.*", true, 2);
    PlayerWindow *w = Open();
    // Sorted: Live/*.*, SONG.MID, a.mid, b.wav, c?.mid, notes.txt
    ASSERT_TRUE(Items(w->fileList).contains(odd)) << Items(w->fileList).join(' ').toStdString();
    SelectEntry(w, dir + "b.wav");
    w->playSelected();
    ASSERT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    PlayOutAndPause(w);
    // Sorted after b.wav, the odd name is the next file in continuous play and is played, not
    // skipped.
    EXPECT_EQ(NativeName::encode(w->currentFile), bytes);
    EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
    EXPECT_EQ(prompter.requests().size(), 0u);
}

TEST_F(PlayerWindowTest, AStoredSizeLargerThanTheScreenIsTakenIntoIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        SettingsStore ini(PlayerWindow::settingsKey());
        ini.WriteInteger("Form1", "Left", area.left() + 10);
        ini.WriteInteger("Form1", "Top", area.top() + 10);
        ini.WriteInteger("Form1", "Width", area.width() + 300);
        // A height of INT_MAX must be clamped, not overflow, when the window is placed.
        ini.WriteInteger("Form1", "Height", 2147483647);
    }
    PlayerWindow *w = Open();
    // Both the place and the size fit the available area.
    EXPECT_TRUE(area.contains(w->pos())) << w->x() << "," << w->y();
    EXPECT_LE(w->width(), area.width());
    EXPECT_LE(w->height(), area.height());
}

// Settings that cannot be written are told once, and the old file stays.
TEST_F(PlayerWindowTest, SettingsThatCannotBeWrittenAreToldOnce) {
    StorePattern(dir + "*.*");
    const QString file = SettingsStore(PlayerWindow::settingsKey()).FileName();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    f.close();
    PlayerWindow *w = Open();
    w->resize(w->width() + 7, w->height());
    // The old bytes are read before the window opens, so they can be compared after the failed
    // write.
    auto full = std::make_unique<FileSizeLimit>();
    // While this object lives, the write of the settings on close fails, and one box is expected
    // for it.
    prompter.push(OkAnswer());
    w->close();
    window.reset();
    {
        SettingsStore again(PlayerWindow::settingsKey());
        // A second failing write after the window is gone must not ask again.
        again.WriteString("Form1", "Other", "1");
    }
    full.reset();
    // Exactly one box for both failed writes.
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_TRUE(prompter.requests()[0].text.startsWith(U("設定を保存できません。")))
        << prompter.requests()[0].text.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed write left the old file byte for byte.
    EXPECT_EQ(f.readAll(), old);
}

} // namespace

// Every tool button shows at the window's first size. Narrowed, a bar that cannot hold all its
// buttons shows its chevron, which offers exactly the buttons that no longer fit, and runs them.
TEST_F(PlayerWindowTest, ToolButtonsShowAndAChevronOffersWhatDoesNotFit) {
    PlayerWindow *w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const char *const ids[] = {"open", "reload", "play", "pause", "stop", "previous", "next"};
    for (const char *id : ids) {
        QToolButton *button = w->commandButton(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible()) << id;
        // Each button lies wholly inside the window at its first size.
        EXPECT_TRUE(w->rect().contains(QRect(button->mapTo(w, QPoint()), button->size()))) << id;
    }

    // Without the status bar (the options hide it), the window goes as narrow as its bars allow.
    w->statusLine->setVisible(false);
    // The short waits let the layout settle after the status line hides and after the resize.
    QTest::qWait(20);
    // A width of 10 is below any the bars allow, so the window stops at its least width.
    w->resize(10, w->height());
    QTest::qWait(50);
    int offered = 0;
    for (QToolBar *bar : {w->fileBar, w->reloadBar, w->transportBar}) {
        QStringList hidden;
        QAction *last = nullptr;
        for (const char *id : ids)
            if (w->commandButton(id)->parent() == bar && !w->commandButton(id)->isVisible()) {
                last = w->commandAction(id);
                hidden << last->text();
            }
        // Qt gives a tool bar's extension button this object name.
        auto *chevron = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(chevron, nullptr);
        EXPECT_EQ(chevron->isVisible(), !hidden.isEmpty()) << bar->objectName().toStdString();
        if (hidden.isEmpty())
            continue;
        ++offered;
        // The chevron's menu runs modally: read it and pick the last hidden command as a user does.
        QStringList entries;
        // The timer fires inside the modal menu's own event loop, which is the only point at which
        // the menu can be read and clicked.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    entries << a->text();
            // The click is at the last hidden command's place in the menu, as a user would pick
            // it.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(last).center());
        });
        QSignalSpy ran(last, &QAction::triggered);
        QTest::mouseClick(chevron, Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }, 2000);
        EXPECT_EQ(entries, hidden) << bar->objectName().toStdString();
        // The chosen entry runs its command exactly once.
        EXPECT_EQ(ran.count(), 1) << bar->objectName().toStdString();
    }
    // At least one bar must have hidden buttons; otherwise the chevron was never tried.
    EXPECT_GT(offered, 0) << "the window narrowed to its least width still shows every button";
}

// Without any sound output the player says so once, in the status line at start, and plays on
// its clock; a file named to it at start shows its name there instead; where sound can be heard
// nothing is said.
TEST_F(PlayerWindowTest, NoSoundOutputIsToldOnceInTheStatusLine) {
    const QString none = QString::fromUtf8("音声出力がありません");
    {
        PlayerWindow *w = Open();
        // With no file and no sound output, the status line shows the no-output message.
        EXPECT_EQ(w->statusText(0), none);
        w->close();
        window.reset();
    }
    {
        PlayerWindow *w = Open(dir + "a.mid");
        // A file given at start takes the status line, and play goes on by the clock.
        EXPECT_EQ(w->statusText(0), "File " + dir + "a.mid");
        EXPECT_EQ(w->mediaPlayer->mode(), MediaPlayer::Playing);
        w->close();
        window.reset();
    }
    WithSoundOutput sound;
    ASSERT_FALSE(MediaPlayer::silentOutput()) << "ALSA's null device is missing";
    PlayerWindow *w = Open();
    // Where sound can be heard, the no-output message never appears.
    EXPECT_EQ(w->statusText(0), "File "); // the stored file's status, and no more
}
