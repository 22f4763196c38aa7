// Loading and saving page files: the steps the start-up, the page commands and the build use.
// A page's text is its file's bytes; nothing is converted on the way in or out.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QSlider>
#include <QTabBar>

#include "editor_window.h"
#include "media_player.h"
#include "prompter.h"
#include "rich_edit.h"
#include "safe_file.h"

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

} // namespace

void EditorWindow::setPagePaths(int k, const QString &path) {
    const size_t i = size_t(k);
    pages.pagePath[i] = path;
    pages.pageBackupPath[i] = withExtension(path, ".bak");
    pages.pageSmfPath[i] = withExtension(path, ".mid");
    pages.pageExtension[i] = extensionOf(path.toLower());
    pageTabs->setTabText(k, fileNamePart(path));
}

bool EditorWindow::loadPageFile(const QString &path) {
    const int p = pageIndex();
    const size_t i = size_t(p);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Prompter::message(this, QStringLiteral("ファイルを開けません。\n%1\n%2").arg(path, f.errorString()),
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        // A file that opens but cannot be read is not an empty page.
        Prompter::message(this, QStringLiteral("ファイルを開けません。\n%1\n%2").arg(path, f.errorString()),
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
        return false;
    }
    const QString full = QFileInfo(path).absoluteFilePath();
    editor->setText(bytes);
    editor->setModified(false);
    pages.pageModified[i] = 0;
    pages.pageText[i] = bytes;
    pages.pageSelStart[i] = 0;
    setPagePaths(p, full);
    // Only the read-only bit is used: a file the user may not write stays closed to editing.
    pages.pageFileAttributes[i] = QFileInfo(full).isWritable() ? 0 : 1;
    return true;
}

void EditorWindow::resetPageView(bool highlight) {
    Q_UNUSED(highlight);
    undoRing.clear();
    disableUndoCommands();
    updateLineNumbers();
}

void EditorWindow::openCommandLineFiles(const QStringList &args) {
    QStringList failed;
    for (int i = 1; i < args.size() && i < kMaxPages; ++i) {
        const QString &arg = args[i];
        if (arg.isEmpty())
            break;
        if (pageCount() >= kMaxPages) {
            setStatus(QStringLiteral(" ページ数が上限（%1）に達しています").arg(kMaxPages));
            break;
        }
        if (!QFileInfo(arg).isFile() || !QFileInfo(arg).isReadable()) {
            failed << arg; // no page for a file that cannot be read
            continue;
        }
        {
            const QSignalBlocker block(pageTabs);
            const int at = pageIndex() + 1;
            pageTabs->insertTab(at, QString());
            pages.insertAt(at, pageCount() - 1);
            pageTabs->setCurrentIndex(at);
        }
        loadPageFile(arg);
        refreshStatusBar();
    }
    selectPage(0);
    resetPageView();
    if (!failed.isEmpty())
        Prompter::message(this, QStringLiteral("ファイルを開けません。\n") + failed.join(QChar(u'\n')),
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
}

void EditorWindow::resetMedia() {
    mediaPlayer->setFileName(QString());
    if (mediaPlayer->mode() != ::MediaPlayer::Playing)
        positionSlider->setValue(0);
}

void EditorWindow::newText() {
    if (editor->modified() &&
        Prompter::message(this, QStringLiteral("テキストが保存されていません。クリアしてよろしいですか？"),
                          QStringLiteral("確認"), Prompter::YesNo, Prompter::Question) == Prompter::No)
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
    pages.pageSmfPath[i] = withExtension(defaultBaseName, ".mid");
    pages.pageExtension[i] = QStringLiteral(".txt");
    resetMedia();
    refreshStatusBar();
    resetPageView(false);
    updateEditCommands();
    editor->setFocus();
}

bool EditorWindow::askSaveName(int k) {
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("ファイルを保存");
    dialog.filter = kSaveFilter;
    dialog.filterIndex = std::max(saveDialogState.filterIndex, 1);
    dialog.initialDir = saveDialogState.initialDir;
    dialog.defaultExt = QStringLiteral("txt");
    dialog.overwritePrompt = true;
    if (!Prompter::saveFile(this, dialog) || dialog.fileName.isEmpty())
        return false;
    saveDialogState.filterIndex = dialog.filterIndex;
    setPagePaths(k, QFileInfo(dialog.fileName).absoluteFilePath());
    return true;
}

bool EditorWindow::writePageFile(int k) {
    const size_t i = size_t(k);
    const QByteArray bytes = k == pageIndex() ? editor->text() : pages.pageText[i];
    QString error;
    if (!SafeFile::write(pages.pagePath[i], bytes, &error)) {
        // The page stays modified, so nothing is lost and the user can try another name.
        Prompter::message(this,
                          QStringLiteral("ファイルを保存できません。\n%1\n%2").arg(pages.pagePath[i], error),
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
        return false;
    }
    if (k == pageIndex())
        editor->setModified(false);
    pages.pageModified[i] = 0;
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
                refreshStatusBar();
            }
        } else {
            ok = writePageFile(p);
        }
    }
    refreshBrowserAfterSave(); // also when nothing was saved
    updateEditCommands();
    editor->setFocus();
    return ok;
}

bool EditorWindow::savePageAs() {
    const int p = pageIndex();
    pages.pageText[size_t(p)] = editor->text();
    bool ok = false;
    if (askSaveName(p)) {
        ok = writePageFile(p);
        resetMedia();
        refreshStatusBar();
    }
    updateEditCommands();
    return ok;
}

bool EditorWindow::saveAllPages() {
    storeShownPage();
    const int s = pageIndex();
    bool all = true;
    int saved = 0, last = s;
    for (int k = 0; k < pageCount(); ++k) {
        const size_t i = size_t(k);
        if (!pages.pageModified[i])
            continue;
        last = k;
        ++saved;
        if (pages.pagePath[i].isEmpty() && !askSaveName(k)) {
            all = false; // stays modified
            continue;
        }
        // Pages are written from the arrays, so the editor never holds another page's text.
        QString error;
        if (!SafeFile::write(pages.pagePath[i], pages.pageText[i], &error)) {
            Prompter::message(
                this, QStringLiteral("ファイルを保存できません。\n%1\n%2").arg(pages.pagePath[i], error),
                QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
            all = false;
            continue;
        }
        pages.pageModified[i] = 0;
        if (k == s)
            editor->setModified(false);
    }
    if (!(saved == 1 && last == s))
        showCurrentPage();
    refreshBrowserAfterSave();
    updateEditCommands();
    return all;
}

void EditorWindow::newMusicText(MusicTemplate which) { Q_UNUSED(which); }

void EditorWindow::openFiles() {}

void EditorWindow::openProject() {}

void EditorWindow::reopenPage() {}

} // namespace vexmora::editor
