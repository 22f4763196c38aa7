// Opening files into pages: the open dialog (several files), drops, a project with the files its track
// block includes, and the files named on the command line. Every file is read and checked before any page
// is touched, so a file that cannot be read leaves the pages as they were; at the page limit the command
// stops with a message and never puts a file into a page that holds other text.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTabBar>
#include <QUrl>

#include "cp932.h"
#include "editor_window.h"
#include "model/page_files.h"
#include "prompter.h"
#include "rich_edit.h"

namespace vexmora::editor {

namespace {

// The local files of a drop, in its order.
QStringList droppedFiles(const QMimeData *mime) {
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

QString pageLimitMessage(const QString &notOpened) {
    return QStringLiteral("ページ数が上限（%1）に達しているので、これより先のファイルは開きません。\n%2")
        .arg(kMaxPages)
        .arg(notOpened);
}

} // namespace

void EditorWindow::reportPageLimit(const QString &notOpened) { reportFileError(pageLimitMessage(notOpened)); }

void EditorWindow::loadFilesIntoPages(const QStringList &files, bool dropped) {
    const int s = pageIndex();
    const int n = pageCount();
    bool reused = false;
    int loaded = 0;
    for (const QString &file : files) {
        const QString path = QFileInfo(file).absoluteFilePath();
        const PageFileRead read = readPageFile(path, kMaxPageBytes);
        if (!read.ok()) {
            reportFileError(read.message); // the command stops at the file it cannot read
            break;
        }
        // The first file goes into the shown page only when that page is empty; every other file into a
        // new page after the one just loaded.
        if (loaded == 0 && editor->isEmpty()) {
            reused = true;
        } else if (pageCount() >= kMaxPages || !createPage()) {
            reportPageLimit(path);
            break;
        }
        takeFile(pageIndex(), path, read.bytes, read.attributes);
        if (dropped) {
            resetMedia();
            refreshStatusBar();
        }
        ++loaded;
    }
    if (loaded == 0)
        return;
    // With a single page that held text, that page stays shown; otherwise the first file's page.
    selectPage(n == 1 || reused ? s : s + 1);
    refreshStatusBar();
    finishLoading();
}

void EditorWindow::openFiles() {
    Prompter::FileDialog dialog =
        fileDialog(openDialogState, QStringLiteral("ファイルを開く"), pages.pagePath[size_t(pageIndex())]);
    dialog.multiSelect = true;
    if (!Prompter::openFile(this, dialog))
        return;
    const QStringList files = dialog.files.isEmpty() ? QStringList{dialog.fileName} : dialog.files;
    openDialogState.filterIndex = dialog.filterIndex;
    // The dialogs start at the first chosen file the next time.
    const QString first = QFileInfo(files.first()).absoluteFilePath();
    openDialogState.initialDir = projectDialogState.initialDir = first;
    projectDialogState.filterIndex = saveDialogState.filterIndex = openDialogState.filterIndex;
    loadFilesIntoPages(files, false);
}

void EditorWindow::dropFiles(const QStringList &files) {
    if (files.isEmpty())
        return;
    loadFilesIntoPages(files, true);
    editor->setFocus();
}

void EditorWindow::dragEnterEvent(QDragEnterEvent *e) {
    if (!droppedFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void EditorWindow::dropEvent(QDropEvent *e) {
    const QStringList files = droppedFiles(e->mimeData());
    if (files.isEmpty())
        return;
    e->acceptProposedAction();
    dropFiles(files);
}

// ---- projects -----------------------------------------------------------------------------------------

void EditorWindow::openProject() {
    if (!mayReplaceText())
        return;
    const int p = pageIndex();
    const size_t i = size_t(p);
    Prompter::FileDialog dialog =
        fileDialog(projectDialogState, QStringLiteral("プロジェクトを開く"), pages.pagePath[i]);
    if (!Prompter::openFile(this, dialog))
        return;
    const QString project =
        QFileInfo(dialog.files.isEmpty() ? dialog.fileName : dialog.files.first()).absoluteFilePath();
    const PageFileRead read = readPageFile(project, kMaxPageBytes);
    if (!read.ok()) {
        reportFileError(read.message);
        return;
    }
    projectDialogState.filterIndex = dialog.filterIndex;
    openDialogState.initialDir = projectDialogState.initialDir = project;
    openDialogState.filterIndex = saveDialogState.filterIndex = projectDialogState.filterIndex;
    takeFile(p, project, read.bytes, read.attributes);
    resetMedia();
    refreshStatusBar();
    openProjectIncludes(read.bytes, project);

    // Page 0 is shown afterwards, whichever page received the project.
    showPage(0);
    finishLoading();
}

void EditorWindow::openProjectIncludes(const QByteArray &text, const QString &projectPath) {
    const QString projectFolder = folderPart(projectPath);
    for (const ProjectInclude &include : scanProjectIncludes(text)) {
        // A quoted name stands beside the project file, a bracketed one in the current folder.
        const QString name = Cp932::decode(include.name);
        const QString path = include.quoted ? projectFolder + name : QDir::current().absoluteFilePath(name);
        const PageFileRead read = readPageFile(path, kMaxPageBytes);
        if (!read.ok()) {
            reportFileError(read.message);
            return;
        }
        if (pageCount() >= kMaxPages || !createPage()) {
            reportPageLimit(path);
            return;
        }
        const int k = pageIndex();
        takeFile(k, path, read.bytes, 0);
        // An included page is not highlighted, and keeps the attributes of a new page.
        pages.pageExtension[size_t(k)].clear();
    }
}

// ---- the command line ---------------------------------------------------------------------------------

void EditorWindow::openCommandLineFiles(const QStringList &args) {
    QStringList failed;
    for (int i = 1; i < args.size() && i < kMaxPages; ++i) {
        const QString &arg = args[i];
        if (arg.isEmpty())
            break;
        if (pageCount() >= kMaxPages) {
            failed << pageLimitMessage(arg);
            break;
        }
        const QString path = QFileInfo(arg).absoluteFilePath();
        const PageFileRead read = readPageFile(path, kMaxPageBytes);
        if (!read.ok()) {
            failed << read.message; // no page for a file that cannot be read; the others still open
            continue;
        }
        {
            const QSignalBlocker block(pageTabs);
            const int at = pageIndex() + 1;
            pageTabs->insertTab(at, QString());
            pages.insertAt(at, pageCount() - 1);
            pageTabs->setCurrentIndex(at);
        }
        takeFile(pageIndex(), path, read.bytes, read.attributes);
        refreshStatusBar();
    }
    selectPage(0);
    resetPageView();
    if (!failed.isEmpty())
        reportFileError(failed.join(QStringLiteral("\n\n")));
}

} // namespace vexmora::editor
