// Building the shown page through the converter library of the chosen sound source, and playing
// the SMF file it wrote.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>

#include "../dialogs/tool_windows.h"
#include "converter_set.h"
#include "cp932.h"
#include "main_window.h"
#include "media_player.h"
#include "prompter.h"
#include "rich_edit.h"

namespace vexmora::editor {

namespace {
const QString kNoPlayData = QStringLiteral("演奏データを作成してください。");
const QString kMediaFailure = QStringLiteral("<mthd>～</mthd>のトラック数などの記述を確認してみて下さい。");
} // namespace

QString TForm1::Cp932Text(const QByteArray &bytes) { return Cp932::decode(bytes); }

void TForm1::ReadErrorState() {
    // Order of the original: GS, XG, GM1, GM2; any other text calls nothing.
    ConverterLibrary *lib = ConverterSet::instance().find(ComboBox1->currentText());
    if (!lib)
        return;
    int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
    char *message = nullptr;
    char *code = nullptr; // left as passed when the library has no code text
    FConvertResult = lib->ErrHandle(kind, stage, message, channel, track, phrase, code);
    FErrKind = kind;
    FErrStage = stage;
    FErrChannel = channel;
    FErrTrack = track;
    FErrPhrase = phrase;
    // The texts live in the library until its next conversion: copy them now.
    FErrHasMessage = message != nullptr;
    FErrMessage = message ? QByteArray(message) : QByteArray();
    FErrCode = code ? QByteArray(code) : QByteArray();
}

void TForm1::N15Click() {
    const int p = PageIndex();
    const size_t i = size_t(p);
    if (RichEdit1->isEmpty()) {
        SetStatus(kNoPlayData);
        RichEdit1->setFocus();
        return;
    }
    if (MediaPlayer1->fileName() == FPageSmfPath[i]) {
        MediaPlayer1->close(); // so the library can rewrite the file
        Timer1->stop();
    }
    SetCaptionState(QStringLiteral(" - [構築中]"));
    FCaptionFileName = QFileInfo(FPagePath[i]).fileName();
    FTrackSummary.clear();
    FConvertLog.clear();
    // Nothing of an earlier build may be left for F8 to play when this one converts nothing.
    FBuildSucceeded = false;
    FConvertResult = 0;

    const QString source = ComboBox1->currentText();
    ConverterLibrary *lib = ConverterSet::instance().find(source);
    if (!lib) {
        SetStatus(QStringLiteral(" 音源「%1」のコンバータはありません").arg(source));
        RichEdit1->setFocus();
        return;
    }
    QByteArray text = RichEdit1->text();
    if (text.size() > kMaxPageBytes) {
        // The converter's work buffers hold one page of at most this size.
        SetStatus(QStringLiteral(" テキストが大きすぎます（%1バイトまで）").arg(kMaxPageBytes));
        RichEdit1->setFocus();
        return;
    }
    char tag[64] = {};
    lib->DllCheck(tag);
    const int compare = source.size() == 3 ? 3 : 2;
    if (QByteArray(tag).left(compare) != source.toLatin1().left(compare)) {
        SetStatus(QStringLiteral(" コンバータの種類が音源「%1」と一致しません").arg(source));
        RichEdit1->setFocus();
        return;
    }
    QByteArray smfPath = QFile::encodeName(FPageSmfPath[i]);
    FConvertResult = lib->Convert(smfPath.data(), text.data(), long(text.size()), FConvertLog);
    lib->TotalTime(FTrackSummary);

    if (Form10)
        Form10->Button1Click();
    if (Form12)
        Form12->Button1Click();
    else
        ReadErrorState();

    // The data length stays nonzero when only the file write failed; the error message tells.
    if (FConvertResult != 0 && !FErrHasMessage) {
        FBuildSucceeded = true;
        SetCaptionState(QStringLiteral(" - [構築]"));
        if (Form10)
            Form10->StatusBar1->showMessage(QStringLiteral(" コンバートに成功しました"));
        if (Form12)
            Form12->StatusBar1->showMessage(QStringLiteral(" コンバートに成功しました"));
    } else {
        ReadErrorState();
        SetCaptionState(QStringLiteral(" - [構築:Error]  Channel:") + QString::number(FErrChannel) +
                        QStringLiteral("、Track:") + QString::number(FErrTrack) +
                        QStringLiteral("、Phrase:") + QString::number(FErrPhrase) +
                        QStringLiteral("、Code:") + Cp932Text(FErrCode));
        if (Form10)
            Form10->StatusBar1->showMessage(QStringLiteral(" コンバートに失敗しました"));
        if (Form12)
            Form12->StatusBar1->showMessage(QStringLiteral(" コンバートに失敗しました"));
    }
    RichEdit1->setFocus();
}

void TForm1::N54Click() {
    if (RichEdit1->isEmpty()) {
        SetStatus(kNoPlayData);
        return;
    }
    N15Click();
    if (FBuildSucceeded)
        N16Click();
}

bool TForm1::SmfFileExists() const {
    const int p = PageIndex();
    return p >= 0 && QFileInfo(FPageSmfPath[size_t(p)]).isFile();
}

bool TForm1::OpenAndPlay(qint64 from) {
    const QString file = FPageSmfPath[size_t(PageIndex())];
    MediaPlayer1->close();
    MediaPlayer1->setFileName(file);
    if (!MediaPlayer1->open())
        return false;
    TrackBar1->setMaximum(int(std::min<qint64>(MediaPlayer1->length(), INT_MAX)));
    TrackBar1->setValue(int(from));
    if (!MediaPlayer1->setPosition(from) || !MediaPlayer1->play())
        return false;
    Timer1->start();
    return true;
}

// Opens the page's SMF file and plays it from `from`; on failure the box of the original and a
// caption that no longer claims to play.
static void playFrom(TForm1 &f, qint64 from, bool rename) {
    const QString oldCaption = f.windowTitle();
    const QString oldName = f.FCaptionFileName;
    f.SetCaptionState(QStringLiteral(" - [再生]"));
    if (rename)
        f.FCaptionFileName = QFileInfo(f.FPageSmfPath[size_t(f.PageIndex())]).fileName();
    if (!f.OpenAndPlay(from)) {
        f.FLastPlayError = f.MediaPlayer1->errorMessage();
        f.MediaPlayer1->close();
        f.Timer1->stop();
        f.setWindowTitle(oldCaption);
        f.FCaptionFileName = oldName;
        Prompter::message(&f, kMediaFailure, QString(), Prompter::OkOnly);
    }
}

void TForm1::N16Click() {
    if (!SmfFileExists()) {
        SetStatus(kNoPlayData);
        return;
    }
    playFrom(*this, 0, true);
    RichEdit1->setFocus();
}

void TForm1::N13Click() {
    if (!SmfFileExists()) {
        SetStatus(kNoPlayData);
        return;
    }
    const ::MediaPlayer::Mode mode = MediaPlayer1->mode();
    if (mode == ::MediaPlayer::Playing)
        return;
    const int b = TrackBar1->value();
    if (b != 0 && b != TrackBar1->maximum()) {
        playFrom(*this, b, true);
    } else if (mode == ::MediaPlayer::Stopped || mode == ::MediaPlayer::Open) {
        playFrom(*this, 0, true);
    } else if (mode == ::MediaPlayer::Paused) {
        SetCaptionState(QStringLiteral(" - [再生]"));
        MediaPlayer1->setPosition(b);
        MediaPlayer1->resume();
        Timer1->start();
    } else {
        TrackBar1->setValue(0);
        playFrom(*this, 0, true);
    }
    RichEdit1->setFocus();
}

void TForm1::N14Click() {
    if (!SmfFileExists()) {
        SetStatus(kNoPlayData);
        return;
    }
    const ::MediaPlayer::Mode mode = MediaPlayer1->mode();
    if (mode == ::MediaPlayer::Playing) {
        SetCaptionState(QStringLiteral(" - [一時停止]"));
        MediaPlayer1->pauseOnly();
        Timer1->stop();
    } else if (mode == ::MediaPlayer::Paused) {
        SetCaptionState(QStringLiteral(" - [再生]"));
        MediaPlayer1->setPosition(TrackBar1->value());
        MediaPlayer1->resume();
        Timer1->start();
    }
    RichEdit1->setFocus();
}

void TForm1::N39Click() {
    if (!SmfFileExists()) {
        SetStatus(kNoPlayData);
        return;
    }
    switch (MediaPlayer1->mode()) {
    case ::MediaPlayer::Playing:
        SetCaptionState(QStringLiteral(" - [停止]"));
        MediaPlayer1->stop();
        Timer1->stop();
        break;
    case ::MediaPlayer::Paused:
        SetCaptionState(QStringLiteral(" - [停止]"));
        MediaPlayer1->stop();
        MediaPlayer1->setPosition(0);
        TrackBar1->setValue(0);
        Memo3->setText(QString::number(MediaPlayer1->position()));
        Timer1->stop();
        break;
    case ::MediaPlayer::Stopped:
        TrackBar1->setValue(0);
        Memo3->setText(QString::number(MediaPlayer1->position()));
        break;
    default:
        TrackBar1->setValue(0);
        break;
    }
    RichEdit1->setFocus();
}

int TForm1::RewindStep() const { return std::max(TrackBar1->maximum() / 10, 1); }

static void windBy(TForm1 &f, int direction, const QString &state) {
    if (!f.SmfFileExists()) {
        f.SetStatus(kNoPlayData);
        return;
    }
    const ::MediaPlayer::Mode mode = f.MediaPlayer1->mode();
    if (mode != ::MediaPlayer::Playing && mode != ::MediaPlayer::Paused && mode != ::MediaPlayer::Stopped)
        return;
    f.Timer1->stop();
    const int to = std::clamp(f.TrackBar1->value() + direction * f.RewindStep(), 0, f.TrackBar1->maximum());
    f.TrackBar1Tag = 0;
    f.TrackBar1->setValue(to); // pauses a playing medium; the next resume starts here
    f.SetCaptionState(state);
    f.RichEdit1->setFocus();
}

void TForm1::N35Click() { windBy(*this, -1, QStringLiteral(" - [巻戻し]")); }

void TForm1::ToolButton19Click() { windBy(*this, 1, QStringLiteral(" - [早送り]")); }

void TForm1::ESCClick() {
    const ::MediaPlayer::Mode mode = MediaPlayer1->mode();
    if (mode == ::MediaPlayer::Playing || mode == ::MediaPlayer::Paused)
        N14Click();
    if (RichEdit1->selLength() > 0)
        RichEdit1->setSelLength(0);
}

void TForm1::Timer1Timer() {
    const qint64 pos = MediaPlayer1->position();
    if (MediaPlayer1->mode() == ::MediaPlayer::Playing) {
        Memo3->setText(QString::number(pos));
        if (isActiveWindow() && TrackBar1->value() != int(pos)) {
            TrackBar1Tag = 1;
            TrackBar1->setValue(int(pos));
        }
    } else if (isActiveWindow()) {
        if (TrackBar1->value() != int(pos)) {
            TrackBar1Tag = 1;
            TrackBar1->setValue(int(pos));
        }
        Memo3->setText(QString::number(pos));
        Timer1->stop();
    }
}

void TForm1::TrackBar1Change() {
    if (TrackBar1Tag == 1) {
        TrackBar1Tag = 0;
        RichEdit1->setFocus();
        return;
    }
    if (MediaPlayer1->mode() == ::MediaPlayer::Playing) {
        SetCaptionState(QStringLiteral(" - [一時停止]"));
        MediaPlayer1->pauseOnly();
        Timer1->stop();
    }
    Memo3->setText(QString::number(TrackBar1->value()));
    RichEdit1->setFocus();
}

void TForm1::About1Click() {
    if (!Form2)
        return;
    if (Form2->isVisible()) {
        Form2->close();
        return;
    }
    char version[1024] = {};
    char years[1024] = {};
    ConverterSet &set = ConverterSet::instance();
    QLabel *labels[4] = {Form2->Label9, Form2->Label10, Form2->Label11, Form2->Label12};
    ConverterLibrary *libs[4] = {&set.GM1, &set.GM2, &set.GS, &set.XG};
    for (int k = 0; k < 4; ++k) {
        if (!libs[k]->Version)
            continue;
        libs[k]->Version(version, years);
        version[sizeof version - 1] = years[sizeof years - 1] = 0;
        labels[k]->setText(Cp932Text(QByteArray(version)));
    }
    Form2->Label15->setText(Cp932Text(QByteArray(years)));
    Form2->show();
}

void TForm1::N19Click() {
    if (!Form10)
        return;
    if (Form10->isVisible()) {
        Form10->close();
        return;
    }
    Form10->show();
    Form10->Button1Click();
}

void TForm1::N21Click() {
    if (!Form12)
        return;
    if (Form12->isVisible()) {
        Form12->close();
        return;
    }
    Form12->show();
    Form12->Button1Click();
}

} // namespace vexmora::editor
