// Page files: the steps every loading and saving command shares, new text and the templates, re-open,
// save, save as and save all. A page's text is its file's bytes; nothing is converted on the way in or
// out. Opening several files, drops, projects and the command line are in file_open.cpp.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSlider>
#include <QTabBar>
#include <algorithm>

#include "editor_window.h"
#include "media_player.h"
#include "model/page_files.h"
#include "prompter.h"
#include "rich_edit.h"
#include "safe_file.h"
#include "toolwindows/file_lister_window.h"
#include "toolwindows/served_progress.h"

namespace vexmora::editor {

namespace {

// The filters of the three file dialogs: open, re-open and project, save.
const QString kOpenFilter = QStringLiteral("すべてのファイル（*.*）|*.*|テキスト文章（*.txt）|*.txt|"
                                           "Ｗｏｒｄ文章（*.doc）|*.doc|リッチテキスト形式(*.rtf)|*.rtf");
const QString kReopenFilter = QStringLiteral("すべてのファイル（*.*）|*.*|テキスト文章(*.txt)|*.txt|"
                                             "Ｗｏｒｄ文章（*.doc）|*.doc|リッチテキスト（*.rtf）|*.rtf");
const QString kSaveFilter = QStringLiteral("すべてのファイル（*.*）|*.*|テキスト文章（*.txt）|*.txt|"
                                           "Ｗｏｒｄ文章(*.doc)|*.doc|リッチテキスト文章（*.rtf）|*.rtf");

// A file whose mode has no write bit is not saved over: read-only is the user's word that the file stays as
// it is, also for a program running as root, which may write everywhere.
bool refusedAsReadOnly(const QString &path, QString *message) {
    if (!QFileInfo::exists(path) || !(fileAttributesOf(path) & kReadOnlyAttribute))
        return false;
    *message = QStringLiteral("書き込み禁止属性のファイルには保存できません。\n%1").arg(path);
    return true;
}

// Writes one file of a save through the checked writer, which leaves the old file whole when it fails.
bool writeChecked(const QString &path, const QByteArray &bytes, QString *message) {
    QString error;
    if (!SafeFile::write(path, bytes, &error)) {
        *message = QStringLiteral("ファイルを保存できません。\n%1\n%2").arg(path, error);
        return false;
    }
    return true;
}

} // namespace

void EditorWindow::storePagePaths(int k, const QString &path) {
    const size_t i = size_t(k);
    pages.pagePath[i] = path;
    pages.pageBackupPath[i] = backupPathOf(path);
    pages.pageSmfPath[i] = smfPathForPage(path);
    pages.pageExtension[i] = pageExtension(path);
}

void EditorWindow::setPagePaths(int k, const QString &path) {
    storePagePaths(k, path);
    pageTabs->setTabText(k, fileNamePart(path));
}

void EditorWindow::reportFileError(const QString &message) {
    Prompter::message(this, message, QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
}

Prompter::FileDialog EditorWindow::fileDialog(const DialogState &state, const QString &title,
                                              const QString &fileName) const {
    Prompter::FileDialog dialog;
    dialog.title = title;
    dialog.filter = &state == &openDialogState   ? kOpenFilter
                    : &state == &saveDialogState ? kSaveFilter
                                                 : kReopenFilter;
    dialog.filterIndex = std::max(state.filterIndex, 1);
    dialog.initialDir = state.initialDir;
    dialog.fileName = fileName;
    dialog.defaultExt = QStringLiteral("txt");
    return dialog;
}

void EditorWindow::finishLoading() {
    const QString folder = folderPart(pages.pagePath[size_t(pageIndex())]);
    if (!folder.isEmpty()) {
        fileListerPattern = folder + QStringLiteral("*.*");
        if (FileListerWindow *lister = fileListerWindow.made())
            lister->setPattern(fileListerPattern);
    }
    updateEditCommands();
    editor->setFocus();
    resetPageView();
    followInBrowser();
}

bool EditorWindow::mayReplaceText() {
    if (!editor->modified())
        return true;
    // Only No keeps the page; a box closed any other way lets the command go on.
    return Prompter::message(this, QStringLiteral("テキストが保存されていません。クリアしてよろしいですか？"),
                             QStringLiteral("確認"), Prompter::YesNo, Prompter::Question) != Prompter::No;
}

void EditorWindow::takeFile(int p, const QString &path, const QByteArray &bytes, int attributes) {
    const size_t i = size_t(p);
    editor->setText(bytes);
    editor->setModified(false);
    pages.pageModified[i] = 0;
    pages.pageText[i] = bytes;
    pages.pageSelStart[i] = 0;
    setPagePaths(p, path);
    pages.pageFileAttributes[i] = attributes;
}

void EditorWindow::resetPageView(bool highlight) {
    undoRing.clear();
    disableUndoCommands();
    // A new text keeps no bookmark of the text it replaced.
    model_.bookmarks.clearPage(pageIndex());
    if (highlight)
        highlightPage();
    colorLineNumbers();
}

void EditorWindow::resetMedia() {
    mediaPlayer->setFileName(QString());
    if (mediaPlayer->mode() != ::MediaPlayer::Playing)
        positionSlider->setValue(0);
}

// ---- new text and templates ---------------------------------------------------------------------------

void EditorWindow::newText() {
    if (!mayReplaceText())
        return;
    const int p = pageIndex();
    const size_t i = size_t(p);
    setWindowTitle(captionFileName);
    editor->setText(QByteArray());
    editor->setModified(false);
    pages.pageModified[i] = 0;
    pages.pageText[i].clear();
    pages.pagePath[i].clear();
    pages.pageBackupPath[i].clear();
    pageTabs->setTabText(p, QString());
    pages.pageSelStart[i] = 0;
    // An untitled page converts without writing a file until it has a name.
    pages.pageSmfPath[i] = smfPathForPage(QString());
    pages.pageExtension[i] = QStringLiteral(".txt");
    resetMedia();
    refreshStatusBar();
    resetPageView(false);
    updateEditCommands();
    editor->setFocus();
}

void EditorWindow::newTemplateText(const QString &fileName, const QString &soundSource) {
    if (!mayReplaceText())
        return;
    // The templates are installed beside the program, wherever it is started from.
    const QString path = QCoreApplication::applicationDirPath() + QChar(u'/') + fileName;
    const PageFileRead read = readPageFile(path, kMaxPageBytes);
    if (!read.ok()) {
        reportFileError(read.message); // the page and the sound source stay as they were
        return;
    }
    const int p = pageIndex();
    const size_t i = size_t(p);
    setWindowTitle(captionFileName);
    {
        const QSignalBlocker block(soundSourceBox);
        soundSourceBox->setCurrentText(soundSource);
    }
    resetMedia();
    editor->setText(read.bytes);
    editor->setSelStart(0);
    editor->setModified(false);
    pages.pageModified[i] = 0;
    pages.pageText[i] = read.bytes;
    pages.pageSelStart[i] = 0;
    pages.pagePath[i].clear();
    pages.pageBackupPath[i].clear();
    pageTabs->setTabText(p, QString());
    pages.pageSmfPath[i] = smfPathForPage(QString());
    pages.pageExtension[i] = QStringLiteral(".mml");
    refreshStatusBar();
    resetPageView();
    updateEditCommands();
    editor->setFocus();
}

void EditorWindow::newFantomText() {
    newTemplateText(QStringLiteral("雛形Fantom.txt"), QStringLiteral("GM2"));
}
void EditorWindow::newSdText() { newTemplateText(QStringLiteral("雛形SD.txt"), QStringLiteral("GM2")); }
void EditorWindow::newGm1Text() { newTemplateText(QStringLiteral("雛形GM1.txt"), QStringLiteral("GM1")); }
void EditorWindow::newGm2Text() { newTemplateText(QStringLiteral("雛形GM2.txt"), QStringLiteral("GM2")); }
void EditorWindow::newGsText() { newTemplateText(QStringLiteral("雛形GS.txt"), QStringLiteral("GS")); }
void EditorWindow::newXgText() { newTemplateText(QStringLiteral("雛形XG.txt"), QStringLiteral("XG")); }

// ---- re-open ------------------------------------------------------------------------------------------

void EditorWindow::reopenFile() {
    const int p = pageIndex();
    const size_t i = size_t(p);
    if (pages.pagePath[i].isEmpty())
        return;
    Prompter::FileDialog dialog =
        fileDialog(projectDialogState, QStringLiteral("ファイルを開き直す"), pages.pagePath[i]);
    // The dialog is the confirmation: the page's own file is read again, whichever file was chosen.
    int attributes = fileAttributesOf(pages.pagePath[i]);
    if (Prompter::openFile(this, dialog)) {
        const PageFileRead read = readPageFile(pages.pagePath[i], kMaxPageBytes);
        if (!read.ok()) {
            reportFileError(read.message);
            return;
        }
        editor->setText(read.bytes);
        editor->setModified(false);
        attributes = read.attributes;
        projectDialogState.filterIndex = openDialogState.filterIndex;
        saveDialogState.filterIndex = openDialogState.filterIndex;
    }
    // Confirmed or not, the page starts afresh from here: a cancelled re-open keeps the text but not its
    // undo steps and bookmarks.
    pages.pageModified[i] = editor->modified() ? 1 : 0;
    pages.pageText[i] = editor->text();
    pages.pageSelStart[i] = 0;
    setPagePaths(p, pages.pagePath[i]);
    pages.pageFileAttributes[i] = attributes;
    resetMedia();
    refreshStatusBar();
    updateEditCommands();
    editor->setFocus();
    resetPageView();
    followInBrowser();
}

// ---- saving -------------------------------------------------------------------------------------------

QByteArray EditorWindow::textToSave(int k) {
    // The page itself takes the trimmed text, as one undo step recorded under that page, so that what is
    // shown is what was saved. A page that is not shown is trimmed where its text is stored, never through
    // the editor, so the editor always holds the shown page.
    if (model_.options.trimOnSave)
        removeTrailingBlanksOfPage(k);
    return k == pageIndex() ? editor->text() : pages.pageText[size_t(k)];
}

bool EditorWindow::writePageFile(int k, QString *failure) {
    const size_t i = size_t(k);
    const bool backup = model_.options.backupCopy;
    QString message;
    const auto fail = [&] {
        if (failure)
            *failure = message;
        else
            reportFileError(message);
        return false;
    };
    // A read-only file is refused before the text is touched, the trim included.
    if (refusedAsReadOnly(pages.pagePath[i], &message) ||
        (backup && refusedAsReadOnly(pages.pageBackupPath[i], &message)))
        return fail();
    const QByteArray bytes = textToSave(k);
    // The flags are cleared only after every file is written: a page whose save failed stays modified.
    if (!writeChecked(pages.pagePath[i], bytes, &message) ||
        (backup && !writeChecked(pages.pageBackupPath[i], bytes, &message)))
        return fail();
    if (k == pageIndex())
        editor->setModified(false);
    pages.pageModified[i] = 0;
    return true;
}

bool EditorWindow::askSaveName(int k, const QString &fileName) {
    Prompter::FileDialog dialog = fileDialog(saveDialogState, QStringLiteral("ファイルを保存"), fileName);
    dialog.overwritePrompt = true;
    if (!Prompter::saveFile(this, dialog) || dialog.fileName.isEmpty())
        return false;
    saveDialogState.filterIndex = dialog.filterIndex;
    saveDialogState.fileName = dialog.fileName;
    setPagePaths(k, QFileInfo(dialog.fileName).absoluteFilePath());
    return true;
}

bool EditorWindow::savePage() {
    const int p = pageIndex();
    const size_t i = size_t(p);
    pages.pageText[i] = editor->text();
    bool ok = true;
    if (editor->modified()) {
        if (pages.pagePath[i].isEmpty()) {
            ok = askSaveName(p);
            if (ok) {
                pages.pageSelStart[i] = 0;
                ok = writePageFile(p);
                resetMedia();
                // The page has its extension now: coloured by it at once, not at the next switch.
                refreshHighlighting();
                refreshStatusBar();
            }
        } else {
            ok = writePageFile(p);
        }
        pages.pageText[i] = editor->text();
    }
    refreshBrowserAfterSave();
    updateEditCommands();
    editor->setFocus();
    return ok;
}

bool EditorWindow::savePageAs() {
    const int p = pageIndex();
    const size_t i = size_t(p);
    pages.pageText[i] = editor->text();
    bool ok = false;
    if (askSaveName(p, pages.pagePath[i])) {
        pages.pageSelStart[i] = 0;
        ok = writePageFile(p);
        pages.pageText[i] = editor->text();
        resetMedia();
        refreshStatusBar();
    }
    updateEditCommands();
    return ok;
}

bool EditorWindow::saveAllPages() {
    storeShownPage();
    const int s = pageIndex();
    const int total = int(std::count_if(pages.pageModified.begin(), pages.pageModified.begin() + pageCount(),
                                        [](auto modified) { return modified != 0; }));
    // Input is held only while the window is served, so a save dialog or an error box that a page brings
    // up takes its keys and clicks; the pages saved before Esc stay saved.
    ServedProgress progress(QStringLiteral("ファイルを保存しています"), total);
    bool all = true, stopped = false, asked = false;
    int saved = 0, written = 0, last = s;
    for (int k = 0; k < pageCount(); ++k) {
        const size_t i = size_t(k);
        if (!pages.pageModified[i])
            continue;
        if (progress.due() && progress.serve(*this, saved)) {
            stopped = true;
            all = false; // the pages not reached stay modified
            break;
        }
        last = k;
        ++saved;
        if (pages.pagePath[i].isEmpty() && !askSaveName(k)) {
            all = false; // stays modified
            continue;
        }
        // Every page but the shown one is written from its stored text: the editor keeps the shown page.
        QString failure;
        const bool ok = writePageFile(k, &failure);
        if (k == s)
            storeShownPage();
        if (ok) {
            ++written;
            continue;
        }
        all = false;
        if (asked)
            continue; // the user chose to go on: what fails now is told in the count at the end
        // A disk that is full fails every page after this one too: the user is asked once, not once a page.
        const int remaining = total - saved;
        if (remaining == 0) {
            reportFileError(failure);
            continue;
        }
        asked = true;
        if (Prompter::message(
                this, failure + QStringLiteral("\n\n残り %1 個の保存を続けますか？").arg(remaining),
                QStringLiteral("VexmoraEditor"), Prompter::YesNo, Prompter::Warning) != Prompter::Yes) {
            stopped = true;
            break;
        }
    }
    if (!(saved == 1 && last == s))
        showCurrentPage();
    refreshBrowserAfterSave();
    updateEditCommands();
    if (progress.shown())
        refreshStatusBar();
    if (stopped)
        setStatus(QStringLiteral("保存を中止しました（%1 / %2 個を保存しました）").arg(written).arg(total));
    if (asked)
        Prompter::message(
            this,
            QStringLiteral("%1 / %2 個を保存しました。\n保存していないページは変更されたまま残っています。")
                .arg(written)
                .arg(total),
            QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Information);
    return all;
}

void EditorWindow::newMusicText(MusicTemplate which) {
    switch (which) {
    case MusicTemplate::FantomXv:
        return newFantomText();
    case MusicTemplate::Sd:
        return newSdText();
    case MusicTemplate::GmLevel1:
        return newGm1Text();
    case MusicTemplate::GmLevel2:
        return newGm2Text();
    case MusicTemplate::Gs:
        return newGsText();
    case MusicTemplate::Xg:
        return newXgText();
    }
}

} // namespace vexmora::editor
