#include "help_page_window.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "main_commands.h"
#include "settings_store.h"
#include "shell.h"

namespace vexmora::editor {

namespace {

// The help page's browser: it stays on the help page and hands every other address to the system.
class HelpPage : public QWebEnginePage {
  public:
    HelpPage(QWebEngineProfile *profile, const QUrl &home, QObject *parent)
        : QWebEnginePage(profile, parent), home_(home) {}

  protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override {
        Q_UNUSED(type);
        if (!isMainFrame || url.adjusted(QUrl::RemoveFragment) == home_.adjusted(QUrl::RemoveFragment))
            return true;
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            Shell::openDocument(url.toString());
        return false;
    }

  private:
    QUrl home_;
};

} // namespace

QString HelpPageWindow::helpPagePath() {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        programDir + QStringLiteral("/help/help.html"),
        programDir + QStringLiteral("/../share/vexmora/help/help.html"),
#ifdef VEXMORA_SOURCE_HELP_DIR
        QStringLiteral(VEXMORA_SOURCE_HELP_DIR "/help.html"),
#endif
    };
    for (const QString &path : candidates)
        if (QFileInfo(path).isFile())
            return QFileInfo(path).canonicalFilePath();
    return {};
}

HelpPageWindow::HelpPageWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, {.section = QStringLiteral("Form20"), .stayOnTop = false}, parent) {
    // A sizeable window that does not stay on top, with no key of its own.
    setWindowFlags(Qt::Window);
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
    delete view_;
    view_ = nullptr;
}

void HelpPageWindow::showHelpPage() {
    const QString path = helpPagePath();
    const QUrl home = path.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl::fromLocalFile(path);
    if (!view_) {
        profile_ = new QWebEngineProfile(this);
        view_ = new QWebEngineView(holder_);
        auto *page = new HelpPage(profile_, home, view_);
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        view_->setPage(page);
        connect(view_, &QWebEngineView::loadFinished, this, &HelpPageWindow::pageLoaded);
        holder_->layout()->addWidget(view_);
    }
    if (path.isEmpty())
        view_->setHtml(QStringLiteral("<p>ヘルプページ help.html が見つかりません。</p>"));
    else
        view_->setUrl(home);
}

void HelpPageWindow::focusMoved(QWidget *from, QWidget *to) {
    // When the focus leaves the browser for another control of this window, the editor takes it.
    if (view_ && from && to && view_->isAncestorOf(from) && !view_->isAncestorOf(to) && isAncestorOf(to))
        commands.focusEditor();
}

} // namespace vexmora::editor
