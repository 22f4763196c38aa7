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

// The top-level popups of a program that are open now (a combo's list, a menu): their places.
// The note-ons the keyboard's recorder has written to its log so far.
qsizetype noteOnsIn(const QString &log) {
    return QString::fromLatin1(readFile(log)).split(u'\n', Qt::SkipEmptyParts).filter("msg 9").size();
}

QList<QRect> openPopups(const QStringList &probe) {
    QList<QRect> places;
    for (const QString &line : probe) {
        const QStringList f = line.split(u'\t');
        if (f.size() >= 4 && f[0] == "window" && f[2].isEmpty())
            places << rectOf(f[3]);
    }
    return places;
}

// A click on an up arrow of the channel, program, octave or shift field, or on the device list's
// arrow, closing the list again without a choice or choosing its entry, leaves the computer keys
// playing: A sounds a note at once.
TEST_F(RealX, KeyboardKeysPlayAfterAClickOnAnyControl) {
    const QString log = dir.filePath("midi.log");
    const QString keyboard = launch("VexmoraKeyboard", {}, "Vexmora Keyboard");
    ASSERT_FALSE(keyboard.isEmpty()) << "the keyboard's window did not come up";
    ASSERT_TRUE(waitFor([&] { return readFile(log).contains("open 0"); }));
    auto noteOns = [&] { return noteOnsIn(log); };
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

    // The device list opens by its arrow; closed without a choice by Esc, or by a click on the
    // arrow again or on the "Dev" caption, it leaves the keys playing; so does a click on its
    // entry, which chooses the device again.
    const QRect device = rectOf(value("combo", "deviceBox"));
    ASSERT_FALSE(device.isNull()) << "the probe does not show the device list";
    QPoint arrow(device.right() - 6, device.center().y());
    QRect window;
    ASSERT_TRUE(waitFor([&] { return !(window = windowPlace(" Vexmora Keyboard")).isNull(); }));
    const QPoint caption(device.left() - 12, device.center().y());
    struct Close {
        const char *how;
        std::function<void()> close;
    };
    for (const Close &c : {Close{"by Esc", [&] { key("Escape"); }},
                           Close{"by its arrow", [&] { click(arrow + QPoint(-1, 0)); }},
                           Close{"by a click on the caption", [&] { click(caption); }}}) {
        // The pointer moves at every click: a move to where it stands waits for ever.
        arrow += QPoint(0, 1);
        click(arrow);
        ASSERT_TRUE(waitFor([&] { return !openPopups(probe()).isEmpty(); })) << "the arrow opened no list";
        c.close();
        ASSERT_TRUE(waitFor([&] { return openPopups(probe()).isEmpty(); }))
            << "the list stayed open " << c.how;
        aPlays(std::string("the device list closed ") + c.how);
    }

    const qsizetype opened = readFile(log).count("open 0");
    click(arrow + QPoint(-1, 0));
    QList<QRect> list;
    ASSERT_TRUE(waitFor([&] { return !(list = openPopups(probe())).isEmpty(); }))
        << "the arrow opened no list";
    click(QPoint(list.first().center().x(), list.first().top() + 8));
    ASSERT_TRUE(waitFor([&] { return readFile(log).count("open 0") > opened; })) << "no device was chosen";
    ASSERT_TRUE(waitFor([&] { return openPopups(probe()).isEmpty(); }));
    aPlays("an entry of the device list");
    EXPECT_TRUE(windowShown(" Vexmora Keyboard"));
}

// A right click on the velocity bar, on a number field's text or on its up-down arrows opens the
// window's menu; once Esc has closed it, A sounds a note at once.
TEST_F(RealX, KeyboardKeysPlayAfterAMenuCloses) {
    const QString log = dir.filePath("midi.log");
    const QString keyboard = launch("VexmoraKeyboard", {}, "Vexmora Keyboard");
    ASSERT_FALSE(keyboard.isEmpty()) << "the keyboard's window did not come up";
    ASSERT_TRUE(waitFor([&] { return readFile(log).contains("open 0"); }));
    auto noteOns = [&] { return noteOnsIn(log); };
    QRect window;
    ASSERT_TRUE(waitFor([&] { return !(window = windowPlace(" Vexmora Keyboard")).isNull(); }));
    const QRect channel = rectOf(value("spin", "channelBox")), program = rectOf(value("spin", "programBox"));
    ASSERT_FALSE(channel.isNull() || program.isNull()) << "the probe does not show the number fields";
    struct Place {
        const char *what;
        QPoint at;
    };
    // The velocity bar stands left of the keys, 20 by 73 pixels at 8, 24 inside the window.
    for (const Place &p :
         {Place{"the velocity bar", window.topLeft() + QPoint(18, 60)},
          Place{"the text of the Ins field", QPoint(program.left() + 8, program.center().y())},
          Place{"the up arrow of the Ch field", QPoint(channel.right() - 4, channel.top() + 4)},
          Place{"the down arrow of the Ch field", QPoint(channel.right() - 4, channel.bottom() - 4)}}) {
        SCOPED_TRACE(p.what);
        click(p.at, 3);
        ASSERT_TRUE(waitFor([&] { return shows("menu", QString::fromUtf8("終了")); }))
            << "no window menu: " << probe().join(" | ").toStdString();
        key("Escape");
        ASSERT_TRUE(waitFor([&] { return !shows("menu", QString()); }));
        const qsizetype before = noteOns();
        key("a");
        EXPECT_TRUE(waitFor([&] { return noteOns() == before + 1; }, 4000)) << "A plays nothing";
    }
    EXPECT_EQ(value("spin", "channelBox", 3), "1");
}

// "12" on the clipboard and as the selection does not reach the number fields: no entry of a menu
// pastes it, nor does a middle click, nor Ctrl+V while the field has the keys, nor "12" dragged
// from a text pane of the editor and dropped on the field; the Ins field stays 0 and no program
// change is sent.
TEST_F(RealX, KeyboardNumberFieldsTakeNoPaste) {
    // The editor's page holds "12": selected by keys (so it is also the selection that a middle click
    // pastes) and copied.
    const QString page = dir.filePath("twelve.txt");
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12");
    }
    const QString editor = launch("VexmoraEditor", {page}, "^Vexmora EDITOR$");
    ASSERT_FALSE(editor.isEmpty()) << "the editor's window did not come up";
    ASSERT_TRUE(waitFor([&] { return value("pane", "editor") == "12"; }));
    key("ctrl+Home");
    key("shift+End");
    key("ctrl+c");
    QThread::msleep(300);

    const QString log = dir.filePath("midi.log");
    const QString keyboard = launch("VexmoraKeyboard", {}, "Vexmora Keyboard");
    ASSERT_FALSE(keyboard.isEmpty()) << "the keyboard's window did not come up";
    ASSERT_TRUE(waitFor([&] { return readFile(log).contains("msg c0 00"); }));
    auto programChanges = [&] { return readFile(log).count("msg c"); };
    ASSERT_EQ(programChanges(), 1);

    const QRect program = rectOf(value("spin", "programBox"));
    ASSERT_FALSE(program.isNull()) << "the probe does not show the Ins field";
    const QPoint inText(program.left() + 8, program.center().y());
    click(inText, 3);
    ASSERT_TRUE(waitFor([&] { return shows("menu", QString()); })) << "no menu opened";
    EXPECT_FALSE(shows("menu", QString::fromUtf8("貼り付け")) || shows("menu", "Paste"))
        << probe().join(" | ").toStdString();
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return !shows("menu", QString()); }));
    click(inText + QPoint(1, 0), 2);
    QThread::msleep(500);
    EXPECT_EQ(value("spin", "programBox", 3), "0");
    EXPECT_EQ(programChanges(), 1) << readFile(log).toStdString();

    // Ctrl+V with the keys in the field, which Tab brings them to from the key capture.
    for (int i = 0; i < 12 && value("focus", "*", 1) != "programBox"; ++i) {
        const QString was = value("focus", "*", 1);
        key("Tab");
        waitFor([&] { return value("focus", "*", 1) != was; }, 2000);
    }
    ASSERT_EQ(value("focus", "*", 1), "programBox") << probe().join(" | ").toStdString();
    key("ctrl+v");
    QThread::msleep(500);
    EXPECT_EQ(value("spin", "programBox", 3), "0") << "pasted by Ctrl+V";
    EXPECT_EQ(programChanges(), 1) << readFile(log).toStdString();

    // "12" typed into a text pane of the editor's search over all pages, selected there, and dragged
    // by the mouse onto the field: a drop from another program.
    const QString keyboardProbe = probeFile;
    probeFile = dir.filePath("VexmoraEditor.probe");
    focus(editor);
    key("ctrl+t");
    const QString title = QString::fromUtf8("全タブ検索／置換");
    ASSERT_TRUE(waitFor([&] { return windowShown(title); }));
    const QString search = xdo({"search", "--onlyvisible", "--name", "^" + title + "$"}).section('\n', 0, 0);
    ASSERT_FALSE(search.isEmpty());
    xdo({"windowmove", "--sync", search, "40", "420"}); // clear of the keyboard
    focus(search);
    key("ctrl+a");
    type("12");
    key("shift+Home");
    QRect field; // the pane's inside
    ASSERT_TRUE(waitFor([&] {
        const QStringList lines = probe();
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QStringList f = lines[i].split(u'\t'), box = lines[i + 1].split(u'\t');
            if (f.size() >= 3 && f[0] == "pane" && f[2] == "12" && box.size() >= 3 && box[0] == "panebox" &&
                rectOf(box[2]).top() >= 420)
                field = rectOf(box[2]);
        }
        return !field.isNull();
    })) << probe().join(" | ").toStdString();
    probeFile = keyboardProbe;
    const QPoint from(field.left() + 7, field.top() + 10); // on the "1"
    xdo({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
    xdo({"mousedown", "1"});
    // The pointer travels in steps, as a hand moves it, so that the drag starts and follows it.
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = from + (inText - from) * step / 10;
        xdo({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(40);
    }
    xdo({"mousemove", "--sync", QString::number(inText.x() + 1), QString::number(inText.y())});
    QThread::msleep(300);
    xdo({"mouseup", "1"});
    QThread::msleep(500);
    EXPECT_EQ(value("spin", "programBox", 3), "0") << "dropped";
    EXPECT_EQ(programChanges(), 1) << readFile(log).toStdString();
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
