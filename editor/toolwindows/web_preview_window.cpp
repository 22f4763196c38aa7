#include "web_preview_window.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "browser/browser_library.h"
#include "cool_bar.h"
#include "main_commands.h"
#include "model/editor_model.h"
#include "model/history_list.h"
#include "prompter.h"
#include "safe_file.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
const QString kStatusShown = QStringLiteral(" ページが表示されました");
const QString kStatusFailed = QStringLiteral(" ページを表示できませんでした: ");
constexpr int kAddressBoxMinimum = 120;
const QString kCannotOpen = QStringLiteral("Webプレビューを開けません。");

} // namespace

bool WebPreviewWindow::localPageMayLoad(const QUrl &page, const QUrl &request, bool read, bool frame) {
    if (!page.isLocalFile())
        return true;
    const QString scheme = request.scheme();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return true;
    if (!request.isLocalFile())
        return false; // no remote address from a local page
    if (read)
        return false; // no script reads a local file
    if (frame) {
        // A frame's content is open to the page's scripts: only frames from the page's own folder.
        const QString folder = QFileInfo(page.toLocalFile()).absolutePath() + QLatin1Char('/');
        return QDir::cleanPath(request.toLocalFile()).startsWith(folder);
    }
    return true; // style sheets, images, fonts, scripts of the page
}

QUrl WebPreviewWindow::addressOf(const QString &text) {
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(text);
    return QUrl::fromUserInput(text);
}

WebPreviewWindow::WebPreviewWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(
          model, commands,
          {.section = QStringLiteral("Form21"), .title = QStringLiteral("WebBrowser"), .stayOnTop = false},
          parent) {
    // An ordinary window: it does not stay on top of the editor.
    setWindowFlags(Qt::Window);
    setMinimumSize(270, 200);
    // Esc only gives the focus back to the editor here; the window stays open.
    if (QAction *esc = escAction()) {
        disconnect(esc, nullptr, this, nullptr);
        connect(esc, &QAction::triggered, this, &WebPreviewWindow::focusEditor);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    buildToolBars();
    layout->addWidget(coolBar);
    browserHolder_ = new QWidget(this);
    auto *holderLayout = new QVBoxLayout(browserHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browserHolder_, 1);
    statusLine = new QStatusBar(this);
    layout->addWidget(statusLine);
    resize(640, 480);

    QFile layoutFile(toolBarLayoutPath());
    if (layoutFile.exists() && layoutFile.open(QIODevice::ReadOnly))
        coolBar->restoreLayout(layoutFile.read(1 << 20)); // a foreign file leaves the design layout
    SettingsStore ini(settingsKey());
    const QSignalBlocker quiet(addressBox);
    addressBox->setEditText(ini.ReadString(section(), QStringLiteral("ComboBox1"), QString()));
}

WebPreviewWindow::~WebPreviewWindow() = default;

void WebPreviewWindow::buildMenus() {
    auto entry = [this](QMenu *menu, const QString &caption, const QKeySequence &key, auto slot) {
        QAction *action = menu->addAction(caption, this, slot);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        return action;
    };
    fileMenu = new QMenu(QStringLiteral("ファイル"), this);
    entry(fileMenu, QStringLiteral("ＨＴＭＬを開く(&H)"), QKeySequence(Qt::CTRL | Qt::Key_O),
          [this] { openFile(false); });
    entry(fileMenu, QStringLiteral("リソースを開く(&R)"), QKeySequence(Qt::CTRL | Qt::Key_R),
          [this] { openFile(true); });
    entry(fileMenu, QStringLiteral("閉じる(&X)"), QKeySequence(), &WebPreviewWindow::focusEditor);
    editMenu = new QMenu(QStringLiteral("編集"), this);
    entry(editMenu, QStringLiteral("ブラウザの表示(&B)"), QKeySequence(), &WebPreviewWindow::showPageFile);
    viewMenu = new QMenu(QStringLiteral("表示"), this);
    entry(viewMenu, QStringLiteral("移動(&F)"), QKeySequence(), &WebPreviewWindow::goForward);
    entry(viewMenu, QStringLiteral("戻る(&B)"), QKeySequence(), &WebPreviewWindow::goBack);
    entry(viewMenu, QStringLiteral("中止(&S)"), QKeySequence(), &WebPreviewWindow::stopLoading);
    entry(viewMenu, QStringLiteral("更新(&R)"), QKeySequence(), &WebPreviewWindow::reloadPage);
    entry(viewMenu, QStringLiteral("ホーム(&H)"), QKeySequence(), &WebPreviewWindow::goHome);
    toolMenu = new QMenu(QStringLiteral("ツール"), this);
    entry(toolMenu, QStringLiteral("ファイルを読込む(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F),
          &WebPreviewWindow::loadPagePaths);
    entry(toolMenu, QStringLiteral("ファイルをクリア(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N),
          &WebPreviewWindow::clearHistory);
    helpMenu = new QMenu(QStringLiteral("ヘルプ"), this);
    entry(helpMenu, QStringLiteral("ブラウザについて(&H)"), QKeySequence(), &WebPreviewWindow::about);
    // F11 refreshes the preview from the shown page, as in the editor.
    auto *browserKey = new QAction(QStringLiteral("Browser"), this);
    browserKey->setShortcut(QKeySequence(Qt::Key_F11));
    connect(browserKey, &QAction::triggered, this, &WebPreviewWindow::previewShownPage);
    addAction(browserKey);
}

void WebPreviewWindow::buildToolBars() {
    coolBar = new CoolBar(this);
    coolBar->setDragging(CoolBar::Dragging::Free); // "ToolBar2.ini" keeps what the user makes of it
    auto *menus = new QToolBar(QStringLiteral("ToolBar1"), coolBar);
    for (QMenu *menu : {fileMenu, editMenu, viewMenu, toolMenu, helpMenu}) {
        auto *button = new QToolButton(menus);
        button->setText(menu->title());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        menus->addWidget(button);
    }
    auto *open = new QToolBar(QStringLiteral("ToolBar2"), coolBar);
    QAction *openAction = open->addAction(QStringLiteral("開く"), this, [this] { openFile(false); });
    openAction->setToolTip(QStringLiteral("ファイルを開きます"));
    open->widgetForAction(openAction)->setObjectName(QStringLiteral("openButton"));
    auto *moves = new QToolBar(QStringLiteral("ToolBar3"), coolBar);
    moves->addAction(QStringLiteral("戻る"), this, &WebPreviewWindow::goBack)
        ->setToolTip(QStringLiteral("履歴リストの前の項目に戻る"));
    moves->addAction(QStringLiteral("進む"), this, &WebPreviewWindow::goForward)
        ->setToolTip(QStringLiteral("履歴リストの次の項目へ移る"));
    moves->addAction(QStringLiteral("中止"), this, &WebPreviewWindow::stopLoading)
        ->setToolTip(QStringLiteral("ページを開く処理を中止する"));
    moves->addSeparator();
    moves->addAction(QStringLiteral("更新"), this, &WebPreviewWindow::reloadPage)
        ->setToolTip(QStringLiteral("現在の検索ページを再ロードする"));
    moves->addAction(QStringLiteral("ホーム"), this, &WebPreviewWindow::goHome)
        ->setToolTip(QStringLiteral("現在のスタートページへ戻る"));
    auto *search = new QToolBar(QStringLiteral("ToolBar4"), coolBar);
    search->addAction(QStringLiteral("検索"), this, &WebPreviewWindow::loadAddress)
        ->setToolTip(QStringLiteral("現在の検索ページをロードする"));
    // The address band is a plain row, not a tool bar: a tool bar hides what does not fit behind
    // its overflow mark, and the box is the one thing of this band that must always be seen. The
    // box takes what the label leaves of the band's width: where the band ends its row, the rest
    // of the row, as wide as the window lets it; where another band follows it, the width the
    // band keeps, so that the band after it is never laid under the box.
    auto *address = new QWidget(coolBar);
    auto *addressRow = new QHBoxLayout(address);
    addressRow->setContentsMargins(4, 1, 2, 1);
    auto *label = new QLabel(QStringLiteral("ＵＲＬ(&H):"), address);
    addressBox = new QComboBox(address);
    addressBox->setEditable(true);
    addressBox->setInsertPolicy(QComboBox::NoInsert);
    addressBox->setToolTip(QStringLiteral("URLを指定してください"));
    addressBox->setMinimumWidth(kAddressBoxMinimum);
    // What the band asks for does not grow with a long address in the list.
    addressBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    addressBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addressBox->setObjectName(QStringLiteral("addressBox"));
    addressBox->lineEdit()->setObjectName(QStringLiteral("address"));
    label->setBuddy(addressBox);
    addressRow->addWidget(label);
    addressRow->addWidget(addressBox, 1);
    // An entry chosen from the list shows at once; typing waits for Enter or the go button, so
    // that a half-typed address is never requested.
    connect(addressBox, &QComboBox::activated, this,
            [this](int index) { navigate(addressBox->itemText(index)); });
    // Enter reaches the box, which hands it on to its line past any filter of the line's; and the
    // box's own Enter only picks a listed entry. Enter is taken on both, for every typed address.
    addressBox->installEventFilter(this);
    addressBox->lineEdit()->installEventFilter(this);
    coolBar->addBand(QStringLiteral("ToolBar1"), menus, false, 220);
    coolBar->addBand(QStringLiteral("ToolBar2"), open, false, 60);
    coolBar->addBand(QStringLiteral("ToolBar3"), moves, false, 220);
    coolBar->addBand(QStringLiteral("ToolBar4"), search, false, 60);
    coolBar->addBand(QStringLiteral("ToolBar5"), address, true, 400);
    coolBar->relayout();
}

Browser *WebPreviewWindow::browser() {
    if (browser_ || refusal_)
        return browser_;
    BrowserSettings settings;
    // Pages from the web are the browser's own business; a local page is held to localPageMayLoad.
    settings.mayLoad = &WebPreviewWindow::localPageMayLoad;
    settings.loadStarted = [this](const QUrl &) { loadStarted(); };
    settings.loadFinished = [this](const QUrl &url, bool ok, const QString &) { loadFinished(url, ok); };
    QString why;
    browser_ = BrowserLibrary::make(browserHolder_, settings, &why);
    if (browser_) {
        browserHolder_->layout()->addWidget(browser_->widget());
        return browser_;
    }
    // The editor goes on without a preview; the window says why there is none.
    refusal_ = new QLabel(kCannotOpen + QLatin1Char('\n') + why, browserHolder_);
    refusal_->setWordWrap(true);
    refusal_->setAlignment(Qt::AlignCenter);
    refusal_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    browserHolder_->layout()->addWidget(refusal_);
    statusLine->showMessage(kCannotOpen + why);
    return nullptr;
}

void WebPreviewWindow::loadStarted() {
    // What the status line said belongs to the load before.
    ++loadsUnderway_;
    statusLine->clearMessage();
}

void WebPreviewWindow::loadFinished(const QUrl &url, bool ok) {
    loadsUnderway_ = qMax(0, loadsUnderway_ - 1);
    // The end of a load that a newer one replaced says nothing about the page being loaded.
    if (loadsUnderway_ == 0) {
        if (ok)
            statusLine->showMessage(kStatusShown);
        else
            statusLine->showMessage(kStatusFailed + url.toDisplayString());
    }
    emit pageLoaded(ok);
}

QStringList WebPreviewWindow::history() const { return historyOf(addressBox); }

QString WebPreviewWindow::shownPagePath() const {
    const int page = commands.shownPage();
    return page >= 0 ? model.pages.pagePath[size_t(page)] : QString();
}

QString WebPreviewWindow::shownPageExt() const {
    const int page = commands.shownPage();
    return page >= 0 ? model.pages.pageExtension[size_t(page)] : QString();
}

void WebPreviewWindow::navigate(const QString &address) {
    if (Browser *b = browser())
        b->load(address.isEmpty() ? QUrl(QStringLiteral("about:blank")) : addressOf(address));
}

void WebPreviewWindow::focusBrowser() {
    if (Browser *b = browser())
        b->widget()->setFocus();
}

void WebPreviewWindow::showPageFile() {
    const QString path = shownPagePath();
    {
        const QSignalBlocker quiet(addressBox);
        addressBox->setEditText(path);
    }
    recordHistory(addressBox, path, HistoryMode::AddOnly);
    navigate(path);
}

void WebPreviewWindow::previewShownPage() {
    const QString ext = shownPageExt();
    if (ext == QLatin1String(".js") || ext == QLatin1String(".pl") || ext == QLatin1String(".css"))
        return;
    showPageFile();
    focusBrowser();
}

void WebPreviewWindow::openFile(bool resource) {
    Prompter::FileDialog dialog;
    dialog.title = resource ? QStringLiteral("リソースを開く") : QStringLiteral("ＨＴＭＬを開く");
    dialog.filter = QStringLiteral("すべてのファイル（*.*）|*.*|テキストファイル（*.txt;*.h）|*.txt;*.h|"
                                   "Ｗｅｂファイル（*.html;*.htm;*.js;*.css）|*.html;*.htm;*.js;*.css|"
                                   "Ｗｏｒｄ文章（*.doc）|*.doc|リッチテキスト形式（*.rtf）|*.rtf");
    if (Prompter::openFile(this, dialog) && !dialog.files.isEmpty()) {
        const QString name = QFileInfo(dialog.files.first()).absoluteFilePath();
        // A resource of a program has no address of its own here: the file is shown as it is.
        navigate(QUrl::fromLocalFile(name).toString());
        recordHistory(addressBox, name, HistoryMode::AddOnly);
    }
}

void WebPreviewWindow::loadPagePaths() {
    {
        const QSignalBlocker quiet(addressBox);
        const QString shown = shownPagePath();
        for (int page = 0; page < commands.pageCount(); ++page) {
            const QString path = model.pages.pagePath[size_t(page)];
            if (path.isEmpty())
                continue;
            for (int i = 0; i < kHistoryWalkLimit; ++i) {
                const QString entry = i < addressBox->count() ? addressBox->itemText(i) : QString();
                if (entry == path)
                    break;
                if (entry.isEmpty()) {
                    addressBox->addItem(path);
                    break;
                }
            }
        }
        addressBox->setEditText(shown);
    }
    focusBrowser();
}

void WebPreviewWindow::clearHistory() {
    const QSignalBlocker quiet(addressBox);
    addressBox->clear();
    addressBox->setEditText(QString());
}

void WebPreviewWindow::goBack() {
    if (Browser *b = browser())
        b->back();
}
void WebPreviewWindow::goForward() {
    if (Browser *b = browser())
        b->forward();
}
void WebPreviewWindow::stopLoading() {
    if (Browser *b = browser())
        b->stop();
}
void WebPreviewWindow::reloadPage() {
    if (Browser *b = browser())
        b->reload();
}
// The preview's start page is the shown page's file.
void WebPreviewWindow::goHome() { showPageFile(); }

void WebPreviewWindow::loadAddress() {
    const QString text = addressBox->currentText();
    recordHistory(addressBox, text, HistoryMode::AddOnly);
    navigate(text);
}

void WebPreviewWindow::about() {
    Prompter::message(
        this,
        QStringLiteral(
            "ブラウザを利用するには、\"Qt WebEngine\"が\nインストールされていなければなりません。"),
        QString(), Prompter::OkOnly);
}

void WebPreviewWindow::focusEditor() {
    // The typing goes back to the editor: its window becomes the active one, this one stays open.
    focusEditorKeepingWindow();
}

QString WebPreviewWindow::toolBarLayoutPath() {
    return SettingsStore::fileBeside(settingsKey(), QStringLiteral("ToolBar2.ini"));
}

void WebPreviewWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    loadPagePaths();
}

void WebPreviewWindow::saveOwnValues(SettingsStore &ini) {
    SettingsStore::writeOwnFile(toolBarLayoutPath(), coolBar->saveLayout());
    ini.WriteString(section(), QStringLiteral("ComboBox1"), addressBox->currentText());
}

bool WebPreviewWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == addressBox || watched == addressBox->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                loadAddress();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick && watched != addressBox) {
            navigate(addressBox->currentText());
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

} // namespace vexmora::editor
