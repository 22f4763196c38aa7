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
#include <optional>

#include "cp932.h"
#include "editor_window.h"
#include "input_hold.h"
#include "model/page_files.h"
#include "prompter.h"
#include "rich_edit.h"
#include "toolwindows/served_progress.h"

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

// Told in the status bar when Esc stopped a command that opens many files.
QString stoppedMessage(int opened, int total) {
    return QStringLiteral("ファイルを開くのを中止しました（%1 / %2 個を開きました）").arg(opened).arg(total);
}

} // namespace

void EditorWindow::reportPageLimit(const QString &notOpened) { reportFileError(pageLimitMessage(notOpened)); }

// Files go straight into the page arrays, in new pages after the shown one, which stays shown until the
// command picks the page to show at its end: the editor, the highlighting, the gutter, the status bar and the
// command states are refreshed once, not per file. The tab bar lays out every tab on each insert and on each
// change of its current tab, so the new tabs wait and go in together, while the bar is hidden, each time the
// window is served (about every 30 ms). Then the status bar shows the count and Esc stops the command; the
// pages opened until then stay.
class EditorWindow::PageBatch {
  public:
    PageBatch(EditorWindow &window, int total)
        : w_(window), progress_(QStringLiteral("ファイルを開いています"), total), at_(window.pageIndex() + 1),
          count_(window.pageCount()) {}
    ~PageBatch() { flushTabs(); }
    PageBatch(const PageBatch &) = delete;
    PageBatch &operator=(const PageBatch &) = delete;

    int pageCount() const { return count_; }

    // A new page after the last one added (the first after the shown page) takes the file; its index, or -1
    // at the page limit.
    int add(const QString &path, const QByteArray &bytes, int attributes) {
        if (count_ >= kMaxPages)
            return -1;
        if (pendingNames_.isEmpty())
            firstPending_ = at_;
        w_.pages.insertAt(at_, count_);
        const size_t i = size_t(at_);
        w_.pages.pageText[i] = bytes;
        w_.pages.pageModified[i] = 0;
        w_.pages.pageSelStart[i] = 0;
        w_.pages.pageFileAttributes[i] = attributes;
        w_.storePagePaths(at_, path);
        pendingNames_ << fileNamePart(path);
        ++count_;
        return at_++;
    }

    // Called before each file (`done` files handled so far): serves the window when due; true when Esc asked
    // to stop.
    bool stopRequested(int done) {
        if (!progress_.due())
            return false;
        flushTabs();
        return progress_.serve(w_, done, hold_);
    }

  private:
    void flushTabs() {
        if (pendingNames_.isEmpty())
            return;
        QTabBar *tabs = w_.pageTabs;
        const QSignalBlocker block(tabs);
        const bool shown = tabs->isVisible();
        if (shown)
            tabs->hide(); // a hidden bar defers its layout to when it is shown again
        for (qsizetype j = 0; j < pendingNames_.size(); ++j)
            tabs->insertTab(firstPending_ + int(j), pendingNames_[j]);
        if (shown)
            tabs->show();
        pendingNames_.clear();
    }

    EditorWindow &w_;
    InputHold hold_{0};
    ServedProgress progress_;
    int at_;    // where the next page goes
    int count_; // the pages, with those whose tabs wait
    int firstPending_ = -1;
    QStringList pendingNames_;
};

void EditorWindow::loadFilesIntoPages(const QStringList &files, bool dropped) {
    const int s = pageIndex();
    const int n = pageCount();
    bool reused = false;
    bool stopped = false;
    int loaded = 0;
    QString failure;
    {
        PageBatch batch(*this, int(files.size()));
        for (const QString &file : files) {
            if (batch.stopRequested(loaded)) {
                stopped = true;
                break;
            }
            const QString path = QFileInfo(file).absoluteFilePath();
            const PageFileRead read = readPageFile(path, kMaxPageBytes);
            if (!read.ok()) {
                failure = read.message; // the command stops at the file it cannot read
                break;
            }
            // The first file goes into the shown page only when that page is empty; every other file into a
            // new page after the one just loaded.
            if (loaded == 0 && editor->isEmpty()) {
                reused = true;
                takeFile(s, path, read.bytes, read.attributes);
            } else if (batch.add(path, read.bytes, read.attributes) < 0) {
                failure = pageLimitMessage(path);
                break;
            }
            ++loaded;
        }
    }
    if (!failure.isEmpty())
        reportFileError(failure);
    if (loaded == 0)
        return;
    if (dropped)
        resetMedia();
    // With a single page that held text, that page stays shown; otherwise the first file's page.
    selectPage(n == 1 || reused ? s : s + 1);
    refreshStatusBar();
    finishLoading();
    if (stopped)
        setStatus(stoppedMessage(loaded, int(files.size())));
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
    // Opened once the drop is over, so that the desktop's drag ends at once however long the opening takes.
    QMetaObject::invokeMethod(
        this, [this, files] { dropFiles(files); }, Qt::QueuedConnection);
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
    const std::optional<QString> stopped = openProjectIncludes(read.bytes, project);

    // Page 0 is shown afterwards, whichever page received the project.
    showPage(0);
    finishLoading();
    if (stopped)
        setStatus(*stopped);
}

std::optional<QString> EditorWindow::openProjectIncludes(const QByteArray &text, const QString &projectPath) {
    const QString projectFolder = folderPart(projectPath);
    const std::vector<ProjectInclude> includes = scanProjectIncludes(text);
    const int total = int(includes.size());
    int opened = 0;
    QString failure;
    {
        PageBatch batch(*this, total);
        for (const ProjectInclude &include : includes) {
            if (batch.stopRequested(opened))
                return stoppedMessage(opened, total);
            // A quoted name stands beside the project file, a bracketed one in the current folder.
            const QString name = Cp932::decode(include.name);
            const QString path =
                include.quoted ? projectFolder + name : QDir::current().absoluteFilePath(name);
            const PageFileRead read = readPageFile(path, kMaxPageBytes);
            if (!read.ok()) {
                failure = read.message;
                break;
            }
            // An included page is not highlighted, and keeps the attributes of a new page.
            const int k = batch.add(path, read.bytes, 0);
            if (k < 0) {
                failure = pageLimitMessage(path);
                break;
            }
            pages.pageExtension[size_t(k)].clear();
            ++opened;
        }
    }
    if (!failure.isEmpty())
        reportFileError(failure);
    return std::nullopt;
}

// ---- the command line ---------------------------------------------------------------------------------

void EditorWindow::openCommandLineFiles(const QStringList &args) {
    QStringList failed;
    int total = 0;
    while (total + 1 < args.size() && total + 1 < kMaxPages && !args[total + 1].isEmpty())
        ++total;
    int opened = 0;
    bool stopped = false;
    {
        PageBatch batch(*this, total);
        for (int i = 1; i <= total; ++i) {
            if (batch.stopRequested(i - 1)) {
                stopped = true;
                break;
            }
            const QString &arg = args[i];
            if (batch.pageCount() >= kMaxPages) {
                failed << pageLimitMessage(arg);
                break;
            }
            const QString path = QFileInfo(arg).absoluteFilePath();
            const PageFileRead read = readPageFile(path, kMaxPageBytes);
            if (!read.ok()) {
                failed << read.message; // no page for a file that cannot be read; the others still open
                continue;
            }
            batch.add(path, read.bytes, read.attributes);
            ++opened;
        }
    }
    selectPage(0);
    resetPageView();
    if (!failed.isEmpty())
        reportFileError(failed.join(QStringLiteral("\n\n")));
    if (stopped)
        setStatus(stoppedMessage(opened, total));
}

} // namespace vexmora::editor
