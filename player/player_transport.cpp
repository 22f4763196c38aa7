// The player's transport: the current file, playing, the position bar, single
// and continuous play, the command-line file and drops.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSlider>
#include <QTimer>
#include <QUrl>

#include "file_pattern.h"
#include "media_player.h"
#include "player_window.h"

void TForm1::SetBarPosition(int position) {
  barTag_ = 1;
  TrackBar1->setValue(position);
  barTag_ = 0;
}

void TForm1::SetBarMax(int max) {
  barTag_ = 1;
  TrackBar1->setMaximum(qMax(0, max));
  barTag_ = 0;
}

void TForm1::ShowFile(const QString &file) {
  setWindowTitle(vexplayer::FileNamePart(file));
  StatusPanel0->setText(QStringLiteral("File ") + file);
}

void TForm1::ShowMediaError() {
  Prompter::message(this, QStringLiteral("Error %1: %2")
                              .arg(MediaPlayer1->error())
                              .arg(MediaPlayer1->errorMessage()));
}

bool TForm1::StartFile(const QString &file, bool fromZero, bool reportInStatus) {
  if (fromZero) SetBarPosition(0);
  MediaPlayer1->setFileName(file);
  bool ok = MediaPlayer1->open();
  if (ok) {
    SetBarMax(int(qMin<qint64>(MediaPlayer1->length(), INT_MAX)));
    if (!fromZero) ok = MediaPlayer1->setPosition(TrackBar1->value());
  }
  if (ok) ok = MediaPlayer1->play();
  if (!ok) {
    if (reportInStatus)
      StatusPanel0->setText(QString::fromUtf8("演奏データではありません。"));
    else
      ShowMediaError();
    return false;
  }
  Timer1->start();
  return true;
}

void TForm1::PlayParamFile() {
  if (paramFile_.isEmpty()) return;
  // The current file is kept as a full path: it is stored for the next run,
  // which may start in another folder.
  FCurFile = QFileInfo(paramFile_).absoluteFilePath();
  ShowFile(FCurFile);
  StartFile(FCurFile, true);
}

bool TForm1::IsPlayFile() {
  if (FPlayNumber < 0 || FPlayNumber >= ListBox1->count()) return false;
  return vexplayer::IsPlayablePath(ListBox1->item(FPlayNumber)->text());
}

void TForm1::ToolButton1Click() {
  if (!Prompter::openFile(this, OpenDialog1)) return;
  const QString chosen = OpenDialog1.files.isEmpty() ? OpenDialog1.fileName : OpenDialog1.files.first();
  if (chosen.isEmpty()) return;
  FCurFile = chosen;
  StatusPanel0->setText(QStringLiteral("File ") + FCurFile);
  setWindowTitle(vexplayer::FileNamePart(FCurFile));
  OpenDialog1.initialDir = QFileInfo(FCurFile).absoluteFilePath();
}

void TForm1::ToolButton4Click() {
  if (FCurFile.isEmpty()) return;
  Timer2->stop();
  Tag = 0;
  ShowFile(FCurFile);
  StartFile(FCurFile, true);
}

void TForm1::ToolButton5Click() {
  if (FCurFile.isEmpty()) return;
  ShowFile(FCurFile);
  if (MediaPlayer1->mode() == MediaPlayer::Playing) return;
  // A play during the pause between two files starts this file instead.
  Timer2->stop();
  Tag = 0;
  StartFile(FCurFile, false);
}

void TForm1::ToolButton6Click() {
  if (FCurFile.isEmpty()) return;
  const MediaPlayer::Mode mode = MediaPlayer1->mode();
  if (mode == MediaPlayer::Playing) {
    MediaPlayer1->pauseOnly();
    Timer1->stop();
  } else if (mode == MediaPlayer::Paused) {
    MediaPlayer1->setPosition(TrackBar1->value());
    MediaPlayer1->resume();
    Timer1->start();
  }
}

void TForm1::ToolButton7Click() {
  if (FCurFile.isEmpty()) return;
  if (MediaPlayer1->mode() == MediaPlayer::Playing) MediaPlayer1->close();
  Timer1->stop();
  if (Timer2->isActive()) {
    // Stop between two files of a continuous play ends the continuous play.
    Timer2->stop();
    Tag = 0;
    MediaPlayer1->close();
  }
}

bool TForm1::StepThroughList(int delta) {
  const int count = ListBox1->count();
  if (count == 0) return false;
  const int start = ((FPlayNumber % count) + count) % count;
  int at = start;
  for (int i = 0; i < count; ++i) {
    at = ((at + delta) % count + count) % count;
    const QString entry = ListBox1->item(at)->text();
    if (vexplayer::IsFolderPattern(entry)) {
      // A folder entry ends the walk there; it never becomes the current file.
      FPlayNumber = at;
      return false;
    }
    if (vexplayer::IsPlayablePath(entry)) {
      FPlayNumber = at;
      FCurFile = entry;
      ShowFile(FCurFile);
      return true;
    }
  }
  // A full round without anything playable: nothing changes.
  FPlayNumber = start;
  return false;
}

void TForm1::ToolButton8Click() {
  if (FCurFile.isEmpty()) return;
  if (TrackBar1->value() != 0) {
    SetBarPosition(0);
    // Back to the start of the file that plays.
    if (MediaPlayer1->mode() == MediaPlayer::Playing) ToolButton4Click();
    return;
  }
  if (StepThroughList(-1) && MediaPlayer1->mode() == MediaPlayer::Playing) ToolButton4Click();
}

void TForm1::ToolButton2Click() {
  if (FCurFile.isEmpty()) return;
  if (StepThroughList(+1) && MediaPlayer1->mode() == MediaPlayer::Playing) ToolButton4Click();
}

void TForm1::N16Click() {
  FPlayNumber = 0;
  const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
  if (!selected.isEmpty()) FPlayNumber = ListBox1->row(selected.first());
  if (IsPlayFile()) {
    FCurFile = ListBox1->item(FPlayNumber)->text();
    if (QFileInfo::exists(FCurFile)) {
      ShowFile(FCurFile);
      Timer2->stop();
      Tag = 0;
      StartFile(FCurFile, true);
    }
  } else {
    StatusPanel0->setText(QString::fromUtf8(" 演奏ファイルではありません"));
  }
}

// Both mode entries toggle between single and continuous play. The menu has
// already flipped the check of the entry that was chosen, so the mode member,
// not the check, tells which mode we come from; exactly one stays checked.
void TForm1::N17Click() {
  const bool toContinuous = FPlayMode != 2;
  N17->setChecked(!toContinuous);
  N18->setChecked(toContinuous);
  FPlayMode = toContinuous ? 2 : 1;
}

void TForm1::N18Click() { N17Click(); }

void TForm1::Timer1Timer() {
  if (MediaPlayer1->mode() == MediaPlayer::Playing) {
    SetBarPosition(int(MediaPlayer1->position()));
    return;
  }
  Timer1->stop();
  SetBarPosition(TrackBar1->maximum());
  Timer2->start();
}

void TForm1::TrackBar1Change() {
  if (barTag_ == 1) return;
  if (MediaPlayer1->mode() != MediaPlayer::Playing) return;
  // A move by the user while playing seeks and leaves the player paused
  // there; the position timer stops so the pause is not taken as the end.
  MediaPlayer1->setPosition(TrackBar1->value());
  MediaPlayer1->pauseOnly();
  Timer1->stop();
}

void TForm1::Timer2Timer() {
  ++Tag;
  if (Tag <= 20) return;
  Timer2->stop();
  MediaPlayer1->close();
  SetBarPosition(0);
  Tag = 0;
  PlayNextFile();
}

void TForm1::PlayNextFile() {
  if (FPlayMode != 2) return;
  const int count = ListBox1->count();
  int at = count > 0 ? ((FPlayNumber % count) + count) % count : 0;
  for (int i = 0; i <= count && count > 0; ++i) {
    at = (at + 1) % count;
    if (vexplayer::IsPlayablePath(ListBox1->item(at)->text())) {
      FPlayNumber = at;
      FCurFile = ListBox1->item(at)->text();
      ShowFile(FCurFile);
      StartFile(FCurFile, true);
      return;
    }
  }
  StatusPanel0->setText(QString::fromUtf8("演奏ファイルがありません"));
}

void TForm1::WMDropFiles(const QStringList &files) {
  if (files.isEmpty()) return;
  if (files.size() >= 2) {
    setWindowTitle(QString::fromUtf8("選択出来るファイルは１つです。"));
    return;
  }
  FCurFile = files.first();
  ShowFile(FCurFile);
  StartFile(FCurFile, true, true);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
  QStringList files;
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  WMDropFiles(files);
  event->acceptProposedAction();
}
