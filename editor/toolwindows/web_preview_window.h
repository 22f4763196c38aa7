#pragma once
// The web preview ("Form21", "WebBrowser"): a browser window that shows the shown page's file, any
// file or any address, with back, forward, stop, reload, an address history and the layout of its
// tool bars kept in "ToolBar2.ini". The main window refreshes it after a page switch or a save.
//
// A previewed local page is the user's document, not the program's: it loads its own style sheets,
// images and scripts, but its scripts cannot read other local files or reach remote addresses,
// and the preview never shares its browser profile with the editor's help page.

#include <QUrl>

#include "tool_window.h"

class QComboBox;
class QMenu;
class QStatusBar;
class QLabel;
class QToolButton;
class CoolBar;

namespace vexmora::editor {

class Browser;

class WebPreviewWindow : public ToolWindow {
    Q_OBJECT
  public:
    WebPreviewWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
    ~WebPreviewWindow() override;

    // What a local page may load. `page` is the address of the page shown, `request` what it
    // asks for; `read` is true when a script asks for the content itself (fetch, XMLHttpRequest),
    // `frame` when the request is a frame or an embedded object whose content a script could read.
    static bool localPageMayLoad(const QUrl &page, const QUrl &request, bool read, bool frame);
    // The address a typed text stands for: a file path, a "file:" address or a web address.
    static QUrl addressOf(const QString &text);

    // "ブラウザの表示(&B)": the shown page's file goes into the address box and the history, and
    // the browser shows it.
    void showPageFile();
    // F11: as showPageFile, with the focus to the browser, unless the page is a ".js", ".pl" or
    // ".css" file.
    void previewShownPage();
    // Hands the address to the browser; the status line reports how the load ended.
    void navigate(const QString &address);
    // "ＨＴＭＬを開く(&H)" and "リソースを開く(&R)": a file chosen in the open dialog.
    void openFile(bool resource);
    // "ファイルを読込む(&F)": the paths of all pages with a file join the history.
    void loadPagePaths();
    // "ファイルをクリア(&N)": empties the history and the address box.
    void clearHistory();
    void goBack();
    void goForward();
    void stopLoading();
    void reloadPage();
    void goHome();
    void loadAddress();
    void about();
    // "閉じる(&X)", Esc: the focus goes back to the editor; the window stays open.
    void focusEditor();

    // The browser, made when it is first needed (the engine is loaded and its process starts
    // with it); nullptr when the engine cannot run here, and the window then says why.
    Browser *browser();
    bool hasBrowser() const { return browser_ != nullptr; }
    QStringList history() const;

    // "ToolBar2.ini" in the user's configuration folder, beside the editor's settings.
    static QString toolBarLayoutPath();

    CoolBar *coolBar = nullptr;
    QComboBox *addressBox = nullptr;
    QStatusBar *statusLine = nullptr;
    QMenu *fileMenu = nullptr, *editMenu = nullptr, *viewMenu = nullptr, *toolMenu = nullptr,
          *helpMenu = nullptr;

  signals:
    // A load ended; ok is false when the page could not be shown.
    void pageLoaded(bool ok);

  protected:
    void showEvent(QShowEvent *e) override;
    void saveOwnValues(SettingsStore &ini) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildMenus();
    void buildToolBars();
    void loadStarted();
    void loadFinished(const QUrl &url, bool ok);
    void focusBrowser();
    QString shownPagePath() const;
    QString shownPageExt() const;

    QWidget *browserHolder_ = nullptr;
    Browser *browser_ = nullptr; // deleted with its widget, a child of browserHolder_
    QLabel *refusal_ = nullptr;  // why there is no browser
    int loadsUnderway_ = 0;
};

} // namespace vexmora::editor
