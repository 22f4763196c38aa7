// The editor under a real X server while assistive technology reads its windows, as a screen
// reader does: a session bus with the accessibility bus on it, and the programs told to serve it
// whether or not a reader has asked yet. Every time the editor tells a reader what changed, the
// reader's side reads the windows back; a window that answers from a document in the middle of a
// change brings the program down. So every command that replaces the whole text of a page runs
// here with word wrap on, driven by keys and clicks through the window system.
#include "x_session.h"

namespace {

using namespace realx;

const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

class Accessible : public RealX {
  protected:
    void SetUp() override {
        RealX::SetUp();
        if (HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() || !QFile::exists(kBusLauncher))
            FAIL() << "No accessibility bus can start: install the dbus and at-spi2-core packages.";
        // A session bus of the test's own, its address told on the first line.
        bus.setProgram(QStringLiteral("dbus-daemon"));
        bus.setArguments({"--session", "--nofork", "--print-address=1"});
        bus.start();
        const QByteArray address = firstLineOf(bus);
        if (address.isEmpty())
            FAIL() << "The session bus did not start: " << bus.readAllStandardError().toStdString();
        const QString busAddress = QString::fromLocal8Bit(address);
        // The accessibility bus comes up beside it; the programs find it through the session bus
        // (also when it registers after they start).
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        env.insert("DISPLAY", display);
        env.insert("XDG_RUNTIME_DIR", dir.filePath("xdg"));
        launcher.setProcessEnvironment(env);
        launcher.setProgram(kBusLauncher);
        launcher.start();
        if (!launcher.waitForStarted(5000))
            FAIL() << "The accessibility bus launcher cannot be run";
        extraEnvironment = {{"DBUS_SESSION_BUS_ADDRESS", busAddress},
                            {"QT_ACCESSIBILITY", "1"},
                            {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
    }
    void TearDown() override {
        RealX::TearDown();
        for (QProcess *p : {&launcher, &bus}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }

    // The editor with word wrap on, saving without trailing blanks, on two pages; the first is
    // shown. The page files are written anew for each start.
    bool startEditor() {
        QDir(dir.filePath("config")).mkpath("VexmoraEditor");
        QFile settings(dir.filePath("config/VexmoraEditor/Editor.ini"));
        if (!settings.open(QIODevice::WriteOnly))
            return false;
        settings.write("[N8]\nImageIndex=0\n[Form24]\nChecked15=1\n");
        settings.close();
        for (const auto &[name, bytes] : {std::pair{first, kFirst}, std::pair{second, kSecond}}) {
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(bytes);
        }
        editorWindow = launch("VexmoraEditor", {first, second}, "^Vexmora EDITOR");
        return !editorWindow.isEmpty() && waitFor([&] { return page() == shown(kFirst); }, 20000);
    }
    // Whether the editor last started still runs (this side runs no event loop: its process is
    // asked).
    bool editorRunning() const {
        return !programs.empty() && programs.back()->state() == QProcess::Running &&
               !programs.back()->waitForFinished(0);
    }
    QString page() const { return value("pane", "editor"); }
    // A page text as the probe shows the pane.
    static QString shown(const QByteArray &bytes) {
        QString s = QString::fromUtf8(bytes);
        s.remove(u'\r');
        return s.replace(u'\n', QStringLiteral("\\n"));
    }
    // Picks an entry of a main-window menu with the mouse, the menu opened by its key.
    bool pick(const char *menuKey, const QString &entry) {
        key(menuKey);
        QString place;
        waitFor([&] { return !(place = value("menuentry", entry)).isEmpty(); });
        if (place.isEmpty())
            return false;
        click(rectOf(place).center());
        return true;
    }

    static inline const QByteArray kFirst = "a  \r\nb\r\n";
    static inline const QByteArray kSecond = "c  \r\nd\r\n";
    const QString first = dir.filePath("first.txt");
    const QString second = dir.filePath("second.txt");
    QString editorWindow;
    QProcess bus;
    QProcess launcher;
};

// Each command that puts a whole new text into the editor: it leaves the editor running with the
// text it is to show (and a save writes the typed text). A command that brings the editor down is
// told, and the editor is started again for the next.
TEST_F(Accessible, CommandsThatReplaceTheWholeTextUnderWordWrap) {
    ASSERT_TRUE(startEditor()) << "the editor did not come up with its pages: "
                               << probe().join(" | ").toStdString();
    struct Step {
        const char *what;
        std::function<void()> act;
        std::function<bool()> done;
    };
    const QString trimmed = shown("c\r\nd\r\n");
    const std::vector<Step> steps = {
        {"Shift+Ctrl+Right, the next page", [&] { key("shift+ctrl+Right"); },
         [&] { return page() == shown(kSecond); }},
        {"Shift+Ctrl+Left, the previous page", [&] { key("shift+ctrl+Left"); },
         [&] { return page() == shown(kFirst); }},
        {"a click on the second page's tab", [&] { click(value("tab", "pageTabs:1")); },
         [&] { return page() == shown(kSecond); }},
        {"編集 > テキスト行末削除", [&] { pick("alt+e", QString::fromUtf8("テキスト行末削除")); },
         [&] { return page() == trimmed; }},
        {"Delete over the whole text, and its undo",
         [&] {
             key("ctrl+a");
             key("Delete");
             waitFor([&] { return page().isEmpty(); });
             key("ctrl+z");
         },
         [&] { return page() == trimmed; }},
        {"Ctrl+S with the trailing blanks removed",
         [&] {
             key("ctrl+End");
             type("x ");
             waitFor([&] { return page() == trimmed + "x "; });
             key("ctrl+s");
         },
         [&] { return readFile(second) == "c\r\nd\r\nx" && page() == trimmed + "x"; }},
        {"全タブ置換 from the shown page on",
         [&] {
             key("ctrl+Home"); // the walk replaces from the caret on
             key("ctrl+t");
             waitFor([&] { return windowShown(QString::fromUtf8("全タブ検索／置換")); });
             type("d");
             key("alt+r");
             type("D");
             click(value("button", "replacePagesButton"));
         },
         [&] { return page() == shown("c\r\nD\r\nx"); }},
        {"ファイル > 閉じる after saving",
         [&] {
             key("Escape");
             focus(editorWindow);
             key("ctrl+s");
             waitFor([&] { return readFile(second) == "c\r\nD\r\nx"; });
             pick("alt+f", QString::fromUtf8("閉じる"));
         },
         [&] { return page() == shown(kFirst); }},
        {"ファイル > 新規作成", [&] { pick("alt+f", QString::fromUtf8("新規作成")); },
         [&] { return page().isEmpty(); }},
        {"ファイル > 開く...",
         [&] {
             pick("alt+f", QString::fromUtf8("開く..."));
             waitFor([&] { return !value("edit", "fileNameEdit").isNull(); });
             type(first);
             key("Return");
         },
         [&] { return page() == shown(kFirst); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (!editorRunning()) {
            ASSERT_TRUE(startEditor()) << "the editor did not come up again";
        }
        step.act();
        const bool done = waitFor([&] { return !editorRunning() || step.done(); });
        EXPECT_TRUE(editorRunning()) << "the editor went down";
        EXPECT_TRUE(done && editorRunning()) << page().toStdString();
    }
}

} // namespace
