#include "help_page_window.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "browser/browser_library.h"
#include "main_commands.h"
#include "settings_store.h"
#include "shell.h"

namespace vexmora::editor {

QString HelpPageWindow::helpPagePath() {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        programDir + QStringLiteral("/help/help.html"),
        programDir + QStringLiteral("/../share/vexmora/help/help.html"),
    };
    for (const QString &path : candidates)
        if (QFileInfo(path).isFile())
            return QFileInfo(path).canonicalFilePath();
    return {};
}

HelpPageWindow::HelpPageWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, {.section = QStringLiteral("Form20"), .stayOnTop = false}, parent) {
    // A sizeable tool window of the editor that does not stay on top, with no key of its own.
    if (QAction *esc = escAction())
        removeAction(esc);
    setWindowTitle(QStringLiteral(" Vexmora EDITOR ヘルプ"));
    setToolTip(QStringLiteral("エディタの操作説明のヘルプです"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    holder_ = new QWidget(group);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(holder_);
    new QVBoxLayout(holder_);
    holder_->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    resize(700, 560);
    connect(qApp, &QApplication::focusChanged, this, &HelpPageWindow::focusMoved);
}

HelpPageWindow::~HelpPageWindow() {
    // The application outlives the window, and QWidget's own destructor still moves the focus:
    // the slot must not be reached once this part of the window is gone.
    disconnect(qApp, &QApplication::focusChanged, this, &HelpPageWindow::focusMoved);
}

void HelpPageWindow::showHelpPage() {
    const QString path = helpPagePath();
    const QUrl home = path.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl::fromLocalFile(path);
    if (!browser_ && !refusal_) {
        BrowserSettings settings;
        settings.scripts = false;
        // The browser stays on the help page and hands every other address to the system.
        settings.mayNavigate = [home](const QUrl &url, bool mainFrame) {
            if (!mainFrame || url.adjusted(QUrl::RemoveFragment) == home.adjusted(QUrl::RemoveFragment))
                return true;
            if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                Shell::openDocument(url.toString());
            return false;
        };
        settings.loadFinished = [this](const QUrl &, bool ok, const QString &) { emit pageLoaded(ok); };
        QString why;
        browser_ = BrowserLibrary::make(holder_, settings, &why);
        if (browser_) {
            holder_->layout()->addWidget(browser_->widget());
        } else {
            refusal_ = new QLabel(QStringLiteral("ヘルプページを表示できません。\n") + why, holder_);
            refusal_->setWordWrap(true);
            refusal_->setAlignment(Qt::AlignCenter);
            holder_->layout()->addWidget(refusal_);
        }
    }
    if (!browser_)
        return;
    if (path.isEmpty())
        browser_->setHtml(QStringLiteral("<p>ヘルプページ help.html が見つかりません。</p>"));
    else
        browser_->load(home);
}

void HelpPageWindow::focusMoved(QWidget *from, QWidget *to) {
    // When the focus leaves the browser for another control of this window, the editor takes it.
    QWidget *view = browser_ ? browser_->widget() : nullptr;
    if (view && from && to && (view == from || view->isAncestorOf(from)) && view != to &&
        !view->isAncestorOf(to) && isAncestorOf(to))
        commands.focusEditor();
}

} // namespace vexmora::editor
