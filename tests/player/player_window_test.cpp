// Drives the real player window offscreen, with the silent clock output.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

#include "media_player.h"
#include "options_window.h"
#include "player_window.h"
#include "prompter.h"
#include "settings_store.h"

// Readable failure output for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// A format-0 file with one note of 240 ticks at 120 bpm: a quarter second.
QByteArray ShortMidi() {
  return QByteArray::fromHex("4d546864 00000006 0000 0001 01e0"
                             "4d54726b 0000000d 00903c64 8170803c40 00ff2f00");
}

// 0.2 s of 16-bit mono silence at 8000 Hz.
QByteArray ShortWave() {
  const quint32 samples = 1600, data = samples * 2;
  QByteArray out;
  auto u32 = [&out](quint32 v) { for (int i = 0; i < 4; ++i) out.append(char(v >> (8 * i))); };
  auto u16 = [&out](quint16 v) { out.append(char(v)); out.append(char(v >> 8)); };
  out.append("RIFF");
  u32(36 + data);
  out.append("WAVEfmt ");
  u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
  out.append("data");
  u32(data);
  out.append(QByteArray(int(data), '\0'));
  return out;
}

void Write(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

Prompter::Answer OkAnswer() {
  Prompter::Answer a;
  a.accepted = true;
  a.button = Prompter::Ok;
  return a;
}

QString U(const char *text) { return QString::fromUtf8(text); }

QStringList Items(QListWidget *list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid() && files.isValid());
    SettingsStore::setConfigRoot(config.path());
    MediaPlayer::setSilentOutput(true);
    dir = files.path() + "/";
    QDir(dir).mkpath("Live");
    Write(dir + "a.mid", ShortMidi());
    Write(dir + "notes.txt", "text");
    Write(dir + "b.wav", ShortWave());
    Write(dir + "bad.mid", "not a midi file");
    Write(dir + "SONG.MID", ShortMidi());
    oldCurrent = QDir::currentPath();
    QDir::setCurrent(files.path());
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(oldCurrent);
    SettingsStore::setConfigRoot(QString());
  }

  TForm1 *Open(const QString &arg = QString()) {
    window = std::make_unique<TForm1>(arg);
    window->show();
    return window.get();
  }

  // Stores a pattern so the window lists exactly the fixture folder.
  void StorePattern(const QString &pattern, bool sorted = true, int mode = 1) {
    SettingsStore ini(TForm1::SettingsKey());
    ini.WriteString("Current", "Path", pattern);
    ini.WriteString("ComboBox1", "Text", pattern);
    ini.WriteBool("ListBox1", "Sorted", sorted);
    ini.WriteInteger("PlayMode", "Mode", mode);
  }

  void SelectEntry(TForm1 *w, const QString &path) {
    const auto found = w->ListBox1->findItems(path, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << path.toStdString();
    w->ListBox1->setCurrentItem(found.first());
  }

  // Lets the file play out and the 21 ticks of the pause between files pass.
  void PlayOutAndPause(TForm1 *w) {
    QTRY_VERIFY_WITH_TIMEOUT(w->Timer2->isActive(), 3000);
    for (int i = 0; i < 21; ++i) w->Timer2Timer();
  }

  QTemporaryDir config, files;
  QString dir, oldCurrent;
  ScriptedPrompter prompter;
  std::unique_ptr<TForm1> window;
};

TEST_F(PlayerWindowTest, FileArgumentIsPlayedAtOnce) {
  TForm1 *w = Open(dir + "a.mid");
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_EQ(w->FCurFile, dir + "a.mid");
  EXPECT_EQ(w->windowTitle(), "a.mid");
  EXPECT_EQ(w->StatusText(0), "File " + dir + "a.mid");
  EXPECT_EQ(w->TrackBar1->maximum(), w->MediaPlayer1->length());
  EXPECT_EQ(prompter.requests().size(), 0u)
      << (prompter.requests().empty() ? "" : prompter.requests()[0].text.toStdString());
}

TEST_F(PlayerWindowTest, RelativeFileArgumentBecomesAFullPath) {
  TForm1 *w = Open("a.mid");  // the fixture's folder is the current one
  EXPECT_EQ(w->FCurFile, dir + "a.mid");
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  w->close();
  EXPECT_EQ(SettingsStore(TForm1::SettingsKey()).ReadString("Form1", "FileName", ""), dir + "a.mid");
}

TEST_F(PlayerWindowTest, NoArgumentPlaysNothing) {
  TForm1 *w = Open();
  EXPECT_EQ(w->windowTitle(), "Vexmora Player");
  EXPECT_NE(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  // Every transport command does nothing without a current file.
  w->ToolButton4Click();
  w->ToolButton5Click();
  w->ToolButton2Click();
  EXPECT_NE(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  EXPECT_EQ(prompter.requests().size(), 0u);
}

TEST_F(PlayerWindowTest, PauseResumeStopAndPlay) {
  TForm1 *w = Open(dir + "a.mid");
  w->ToolButton6Click();
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Paused);
  EXPECT_FALSE(w->Timer1->isActive());
  w->ToolButton6Click();
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  EXPECT_TRUE(w->Timer1->isActive());
  w->ToolButton7Click();
  EXPECT_FALSE(w->MediaPlayer1->isOpen());
  EXPECT_FALSE(w->Timer1->isActive());
  w->ToolButton5Click();
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  EXPECT_TRUE(w->Timer1->isActive());
}

TEST_F(PlayerWindowTest, SeekWhilePlayingPausesThereAndPauseResumes) {
  TForm1 *w = Open(dir + "a.mid");
  w->TrackBar1->setValue(150);  // a move by the user
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Paused);
  EXPECT_EQ(w->MediaPlayer1->position(), 150);
  EXPECT_FALSE(w->Timer1->isActive());
  QTest::qWait(200);
  EXPECT_FALSE(w->Timer2->isActive()) << "the pause was taken as the end of the file";
  w->ToolButton6Click();
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  EXPECT_GE(w->MediaPlayer1->position(), 150);
}

TEST_F(PlayerWindowTest, EndInSingleModeClosesAndStops) {
  TForm1 *w = Open(dir + "a.mid");
  QTRY_VERIFY_WITH_TIMEOUT(w->Timer2->isActive(), 3000);
  EXPECT_FALSE(w->Timer1->isActive());
  EXPECT_EQ(w->TrackBar1->value(), w->TrackBar1->maximum());
  for (int i = 0; i < 20; ++i) w->Timer2Timer();
  EXPECT_TRUE(w->MediaPlayer1->isOpen()) << "the device stays open for 21 ticks";
  w->Timer2Timer();
  EXPECT_FALSE(w->Timer2->isActive());
  EXPECT_FALSE(w->MediaPlayer1->isOpen());
  EXPECT_EQ(w->TrackBar1->value(), 0);
  EXPECT_EQ(w->Tag, 0);
  EXPECT_EQ(w->FCurFile, dir + "a.mid");
}

TEST_F(PlayerWindowTest, ContinuousPlaySkipsWhatCannotPlayAndWraps) {
  StorePattern(dir + "*.*", true, 2);
  TForm1 *w = Open();
  ASSERT_TRUE(w->N18->isChecked());
  ASSERT_FALSE(w->N17->isChecked());
  // Sorted: Live/*.*, SONG.MID, a.mid, b.wav, bad.mid, notes.txt
  SelectEntry(w, dir + "a.mid");
  w->N16Click();
  ASSERT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  PlayOutAndPause(w);
  EXPECT_EQ(w->FCurFile, dir + "b.wav");
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  // bad.mid is "playable" by its name; its media error is shown and the play stops.
  prompter.push(OkAnswer());
  PlayOutAndPause(w);
  EXPECT_EQ(w->FCurFile, dir + "bad.mid");
  ASSERT_EQ(prompter.requests().size(), 1u);
  EXPECT_TRUE(prompter.requests()[0].text.startsWith("Error ")) << prompter.requests()[0].text.toStdString();
  EXPECT_TRUE(prompter.requests()[0].caption.isEmpty());
}

TEST_F(PlayerWindowTest, ContinuousPlayWrapsPastTheLastEntry) {
  ASSERT_TRUE(QFile::remove(dir + "bad.mid"));
  StorePattern(dir + "*.*", true, 2);
  TForm1 *w = Open();
  // Sorted: Live/*.*, SONG.MID, a.mid, b.wav, notes.txt
  SelectEntry(w, dir + "b.wav");
  w->N16Click();
  ASSERT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  PlayOutAndPause(w);
  EXPECT_EQ(w->FCurFile, dir + "a.mid");
  EXPECT_EQ(w->FPlayNumber, 2);
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  EXPECT_EQ(prompter.requests().size(), 0u);
}

TEST_F(PlayerWindowTest, ContinuousPlayWaitsAboutTwoSecondsOnItsOwnTimers) {
  StorePattern(dir + "*.*", true, 2);
  TForm1 *w = Open();
  SelectEntry(w, dir + "a.mid");
  w->N16Click();
  QTRY_VERIFY_WITH_TIMEOUT(w->Timer2->isActive(), 3000);
  QTest::qWait(1800);
  EXPECT_EQ(w->FCurFile, dir + "a.mid") << "the next file came before 21 ticks";
  QTRY_COMPARE_WITH_TIMEOUT(w->FCurFile, dir + "b.wav", 2000);
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
}

TEST_F(PlayerWindowTest, ModeEntriesKeepExactlyOneChecked) {
  TForm1 *w = Open();
  struct Step {
    QAction *entry;
    int mode;
  };
  const Step steps[] = {{w->N17, 2}, {w->N17, 1}, {w->N18, 2}, {w->N18, 1}, {w->N18, 2}, {w->N17, 1}};
  for (const Step &step : steps) {
    step.entry->trigger();  // as chosen from the menu, which flips its check first
    EXPECT_EQ(w->FPlayMode, step.mode);
    EXPECT_EQ(w->N18->isChecked(), step.mode == 2);
    EXPECT_EQ(w->N17->isChecked(), step.mode == 1);
  }
  w->N21->trigger();
  EXPECT_TRUE(w->ListBox1->isSortingEnabled());
  EXPECT_TRUE(w->N21->isChecked());
  w->N21->trigger();
  EXPECT_FALSE(w->ListBox1->isSortingEnabled());
  EXPECT_FALSE(w->N21->isChecked());
}

TEST_F(PlayerWindowTest, ContinuousPlayWithNothingPlayable) {
  QDir(dir).mkpath("only");
  Write(dir + "only/x.txt", "x");
  StorePattern(dir + "only/*.*", true, 2);
  TForm1 *w = Open(dir + "a.mid");
  PlayOutAndPause(w);
  EXPECT_EQ(w->StatusText(0), U("演奏ファイルがありません"));
  EXPECT_FALSE(w->MediaPlayer1->isOpen());
}

TEST_F(PlayerWindowTest, StopDuringThePauseEndsContinuousPlay) {
  StorePattern(dir + "*.*", true, 2);
  TForm1 *w = Open(dir + "a.mid");
  QTRY_VERIFY_WITH_TIMEOUT(w->Timer2->isActive(), 3000);
  w->ToolButton7Click();
  EXPECT_FALSE(w->Timer2->isActive());
  EXPECT_EQ(w->Tag, 0);
  QTest::qWait(2300);
  EXPECT_EQ(w->FCurFile, dir + "a.mid");
  EXPECT_FALSE(w->MediaPlayer1->isOpen());
}

TEST_F(PlayerWindowTest, NextAndPreviousStepOverFilesAndStopAtFolders) {
  StorePattern(dir + "*.*");
  TForm1 *w = Open();
  // Sorted: 0 Live/*.*, 1 SONG.MID, 2 a.mid, 3 b.wav, 4 bad.mid, 5 notes.txt
  ASSERT_EQ(Items(w->ListBox1).size(), 6);
  w->FCurFile = dir + "a.mid";
  w->FPlayNumber = 2;
  w->ToolButton2Click();
  EXPECT_EQ(w->FCurFile, dir + "b.wav");
  EXPECT_EQ(w->FPlayNumber, 3);
  EXPECT_EQ(w->StatusText(0), "File " + dir + "b.wav");
  w->ToolButton2Click();
  EXPECT_EQ(w->FCurFile, dir + "bad.mid");
  w->ToolButton2Click();  // over notes.txt, wraps onto the folder entry
  EXPECT_EQ(w->FPlayNumber, 0);
  EXPECT_EQ(w->FCurFile, dir + "bad.mid") << "a folder entry never becomes the current file";
  w->ToolButton2Click();  // SONG.MID is not playable
  EXPECT_EQ(w->FCurFile, dir + "a.mid");
  w->ToolButton8Click();
  EXPECT_EQ(w->FPlayNumber, 0);
  EXPECT_EQ(w->FCurFile, dir + "a.mid");
  EXPECT_NE(w->MediaPlayer1->mode(), MediaPlayer::Playing) << "stepping while stopped plays nothing";
}

TEST_F(PlayerWindowTest, NextWhilePlayingPlaysTheNextFile) {
  StorePattern(dir + "*.*");
  TForm1 *w = Open();
  SelectEntry(w, dir + "a.mid");
  w->N16Click();
  ASSERT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  w->ToolButton2Click();
  EXPECT_EQ(w->FCurFile, dir + "b.wav");
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  EXPECT_EQ(w->MediaPlayer1->fileName(), dir + "b.wav");
}

TEST_F(PlayerWindowTest, StepWithoutAnyPlayableEntryPlaysNothing) {
  QDir(dir).mkpath("only");
  Write(dir + "only/x.txt", "x");
  Write(dir + "only/y.TXT", "y");
  StorePattern(dir + "only/*.txt");
  TForm1 *w = Open(dir + "a.mid");
  w->SetBarPosition(0);
  w->ToolButton2Click();
  w->ToolButton8Click();
  EXPECT_EQ(w->FCurFile, dir + "a.mid");
  EXPECT_EQ(w->MediaPlayer1->fileName(), dir + "a.mid");
}

TEST_F(PlayerWindowTest, ListPlayRefusesWhatIsNotPlayable) {
  StorePattern(dir + "*.*");
  TForm1 *w = Open();
  SelectEntry(w, dir + "SONG.MID");
  w->N16Click();
  EXPECT_EQ(w->StatusText(0), U(" 演奏ファイルではありません"));
  EXPECT_NE(w->MediaPlayer1->mode(), MediaPlayer::Playing);
  SelectEntry(w, dir + "Live/*.*");
  w->N16Click();
  EXPECT_EQ(w->StatusText(0), U(" 演奏ファイルではありません"));
}

TEST_F(PlayerWindowTest, ListingFiltersFolderUpAndFolderEntries) {
  Write(dir + "Live/c.mid", ShortMidi());
  StorePattern(dir + "*.mid");
  TForm1 *w = Open();
  EXPECT_EQ(Items(w->ListBox1),
            (QStringList{dir + "Live/*.*", dir + "SONG.MID", dir + "a.mid", dir + "bad.mid"}));
  EXPECT_EQ(w->StatusText(1), "List 4");

  w->N13Click();
  EXPECT_EQ(w->ComboBox1->currentText(), dir + "*.mid");
  EXPECT_TRUE(Items(w->ListBox1).contains(dir + "Live/*.mid"));

  // Typing a pattern brings sub-folder entries back to *.*.
  w->ComboBox1->lineEdit()->selectAll();
  QTest::keyClicks(w->ComboBox1->lineEdit(), dir + "*.wav");
  EXPECT_EQ(w->FFindExt, ".*");
  EXPECT_EQ(Items(w->ListBox1), (QStringList{dir + "Live/*.*", dir + "b.wav"}));

  // Double-clicking a folder entry opens it and puts it on top of the drop-down.
  SelectEntry(w, dir + "Live/*.*");
  w->ListBox1DblClick();
  EXPECT_EQ(Items(w->ListBox1), QStringList{dir + "Live/c.mid"});
  EXPECT_EQ(w->ComboBox1->itemText(0), dir + "Live/*.*");
  EXPECT_EQ(w->StatusText(1), "List 1");

  w->SpeedButton1Click();
  EXPECT_EQ(w->ComboBox1->currentText(), dir + "*.*");
  EXPECT_EQ(w->ListBox1->count(), 6);

  w->ComboBox1->setEditText(dir + "nothing.mid");
  w->ComboBox1DblClick();
  EXPECT_EQ(w->ListBox1->count(), 0);
  EXPECT_EQ(w->StatusText(1), "List 0");
}

TEST_F(PlayerWindowTest, TheDropDownHoldsTheRoots) {
  TForm1 *w = Open();
  ASSERT_GE(w->ComboBox1->count(), 1);
  EXPECT_EQ(w->ComboBox1->itemText(0), "/*.*");
  w->ComboBox1->setEditText("/*.*");
  w->SpeedButton1Click();
  EXPECT_EQ(w->ComboBox1->currentText(), "/*.*");
}

TEST_F(PlayerWindowTest, ComboClipboardCommands) {
  TForm1 *w = Open();
  QLineEdit *line = w->ComboBox1->lineEdit();
  w->ComboBox1->setEditText("/music/*.mid");
  line->setSelection(0, 6);
  w->T1Click();
  EXPECT_EQ(w->ComboBox1->currentText(), "") << "cut empties the whole text";
  w->P1Click();
  EXPECT_EQ(w->ComboBox1->currentText(), "/music");
  w->ComboBox1->setEditText("/music/*.mid");
  line->setSelection(6, 6);
  w->D1Click();
  EXPECT_EQ(w->ComboBox1->currentText(), "/music") << "delete removes only the selection";
  w->A1Click();
  EXPECT_EQ(line->selectedText(), "/music");
}

TEST_F(PlayerWindowTest, Drops) {
  TForm1 *w = Open();
  w->WMDropFiles({dir + "a.mid", dir + "b.wav"});
  EXPECT_EQ(w->windowTitle(), U("選択出来るファイルは１つです。"));
  EXPECT_TRUE(w->FCurFile.isEmpty());
  EXPECT_NE(w->MediaPlayer1->mode(), MediaPlayer::Playing);

  w->WMDropFiles({dir + "notes.txt"});
  EXPECT_EQ(w->StatusText(0), U("演奏データではありません。"));
  EXPECT_EQ(prompter.requests().size(), 0u) << "a bad drop shows no box";

  // Long paths are taken whole.
  QString deep = dir;
  while (deep.size() < 300) deep += "a-rather-long-folder-name/";
  ASSERT_TRUE(QDir().mkpath(deep));
  Write(deep + "a.mid", ShortMidi());
  w->WMDropFiles({deep + "a.mid"});
  EXPECT_EQ(w->FCurFile, deep + "a.mid");
  EXPECT_EQ(w->MediaPlayer1->mode(), MediaPlayer::Playing);

  // The same through a real drop on the window.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(dir + "b.wav")});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  EXPECT_EQ(w->FCurFile, dir + "b.wav");
  EXPECT_EQ(w->MediaPlayer1->fileName(), dir + "b.wav");
}

TEST_F(PlayerWindowTest, MediaErrorIsShownInABox) {
  TForm1 *w = Open();
  w->FCurFile = dir + "bad.mid";
  prompter.push(OkAnswer());
  w->ToolButton4Click();
  ASSERT_EQ(prompter.requests().size(), 1u);
  const QString text = prompter.requests()[0].text;
  EXPECT_EQ(text, QStringLiteral("Error %1: %2")
                      .arg(w->MediaPlayer1->error())
                      .arg(w->MediaPlayer1->errorMessage()));
  EXPECT_NE(w->MediaPlayer1->error(), 0);
  EXPECT_FALSE(w->Timer1->isActive());
}

TEST_F(PlayerWindowTest, FirstRunStartsInTheCurrentFolder) {
  TForm1 *w = Open();
  const QString expected = QDir::current().absoluteFilePath("*.*");
  EXPECT_EQ(w->ComboBox1->currentText(), expected);
  EXPECT_EQ(w->FCurPath, expected);
  EXPECT_EQ(w->ListBox1->count(), 6);
  EXPECT_TRUE(w->N17->isChecked());
  EXPECT_FALSE(w->N18->isChecked());
  EXPECT_EQ(w->FPlayMode, 1);
  w->close();
  SettingsStore ini(TForm1::SettingsKey());
  EXPECT_EQ(ini.ReadString("Current", "Path", ""), expected);
}

TEST_F(PlayerWindowTest, SettingsRoundTrip) {
  StorePattern(dir + "*.*", false, 1);
  {
    TForm1 *w = Open();
    w->N17Click();  // to continuous
    EXPECT_EQ(w->FPlayMode, 2);
    w->N21Click();  // sort
    w->FCurFile = dir + "b.wav";
    w->FPlayLoop = 3;
    w->FPlayNumber = 2;
    w->ComboBox1->setEditText(dir + "*.mid");
    w->resize(400, 300);
    w->close();
    window.reset();
  }
  {
    SettingsStore ini(TForm1::SettingsKey());
    EXPECT_EQ(ini.ReadString("Form1", "FileName", ""), dir + "b.wav");
    EXPECT_EQ(ini.ReadString("PlayMode", "Mode", ""), "2");
    EXPECT_EQ(ini.ReadString("ListBox1", "Sorted", ""), "1");
    EXPECT_EQ(ini.ReadString("Form1", "Width", ""), "400");
    EXPECT_TRUE(ini.ValueExists("CoolBar1->Bands[4]", "Bands"));
    EXPECT_TRUE(ini.ValueExists("CoolBar1->Bands[0]", "Width"));
  }
  TForm1 *w = Open();
  EXPECT_EQ(w->FPlayMode, 2);
  EXPECT_TRUE(w->N18->isChecked());
  EXPECT_TRUE(w->N21->isChecked());
  EXPECT_TRUE(w->ListBox1->isSortingEnabled());
  EXPECT_EQ(w->FPlayLoop, 3);
  EXPECT_EQ(w->FPlayNumber, 2);
  EXPECT_EQ(w->FCurFile, dir + "b.wav");
  EXPECT_EQ(w->windowTitle(), "b.wav");
  EXPECT_EQ(w->StatusText(0), "File ");
  EXPECT_NE(w->MediaPlayer1->mode(), MediaPlayer::Playing) << "a stored file is not played";
  EXPECT_EQ(w->ComboBox1->currentText(), dir + "*.mid");
  EXPECT_EQ(w->width(), 400);
}

TEST_F(PlayerWindowTest, StoredValuesOutOfRangeAreTakenIntoRange) {
  StorePattern(dir + "*.*");
  {
    SettingsStore ini(TForm1::SettingsKey());
    ini.WriteInteger("PlayNumber", "Number", 99);
    ini.WriteInteger("PlayMode", "Mode", 7);
    ini.WriteBool("Form1", "Visible", false);
    ini.WriteInteger("Form1", "Left", 90000);  // a monitor that is gone
    ini.WriteInteger("Form1", "Top", -90000);
  }
  TForm1 *w = Open();
  EXPECT_EQ(w->FPlayNumber, w->ListBox1->count() - 1);
  EXPECT_EQ(w->FPlayMode, 7);
  EXPECT_TRUE(w->N17->isChecked());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(w->geometry()));
}

TEST_F(PlayerWindowTest, HiddenListSkipsTheFirstListingAndOptionsShowIt) {
  StorePattern(dir + "*.*");
  {
    SettingsStore ini(TForm1::SettingsKey());
    ini.WriteBool("ListBox1", "Visible", false);
    ini.WriteBool("StatusBar1", "Visible", false);
  }
  TForm1 *w = Open();
  EXPECT_EQ(w->ListBox1->count(), 0);
  EXPECT_FALSE(w->ListBox1->isVisible());
  w->N10Click();
  ASSERT_NE(Form2, nullptr);
  EXPECT_FALSE(Form2->CheckBox6->isChecked());
  EXPECT_FALSE(Form2->CheckBox7->isChecked());
  EXPECT_TRUE(Form2->CheckBox1->isChecked());
  Form2->CheckBox6->click();
  EXPECT_TRUE(w->ListBox1->isVisible());
  Form2->CheckBox1->click();
  EXPECT_TRUE(w->ToolBar1->isHidden());
  Form2->Button1Click();
  EXPECT_FALSE(Form2->isVisible());
}

}  // namespace
