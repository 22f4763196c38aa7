// The web preview and the help-page window with a real browser, offscreen: a local page shown and
// reported, a failed load reported as such, the address box that navigates on Enter only, a local
// page's scripts kept from other files and from the network, the tool-bar layout file, and the
// editor's help page.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

#include "browser/browser.h"
#include "cool_bar.h"
#include "editor_fixture.h"
#include "full_disk.h"
#include "safe_file.h"
#include "toolwindows/help_page_window.h"
#include "toolwindows/web_preview_window.h"

using namespace vexmora::editor;

namespace {

// A web server on 127.0.0.1 that records every request and answers only when told to.
class LocalServer {
  public:
    LocalServer() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                waiting.push_back(s);
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { requests += s->readAll(); });
            }
        });
    }
    QString address(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(path);
    }
    void answerAll(const QByteArray &html) {
        for (QTcpSocket *s : waiting) {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nAccess-Control-Allow-Origin: *\r\n"
                     "Content-Length: " +
                     QByteArray::number(html.size()) + "\r\nConnection: close\r\n\r\n" + html);
            s->flush();
        }
        waiting.clear();
    }
    QTcpServer server;
    QList<QTcpSocket *> waiting;
    QByteArray requests;
};

class WebPreview : public EditorSession {
  protected:
    static void SetUpTestSuite() {
        // Chromium refuses to start its sandbox as root; the tests run so in containers. The
        // program itself never turns the sandbox off.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    WebPreviewWindow *preview() { return w->webPreviewWindow; }
    // The engine's view inside a window's browser.
    static QWebEngineView *viewOf(Browser *browser) {
        return browser ? browser->widget()->findChild<QWebEngineView *>() : nullptr;
    }
    // Waits for the preview's next load to end; true when it ended with ok.
    bool waitForLoad(QSignalSpy &spy) {
        if (spy.isEmpty() && !spy.wait(30000))
            return false;
        return spy.takeFirst().at(0).toBool();
    }
    // The value of a script expression in the previewed page.
    QVariant evaluate(const QString &script) {
        QVariant result;
        bool done = false;
        viewOf(preview()->browser())->page()->runJavaScript(script, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        for (int i = 0; i < 1500 && !done; ++i)
            QTest::qWait(10);
        EXPECT_TRUE(done) << script.toStdString();
        return result;
    }
};

TEST_F(WebPreview, LocalPageIsShownAndReported) {
    const QString page =
        writeFile("page.html", "<html><head><title>Preview page</title></head><body>x</body></html>");
    start({page});
    QSignalSpy loaded(preview(), &WebPreviewWindow::pageLoaded);
    w->editor->setFocus();
    QTest::keyClick(w->editor, Qt::Key_F11);
    ASSERT_TRUE(preview()->isVisible());
    ASSERT_TRUE(waitForLoad(loaded));
    EXPECT_EQ(preview()->statusLine->currentMessage(), " ページが表示されました");
    EXPECT_EQ(preview()->browser()->title(), "Preview page");
    EXPECT_EQ(preview()->addressBox->currentText(), page);
    EXPECT_EQ(preview()->history(), QStringList{page});
    // A save of the HTML page reloads it.
    w->refreshBrowserAfterSave();
    EXPECT_TRUE(waitForLoad(loaded));
}

TEST_F(WebPreview, FailedLoadSaysSo) {
    start();
    QSignalSpy loaded(preview(), &WebPreviewWindow::pageLoaded);
    preview()->show();
    loaded.clear();
    preview()->navigate(dir.filePath("missing.html"));
    EXPECT_FALSE(waitForLoad(loaded));
    EXPECT_TRUE(preview()->statusLine->currentMessage().startsWith(" ページを表示できませんでした"));
}

TEST_F(WebPreview, AddressBoxNavigatesOnEnterNotWhileTyping) {
    const QString a = writeFile("a.html", "<title>A</title>");
    start();
    preview()->show();
    QSignalSpy loaded(preview(), &WebPreviewWindow::pageLoaded);
    preview()->addressBox->lineEdit()->setFocus();
    QTest::keyClicks(preview()->addressBox->lineEdit(), a);
    QTest::qWait(300);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(preview()->history().isEmpty());
    // Enter goes where the keyboard sends it: to the box, which holds the focus for its line.
    QTest::keyClick(preview()->addressBox, Qt::Key_Return);
    ASSERT_TRUE(waitForLoad(loaded));
    EXPECT_EQ(preview()->browser()->title(), "A");
    EXPECT_EQ(preview()->history(), QStringList{a});
    // Enter again records nothing new (the address is listed already).
    QTest::keyClick(preview()->addressBox, Qt::Key_Return);
    EXPECT_TRUE(waitForLoad(loaded));
    EXPECT_EQ(preview()->history().size(), 1);
    preview()->clearHistory();
    EXPECT_TRUE(preview()->history().isEmpty());
    EXPECT_TRUE(preview()->addressBox->currentText().isEmpty());
}

TEST_F(WebPreview, ANewLoadDoesNotShowTheLastOnesFailure) {
    start();
    LocalServer server;
    preview()->show();
    QSignalSpy loaded(preview(), &WebPreviewWindow::pageLoaded);
    preview()->navigate(dir.filePath("missing.html"));
    ASSERT_FALSE(waitForLoad(loaded));
    ASSERT_TRUE(preview()->statusLine->currentMessage().startsWith(" ページを表示できませんでした"));
    // While the next page is on its way, the failure of the one before is not shown.
    preview()->navigate(server.address("slow.html"));
    QTRY_VERIFY_WITH_TIMEOUT(!server.waiting.isEmpty(), 15000);
    QTest::qWait(200);
    EXPECT_FALSE(preview()->statusLine->currentMessage().contains("ページを表示できませんでした"))
        << preview()->statusLine->currentMessage().toStdString();
    server.answerAll("<title>Slow</title>");
    ASSERT_TRUE(waitForLoad(loaded));
    EXPECT_EQ(preview()->statusLine->currentMessage(), " ページが表示されました");
}

TEST_F(WebPreview, LocalPageScriptsReachNoOtherFileAndNoNetwork) {
    // Each request below is one the engine serves a local page by itself: the project's guard
    // is what refuses it.
    LocalServer server;
    QDir(dir.path()).mkpath("site");
    writeFile("secret.txt", "secret");
    writeFile("site/beside.txt", "beside");
    writeFile("site/style.css", "body { color: rgb(1, 2, 3); }");
    const QByteArray remote = server.address("").toLatin1();
    const QString page =
        writeFile("site/index.html",
                  "<html><head><title>Site</title><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                  "<iframe id=\"f\" src=\"../secret.txt\"></iframe>"
                  "<img src=\"" +
                      remote +
                      "pixel.png\">"
                      "<script>window.read='pending'; fetch('../secret.txt').then(r => r.text())"
                      ".then(t => { window.read = 'read:' + t; }).catch(e => { window.read = 'blocked'; });"
                      "window.beside='pending'; var x = new XMLHttpRequest(); x.open('GET', 'beside.txt');"
                      "x.onload = () => { window.beside = 'read:' + x.responseText; };"
                      "x.onerror = () => { window.beside = 'blocked'; }; x.send();"
                      "window.remote='pending'; fetch('" +
                      remote +
                      "data').then(r => { window.remote = 'reached'; })"
                      ".catch(e => { window.remote = 'blocked'; });</script></body></html>");
    start({page});
    QSignalSpy loaded(preview(), &WebPreviewWindow::pageLoaded);
    w->toggleWebPreview();
    ASSERT_TRUE(waitForLoad(loaded));
    for (const char *name : {"window.read", "window.beside", "window.remote"})
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(name).toString() != "pending", 15000);
    EXPECT_EQ(evaluate("window.read").toString(), "blocked");
    EXPECT_EQ(evaluate("window.beside").toString(), "blocked");
    EXPECT_EQ(evaluate("window.remote").toString(), "blocked");
    // Nothing of the page reached the server on this machine, neither the image nor the fetch.
    QTest::qWait(300);
    EXPECT_TRUE(server.requests.isEmpty()) << server.requests.toStdString();
    // The page's own style sheet still applies; a frame from outside its folder shows nothing.
    EXPECT_EQ(evaluate("getComputedStyle(document.body).color").toString(), "rgb(1, 2, 3)");
    EXPECT_NE(evaluate("(function(){try{return document.getElementById('f').contentDocument.body.innerText}"
                       "catch(e){return 'denied'}})()")
                  .toString(),
              "secret");
}

TEST_F(WebPreview, PreviewFollowsThePageSwitchAndTheTabDoubleClick) {
    const QString a = writeFile("a.html", "<title>A</title>");
    const QString b = writeFile("b.html", "<title>B</title>");
    start({a, b});
    // Hidden, the preview does not follow a switch; a double click on a tab shows the page anyway.
    w->nextPage();
    EXPECT_FALSE(preview()->hasBrowser());
    w->pageTabDoubleClicked(w->pageIndex());
    EXPECT_EQ(preview()->addressBox->currentText(), b);
    preview()->show();
    QSignalSpy loaded(preview(), &WebPreviewWindow::pageLoaded);
    w->previousPage();
    EXPECT_EQ(preview()->addressBox->currentText(), a);
    ASSERT_TRUE(waitForLoad(loaded));
    EXPECT_EQ(preview()->browser()->title(), "A");
}

TEST(WebPreviewRules, WhatALocalPageMayLoad) {
    const QUrl page = QUrl::fromLocalFile("/home/u/site/index.html");
    struct Case {
        QUrl page, request;
        bool read, frame, allowed;
    };
    const Case cases[] = {
        {page, QUrl::fromLocalFile("/home/u/site/style.css"), false, false, true},
        {page, QUrl::fromLocalFile("/home/u/img/a.png"), false, false, true},
        {page, QUrl::fromLocalFile("/home/u/site/data.json"), true, false, false},
        {page, QUrl::fromLocalFile("/etc/passwd"), true, false, false},
        {page, QUrl::fromLocalFile("/home/u/site/frame.html"), false, true, true},
        {page, QUrl::fromLocalFile("/home/u/other/frame.html"), false, true, false},
        {page, QUrl::fromLocalFile("/home/u/site/../secret.txt"), false, true, false},
        {page, QUrl("https://example.org/a.js"), false, false, false},
        {page, QUrl("data:text/plain,x"), false, false, true},
        {QUrl("https://example.org/"), QUrl("https://example.org/api"), true, false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WebPreviewWindow::localPageMayLoad(c.page, c.request, c.read, c.frame), c.allowed)
            << c.request.toString().toStdString();
}

TEST_F(WebPreview, ScriptAndStylePagesAreNotPreviewedByTheKey) {
    const QString style = writeFile("look.css", "body {}");
    const QString page = writeFile("look.html", "<title>Look</title>");
    start({style, page});
    w->selectPage(0);
    preview()->show();
    preview()->clearHistory();
    for (const char *ext : {".css", ".js", ".pl"}) {
        w->pages.pageExtension[size_t(w->pageIndex())] = ext;
        preview()->previewShownPage();
        EXPECT_TRUE(preview()->addressBox->currentText().isEmpty()) << ext;
        EXPECT_TRUE(preview()->history().isEmpty()) << ext;
    }
    w->selectPage(1);
    ASSERT_EQ(w->pages.pageExtension[size_t(w->pageIndex())], ".html");
    preview()->previewShownPage();
    EXPECT_EQ(preview()->addressBox->currentText(), page);
}

TEST_F(WebPreview, ShowingListsThePagePathsAndKeepsTheAddressAndLayout) {
    const QString a = writeFile("a.html", "<title>A</title>");
    const QString b = writeFile("b.html", "<title>B</title>");
    start({a, b});
    preview()->show();
    EXPECT_EQ(preview()->history(), (QStringList{a, b}));
    preview()->addressBox->setEditText("typed address");
    CoolBar *bar = preview()->coolBar;
    bar->moveBand(bar->indexOf("ToolBar5"), 0);
    const QByteArray layout = bar->saveLayout();
    preview()->hide();
    const QString file = WebPreviewWindow::toolBarLayoutPath();
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(QFileInfo(file).absolutePath(),
              QFileInfo(SettingsStore::fileForKey("Software\\VexmoraEditor\\Editor")).absolutePath());
    closeWindow();
    start();
    EXPECT_EQ(preview()->coolBar->saveLayout(), layout);
    EXPECT_EQ(preview()->addressBox->currentText(), "typed address");
    EXPECT_TRUE(preview()->history().isEmpty()); // the list is not kept

    // A layout that cannot be written leaves the old file whole and is told.
    const QByteArray before = readFile(file);
    preview()->show();
    bar = preview()->coolBar;
    bar->moveBand(bar->indexOf("ToolBar5"), 2);
    auto full = std::make_unique<FileSizeLimit>();
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::accept());
        preview()->hide();
        ASSERT_EQ(script.requests().size(), 1u);
        EXPECT_TRUE(script.requests()[0].text.contains("ToolBar2.ini"))
            << script.requests()[0].text.toStdString();
    }
    full.reset();
    EXPECT_EQ(readFile(file), before);
}

TEST_F(WebPreview, HelpPageWindowShowsTheEditorsHelpPage) {
    const QString path = HelpPageWindow::helpPagePath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith("help/help.html"));
    start();
    HelpPageWindow *help = w->helpPageWindow;
    QSignalSpy loaded(help, &HelpPageWindow::pageLoaded);
    w->showHelpPage();
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.takeFirst().at(0).toBool());
    EXPECT_EQ(help->browser()->title(), "Vexmora EDITOR ヘルプ");
    EXPECT_EQ(help->windowTitle(), " Vexmora EDITOR ヘルプ");
    // The help page's browser is not the preview's: they share no profile.
    w->webPreviewWindow->show();
    EXPECT_NE(viewOf(help->browser())->page()->profile(),
              viewOf(w->webPreviewWindow->browser())->page()->profile());
}

} // namespace
