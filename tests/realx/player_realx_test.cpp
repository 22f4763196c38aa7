// The player and the keyboard under a real X server with a window manager (openbox), where a
// window a command opens must be activated to get the keys: real keys and clicks (xdotool), and
// what the user sees read back through the probe loaded into the program (ui_probe.cpp).
#include "x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace realx;

// A MIDI file with one note two seconds long.
QByteArray song() {
    return QByteArray::fromHex("4d546864000000060000000101e0"
                               "4d54726b0000000d"
                               "00903c64"
                               "8f00803c40"
                               "00ff2f00");
}

class ManagedX : public RealXDesktop {
  protected:
    // A key pressed on whatever window has the keyboard, as a user presses it, and a moment for
    // the program to take it.
    void key(const QString &keys) {
        RealXDesktop::key(keys);
        QThread::msleep(100);
    }
};

TEST_F(ManagedX, PlayerShowsEveryToolButtonAtItsFirstSize) {
    const QString player = launch("VexmoraPlayer", {}, "^Vexmora Player$");
    ASSERT_FALSE(player.isEmpty()) << "the player's window did not come up";
    QRect window;
    ASSERT_TRUE(waitFor([&] { return !(window = windowPlace("Vexmora Player")).isNull(); }));
    for (const char *id : {"open", "reload", "play", "pause", "stop", "previous", "next"}) {
        const QRect button = rectOf(value("button", QString::fromLatin1(id)));
        EXPECT_FALSE(button.isEmpty()) << id << " is not shown";
        EXPECT_TRUE(window.contains(button)) << id << " lies outside the window";
    }
}

TEST_F(ManagedX, PlayerMenuKeysWorkWhileThePatternBoxHasTheFocus) {
    const QString songs = dir.filePath("songs");
    QDir(dir.path()).mkpath("songs");
    for (const char *name : {"a.mid", "b.mid"}) {
        QFile f(QDir(songs).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(song());
    }
    // The list holds the two songs, sorted; a.mid is the current file, nothing plays.
    QDir(dir.path()).mkpath("config/VexmoraEditor");
    {
        QFile ini(dir.filePath("config/VexmoraEditor/Player.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        const QByteArray pattern = QDir(songs).filePath("*.*").toUtf8();
        ini.write("[Form1]\r\nFileName=" + QDir(songs).filePath("a.mid").toUtf8() +
                  "\r\n[ComboBox1]\r\nText=" + pattern + "\r\n[Current]\r\nPath=" + pattern +
                  "\r\n[ListBox1]\r\nSorted=1\r\n");
    }
    const QString player = launch("VexmoraPlayer", {}, "^a\\.mid$");
    ASSERT_FALSE(player.isEmpty()) << "the player's window did not come up";
    const QRect box = rectOf(value("combo", "patternBox"));
    ASSERT_FALSE(box.isEmpty()) << "the pattern box is not shown";
    click(box.center());
    ASSERT_TRUE(waitFor([&] { return value("focus", "patternBox", 1) == "patternBox"; }))
        << "the click did not give the pattern box the focus";
    key("ctrl+Right");
    EXPECT_TRUE(waitFor([&] { return windowShown("b.mid"); })) << "Ctrl+Right did not step to the next file";
    key("ctrl+Left"); // the bar stands at 0 when nothing plays: back to the previous file
    EXPECT_TRUE(waitFor([&] { return windowShown("a.mid"); })) << "Ctrl+Left did not step back";
    EXPECT_EQ(value("focus", "patternBox", 1), "patternBox");
}

TEST_F(ManagedX, WindowsOpenedByACommandTakeTheKeys) {
    const QString player = launch("VexmoraPlayer", {}, "^Vexmora Player$");
    ASSERT_FALSE(player.isEmpty()) << "the player's window did not come up";
    QRect window;
    ASSERT_TRUE(waitFor([&] { return !(window = windowPlace("Vexmora Player")).isNull(); }));
    // The window menu is the window's pop-up menu: a right click on the status bar opens it.
    const QPoint statusBar(window.left() + 20, window.bottom() - 6);

    // Options (&O): Esc closes it at once.
    click(statusBar, 3);
    QThread::msleep(300);
    key("o");
    ASSERT_TRUE(waitFor([&] { return windowShown(QString::fromUtf8("オプション")); }));
    EXPECT_TRUE(waitFor([&] { return focusWindow() == QString::fromUtf8("オプション"); }))
        << "the options window did not take the keyboard; it is on " << focusWindow().toStdString();
    key("Escape");
    EXPECT_TRUE(waitFor([&] { return !windowShown(QString::fromUtf8("オプション")); }))
        << "Esc did not close the options window";

    // The version window (&A): Return closes it.
    click(statusBar, 3);
    QThread::msleep(300);
    key("a");
    const QString version = QString::fromUtf8("バージョン情報");
    ASSERT_TRUE(waitFor([&] { return windowShown(version); }));
    EXPECT_TRUE(waitFor([&] { return focusWindow() == version; }))
        << "the version window did not take the keyboard; it is on " << focusWindow().toStdString();
    key("Return");
    EXPECT_TRUE(waitFor([&] { return !windowShown(version); })) << "Return did not close the version window";
}

TEST_F(ManagedX, KeyboardVersionWindowTakesTheKeys) {
    const QString log = dir.filePath("midi.log");
    const QString keyboard = launch("VexmoraKeyboard", {}, "Vexmora Keyboard");
    ASSERT_FALSE(keyboard.isEmpty()) << "the keyboard's window did not come up";
    ASSERT_TRUE(waitFor([&] { return readFile(log).contains("open 0"); }));
    auto notes = [&] { return QString::fromLatin1(readFile(log)).count(QStringLiteral("msg 9")); };

    // A right click on a key sounds nothing and opens the window's menu; A there opens the
    // version window.
    const QRect key1 = rectOf(value("button", "key1"));
    ASSERT_FALSE(key1.isEmpty()) << "the probe does not show the keys";
    click(QPoint(key1.center().x(), key1.bottom() - 8), 3);
    QThread::msleep(300);
    key("a");
    const QString version = QString::fromUtf8("バージョン情報");
    ASSERT_TRUE(waitFor([&] { return windowShown(version); }));
    EXPECT_TRUE(waitFor([&] { return focusWindow() == version; }))
        << "the version window did not take the keyboard; it is on " << focusWindow().toStdString();
    key("a"); // a key of the piano: it must not reach the keyboard's window behind
    key("Return");
    EXPECT_TRUE(waitFor([&] { return !windowShown(version); })) << "Return did not close the version window";
    QThread::msleep(300);
    EXPECT_EQ(notes(), 0) << readFile(log).toStdString();
}

// Qt's own texts read Japanese: the editor's close question and the player's open dialog, whose
// file types show each description once.
TEST_F(ManagedX, StandardButtonsAndDialogsSpeakJapanese) {
    auto buttonTexts = [&](const QString &window) {
        QStringList texts;
        for (const QString &line : probe()) {
            const QStringList f = line.split(u'\t');
            if (f.size() >= 3 && f[0] == "buttontext" && f[2] == window)
                texts << f[1];
        }
        return texts;
    };
    const QString editor = launch("VexmoraEditor", {}, "^Vexmora EDITOR$");
    ASSERT_FALSE(editor.isEmpty()) << "the editor's window did not come up";
    key("x");
    key("alt+F4");
    const QString question = QString::fromUtf8("確認");
    ASSERT_TRUE(waitFor([&] { return !buttonTexts(question).isEmpty(); })) << "no close question";
    const QStringList texts = buttonTexts(question);
    for (const char *expected : {"はい", "いいえ", "キャンセル"})
        EXPECT_FALSE(texts.filter(QRegularExpression("^" + QString::fromUtf8(expected))).isEmpty())
            << expected << " is not among " << texts.join(" | ").toStdString();
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return buttonTexts(question).isEmpty(); }));

    const QString player = launch("VexmoraPlayer", {}, "^Vexmora Player$");
    ASSERT_FALSE(player.isEmpty()) << "the player's window did not come up";
    key("ctrl+o");
    ASSERT_TRUE(waitFor([&] { return !value("combo", "fileTypeCombo").isEmpty(); })) << "no open dialog";
    EXPECT_EQ(value("combo", "fileTypeCombo", 3), QString::fromUtf8("すべてのファイル（*.*）"));
    const QString dialog = value("window", "QFileDialog", 2);
    EXPECT_FALSE(buttonTexts(dialog).filter(QRegularExpression(QString::fromUtf8("^開く"))).isEmpty())
        << buttonTexts(dialog).join(" | ").toStdString();
    key("Escape");
}

} // namespace
