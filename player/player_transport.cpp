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
#include "native_name.h"
#include "player_window.h"

void PlayerWindow::setBarPosition(int position) {
    settingBar_ = 1;
    positionBar->setValue(position);
    settingBar_ = 0;
}

void PlayerWindow::setBarMaximum(int max) {
    settingBar_ = 1;
    positionBar->setMaximum(qMax(0, max));
    settingBar_ = 0;
}

void PlayerWindow::showFile(const QString &file) {
    setWindowTitle(filepattern::FileNamePart(file));
    fileStatus->setText(QStringLiteral("File ") + file);
}

void PlayerWindow::showMediaError() {
    Prompter::message(
        this, QStringLiteral("Error %1: %2").arg(mediaPlayer->error()).arg(mediaPlayer->errorMessage()));
}

bool PlayerWindow::startFile(const QString &file, bool fromZero, bool reportInStatus) {
    if (fromZero)
        setBarPosition(0);
    mediaPlayer->setFileName(file);
    bool ok = mediaPlayer->open();
    if (ok) {
        setBarMaximum(int(qMin<qint64>(mediaPlayer->length(), INT_MAX)));
        if (!fromZero)
            ok = mediaPlayer->setPosition(positionBar->value());
    }
    if (ok)
        ok = mediaPlayer->play();
    if (!ok) {
        if (reportInStatus)
            fileStatus->setText(QString::fromUtf8("演奏データではありません。"));
        else
            showMediaError();
        return false;
    }
    positionTimer->start();
    return true;
}

void PlayerWindow::playCommandLineFile() {
    if (paramFile_.isEmpty())
        return;
    // The current file is kept as a full path: it is stored for the next run,
    // which may start in another folder.
    currentFile = QFileInfo(paramFile_).absoluteFilePath();
    showFile(currentFile);
    startFile(currentFile, true);
}

bool PlayerWindow::isPlayNumberPlayable() {
    if (playNumber < 0 || playNumber >= fileList->count())
        return false;
    return filepattern::IsPlayablePath(fileList->item(playNumber)->text());
}

void PlayerWindow::openFile() {
    if (!Prompter::openFile(this, openDialog))
        return;
    const QString chosen = openDialog.files.isEmpty() ? openDialog.fileName : openDialog.files.first();
    if (chosen.isEmpty())
        return;
    currentFile = chosen;
    fileStatus->setText(QStringLiteral("File ") + currentFile);
    setWindowTitle(filepattern::FileNamePart(currentFile));
    openDialog.initialDir = QFileInfo(currentFile).absoluteFilePath();
}

void PlayerWindow::reloadAndPlay() {
    if (currentFile.isEmpty())
        return;
    pauseTimer->stop();
    pauseTicks = 0;
    showFile(currentFile);
    startFile(currentFile, true);
}

void PlayerWindow::play() {
    if (currentFile.isEmpty())
        return;
    showFile(currentFile);
    if (mediaPlayer->mode() == MediaPlayer::Playing)
        return;
    // A play during the pause between two files starts this file instead.
    pauseTimer->stop();
    pauseTicks = 0;
    startFile(currentFile, false);
}

void PlayerWindow::pause() {
    if (currentFile.isEmpty())
        return;
    const MediaPlayer::Mode mode = mediaPlayer->mode();
    if (mode == MediaPlayer::Playing) {
        mediaPlayer->pauseOnly();
        positionTimer->stop();
    } else if (mode == MediaPlayer::Paused) {
        mediaPlayer->setPosition(positionBar->value());
        mediaPlayer->resume();
        positionTimer->start();
    }
}

void PlayerWindow::stop() {
    if (currentFile.isEmpty())
        return;
    if (mediaPlayer->mode() == MediaPlayer::Playing)
        mediaPlayer->close();
    positionTimer->stop();
    if (pauseTimer->isActive()) {
        // Stop between two files of a continuous play ends the continuous play.
        pauseTimer->stop();
        pauseTicks = 0;
        mediaPlayer->close();
    }
}

bool PlayerWindow::stepThroughList(int delta) {
    const int count = fileList->count();
    if (count == 0)
        return false;
    const int start = ((playNumber % count) + count) % count;
    int at = start;
    for (int i = 0; i < count; ++i) {
        at = ((at + delta) % count + count) % count;
        const QString entry = fileList->item(at)->text();
        if (filepattern::IsFolderPattern(entry)) {
            // A folder entry ends the walk there; it never becomes the current file.
            playNumber = at;
            return false;
        }
        if (filepattern::IsPlayablePath(entry)) {
            playNumber = at;
            currentFile = entry;
            showFile(currentFile);
            return true;
        }
    }
    // A full round without anything playable: nothing changes.
    playNumber = start;
    return false;
}

void PlayerWindow::previousFile() {
    if (currentFile.isEmpty())
        return;
    if (positionBar->value() != 0) {
        setBarPosition(0);
        // Back to the start of the file that plays.
        if (mediaPlayer->mode() == MediaPlayer::Playing)
            reloadAndPlay();
        return;
    }
    if (stepThroughList(-1) && mediaPlayer->mode() == MediaPlayer::Playing)
        reloadAndPlay();
}

void PlayerWindow::nextFile() {
    if (currentFile.isEmpty())
        return;
    if (stepThroughList(+1) && mediaPlayer->mode() == MediaPlayer::Playing)
        reloadAndPlay();
}

void PlayerWindow::playSelected() {
    playNumber = 0;
    const QList<QListWidgetItem *> selected = fileList->selectedItems();
    if (!selected.isEmpty())
        playNumber = fileList->row(selected.first());
    if (isPlayNumberPlayable()) {
        currentFile = fileList->item(playNumber)->text();
        if (NativeName::exists(currentFile)) {
            showFile(currentFile);
            pauseTimer->stop();
            pauseTicks = 0;
            startFile(currentFile, true);
        }
    } else {
        fileStatus->setText(QString::fromUtf8(" 演奏ファイルではありません"));
    }
}

// Both mode entries ("singleMode", "continuousMode") toggle between single and
// continuous play. The menu has
// already flipped the check of the entry that was chosen, so the mode member,
// not the check, tells which mode we come from; exactly one stays checked.
void PlayerWindow::togglePlayMode() {
    const bool toContinuous = playMode != 2;
    singleModeAction->setChecked(!toContinuous);
    continuousModeAction->setChecked(toContinuous);
    playMode = toContinuous ? 2 : 1;
}

void PlayerWindow::followPosition() {
    if (mediaPlayer->mode() == MediaPlayer::Playing) {
        setBarPosition(int(mediaPlayer->position()));
        return;
    }
    positionTimer->stop();
    setBarPosition(positionBar->maximum());
    pauseTimer->start();
}

void PlayerWindow::positionBarMoved() {
    if (settingBar_ == 1)
        return;
    if (mediaPlayer->mode() != MediaPlayer::Playing)
        return;
    // A move by the user while playing seeks and leaves the player paused
    // there; the position timer stops so the pause is not taken as the end.
    mediaPlayer->setPosition(positionBar->value());
    mediaPlayer->pauseOnly();
    positionTimer->stop();
}

void PlayerWindow::pauseTick() {
    ++pauseTicks;
    if (pauseTicks <= 20)
        return;
    pauseTimer->stop();
    mediaPlayer->close();
    setBarPosition(0);
    pauseTicks = 0;
    playNextInList();
}

void PlayerWindow::playNextInList() {
    if (playMode != 2)
        return;
    const int count = fileList->count();
    int at = count > 0 ? ((playNumber % count) + count) % count : 0;
    for (int i = 0; i <= count && count > 0; ++i) {
        at = (at + 1) % count;
        if (filepattern::IsPlayablePath(fileList->item(at)->text())) {
            playNumber = at;
            currentFile = fileList->item(at)->text();
            showFile(currentFile);
            startFile(currentFile, true);
            return;
        }
    }
    fileStatus->setText(QString::fromUtf8("演奏ファイルがありません"));
}

void PlayerWindow::dropFiles(const QStringList &files) {
    if (files.isEmpty())
        return;
    if (files.size() >= 2) {
        setWindowTitle(QString::fromUtf8("選択出来るファイルは１つです。"));
        return;
    }
    currentFile = files.first();
    showFile(currentFile);
    startFile(currentFile, true, true);
}

void PlayerWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void PlayerWindow::dropEvent(QDropEvent *event) {
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    dropFiles(files);
    event->acceptProposedAction();
}
