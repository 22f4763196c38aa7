// Building the shown page through the converter library of the chosen sound source, and playing
// the SMF file it wrote.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>

#include "cp932.h"
#include "editor_window.h"
#include "media_player.h"
#include "model/converter_set.h"
#include "prompter.h"
#include "rich_edit.h"
#include "toolwindows/conversion_log_window.h"
#include "toolwindows/return_values_window.h"
#include "toolwindows/version_window.h"

namespace vexmora::editor {

namespace {
// Shown when there is no text to build or no SMF file to play.
const QString kNoPlayData = QStringLiteral("演奏データを作成してください。");
// Shown in a box when the SMF file cannot be opened or played.
const QString kMediaFailure = QStringLiteral("<mthd>～</mthd>のトラック数などの記述を確認してみて下さい。");

// The converter ends comments and lines at CR, so a page kept with LF or lone CR ends is given to it
// with CR LF throughout, as a page the editor wrote itself.
QByteArray withCrLfBreaks(const QByteArray &text) {
    // Unchanged when every CR and LF belongs to a CR LF pair. For "a\nb\r\n", crLf is 1 but there
    // are 2 LFs, so the text is rewritten as "a\r\nb\r\n".
    const qsizetype crLf = text.count("\r\n");
    if (text.count('\r') == crLf && text.count('\n') == crLf)
        return text;
    QByteArray out;
    // One sixteenth extra leaves room for breaks that grow from one byte to two.
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // A CR LF pair counts as one break; a lone CR or LF each becomes CR LF, so "\n\r"
            // gives two breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        out += c;
    }
    return out;
}
} // namespace

void EditorWindow::readErrorState() {
    // A sound-source name without a library reads nothing.
    ConverterLibrary *lib = ConverterSet::instance().find(soundSourceBox->currentText());
    if (!lib)
        return;
    int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
    char *message = nullptr;
    char *code = nullptr; // left as passed when the library has no code text
    // ErrHandle fills the out-parameters by reference, and its return value replaces the data
    // length of the last conversion.
    conversion.dataLength = lib->ErrHandle(kind, stage, message, channel, track, phrase, code);
    conversion.errorKind = kind;
    conversion.errorStage = stage;
    conversion.errorChannel = channel;
    conversion.errorTrack = track;
    conversion.errorPhrase = phrase;
    // The texts live in the library until its next conversion: copy them now.
    conversion.hasErrorMessage = message != nullptr;
    conversion.errorMessage = message ? QByteArray(message) : QByteArray();
    conversion.errorCode = code ? QByteArray(code) : QByteArray();
}

// Order of steps: refuse an empty page, release the player's hold on this page's SMF file, reset
// the earlier result, find the library, check the text size and the library's type, convert,
// refresh both tool windows, then set the caption from the outcome.
void EditorWindow::convertPage() {
    const int p = pageIndex();
    const size_t i = size_t(p);
    if (editor->isEmpty()) {
        setStatus(kNoPlayData);
        editor->setFocus();
        return;
    }
    // Closing happens only when the player holds this page's own SMF file.
    if (mediaPlayer->fileName() == pages.pageSmfPath[i]) {
        mediaPlayer->close(); // so the library can rewrite the file
        positionTimer->stop();
    }
    setCaptionState(QStringLiteral(" - [構築中]"));
    captionFileName = QFileInfo(pages.pagePath[i]).fileName();
    conversion.trackSummary.clear();
    conversion.log.clear();
    // Nothing of an earlier build may be left for F8 to play when this one converts nothing.
    conversion.succeeded = false;
    conversion.dataLength = 0;

    const QString source = soundSourceBox->currentText();
    ConverterLibrary *lib = ConverterSet::instance().find(source);
    if (!lib) {
        setStatus(QStringLiteral(" 音源「%1」のコンバータはありません").arg(source));
        editor->setFocus();
        return;
    }
    // Line breaks are normalised before the size check, so the limit applies to the text as the
    // converter receives it.
    QByteArray text = withCrLfBreaks(editor->text());
    if (text.size() > kMaxPageBytes) {
        // The converter's work buffers hold one page of at most this size.
        setStatus(QStringLiteral(" テキストが大きすぎます（%1バイトまで）").arg(kMaxPageBytes));
        editor->setFocus();
        return;
    }
    char tag[64] = {};
    lib->DllCheck(tag);
    // A sound-source name of three characters is compared on three bytes of the library's tag, and
    // a name of any other length on two.
    const int compare = source.size() == 3 ? 3 : 2;
    if (QByteArray(tag).left(compare) != source.toLatin1().left(compare)) {
        setStatus(QStringLiteral(" コンバータの種類が音源「%1」と一致しません").arg(source));
        editor->setFocus();
        return;
    }
    // The path is handed over in the local file-name encoding.
    QByteArray smfPath = QFile::encodeName(pages.pageSmfPath[i]);
    // Convert writes the log into conversion.log, and its result becomes the data length tested
    // below.
    conversion.dataLength = lib->Convert(smfPath.data(), text.data(), long(text.size()), conversion.log);
    lib->TotalTime(conversion.trackSummary);

    // Both tool windows are refreshed after every conversion, whether it succeeded or failed.
    conversionLogWindow->refresh();
    returnValuesWindow->refresh();

    // The data length stays nonzero when only the file write failed; the error message tells.
    if (conversion.dataLength != 0 && !conversion.hasErrorMessage) {
        conversion.succeeded = true;
        setCaptionState(QStringLiteral(" - [構築]"));
        conversionLogWindow->statusLine->showMessage(QStringLiteral(" コンバートに成功しました"));
        returnValuesWindow->statusLine->showMessage(QStringLiteral(" コンバートに成功しました"));
    } else {
        // This replaces the data length with ErrHandle's return value and fills the error fields
        // used in the caption.
        readErrorState();
        setCaptionState(QStringLiteral(" - [構築:Error]  Channel:") +
                        QString::number(conversion.errorChannel) + QStringLiteral("、Track:") +
                        QString::number(conversion.errorTrack) + QStringLiteral("、Phrase:") +
                        QString::number(conversion.errorPhrase) + QStringLiteral("、Code:") +
                        Cp932::decode(conversion.errorCode));
        conversionLogWindow->statusLine->showMessage(QStringLiteral(" コンバートに失敗しました"));
        returnValuesWindow->statusLine->showMessage(QStringLiteral(" コンバートに失敗しました"));
    }
    // An untitled page, and a page that is itself a ".mid" file, are checked without writing a file.
    if (pages.pageSmfPath[i].isEmpty())
        setStatus(
            QStringLiteral(" SMFファイルは書き出していません（ページを .mid 以外の名前で保存してください）"));
    editor->setFocus();
}

// Plays only when this build succeeded, so a failed build never plays a file left by an earlier
// build.
void EditorWindow::convertAndPlay() {
    if (editor->isEmpty()) {
        setStatus(kNoPlayData);
        return;
    }
    convertPage();
    if (conversion.succeeded)
        playFromStart();
}

// False when no page is selected or the page's SMF file does not exist on disk.
bool EditorWindow::smfFileExists() const {
    const int p = pageIndex();
    return p >= 0 && QFileInfo(pages.pageSmfPath[size_t(p)]).isFile();
}

bool EditorWindow::openAndPlay(qint64 from) {
    const QString file = pages.pageSmfPath[size_t(pageIndex())];
    // Closed first so that reopening always reads the file as it is now on disk.
    mediaPlayer->close();
    mediaPlayer->setFileName(file);
    if (!mediaPlayer->open())
        return false;
    // The slider range is capped at INT_MAX, so a longer medium leaves the slider's maximum at
    // INT_MAX.
    positionSlider->setMaximum(int(std::min<qint64>(mediaPlayer->length(), INT_MAX)));
    positionSlider->setValue(int(from));
    if (!mediaPlayer->setPosition(from) || !mediaPlayer->play())
        return false;
    positionTimer->start();
    return true;
}

// Opens the page's SMF file and plays it from `from`; on failure a box that points at the track
// count, and a caption that no longer claims to play.
static void playFrom(EditorWindow &f, qint64 from, bool rename) {
    // The caption and file name are saved so they can be restored when opening or playing fails.
    const QString oldCaption = f.windowTitle();
    const QString oldName = f.captionFileName;
    f.setCaptionState(QStringLiteral(" - [再生]"));
    if (rename)
        f.captionFileName = QFileInfo(f.pages.pageSmfPath[size_t(f.pageIndex())]).fileName();
    if (!f.openAndPlay(from)) {
        // The player's error text is kept before close() runs.
        f.lastPlayError = f.mediaPlayer->errorMessage();
        f.mediaPlayer->close();
        f.positionTimer->stop();
        f.setWindowTitle(oldCaption);
        f.captionFileName = oldName;
        Prompter::message(&f, kMediaFailure, QString(), Prompter::OkOnly);
    }
}

void EditorWindow::playFromStart() {
    if (!smfFileExists()) {
        setStatus(kNoPlayData);
        return;
    }
    playFrom(*this, 0, true);
    editor->setFocus();
}

// Choosing where play starts: a slider between its ends restarts from the slider position. A
// slider at 0 or at its maximum starts from 0 when stopped or merely open, resumes when paused,
// and in any other mode resets the slider and starts from 0.
void EditorWindow::play() {
    if (!smfFileExists()) {
        setStatus(kNoPlayData);
        return;
    }
    const ::MediaPlayer::Mode mode = mediaPlayer->mode();
    // Play while already playing does nothing.
    if (mode == ::MediaPlayer::Playing)
        return;
    const int b = positionSlider->value();
    if (b != 0 && b != positionSlider->maximum()) {
        playFrom(*this, b, true);
    } else if (mode == ::MediaPlayer::Stopped || mode == ::MediaPlayer::Open) {
        playFrom(*this, 0, true);
    } else if (mode == ::MediaPlayer::Paused) {
        setCaptionState(QStringLiteral(" - [再生]"));
        mediaPlayer->setPosition(b);
        mediaPlayer->resume();
        positionTimer->start();
    } else {
        positionSlider->setValue(0);
        playFrom(*this, 0, true);
    }
    editor->setFocus();
}

// Toggles between playing and paused; any other mode only moves focus back to the editor.
void EditorWindow::pause() {
    if (!smfFileExists()) {
        setStatus(kNoPlayData);
        return;
    }
    const ::MediaPlayer::Mode mode = mediaPlayer->mode();
    if (mode == ::MediaPlayer::Playing) {
        setCaptionState(QStringLiteral(" - [一時停止]"));
        mediaPlayer->pauseOnly();
        positionTimer->stop();
    } else if (mode == ::MediaPlayer::Paused) {
        setCaptionState(QStringLiteral(" - [再生]"));
        // Resumes from the slider, so a slider moved while paused decides where playback
        // continues.
        mediaPlayer->setPosition(positionSlider->value());
        mediaPlayer->resume();
        positionTimer->start();
    }
    editor->setFocus();
}

// Playing only stops; paused also rewinds to 0; stopped only resets the slider and display; any
// other mode resets the slider alone.
void EditorWindow::stop() {
    if (!smfFileExists()) {
        setStatus(kNoPlayData);
        return;
    }
    switch (mediaPlayer->mode()) {
    case ::MediaPlayer::Playing:
        setCaptionState(QStringLiteral(" - [停止]"));
        mediaPlayer->stop();
        positionTimer->stop();
        break;
    case ::MediaPlayer::Paused:
        setCaptionState(QStringLiteral(" - [停止]"));
        mediaPlayer->stop();
        mediaPlayer->setPosition(0);
        positionSlider->setValue(0);
        positionDisplay->setText(QString::number(mediaPlayer->position()));
        positionTimer->stop();
        break;
    case ::MediaPlayer::Stopped:
        positionSlider->setValue(0);
        positionDisplay->setText(QString::number(mediaPlayer->position()));
        break;
    default:
        positionSlider->setValue(0);
        break;
    }
    editor->setFocus();
}

// A tenth of the slider range, at least 1: a maximum of 95 gives 9, and a maximum of 5 gives 1.
int EditorWindow::rewindStep() const { return std::max(positionSlider->maximum() / 10, 1); }

static void windBy(EditorWindow &f, int direction, const QString &state) {
    if (!f.smfFileExists()) {
        f.setStatus(kNoPlayData);
        return;
    }
    const ::MediaPlayer::Mode mode = f.mediaPlayer->mode();
    // Winding works only in the playing, paused or stopped modes.
    if (mode != ::MediaPlayer::Playing && mode != ::MediaPlayer::Paused && mode != ::MediaPlayer::Stopped)
        return;
    f.positionTimer->stop();
    // The move is clamped to the slider range: with value 50 and step 9, rewinding gives 41; with
    // value 3 it gives 0.
    const int to =
        std::clamp(f.positionSlider->value() + direction * f.rewindStep(), 0, f.positionSlider->maximum());
    // Cleared so that positionSliderMoved treats the change as the user's own and does not skip
    // it.
    f.positionSetByTimer = false;
    f.positionSlider->setValue(to); // pauses a playing medium; the next resume starts here
    f.setCaptionState(state);
    f.editor->setFocus();
}

void EditorWindow::rewind() { windBy(*this, -1, QStringLiteral(" - [巻戻し]")); }

void EditorWindow::fastForward() { windBy(*this, 1, QStringLiteral(" - [早送り]")); }

void EditorWindow::pauseOrClearSelection() {
    const ::MediaPlayer::Mode mode = mediaPlayer->mode();
    // Pauses only when a medium is playing or paused, then drops any selection in the editor.
    if (mode == ::MediaPlayer::Playing || mode == ::MediaPlayer::Paused)
        pause();
    if (editor->selLength() > 0)
        editor->setSelLength(0);
}

// While playing, the display follows the player and the slider follows only while the window is
// active. Once playing has ended, an active window gets a last sync and the timer stops; an
// inactive window keeps the timer running until it is active again.
void EditorWindow::positionTimerTick() {
    const qint64 pos = mediaPlayer->position();
    if (mediaPlayer->mode() == ::MediaPlayer::Playing) {
        positionDisplay->setText(QString::number(pos));
        if (isActiveWindow() && positionSlider->value() != int(pos)) {
            // Tells positionSliderMoved that the timer, not the user, moved the slider.
            positionSetByTimer = true;
            positionSlider->setValue(int(pos));
        }
    } else if (isActiveWindow()) {
        if (positionSlider->value() != int(pos)) {
            positionSetByTimer = true;
            positionSlider->setValue(int(pos));
        }
        positionDisplay->setText(QString::number(pos));
        positionTimer->stop();
    }
}

void EditorWindow::positionSliderMoved() {
    // A change set by the timer clears the flag and does nothing else; a move by the user pauses
    // playback and shows the slider's value.
    if (positionSetByTimer) {
        positionSetByTimer = false;
        editor->setFocus();
        return;
    }
    if (mediaPlayer->mode() == ::MediaPlayer::Playing) {
        setCaptionState(QStringLiteral(" - [一時停止]"));
        mediaPlayer->pauseOnly();
        positionTimer->stop();
    }
    positionDisplay->setText(QString::number(positionSlider->value()));
    editor->setFocus();
}

// A visible window is closed; otherwise the texts are read from the libraries before the window is
// shown.
void EditorWindow::toggleVersionWindow() {
    if (versionWindow->isVisible()) {
        versionWindow->close();
        return;
    }
    // Each library hands out its version text and the libraries' common second text; the window
    // shows the second text of the last call.
    char version[1024] = {};
    char second[1024] = {};
    ConverterSet &set = ConverterSet::instance();
    // The array order fixes which libraryVersion label each library fills.
    ConverterLibrary *libs[4] = {&set.GM1, &set.GM2, &set.GS, &set.XG};
    for (int k = 0; k < 4; ++k) {
        // A library without a Version function is skipped, and its label keeps its earlier text.
        if (!libs[k]->Version)
            continue;
        libs[k]->Version(version, second);
        // The last byte is forced to zero, so the text ends inside the buffer even when the
        // library filled all of it.
        version[sizeof version - 1] = second[sizeof second - 1] = 0;
        versionWindow->libraryVersion[k]->setText(Cp932::decode(QByteArray(version)));
        versionWindow->information->setText(Cp932::decode(QByteArray(second)));
    }
    versionWindow->show();
}

void EditorWindow::toggleConversionLog() {
    // The refresh is passed as a callback, so the log is shown as it is when the window is
    // toggled.
    toggleToolWindow(conversionLogWindow, {}, [this] { conversionLogWindow->refresh(); });
}

void EditorWindow::toggleReturnValues() {
    toggleToolWindow(returnValuesWindow, {}, [this] { returnValuesWindow->refresh(); });
}

} // namespace vexmora::editor
