// The three programs under a real X server: this test starts its own Xvfb, runs the built
// programs on it and drives them with real key and mouse events (xdotool), then checks what a
// user sees (captions, status texts, windows shown) and the files and MIDI bytes they wrote.
// A probe loaded into each program reports its visible texts (see ui_probe.cpp).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kBinDir = QStringLiteral(VEXMORA_BIN_DIR);
const QString kProbe = QStringLiteral(VEXMORA_UI_PROBE_LIB);

bool waitFor(const std::function<bool()> &done, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(40);
    }
    return true;
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RealX : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char *sub : {"config", "run", "xdg"})
            QDir(dir.path()).mkpath(sub);
        QFile::setPermissions(dir.filePath("xdg"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Xvfb picks a free display and writes its number to the given descriptor.
        xvfb.setProgram(QStringLiteral("Xvfb"));
        xvfb.setArguments({"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        xvfb.start();
        if (!xvfb.waitForStarted(5000))
            FAIL() << "No X server could start: Xvfb cannot be run (" << xvfb.errorString().toStdString()
                   << "). Install the xvfb package.";
        QByteArray number;
        waitFor([&] {
            xvfb.waitForReadyRead(50);
            number += xvfb.readAllStandardOutput();
            return number.contains('\n') || xvfb.state() != QProcess::Running;
        });
        if (!number.contains('\n'))
            FAIL() << "No X server could start: Xvfb gave no display ("
                   << xvfb.readAllStandardError().toStdString() << ")";
        display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            FAIL() << "xdotool is not installed; install the xdotool package.";
    }

    void TearDown() override {
        for (auto &p : programs) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
        programs.clear();
        xvfb.terminate();
        if (!xvfb.waitForFinished(3000))
            xvfb.kill();
        xvfb.waitForFinished(2000);
    }

    QProcessEnvironment environment(const QString &probeFile) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("VEXMORA_AUDIO", "none");
        env.insert("VEXMORA_CONFIG_DIR", dir.filePath("config"));
        env.insert("VEXMORA_RUNTIME_DIR", dir.filePath("run"));
        env.insert("XDG_RUNTIME_DIR", dir.filePath("xdg"));
        env.insert("VEXMORA_MIDI_OUT", "record:" + dir.filePath("midi.log"));
        env.insert("VEXMORA_UI_PROBE", probeFile);
        env.insert("LD_PRELOAD", kProbe);
        env.insert("QT_ACCESSIBILITY", "0");
        env.remove("QT_IM_MODULE");
        env.remove("XMODIFIERS");
        env.remove("SESSION_MANAGER");
        return env;
    }

    // Starts a built program; returns the X window id of its window titled `title` (a regular
    // expression), or "" when it did not come up.
    QString launch(const QString &program, const QStringList &args, const QString &title) {
        probeFile = dir.filePath(program + ".probe");
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment(probeFile));
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setWorkingDirectory(dir.path());
        p->start(QDir(kBinDir).filePath(program), args);
        if (!p->waitForStarted(5000))
            return {};
        const QString pid = QString::number(p->processId());
        programs.push_back(std::move(p));
        QString id;
        waitFor([&] {
            id = xdo({"search", "--onlyvisible", "--pid", pid, "--name", title}).section('\n', 0, 0);
            return !id.isEmpty();
        });
        if (!id.isEmpty())
            focus(id);
        return id;
    }

    // Runs xdotool on this display; its standard output.
    QString xdo(const QStringList &args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    void focus(const QString &window) {
        xdo({"windowfocus", "--sync", window});
        QThread::msleep(150); // the program sees its window become active
    }
    void key(const QString &keys) { xdo({"key", "--clearmodifiers", keys}); }
    void type(const QString &text) { xdo({"type", "--delay", "20", text}); }

    // The probe's report: one line per visible thing ("window", "label", "status", "pane"...).
    QStringList probe() const {
        return QString::fromUtf8(readFile(probeFile)).split(u'\n', Qt::SkipEmptyParts);
    }
    bool shows(const QString &kind, const QString &text) const {
        for (const QString &line : probe())
            if (line.startsWith(kind + u'\t') && line.contains(text))
                return true;
        return false;
    }
    QString value(const QString &kind, const QString &name) const {
        for (const QString &line : probe()) {
            const QStringList f = line.split(u'\t');
            if (f.size() >= 3 && f[0] == kind && f[1] == name)
                return f[2];
        }
        return {};
    }
    bool windowShown(const QString &title) const {
        for (const QString &line : probe()) {
            const QStringList f = line.split(u'\t');
            if (f.size() >= 3 && f[0] == "window" && f[2] == title)
                return true;
        }
        return false;
    }

    QTemporaryDir dir;
    QProcess xvfb;
    QString display;
    QString probeFile;
    std::vector<std::unique_ptr<QProcess>> programs;
};

TEST_F(RealX, EditorTypingBuildingAndItsWindows) {
    const QByteArray head = "<smf>\r\n<mthd>\"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0</mthd>\r\n<mtrk>";
    const QByteArray tail = "\r\n</mtrk>\r\n</smf>\r\n";
    const QString song = dir.filePath("song.mml");
    {
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head + tail);
    }
    const QString editor = launch("VexmoraEditor", {song}, "^Vexmora EDITOR$");
    ASSERT_FALSE(editor.isEmpty()) << "the editor's window did not come up";
    ASSERT_TRUE(waitFor([&] { return value("focus", "editor").size() > 0 || shows("focus", "Vexmora"); }));

    // Type a track line after "<mtrk>", indented with a tab, and a comment line below it.
    key("ctrl+Home");
    key("Down");
    key("Down");
    key("End");
    key("Return");
    key("Tab");
    type("<1>=cdefgab");
    key("Return");
    type("//x");
    // Enter at the end of the indented line starts the next one with the same tab.
    const QString typed = "\\t<1>=cdefgab\\n\\t//x";
    ASSERT_TRUE(waitFor([&] { return value("pane", "editor").contains(typed); }))
        << value("pane", "editor").toStdString();

    // Ctrl+Z takes back the last typed key; typing it again brings the line back.
    key("ctrl+z");
    EXPECT_TRUE(waitFor([&] {
        const QString text = value("pane", "editor");
        return !text.contains("//x") && text.contains("\\t<1>=cdefgab\\n\\t//");
    })) << value("pane", "editor").toStdString();
    type("x");
    ASSERT_TRUE(waitFor([&] { return value("pane", "editor").contains(typed); }));

    // Ctrl+S writes the page with CRLF line ends.
    key("ctrl+s");
    const QByteArray saved = head + "\r\n\t<1>=cdefgab\r\n\t//x" + tail;
    EXPECT_TRUE(waitFor([&] { return readFile(song) == saved; })) << readFile(song).toStdString();

    // F7 builds: the caption tells, and the SMF file is there.
    key("F7");
    EXPECT_TRUE(waitFor([&] { return windowShown(QString::fromUtf8("song.mml - [構築]")); }));
    EXPECT_TRUE(readFile(dir.filePath("song.mid")).startsWith("MThd"));

    // F1 without a selection asks for one in the status bar.
    key("F1");
    EXPECT_TRUE(waitFor([&] { return shows("label", QString::fromUtf8("テキストを選択してください")); }));

    // Ctrl+F shows the find window; Esc in it hides it again.
    key("ctrl+f");
    ASSERT_TRUE(waitFor([&] { return windowShown(QString::fromUtf8("検索")); }));
    const QString find =
        xdo({"search", "--onlyvisible", "--name", QString::fromUtf8("^検索$")}).section('\n', 0, 0);
    ASSERT_FALSE(find.isEmpty());
    focus(find);
    key("Escape");
    EXPECT_TRUE(waitFor([&] { return !windowShown(QString::fromUtf8("検索")); }));

    // F3 searches again with the find window's text; the search itself comes with the find
    // window's own work. Here: the key reaches the command and types nothing.
    focus(editor);
    key("F3");
    QThread::msleep(200);
    EXPECT_TRUE(value("pane", "editor").contains(typed));

    // Ctrl+T in the editor shows the search over all pages.
    key("ctrl+t");
    EXPECT_TRUE(waitFor([&] { return windowShown(QString::fromUtf8("全タブ検索／置換")); }));
    EXPECT_TRUE(value("pane", "editor").contains(typed)); // not the trailing-blank removal
}

// A MIDI file with one note eight seconds long, so that the play position keeps moving.
QByteArray longNote() {
    const QByteArray track = QByteArray::fromHex("00903c64"
                                                 "bc00803c40"
                                                 "00ff2f00");
    QByteArray smf = QByteArray::fromHex("4d546864000000060000000101e0") + "MTrk";
    const quint32 n = quint32(track.size());
    smf += char(n >> 24);
    smf += char(n >> 16);
    smf += char(n >> 8);
    smf += char(n);
    return smf + track;
}

TEST_F(RealX, PlayerStartsPausesAndStopsByKeys) {
    const QString midi = dir.filePath("song.mid");
    {
        QFile f(midi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(longNote());
    }
    const QString player = launch("VexmoraPlayer", {midi}, "^song\\.mid$");
    ASSERT_FALSE(player.isEmpty()) << "the player's window did not come up";
    // The position bar is the window's first slider.
    auto position = [&] { return value("slider", "").toInt(); };
    auto moving = [&] {
        const int a = position();
        QThread::msleep(300);
        return position() > a;
    };
    // Two readings apart that agree; retried, so a key that reaches a busy machine late is
    // waited for (a player that never stops still fails).
    auto still = [&] {
        return waitFor([&] {
            const int a = position();
            QThread::msleep(300);
            return position() == a;
        });
    };
    EXPECT_TRUE(shows("label", "File " + midi));
    EXPECT_TRUE(waitFor(moving)) << "the file named on the command line plays";
    key("ctrl+r"); // pause
    EXPECT_TRUE(still());
    key("ctrl+r"); // and resume
    EXPECT_TRUE(waitFor(moving));
    key("ctrl+s"); // stop
    EXPECT_TRUE(still());
    key("ctrl+r"); // nothing to resume after a stop
    EXPECT_TRUE(still());
    key("ctrl+p"); // play again
    EXPECT_TRUE(waitFor(moving));
    EXPECT_TRUE(windowShown("song.mid"));
}

TEST_F(RealX, KeyboardPlaysByAPunctuationKeyAndByAClick) {
    const QString log = dir.filePath("midi.log");
    const QString keyboard = launch("VexmoraKeyboard", {}, "Vexmora Keyboard");
    ASSERT_FALSE(keyboard.isEmpty()) << "the keyboard's window did not come up";
    ASSERT_TRUE(waitFor([&] { return readFile(log).contains("open 0"); }));
    auto sent = [&] {
        QStringList lines = QString::fromLatin1(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
        return lines.filter(QStringLiteral("msg 9")) + lines.filter(QStringLiteral("msg 8"));
    };

    // ";" sounds E above middle C while it is held.
    key("semicolon");
    EXPECT_TRUE(waitFor([&] {
        return sent() == QStringList({"msg 90 40 7f", "msg 80 40 7f"});
    })) << sent().join(" | ").toStdString();

    // A click on the lowest white key sounds C.
    const QStringList r = value("button", "key1").split(u',');
    ASSERT_EQ(r.size(), 4) << "the probe does not show the keys";
    const int x = r[0].toInt() + r[2].toInt() / 2, y = r[1].toInt() + r[3].toInt() - 8;
    xdo({"mousemove", "--sync", QString::number(x), QString::number(y)});
    xdo({"click", "1"});
    EXPECT_TRUE(waitFor([&] {
        return sent() == QStringList({"msg 90 40 7f", "msg 90 30 7f", "msg 80 40 7f", "msg 80 30 7f"});
    })) << sent().join(" | ").toStdString();
    EXPECT_TRUE(windowShown(" Vexmora Keyboard"));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
