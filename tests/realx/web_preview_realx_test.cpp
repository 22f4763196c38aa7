// The editor's browser windows under a real X server (Xvfb, with openbox as the window manager)
// and real keys (xdotool): the editor starts without the browser engine and loads it when the
// web preview first opens; an engine that cannot run leaves the editor and its pages alone and
// says why; the preview's address box can be seen, typed into and picked from; Esc in the preview
// gives the typing back to the editor.
#include "x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace realx;

// The browser engine starts slowly on a loaded machine: waits are longer than elsewhere.
constexpr int kEngineWait = 20000;

class BrowserWindowsRealX : public RealXDesktop {
  protected:
    void TearDown() override {
        if (editor.state() != QProcess::NotRunning) {
            editor.terminate();
            if (!editor.waitForFinished(3000)) {
                editor.kill();
                editor.waitForFinished(2000);
            }
        }
        RealXDesktop::TearDown();
    }

    // Starts the editor on `page`, opens the preview by F11 and waits until it shows the page. The
    // preview's window id, empty where a step failed; `main` gets the editor's.
    QString startWithPreview(const QString &page, QString &main) {
        main = startEditor(page, /*sandboxOff=*/true);
        if (main.isEmpty())
            return {};
        activate(main);
        key("F11");
        if (!waitFor([&] { return shows("status", " ページが表示されました"); }, 60000))
            return {};
        return window("^WebBrowser$");
    }

    // Starts the built editor on `file` as a user would; `sandboxOff` is the user's own setting
    // for the browser engine (needed to run it as root). Returns the main window's id.
    QString startEditor(const QString &file, bool sandboxOff) {
        probeFile = dir.filePath("probe");
        QProcessEnvironment env = environment(probeFile);
        env.remove("QTWEBENGINE_DISABLE_SANDBOX");
        env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
        if (sandboxOff)
            env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        editor.setProcessEnvironment(env);
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.setWorkingDirectory(dir.path());
        editor.start(QDir(VEXMORA_BIN_DIR).filePath("VexmoraEditor"), {file});
        if (!editor.waitForStarted(5000))
            return {};
        QString id;
        waitFor(
            [&] {
                id = window("^Vexmora EDITOR$");
                return !id.isEmpty() && !probe().isEmpty();
            },
            kEngineWait);
        return id;
    }

    // A shown window of the editor by its title (the editor is the only program on this display).
    QString window(const QString &title) const {
        return xdo({"search", "--onlyvisible", "--name", title}).section('\n', 0, 0);
    }
    void activate(const QString &id) {
        xdo({"windowactivate", "--sync", id});
        QThread::msleep(200);
    }

    // The libraries mapped into the editor's process.
    QStringList libraries() const {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(editor.processId()));
        QStringList libs;
        if (!maps.open(QIODevice::ReadOnly))
            return libs;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const int at = line.indexOf('/');
            if (at >= 0 && line.contains(".so"))
                libs << QString::fromLocal8Bit(line.mid(at));
        }
        libs.removeDuplicates();
        return libs;
    }

    QStringList fields(const QString &kind, const QString &name) const {
        for (const QString &line : probe()) {
            const QStringList f = line.split(u'\t');
            if (f.size() >= 3 && f[0] == kind && f[1] == name)
                return f;
        }
        return {};
    }
    // The width of the preview's address box as shown; 0 when it is not shown.
    int addressWidth() const { return fields("edit", "address").value(3).section(u',', 2, 2).toInt(); }

    // The probe's lines of the web preview's window alone (the editor's own bar has grips of the
    // same names).
    QStringList previewLines() const {
        QStringList lines;
        bool inPreview = false;
        for (const QString &line : probe()) {
            if (line.startsWith(QLatin1String("window\t")))
                inPreview = line.section(u'\t', 2, 2) == QLatin1String("WebBrowser");
            else if (inPreview)
                lines << line;
        }
        return lines;
    }
    // Where a thing of the preview is on the screen, by kind and name (null while not shown).
    QRect previewPlace(const QString &kind, const QString &name) const {
        for (const QString &line : previewLines()) {
            const QStringList f = line.split(u'\t');
            if (f.size() >= 3 && f[0] == kind && f[1] == name)
                return rectOf(f[2]);
        }
        return {};
    }
    // The preview's address box, its open button and its window as the screen shows them.
    QRect addressBoxPlace() const { return previewPlace("combo", "addressBox"); }
    QRect openButtonPlace() const { return previewPlace("button", "openButton"); }
    // The open band (開く) shares the address band's row, its button shown whole beside the box,
    // and both end inside the window.
    bool openBandBesideTheBox() const {
        const QRect box = addressBoxPlace(), button = openButtonPlace(), frame = windowPlace("WebBrowser");
        return !box.isNull() && !button.isNull() &&
               previewPlace("grip", "ToolBar2").y() == previewPlace("grip", "ToolBar5").y() &&
               !box.intersects(button) && frame.contains(box) && frame.contains(button);
    }
    std::string previewReport() const {
        return previewLines().filter(QRegularExpression("^(grip|combo|button)\t")).join(" | ").toStdString() +
               " in " + probe().filter("WebBrowser").join(" ").toStdString();
    }

    QString writePage(const QString &name, const QByteArray &html) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(html);
        return dir.filePath(name);
    }

    QProcess editor;
};

// Libraries of the browser engine and of the graphics stack it brings (the GL dispatch libraries
// that every Qt program links are not among them).
const QRegularExpression kEngineLibraries(
    QStringLiteral("libQt6(WebEngine|Quick|Qml|OpenGL)|_mesa|_dri\\.so|libLLVM|libgallium|libglapi"));

TEST_F(BrowserWindowsRealX, TheEditorStartsWithoutTheBrowserEngineAndLoadsItForThePreview) {
    const QString page =
        writePage("page.html", "<html><head><title>Shown</title></head><body>x</body></html>");
    const QString main = startEditor(page, /*sandboxOff=*/true);
    ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up";
    QThread::msleep(500);
    const QStringList atStart = libraries().filter(kEngineLibraries);
    EXPECT_TRUE(atStart.isEmpty()) << atStart.join("\n").toStdString();
    EXPECT_FALSE(libraries().filter("libQt6Widgets").isEmpty()); // the maps were read
    // Nor does it load the print system before something is printed.
    const QStringList printing =
        libraries().filter(QRegularExpression(QStringLiteral("libcups|/printsupport/")));
    EXPECT_TRUE(printing.isEmpty()) << printing.join("\n").toStdString();

    // F11 opens the preview, which loads the engine now and shows the page.
    activate(main);
    key("F11");
    ASSERT_TRUE(waitFor([&] { return shows("status", " ページが表示されました"); }, 60000));
    EXPECT_FALSE(libraries().filter("libQt6WebEngineCore").isEmpty());
    EXPECT_EQ(editor.state(), QProcess::Running);
}

TEST_F(BrowserWindowsRealX, AnEngineThatCannotRunLeavesTheEditorAndItsPagesAndSaysWhy) {
    if (geteuid() != 0 && getuid() != 0)
        GTEST_SKIP() << "the engine refuses to run only as root; this run is not root";
    const QString song = writePage("song.mml", "");
    const QString main = startEditor(song, /*sandboxOff=*/false);
    ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up";
    activate(main);
    type("cdefgab");
    ASSERT_TRUE(waitFor([&] { return value("pane", "editor").contains("cdefgab"); }, kEngineWait));
    key("F11");
    // The preview comes up with the reason in place of the browser; the editor keeps running.
    ASSERT_TRUE(waitFor([&] { return shows("label", "Webプレビューを開けません"); }, kEngineWait))
        << probe().join("\n").toStdString();
    EXPECT_TRUE(shows("label", "root"));
    QThread::msleep(1000);
    ASSERT_EQ(editor.state(), QProcess::Running);
    EXPECT_TRUE(value("pane", "editor").contains("cdefgab"));
    // The typing goes on, and the page can still be saved.
    activate(main);
    type("r");
    key("ctrl+s");
    EXPECT_TRUE(waitFor(
        [&] {
            QFile f(song);
            return f.open(QIODevice::ReadOnly) && f.readAll() == "cdefgabr";
        },
        kEngineWait));
}

TEST_F(BrowserWindowsRealX, TheAddressBoxCanBeSeenTypedIntoAndPickedFrom) {
    const QString a = writePage("a.html", "<title>A</title>");
    const QString b = writePage("b.html", "<title>B</title>");
    QString main;
    const QString preview = startWithPreview(a, main);
    ASSERT_FALSE(preview.isEmpty()) << "the preview did not come up with the page";
    // At a narrow and at a wide window the box is shown, and shown whole.
    for (int width : {300, 1000}) {
        xdo({"windowsize", "--sync", preview, QString::number(width), "500"});
        EXPECT_TRUE(waitFor([&] { return addressWidth() >= 100 && addressWidth() < width; }, 8000))
            << width << ": " << fields("edit", "address").join(" ").toStdString();
    }
    // A click takes the typing into the box; Enter shows the typed address.
    activate(preview);
    // (clicked again while the machine is too busy to take the first click)
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList at = fields("edit", "address").value(3).split(u',');
            if (at.size() != 4)
                return false;
            xdo({"mousemove", "--sync", QString::number(at[0].toInt() + at[2].toInt() / 2),
                 QString::number(at[1].toInt() + at[3].toInt() / 2)});
            xdo({"click", "1"});
            QThread::msleep(300);
            return value("focus", "addressBox") == "WebBrowser";
        },
        kEngineWait))
        << probe().filter("focus").join(" ").toStdString();
    // An address not in the list: Enter shows it (a missing file, so that the status names it)
    // and puts it at the top of the list.
    const QString missing = dir.filePath("missing.html");
    key("ctrl+a");
    type(missing);
    ASSERT_TRUE(waitFor([&] { return value("edit", "address") == missing; }, kEngineWait))
        << value("edit", "address").toStdString() << " / " << probe().filter("focus").join(" ").toStdString();
    key("Return");
    EXPECT_TRUE(waitFor([&] { return shows("status", "missing.html"); }, kEngineWait))
        << probe().filter("status").join(" ").toStdString();
    // Another one shown by Enter.
    key("ctrl+a");
    type(b);
    key("Return");
    ASSERT_TRUE(waitFor([&] { return shows("status", " ページが表示されました"); }, kEngineWait))
        << probe().filter("status").join(" ").toStdString();
    // The list holds b, the missing address and the open page, newest first; an entry picked
    // is shown.
    for (const auto &[where, expected] : {std::pair{"Home", b}, std::pair{"End", a}}) {
        key("alt+Down");
        QThread::msleep(500);
        key(where);
        key("Return");
        EXPECT_TRUE(waitFor([&] { return value("edit", "address") == expected; }, kEngineWait))
            << where << ": " << value("edit", "address").toStdString();
    }
    key("alt+Down");
    QThread::msleep(500);
    key("Home");
    key("Down");
    key("Return");
    EXPECT_TRUE(waitFor([&] { return value("edit", "address") == missing; }, kEngineWait))
        << value("edit", "address").toStdString();
}

TEST_F(BrowserWindowsRealX, EscInThePreviewGivesTheTypingBackToTheEditor) {
    const QString page = writePage("page.html", "<title>P</title>");
    QString main;
    const QString preview = startWithPreview(page, main);
    ASSERT_FALSE(preview.isEmpty()) << "the preview did not come up with the page";
    activate(preview);
    ASSERT_TRUE(waitFor([&] { return shows("focus", "\tWebBrowser"); }, kEngineWait))
        << probe().filter("focus").join(" ").toStdString();
    key("Escape");
    EXPECT_TRUE(waitFor([&] { return !value("focus", "editor").isEmpty(); }, kEngineWait))
        << probe().filter("focus").join(" ").toStdString();
    EXPECT_TRUE(windowShown("WebBrowser")); // the preview stays open
    type("Q");
    EXPECT_TRUE(waitFor([&] { return value("pane", "editor").startsWith("Q"); }, kEngineWait))
        << value("pane", "editor").toStdString();
}

// Keys typed at once behind what gives the typing back to the editor (Esc in the page shown or in
// the address box after its Enter, "閉じる(&X)" of the File menu) reach the page; Enter in the
// address box shows the address and leaves the page as it was.
TEST_F(BrowserWindowsRealX, KeysTypedRightBehindLeavingThePreviewReachThePage) {
    const QString page = writePage("page.html", "<title>P</title>");
    QString main;
    const QString preview = startWithPreview(page, main);
    ASSERT_FALSE(preview.isEmpty()) << "the preview did not come up with the page";
    const auto xy = [&](const QStringList &keys) {
        xdo(QStringList{"key", "--clearmodifiers", "--delay", "0"} + keys + QStringList{"x", "y"});
    };
    struct Row {
        const char *what;
        std::function<void()> leave;
    };
    const Row rows[] = {
        {"Esc in the page shown", [&] { xy({"Escape"}); }},
        {"Esc in the preview opened again by F11",
         [&] {
             activate(main);
             key("F11"); // closes the preview
             ASSERT_TRUE(waitFor([&] { return !windowShown("WebBrowser"); }, kEngineWait));
             key("F11");
             ASSERT_TRUE(waitFor([&] { return shows("focus", "\tWebBrowser"); }, kEngineWait))
                 << probe().filter("focus").join(" ").toStdString();
             xy({"Escape"});
         }},
        {"Enter in the address box, then Esc",
         [&] {
             key("alt+h");
             ASSERT_TRUE(waitFor([&] { return shows("focus", "addressBox\tWebBrowser"); }, kEngineWait))
                 << probe().filter("focus").join(" ").toStdString();
             xdo({"key", "--clearmodifiers", "Return"});
             ASSERT_TRUE(waitFor([&] { return shows("status", " ページが表示されました"); }, kEngineWait));
             xy({"Escape"});
         }},
        {"閉じる(&X) of the File menu",
         [&] {
             QString button;
             for (const QString &line : previewLines())
                 if (line.startsWith(QString::fromUtf8("buttontext\tファイル\t")))
                     button = line.section(u'\t', 3, 3);
             ASSERT_FALSE(button.isEmpty()) << previewReport();
             const QPoint at = rectOf(button).center();
             xdo({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
             QString entry;
             ASSERT_TRUE(waitFor([&] {
                 for (const QString &line : probe())
                     if (line.startsWith(QString::fromUtf8("menuentry\t閉じる(&X)\t")))
                         entry = line.section(u'\t', 2, 2);
                 return !entry.isEmpty();
             })) << probe().join(" | ").toStdString();
             const QPoint on = rectOf(entry).center();
             xdo({"mousemove", "--sync", QString::number(on.x()), QString::number(on.y()), "click", "1",
                  "key", "--delay", "0", "x", "y"});
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        activate(window("^WebBrowser$"));
        ASSERT_TRUE(waitFor([&] { return shows("focus", "\tWebBrowser"); }, kEngineWait))
            << probe().filter("focus").join(" ").toStdString();
        const QString before = value("pane", "editor");
        row.leave();
        EXPECT_TRUE(waitFor([&] { return value("pane", "editor") == "xy" + before; }, kEngineWait))
            << value("pane", "editor").left(40).toStdString();
        EXPECT_TRUE(windowShown("WebBrowser")); // the preview stays open
    }
}

// The address box takes its band's width: a band dragged onto its row stays uncovered and can
// be clicked, at the next start too, and the box ends inside the window at every width.
TEST_F(BrowserWindowsRealX, TheAddressBoxCoversNoBandAndEndsInsideTheWindow) {
    const QString page = writePage("page.html", "<title>P</title>");
    QString main;
    const QString preview = startWithPreview(page, main);
    ASSERT_FALSE(preview.isEmpty()) << "the preview did not come up with the page";
    const auto sizeTo = [&](const QString &id, int width) {
        xdo({"windowsize", "--sync", id, QString::number(width), "480"});
        return waitFor([&] { return windowPlace("WebBrowser").width() == width; });
    };
    for (int width : {900, 640}) {
        ASSERT_TRUE(sizeTo(preview, width)) << width;
        // Alone on its row, the box fills it up to the window's edge, and no further.
        EXPECT_TRUE(waitFor([&] {
            const QRect box = addressBoxPlace(), frame = windowPlace("WebBrowser");
            return frame.contains(box) && frame.right() - box.right() <= 8;
        })) << width
            << ": " << previewReport();
    }

    // The open band's grip dragged 30 pixels down, onto the address row.
    const QPoint from = previewPlace("grip", "ToolBar2").center();
    ASSERT_FALSE(from.isNull()) << previewReport();
    xdo({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
    xdo({"mousedown", "1"});
    for (int step = 1; step <= 5; ++step)
        xdo({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y() + 6 * step)});
    xdo({"mouseup", "1"});
    ASSERT_TRUE(waitFor([&] {
        return previewPlace("grip", "ToolBar2").y() == previewPlace("grip", "ToolBar5").y();
    })) << "the band did not move onto the address row: "
        << previewReport();
    EXPECT_TRUE(waitFor([&] { return openBandBesideTheBox(); })) << previewReport();
    // Its button takes the click: the open dialog comes up.
    click(openButtonPlace().center());
    EXPECT_TRUE(waitFor([&] { return windowShown("ＨＴＭＬを開く"); }, kEngineWait))
        << "no open dialog; the focus is on " << probe().filter("focus").join(" ").toStdString();
    if (windowShown("ＨＴＭＬを開く")) {
        key("Escape");
        ASSERT_TRUE(waitFor([&] { return !windowShown("ＨＴＭＬを開く"); }));
    }
    // Wider, the band stays uncovered.
    ASSERT_TRUE(sizeTo(preview, 900));
    EXPECT_TRUE(waitFor([&] { return openBandBesideTheBox(); })) << previewReport();

    // Closed (the layout is kept in "ToolBar2.ini") and shown at the next start: as it was left.
    activate(preview);
    key("alt+F4");
    ASSERT_TRUE(waitFor([&] { return !windowShown("WebBrowser"); }));
    activate(main);
    key("alt+F4");
    ASSERT_TRUE(editor.waitForFinished(30000)) << "the editor did not close";
    QFile::remove(probeFile); // what the closed editor showed last
    main = startEditor(page, /*sandboxOff=*/true);
    ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up again";
    activate(main);
    key("F11");
    ASSERT_TRUE(waitFor([&] { return windowShown("WebBrowser"); }, 60000));
    EXPECT_TRUE(waitFor([&] { return openBandBesideTheBox(); })) << previewReport();
    ASSERT_TRUE(sizeTo(window("^WebBrowser$"), 640));
    EXPECT_TRUE(waitFor([&] { return openBandBesideTheBox(); })) << previewReport();
}

} // namespace
