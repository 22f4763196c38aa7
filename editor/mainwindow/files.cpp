// Loading and saving page files: the steps the start-up, the page commands and the build use.
// A page's text is its file's bytes; nothing is converted on the way in or out.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSlider>
#include <QTabBar>

#include "main_window.h"
#include "media_player.h"
#include "prompter.h"
#include "rich_edit.h"
#include "model/edit_stack.h"

namespace vexmora::editor {

namespace {

const QString kSaveFilter = QStringLiteral("すべてのファイル（*.*）|*.*|テキスト文章（*.txt）|*.txt|"
                                           "Ｗｏｒｄ文章(*.doc)|*.doc|リッチテキスト文章（*.rtf）|*.rtf");

// The file-name part of a path and its extension (from the last dot of the name, with the dot).
QString fileNamePart(const QString &path) { return path.mid(path.lastIndexOf(QChar(u'/')) + 1); }

QString extensionOf(const QString &path) {
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QChar(u'.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString withExtension(const QString &path, const QString &ext) {
    return path.left(path.size() - extensionOf(path).size()) + ext;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

void TForm1::SetPagePaths(int k, const QString &path) {
    const size_t i = size_t(k);
    FPagePath[i] = path;
    FPageBackupPath[i] = withExtension(path, ".bak");
    FPageSmfPath[i] = withExtension(path, ".mid");
    FPageExt[i] = extensionOf(path.toLower());
    TabControl1->setTabText(k, fileNamePart(path));
}

bool TForm1::LoadPageFile(const QString &path) {
    const int p = PageIndex();
    const size_t i = size_t(p);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Prompter::message(this, QStringLiteral("ファイルを開けません。\n%1\n%2").arg(path, f.errorString()),
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
        return false;
    }
    const QByteArray bytes = f.readAll();
    const QString full = QFileInfo(path).absoluteFilePath();
    RichEdit1->setText(bytes);
    RichEdit1->setModified(false);
    FPageModified[i] = 0;
    FPageText[i] = bytes;
    FPageSelStart[i] = 0;
    SetPagePaths(p, full);
    // Only the read-only bit is used: a file the user may not write stays closed to editing.
    FPageAttr[i] = QFileInfo(full).isWritable() ? 0 : 1;
    return true;
}

void TForm1::ResetPageView(bool highlight) {
    Q_UNUSED(highlight);
    ClearUndoRing(UndoStack());
    DisableUndoCommands();
    UpdateLineNumbers();
}

void TForm1::OpenCommandLineFiles(const QStringList &args) {
    QStringList failed;
    for (int i = 1; i < args.size() && i < kMaxPages; ++i) {
        const QString &arg = args[i];
        if (arg.isEmpty())
            break;
        if (PageCount() >= kMaxPages) {
            SetStatus(QStringLiteral(" ページ数が上限（%1）に達しています").arg(kMaxPages));
            break;
        }
        if (!QFileInfo(arg).isFile() || !QFileInfo(arg).isReadable()) {
            failed << arg; // no page for a file that cannot be read
            continue;
        }
        {
            const QSignalBlocker block(TabControl1);
            const int at = PageIndex() + 1;
            TabControl1->insertTab(at, QString());
            insertAt(at, PageCount() - 1);
            TabControl1->setCurrentIndex(at);
        }
        LoadPageFile(arg);
        RefreshStatusBar();
    }
    SelectTab(0);
    ResetPageView();
    if (!failed.isEmpty())
        Prompter::message(this, QStringLiteral("ファイルを開けません。\n") + failed.join(QChar(u'\n')),
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
}

void TForm1::MediaReset() {
    MediaPlayer1->setFileName(QString());
    if (MediaPlayer1->mode() != ::MediaPlayer::Playing)
        TrackBar1->setValue(0);
}

void TForm1::NewTextClick() {
    if (RichEdit1->modified() &&
        Prompter::message(this, QStringLiteral("テキストが保存されていません。クリアしてよろしいですか？"),
                          QStringLiteral("確認"), Prompter::YesNo, Prompter::Question) == Prompter::No)
        return;
    const int p = PageIndex();
    const size_t i = size_t(p);
    setWindowTitle(FCaptionFileName);
    RichEdit1->setText(QByteArray());
    RichEdit1->setModified(false);
    FPageModified[i] = 0;
    FPageText[i].clear();
    FPagePath[i].clear();
    FPageBackupPath[i].clear();
    TabControl1->setTabText(p, QString());
    FPageSelStart[i] = 0;
    FPageSmfPath[i] = withExtension(FDefaultBaseName, ".mid");
    FPageExt[i] = QStringLiteral(".txt");
    MediaReset();
    RefreshStatusBar();
    ResetPageView(false);
    UpdateEditCommands();
    RichEdit1->setFocus();
}

bool TForm1::AskSaveName(int k) {
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("ファイルを保存");
    dialog.filter = kSaveFilter;
    dialog.filterIndex = std::max(SaveDialog1.FilterIndex, 1);
    dialog.initialDir = SaveDialog1.InitialDir;
    dialog.defaultExt = QStringLiteral("txt");
    dialog.overwritePrompt = true;
    if (!Prompter::saveFile(this, dialog) || dialog.fileName.isEmpty())
        return false;
    SaveDialog1.FilterIndex = dialog.filterIndex;
    SetPagePaths(k, QFileInfo(dialog.fileName).absoluteFilePath());
    return true;
}

bool TForm1::SavePageFile(int k) {
    const size_t i = size_t(k);
    const QByteArray bytes = k == PageIndex() ? RichEdit1->text() : FPageText[i];
    QString error;
    if (!writeBytes(FPagePath[i], bytes, &error)) {
        // The page stays modified, so nothing is lost and the user can try another name.
        Prompter::message(this, QStringLiteral("ファイルを保存できません。\n%1\n%2").arg(FPagePath[i], error),
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
        return false;
    }
    if (k == PageIndex())
        RichEdit1->setModified(false);
    FPageModified[i] = 0;
    return true;
}

bool TForm1::Save1Click() {
    const int p = PageIndex();
    const size_t i = size_t(p);
    FPageText[i] = RichEdit1->text();
    bool ok = true;
    if (RichEdit1->modified()) {
        if (FPagePath[i].isEmpty()) {
            ok = AskSaveName(p);
            if (ok) {
                FPageSelStart[i] = 0;
                ok = SavePageFile(p);
                MediaReset();
                RefreshStatusBar();
            }
        } else {
            ok = SavePageFile(p);
        }
    }
    UpdateEditCommands();
    RichEdit1->setFocus();
    return ok;
}

bool TForm1::SaveNameClick() {
    const int p = PageIndex();
    FPageText[size_t(p)] = RichEdit1->text();
    bool ok = false;
    if (AskSaveName(p)) {
        ok = SavePageFile(p);
        MediaReset();
        RefreshStatusBar();
    }
    UpdateEditCommands();
    return ok;
}

bool TForm1::AllSaveClick() {
    TabControl1Changing();
    const int s = PageIndex();
    bool all = true;
    int saved = 0, last = s;
    for (int k = 0; k < PageCount(); ++k) {
        const size_t i = size_t(k);
        if (!FPageModified[i])
            continue;
        last = k;
        ++saved;
        if (FPagePath[i].isEmpty() && !AskSaveName(k)) {
            all = false; // stays modified
            continue;
        }
        // Pages are written from the arrays, so the editor never holds another page's text.
        QString error;
        if (!writeBytes(FPagePath[i], FPageText[i], &error)) {
            Prompter::message(this,
                              QStringLiteral("ファイルを保存できません。\n%1\n%2").arg(FPagePath[i], error),
                              QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
            all = false;
            continue;
        }
        FPageModified[i] = 0;
        if (k == s)
            RichEdit1->setModified(false);
    }
    if (!(saved == 1 && last == s))
        TabControl1Change();
    UpdateEditCommands();
    return all;
}

} // namespace vexmora::editor
