// The three programs under a real X server: this test starts its own Xvfb, runs the built
// programs on it and drives them with real key and mouse events (xdotool), then checks what a
// user sees (captions, status texts, windows shown) and the files and MIDI bytes they wrote.
// A probe loaded into each program reports its visible texts (see ui_probe.cpp).
#include "x_session.h"

#include <QCoreApplication>

namespace {

using namespace realx;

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

// A click on an up arrow of the channel, program, octave or shift field, or on the device list
// closed again without a choice, leaves the computer keys playing: A sounds a note at once.
TEST_F(RealX, KeyboardKeysPlayAfterAClickOnAnyControl) {
    const QString log = dir.filePath("midi.log");
    const QString keyboard = launch("VexmoraKeyboard", {}, "Vexmora Keyboard");
    ASSERT_FALSE(keyboard.isEmpty()) << "the keyboard's window did not come up";
    ASSERT_TRUE(waitFor([&] { return readFile(log).contains("open 0"); }));
    auto noteOns = [&] {
        return QString::fromLatin1(readFile(log)).split(u'\n', Qt::SkipEmptyParts).filter("msg 9").size();
    };
    auto aPlays = [&](const std::string &after) {
        const qsizetype before = noteOns();
        key("a");
        EXPECT_TRUE(waitFor([&] { return noteOns() == before + 1; }, 4000))
            << "A plays nothing after a click on " << after;
    };

    struct Arrow {
        const char *field;
        const char *shows; // the field's text after one click on its up arrow
    };
    for (const Arrow &a : {Arrow{"channelBox", "2"}, Arrow{"programBox", "1"}, Arrow{"octaveBox", "5"},
                           Arrow{"shiftBox", "1"}}) {
        const QRect r = rectOf(value("spin", a.field));
        ASSERT_FALSE(r.isNull()) << "the probe does not show " << a.field;
        click(QPoint(r.right() - 4, r.top() + 4));
        ASSERT_TRUE(waitFor([&] { return value("spin", a.field, 3) == a.shows; }))
            << a.field << " shows " << value("spin", a.field, 3).toStdString();
        aPlays(a.field);
    }

    const QRect device = rectOf(value("combo", "deviceBox"));
    ASSERT_FALSE(device.isNull()) << "the probe does not show the device list";
    click(device.center());
    QThread::msleep(400); // the list opens
    key("Escape");
    QThread::msleep(300);
    aPlays("the device list");
    EXPECT_TRUE(windowShown(" Vexmora Keyboard"));
}

// Under a window manager the keyboard cannot be minimised: asked to iconify it (as its window
// menu or a key of the manager does), the manager finds it back mapped at once.
TEST_F(RealXDesktop, TheKeyboardCannotBeMinimised) {
    const QString id = launch("VexmoraKeyboard", {}, "Vexmora Keyboard");
    ASSERT_FALSE(id.isEmpty()) << "the keyboard's window did not come up";
    auto state = [&] { return xprop({"-id", id, "WM_STATE"}); };
    ASSERT_TRUE(waitFor([&] { return state().contains("Normal"); })) << state().toStdString();

    xdo({"windowminimize", id});
    QThread::msleep(300);
    EXPECT_TRUE(waitFor([&] { return state().contains("Normal"); })) << state().toStdString();
    QThread::msleep(500);
    EXPECT_TRUE(state().contains("Normal")) << state().toStdString();
    // Still shown, and still playing from the computer keys once it has the keyboard again.
    focus(id);
    key("a");
    EXPECT_TRUE(waitFor([&] { return readFile(dir.filePath("midi.log")).contains("msg 90 30 7f"); }));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
