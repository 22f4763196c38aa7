// Where the windows of the three programs come up under a window manager: a place the user gave a
// window comes back at the next start, first starts centre, and the whole frame, title bar
// included, stays on the screen whatever sizes the settings hold.
#include "x_session.h"

#include <QMargins>
#include <QRect>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>

namespace {

using namespace realx;

class Placement : public RealXDesktop {
  protected:
    void SetUp() override {
        // The browser windows are among those placed; their engine cannot sandbox itself under
        // the test's root user.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        RealXDesktop::SetUp();
    }
    // The settings file of a program ("Editor", "Player", "Keyboard").
    QString settingsFile(const QString &program) const {
        return dir.filePath("config/VexmoraEditor/" + program + ".ini");
    }
    void writeSettings(const QString &program, const QByteArray &text) {
        QDir().mkpath(QFileInfo(settingsFile(program)).absolutePath());
        QFile f(settingsFile(program));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // One value of a settings file, as text ("" when missing).
    QString stored(const QString &program, const QString &section, const QString &ident) const {
        QString current;
        for (const QString &raw : QString::fromUtf8(readFile(settingsFile(program))).split(u'\n')) {
            const QString line = raw.trimmed();
            if (line.startsWith(u'['))
                current = line.mid(1, line.size() - 2);
            else if (current == section && line.startsWith(ident + u'='))
                return line.mid(ident.size() + 1);
        }
        return {};
    }

    // Starts a program as launch() does, waiting longer for its window on a loaded machine.
    QString start(const QString &program, const QString &title) {
        return launch(program, {}, title, QString(), 120000);
    }

    // The X window of the last started program whose title is exactly `title`.
    QString windowOf(const QString &title) const {
        QString pattern;
        for (QChar c : title)
            pattern +=
                (c.unicode() < 128 && !c.isLetterOrNumber() && c != u' ') ? QString(u'\\') + c : QString(c);
        const QString pid = QString::number(programs.back()->processId());
        return xdo({"search", "--all", "--onlyvisible", "--pid", pid, "--name", "^" + pattern + "$"})
            .section('\n', 0, 0);
    }
    // The inside of a window on the screen, as the X server has it (xwininfo: xdotool's geometry
    // counts a framed window's offset in its frame twice).
    QRect inside(const QString &id) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start("xwininfo", {"-id", id});
        p.waitForFinished(10000);
        QRect r;
        for (const QString &raw : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
            const QString line = raw.trimmed();
            const int v = line.section(u':', 1).trimmed().toInt();
            if (line.startsWith("Absolute upper-left X:"))
                r.moveLeft(v);
            else if (line.startsWith("Absolute upper-left Y:"))
                r.moveTop(v);
            else if (line.startsWith("Width:"))
                r.setWidth(v);
            else if (line.startsWith("Height:"))
                r.setHeight(v);
        }
        return r;
    }
    // The frame the window manager drew around the window: left, top, right, bottom.
    QMargins frameOf(const QString &id) const {
        const QString text = xprop({"-id", id, "_NET_FRAME_EXTENTS"});
        const QStringList n = text.section(u'=', 1).split(u',');
        if (n.size() != 4)
            return {};
        return QMargins(n[0].trimmed().toInt(), n[2].trimmed().toInt(), n[1].trimmed().toInt(),
                        n[3].trimmed().toInt());
    }
    QRect frame(const QString &id) const { return inside(id).marginsAdded(frameOf(id)); }
    // The whole frame lies on the screen (1280x1024; openbox keeps no panel).
    static bool onScreen(const QRect &r) { return QRect(0, 0, 1280, 1024).contains(r) && r.isValid(); }

    // Closes the window as the user does with the window manager's close key.
    bool closeByManager(const QString &id) {
        xdo({"windowactivate", "--sync", id});
        if (!waitFor([&] { return xdo({"getactivewindow"}) == id; }, 15000))
            return false;
        key("alt+F4");
        return true;
    }
    bool ended() { return programs.back()->waitForFinished(30000); }
    // Starts the editor on these files, as start() does; what an earlier run showed is gone first.
    QString startEditor(const QStringList &files) {
        QFile::remove(dir.filePath("VexmoraEditor.probe"));
        return launch("VexmoraEditor", files, "^Vexmora EDITOR$", QString(), 120000);
    }
    // Ends the last started program at once (its pages may be modified: no question to answer).
    void endAtOnce() {
        programs.back()->kill();
        programs.back()->waitForFinished(10000);
    }

    // The least size the program asks the window manager to keep the window at.
    QSize leastSize(const QString &id) const {
        static const QRegularExpression least(QStringLiteral("minimum size: (\\d+) by (\\d+)"));
        const QRegularExpressionMatch m = least.match(xprop({"-id", id, "WM_NORMAL_HINTS"}));
        return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
    }
    // The texts the program shows in labels, its status panels among them.
    QStringList shownTexts() const { return probe().filter(QRegularExpression(QStringLiteral("^label\t"))); }
    // Waits until those texts differ from `before` (the work of the keys sent shows; a while at most)
    // and then have not changed for a while.
    void settle(const QStringList &before = {}) {
        waitFor([&] { return shownTexts() != before; }, 5000);
        QStringList last = shownTexts();
        QElapsedTimer still;
        still.start();
        waitFor(
            [&] {
                const QStringList now = shownTexts();
                if (now != last) {
                    last = now;
                    still.restart();
                }
                return still.elapsed() >= 500;
            },
            20000);
    }
    // A page file whose path is about `length` characters long, in folders of long names.
    QString longPathFile(const QString &name, int length, const QByteArray &text) const {
        QString folder = dir.filePath("long");
        for (int i = 0; folder.size() + 1 + name.size() < length; ++i)
            folder += u'/' + QString(std::min<qsizetype>(200, length - folder.size() - name.size() - 2),
                                     QChar(u'a' + i % 26));
        QDir().mkpath(folder);
        QFile f(folder + u'/' + name);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(text);
        return f.fileName();
    }
};

std::string text(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Each tool window, as its title shows it, and how the user opens it: a key to the main window, or
// nothing where a stored "Visible" brings it up with the editor.
struct ToolCase {
    const char *section;
    const char *title;
    QStringList keys; // to the main window; empty: shown at start
};

const std::vector<ToolCase> &toolCases() {
    static const std::vector<ToolCase> cases = {
        {"Form2", "バージョン情報", {}},
        {"Form4", "指定行に移動", {}},
        {"Form5", "カスタマイズ", {}},
        {"Form6", "ファイルダイアログ", {}},
        {"Form7", "音源デバイス", {}},
        {"Form8", "\"MThd\" チェック", {}},
        {"Form9", "”MTｒｋ” チェック", {}},
        {"Form10", "コンバートログ", {}},
        {"Form11", "ヘルプ検索", {}},
        {"Form12", "コンバータ戻り値", {}},
        {"Form13", "ＭＩＤＩヘルプ", {"alt+h", "Return"}},
        {"Form14", "ＭＭＬヘルプ", {"alt+h", "Down", "Return"}},
        {"Form15", "検索", {}},
        {"Form16", "置換", {}},
        {"Form17", "印刷", {}},
        {"Form19", "ダンプリスト", {}},
        {"Form20", " Vexmora EDITOR ヘルプ", {}},
        {"Form21", "WebBrowser", {}},
        {"Form22", "エラーコード表", {"F4"}},
        {"Form23", "全タブ検索／置換", {}},
        {"Form24", "エディタオプション", {}},
    };
    return cases;
}

// Every tool window comes up centred on the editor in a run whose count is below 2; the user
// moves and sizes it and closes it; at the next start it is where the user left it.
TEST_F(Placement, EveryToolWindowKeepsThePlaceTheUserGaveIt) {
    QByteArray ini;
    for (const ToolCase &c : toolCases())
        ini += QByteArray("[") + c.section + "]\nInitPos=1\nVisible=1\n";
    writeSettings("Editor", ini);

    // Starts the editor and brings up every tool window; their X windows by section.
    auto startWithAllWindows = [&](std::map<QString, QString> &ids) -> QString {
        const QString main = start("VexmoraEditor", "^Vexmora EDITOR$");
        if (main.isEmpty())
            return {};
        for (const ToolCase &c : toolCases()) {
            if (c.keys.isEmpty())
                continue;
            // The windows shown at start may hold the focus: the keys go to the editor.
            xdo({"windowactivate", "--sync", main});
            waitFor([&] { return xdo({"getactivewindow"}) == main; });
            for (const QString &k : c.keys) {
                key(k);
                QThread::msleep(300);
            }
            waitFor([&] { return windowShown(QString::fromUtf8(c.title)); }, 20000);
        }
        for (const ToolCase &c : toolCases()) {
            const QString title = QString::fromUtf8(c.title);
            QString id;
            waitFor([&] { return !(id = windowOf(title)).isEmpty() && frameOf(id) != QMargins(); }, 30000);
            ids[c.section] = id;
        }
        return main;
    };

    std::map<QString, QString> ids;
    const QString main = startWithAllWindows(ids);
    ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up";
    const QPoint mainCentre = frame(main).center();
    std::map<QString, QRect> left; // where the user left each window: its inside
    int i = 0;
    for (const ToolCase &c : toolCases()) {
        SCOPED_TRACE(c.section);
        const QString id = ids[c.section];
        ASSERT_FALSE(id.isEmpty()) << c.title << " did not come up";
        // First showings of the run centre the frame on the editor's.
        EXPECT_TRUE(waitFor([&] { return (frame(id).center() - mainCentre).manhattanLength() <= 4; }))
            << text(frame(id)) << " not centred on " << text(frame(main));

        const QRect before = inside(id);
        const QPoint to(30 + 41 * i, 40 + 23 * i);
        // The version window and the options keep only their place.
        if (c.section != QLatin1String("Form2") && c.section != QLatin1String("Form24"))
            xdo({"windowsize", id, QString::number(before.width() + 24),
                 QString::number(before.height() + 16)});
        xdo({"windowmove", id, QString::number(to.x()), QString::number(to.y())});
        EXPECT_TRUE(waitFor([&] { return inside(id).topLeft() != before.topLeft(); }));
        QThread::msleep(200);
        left[c.section] = inside(id);
        ASSERT_TRUE(closeByManager(id)) << "the window could not be made active";
        EXPECT_TRUE(waitFor([&] { return !windowShown(QString::fromUtf8(c.title)); }, 15000));
        EXPECT_TRUE(waitFor([&] { return !stored("Editor", c.section, "Left").isEmpty(); }))
            << "nothing written at the hide";
        ++i;
    }
    ASSERT_TRUE(closeByManager(main));
    ASSERT_TRUE(ended()) << "the editor did not close";

    ids.clear();
    ASSERT_FALSE(startWithAllWindows(ids).isEmpty()) << "the editor's window did not come up again";
    for (const ToolCase &c : toolCases()) {
        SCOPED_TRACE(c.section);
        const QString id = ids[c.section];
        ASSERT_FALSE(id.isEmpty()) << c.title << " did not come up again";
        EXPECT_TRUE(waitFor([&] { return inside(id) == left[c.section]; }))
            << "at " << text(inside(id)) << ", left at " << text(left[c.section]);
    }
}

// Every tool window is a utility window of the editor's main window, the help page's too; only the
// web preview is a window of its own.
TEST_F(Placement, ToolWindowsAreUtilityWindowsOfTheEditor) {
    QByteArray ini;
    for (const ToolCase &c : toolCases())
        if (c.keys.isEmpty())
            ini += QByteArray("[") + c.section + "]\nInitPos=2\nVisible=1\n";
    writeSettings("Editor", ini);
    const QString main = start("VexmoraEditor", "^Vexmora EDITOR$");
    ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up";
    for (const ToolCase &c : toolCases()) {
        if (!c.keys.isEmpty())
            continue;
        SCOPED_TRACE(c.section);
        QString id;
        ASSERT_TRUE(waitFor([&] { return !(id = windowOf(QString::fromUtf8(c.title))).isEmpty(); }, 30000))
            << c.title << " did not come up";
        const QString type = xprop({"-id", id, "_NET_WM_WINDOW_TYPE"});
        const QString owner = xprop({"-id", id, "WM_TRANSIENT_FOR"}).section(u'#', 1).trimmed();
        if (c.section == QLatin1String("Form21")) {
            EXPECT_TRUE(type.contains("_NET_WM_WINDOW_TYPE_NORMAL")) << type.toStdString();
            continue;
        }
        EXPECT_TRUE(type.contains("_NET_WM_WINDOW_TYPE_UTILITY")) << type.toStdString();
        bool ok = false;
        EXPECT_EQ(owner.toULongLong(&ok, 0), main.toULongLong()) << owner.toStdString();
    }
}

// Sizes in the settings far larger than the screen: every program's window, and a tool window,
// come up with the whole frame, title bar included, on the screen.
TEST_F(Placement, StoredSizesLargerThanTheScreenKeepTheWholeFrameOnIt) {
    writeSettings("Editor", "[Form1]\nInitPos=2\nLeft=0\nTop=0\nWidth=2147483647\nHeight=2147483647\n"
                            "[Form12]\nInitPos=2\nLeft=-1\nTop=-20\nWidth=2147483647\nHeight=2147483647\n"
                            "Visible=1\n");
    const QString main = start("VexmoraEditor", "^Vexmora EDITOR$");
    ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up";
    QString values;
    ASSERT_TRUE(
        waitFor([&] { return !(values = windowOf(QString::fromUtf8("コンバータ戻り値"))).isEmpty(); }));
    for (const QString &id : {main, values}) {
        EXPECT_TRUE(waitFor([&] { return frameOf(id) != QMargins() && onScreen(frame(id)); }, 15000))
            << text(frame(id));
    }
    // The status bar is on the screen with the frame.
    EXPECT_TRUE(waitFor([&] { return inside(main).bottom() < 1024; })) << text(inside(main));

    writeSettings("Player", "[Form1]\nLeft=0\nTop=0\nWidth=2147483647\nHeight=2147483647\n");
    const QString player = start("VexmoraPlayer", "^Vexmora Player$");
    ASSERT_FALSE(player.isEmpty()) << "the player's window did not come up";
    EXPECT_TRUE(waitFor([&] { return frameOf(player) != QMargins() && onScreen(frame(player)); }, 15000))
        << text(frame(player));
}

// The player's first run centres the whole frame with the inside the window is designed with;
// each later start brings it back where it was left, however often it runs, also when the stored
// width is below what the window can take.
TEST_F(Placement, ThePlayerComesUpCentredThenWhereItWasLeft) {
    QString id = start("VexmoraPlayer", "^Vexmora Player$");
    ASSERT_FALSE(id.isEmpty()) << "the player's window did not come up";
    ASSERT_TRUE(waitFor([&] { return frameOf(id) != QMargins(); }));
    EXPECT_TRUE(waitFor([&] {
        const QRect f = frame(id);
        return onScreen(f) && (f.center() - QRect(0, 0, 1280, 1024).center()).manhattanLength() <= 3;
    })) << text(frame(id));
    EXPECT_EQ(inside(id).size(), QSize(285, 145)) << text(inside(id));

    const QRect first = inside(id);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(closeByManager(id));
        ASSERT_TRUE(ended());
        id = start("VexmoraPlayer", "^Vexmora Player$");
        ASSERT_FALSE(id.isEmpty());
        EXPECT_TRUE(waitFor([&] { return inside(id) == first; }))
            << text(inside(id)) << " left at " << text(first);
    }

    // A width below the window's least: the place stays where it was, start after start.
    ASSERT_TRUE(closeByManager(id));
    ASSERT_TRUE(ended());
    ASSERT_TRUE(readFile(settingsFile("Player")).contains("Width=285"));
    writeSettings("Player", readFile(settingsFile("Player")).replace("Width=285", "Width=40"));
    QRect previous;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        id = start("VexmoraPlayer", "^Vexmora Player$");
        ASSERT_FALSE(id.isEmpty());
        ASSERT_TRUE(waitFor([&] { return frameOf(id) != QMargins() && onScreen(frame(id)); }))
            << text(frame(id));
        QThread::msleep(300);
        EXPECT_EQ(frame(id).topLeft(), first.topLeft() - QPoint(frameOf(id).left(), frameOf(id).top()));
        if (run == 2) {
            EXPECT_EQ(frame(id), previous);
        }
        previous = frame(id);
        ASSERT_TRUE(closeByManager(id));
        ASSERT_TRUE(ended());
    }
}

// The keyboard comes up at its design place with the whole frame on the screen, and where it was
// left at the next start.
TEST_F(Placement, TheKeyboardComesBackWhereItWasLeft) {
    QString id = start("VexmoraKeyboard", "Vexmora Keyboard");
    ASSERT_FALSE(id.isEmpty()) << "the keyboard's window did not come up";
    ASSERT_TRUE(waitFor([&] { return frameOf(id) != QMargins(); }));
    EXPECT_TRUE(waitFor([&] { return frame(id).topLeft() == QPoint(191, 80); })) << text(frame(id));
    xdo({"windowmove", id, "300", "400"});
    ASSERT_TRUE(waitFor([&] {
        return inside(id).topLeft() != QPoint(191, 80) + QPoint(frameOf(id).left(), frameOf(id).top());
    }));
    QThread::msleep(200);
    const QRect left = inside(id);
    ASSERT_TRUE(closeByManager(id));
    ASSERT_TRUE(ended());
    id = start("VexmoraKeyboard", "Vexmora Keyboard");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(waitFor([&] { return inside(id) == left; })) << text(inside(id)) << " left at " << text(left);
}

// The version windows of the keyboard and the player, and the player's options, come up with their
// whole frame centred on their program's window, wherever the user has moved that window.
TEST_F(Placement, VersionAndOptionsWindowsComeUpCentredOnTheirProgram) {
    struct Case {
        const char *program, *title;
        const char *entry; // the key of the window menu's entry
        const char *shown; // the window it opens
    };
    int moves = 0;
    for (const Case &c : {Case{"VexmoraKeyboard", " Vexmora Keyboard", "a", "バージョン情報"},
                          Case{"VexmoraPlayer", "Vexmora Player", "o", "オプション"},
                          Case{"VexmoraPlayer", "Vexmora Player", "a", "バージョン情報"}}) {
        SCOPED_TRACE(std::string(c.program) + " " + c.shown);
        const QString title = QString::fromLatin1(c.title);
        if (programs.empty() || windowOf(title).isEmpty()) {
            ASSERT_FALSE(start(c.program, title.trimmed()).isEmpty()) << "no window came up";
        }
        const QString main = windowOf(title);
        ASSERT_TRUE(waitFor([&] { return frameOf(main) != QMargins(); }));
        const QRect before = frame(main);
        ++moves;
        xdo({"windowmove", main, QString::number(60 + 70 * moves), QString::number(200 + 50 * moves)});
        ASSERT_TRUE(waitFor([&] { return frame(main) != before; })) << "the window did not move";
        QThread::msleep(300);
        xdo({"windowactivate", "--sync", main});
        // A right click on the window (the keyboard's lowest key, the player's status line) opens
        // its menu.
        QRect inside;
        ASSERT_TRUE(waitFor([&] { return !(inside = windowPlace(title)).isNull(); }));
        click(c.program == QLatin1String("VexmoraKeyboard") ? inside.topLeft() + QPoint(40, 90)
                                                            : QPoint(inside.left() + 20, inside.bottom() - 6),
              3);
        QThread::msleep(300);
        key(c.entry);
        const QString shown = QString::fromUtf8(c.shown);
        QString id;
        ASSERT_TRUE(waitFor([&] { return !(id = windowOf(shown)).isEmpty() && frameOf(id) != QMargins(); }))
            << c.shown << " did not come up framed";
        EXPECT_TRUE(waitFor([&] {
            return (frame(id).center() - frame(main).center()).manhattanLength() <= 2;
        })) << text(frame(id))
            << " not centred on " << text(frame(main));
        key("Escape");
        ASSERT_TRUE(waitFor([&] { return windowOf(shown).isEmpty(); })) << "Esc did not close it";
    }
}

// The windows whose fields hold texts of any length (the search windows' history lists, the
// lister's pattern, the web preview's address list, the all-pages fields), and how a long entry
// gets into them: from the settings, or while the window is up, as the user's action puts it in.
struct LongEntryCase {
    const char *section;
    const char *title;
    std::vector<const char *> idents; // the values of the window's section that get the text
    enum Added { Stored, ByDoubleClick, ByEnter } added;
};

const std::vector<LongEntryCase> &longEntryCases() {
    static const std::vector<LongEntryCase> cases = {
        {"Form15", "検索", {"Items", "ComboBox1"}, LongEntryCase::Stored},
        {"Form16", "置換", {"Items1", "ComboBox1", "Items2", "ComboBox2"}, LongEntryCase::Stored},
        {"Form4", "指定行に移動", {"Items1", "ComboBox1"}, LongEntryCase::Stored},
        {"Form11", "ヘルプ検索", {"Items", "ComboBox1"}, LongEntryCase::Stored},
        {"Form23", "全タブ検索／置換", {"ComboBox1", "ComboBox2"}, LongEntryCase::Stored},
        // The pattern joins the lister's list when the user double-clicks it.
        {"Form6", "ファイルダイアログ", {"ComboBox1"}, LongEntryCase::ByDoubleClick},
        // The address joins the preview's list when the user asks for it by Enter.
        {"Form21", "WebBrowser", {"ComboBox1"}, LongEntryCase::ByEnter},
    };
    return cases;
}

// A long entry in a window's list (a search of 3,000 characters, pasted or from a settings file)
// leaves the window at the size it has with short ones, its whole frame on the screen: its box
// keeps its width and shows the entry cut.
TEST_F(Placement, ALongEntryInAListLeavesEveryWindowAtItsSize) {
    std::map<QString, QSize> sizes[2]; // by section: with short texts, with long ones
    for (int run = 0; run < 2; ++run) {
        const bool longTexts = run == 1;
        SCOPED_TRACE(longTexts ? "long texts" : "short texts");
        const QByteArray entry = longTexts ? QByteArray(3000, '1') : QByteArray("1");
        QByteArray ini;
        for (const LongEntryCase &c : longEntryCases()) {
            ini += QByteArray("[") + c.section + "]\nInitPos=2\nVisible=1\n";
            for (const char *ident : c.idents)
                ini += QByteArray(ident) + "=" + entry + "\n";
        }
        writeSettings("Editor", ini);
        const QString main = startEditor({});
        ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up";
        std::map<QString, QString> ids;
        for (const LongEntryCase &c : longEntryCases()) {
            QString id;
            ASSERT_TRUE(waitFor(
                [&] {
                    return !(id = windowOf(QString::fromUtf8(c.title))).isEmpty() &&
                           frameOf(id) != QMargins();
                },
                30000))
                << c.title << " did not come up";
            ids[c.section] = id;
        }
        for (const LongEntryCase &c : longEntryCases()) {
            if (c.added == LongEntryCase::Stored)
                continue;
            xdo({"windowactivate", "--sync", ids[c.section]});
            QRect box;
            if (c.added == LongEntryCase::ByDoubleClick) {
                // A double click on the pattern's text, as the user lists what it matches.
                ASSERT_TRUE(waitFor([&] { return !(box = rectOf(value("combo", "patternBox"))).isNull(); }));
                xdo({"mousemove", "--sync", QString::number(box.left() + 20),
                     QString::number(box.center().y())});
                xdo({"click", "--repeat", "2", "--delay", "60", "1"});
            } else {
                ASSERT_TRUE(waitFor([&] { return !(box = rectOf(value("edit", "address", 3))).isNull(); }));
                click(box.center());
                key("Return");
            }
        }
        settle();
        for (const LongEntryCase &c : longEntryCases()) {
            SCOPED_TRACE(c.section);
            const QString id = ids[c.section];
            EXPECT_TRUE(onScreen(frame(id))) << text(frame(id));
            sizes[run][c.section] = inside(id).size();
        }
        endAtOnce();
    }
    for (const LongEntryCase &c : longEntryCases()) {
        SCOPED_TRACE(c.section);
        const QSize shortSize = sizes[0][c.section], longSize = sizes[1][c.section];
        EXPECT_EQ(longSize, shortSize)
            << longSize.width() << "x" << longSize.height() << " with a long entry, " << shortSize.width()
            << "x" << shortSize.height() << " without";
    }
}

// The editor at its least width with a 1 MB page (whose lines, line numbers and length have more
// digits than the status panels' design texts) under a long path, and a short page beside it: no
// key, and no change of page, changes the window's size or the least size it asks for, with word
// wrap off and on. Each row changes what some status panels show.
TEST_F(Placement, NoKeyChangesTheEditorsSizeAtItsLeastWidth) {
    QByteArray page;
    for (int i = 0; page.size() < 1000000; ++i)
        page += QByteArray::number(i) + " c d e f g a b >c< r4 c8.d16 e4 [f g a]2 // line\r\n";
    page += "// last line " + QByteArray(300, 'x');
    const QString longPage = longPathFile("big.mml", 3000, page);
    ASSERT_FALSE(longPage.isEmpty());
    const QString shortPage = dir.filePath("short.mml");
    {
        QFile f(shortPage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc\r\n");
    }
    struct Row {
        const char *what;
        QStringList keys;
        int tab = -1; // a click on this page's tab after the keys
    };
    QStringList paging{"ctrl+Home"};
    for (int i = 0; i < 40; ++i)
        paging << "Page_Down";
    paging << "End";
    const std::vector<Row> rows = {
        {"Ctrl+End", {"ctrl+End"}},
        {"End after paging", paging},
        {"a letter", {"x"}},
        {"Enter", {"Return"}},
        {"Backspace", {"BackSpace"}},
        {"Ctrl+End again", {"ctrl+End"}},
        {"a letter at the end", {"x"}},
        {"select all and delete", {"ctrl+a", "Delete"}},
        {"undo", {"ctrl+z"}},
        {"the other page", {}, 1},
        {"back to the long page", {}, 0},
        {"Ctrl+End on it", {"ctrl+End"}},
    };
    for (const char *wrap : {"1", "0"}) {
        SCOPED_TRACE(wrap == QByteArray("0") ? "word wrap on" : "word wrap off");
        // A width below the least: the window comes up at its least width.
        writeSettings(
            "Editor",
            QByteArray("[Form1]\nInitPos=2\nLeft=0\nTop=0\nWidth=1\nHeight=600\n[N8]\nImageIndex=") + wrap +
                "\n");
        const QString main = startEditor({longPage, shortPage});
        ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up";
        ASSERT_TRUE(
            waitFor([&] { return frameOf(main) != QMargins() && shows("label", "Page 1/2"); }, 30000));
        settle();
        const QSize size = inside(main).size(), least = leastSize(main);
        ASSERT_TRUE(least.isValid());
        EXPECT_EQ(size.width(), least.width()) << "the window is not at its least width";
        for (const Row &r : rows) {
            SCOPED_TRACE(r.what);
            xdo({"windowactivate", "--sync", main});
            const QStringList before = shownTexts();
            for (const QString &k : r.keys)
                key(k);
            if (r.tab >= 0) {
                QRect tab;
                ASSERT_TRUE(waitFor([&] {
                    return !(tab = rectOf(value("tab", "pageTabs:" + QString::number(r.tab)))).isNull();
                }));
                click(tab.center());
            }
            settle(before);
            const QSize now = inside(main).size();
            EXPECT_EQ(now, size) << now.width() << "x" << now.height() << ", was " << size.width() << "x"
                                 << size.height();
            EXPECT_EQ(leastSize(main), least);
        }
        endAtOnce();
    }
}

// How the second editor start, whose stored place the third start reads, closes the find window.
enum class SecondClose {
    OpenedTwice,  // by the editor's key, then opened and closed again: the second hiding finds the
                  // frame the manager gave the window on showing it again
    BeforeFramed, // by Esc at once, while the manager, held up, has not framed it yet
};

// The frame the window manager gives tool windows: the main window's, a border only, or none.
enum class ToolFrame { Full, BorderOnly, Bare };

struct NeverMovedCase {
    const char *name;
    SecondClose close;
    ToolFrame toolFrame;
};
void PrintTo(const NeverMovedCase &c, std::ostream *os) { *os << c.name; }

// The find window, never moved by the user, over four editor starts on a loaded machine: the
// programs take their time over each window they hide, so that the window manager has let go of
// the window's frame before the program looks at the window again.
class NeverMoved : public Placement, public ::testing::WithParamInterface<NeverMovedCase> {
  protected:
    void SetUp() override {
        if (GetParam().toolFrame != ToolFrame::Full) {
            // The user's openbox set-up: tool windows undecorated, with or without their border.
            QByteArray rc = readFile("/etc/xdg/openbox/rc.xml");
            ASSERT_TRUE(rc.contains("<applications>") && rc.contains("<keepBorder>yes</keepBorder>"))
                << "openbox's rc.xml is not where it was looked for";
            rc.replace("<applications>",
                       "<applications><application type=\"utility\"><decor>no</decor></application>");
            if (GetParam().toolFrame == ToolFrame::Bare)
                rc.replace("<keepBorder>yes</keepBorder>", "<keepBorder>no</keepBorder>");
            QDir().mkpath(dir.filePath(".config/openbox"));
            QFile f(dir.filePath(".config/openbox/rc.xml"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(rc);
        }
        qputenv("VEXMORA_UI_PROBE_SLOW_HIDE", "300");
        Placement::SetUp();
    }
    void TearDown() override {
        holdManager(false);
        qunsetenv("VEXMORA_UI_PROBE_SLOW_HIDE");
        Placement::TearDown();
    }
    // Whether the window manager has taken the window on (framed or not).
    bool managed(const QString &id) const {
        return xprop({"-id", id, "WM_STATE"}).contains("window state: Normal");
    }
    // Holds the window manager up (it sees nothing until let go) or lets it go again.
    void holdManager(bool hold) {
        if (wm.state() == QProcess::Running)
            ::kill(pid_t(wm.processId()), hold ? SIGSTOP : SIGCONT);
    }
};

TEST_P(NeverMoved, TheFindWindowComesUpCentredThenStaysPut) {
    const QString findTitle = QString::fromUtf8("検索");
    std::vector<QRect> find, editor;
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        const QString main = start("VexmoraEditor", "^Vexmora EDITOR$");
        ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up";
        ASSERT_TRUE(waitFor([&] { return frameOf(main) != QMargins(); }));
        QThread::msleep(300);
        editor.push_back(frame(main));
        // Opens the find window by Ctrl+F and closes it by Ctrl+F to the editor once it is framed.
        auto openAndClose = [&](bool keep) {
            xdo({"windowactivate", "--sync", main});
            ASSERT_TRUE(waitFor([&] { return xdo({"getactivewindow"}) == main; }, 15000));
            key("ctrl+f");
            QString id;
            ASSERT_TRUE(waitFor([&] { return !(id = windowOf(findTitle)).isEmpty() && managed(id); }, 30000))
                << "Ctrl+F brought up no find window the manager took";
            QThread::msleep(500); // the frame is known and the window placed by it
            if (keep)
                find.push_back(frame(id));
            xdo({"windowactivate", "--sync", main});
            ASSERT_TRUE(waitFor([&] { return xdo({"getactivewindow"}) == main; }, 15000));
            key("ctrl+f");
            ASSERT_TRUE(waitFor([&] { return !windowShown(findTitle); }, 15000))
                << "Ctrl+F left the find window open";
        };
        if (run != 2) {
            openAndClose(true);
        } else if (GetParam().close == SecondClose::OpenedTwice) {
            openAndClose(false);
            openAndClose(false);
        } else {
            xdo({"windowactivate", "--sync", main});
            ASSERT_TRUE(waitFor([&] { return xdo({"getactivewindow"}) == main; }, 15000));
            holdManager(true);
            key("ctrl+f");
            ASSERT_TRUE(waitFor([&] { return windowShown(findTitle); }, 15000)) << "Ctrl+F showed nothing";
            // The keys typed behind the command belong to the find window, although the manager has
            // not given it the keys yet: Esc closes it before it is framed.
            key("Escape");
            ASSERT_TRUE(waitFor([&] { return !windowShown(findTitle); }, 15000))
                << "Esc left the find window open";
            holdManager(false);
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitFor([&] {
            return stored("Editor", "Form15", "InitPos") == QString::number(std::min(run, 2));
        })) << "the find window's place was not written";
        ASSERT_TRUE(closeByManager(main));
        ASSERT_TRUE(ended()) << "the editor did not close";
    }
    for (size_t run = 1; run < editor.size(); ++run)
        EXPECT_EQ(text(editor[run]), text(editor[0])) << "start " << run + 1;
    ASSERT_EQ(find.size(), 3u);
    // The first start centred the window's whole frame on the editor's.
    EXPECT_LE((find[0].center() - editor[0].center()).manhattanLength(), 2)
        << text(find[0]) << " not centred on " << text(editor[0]);
    EXPECT_EQ(text(find[1]), text(find[0])) << "third start";
    EXPECT_EQ(text(find[2]), text(find[0])) << "fourth start";
}

INSTANTIATE_TEST_SUITE_P(
    Placement, NeverMoved,
    ::testing::Values(
        NeverMovedCase{"OpenedTwice", SecondClose::OpenedTwice, ToolFrame::Full},
        NeverMovedCase{"HiddenBeforeFramed", SecondClose::BeforeFramed, ToolFrame::Full},
        NeverMovedCase{"OpenedTwiceInABorderOnlyToolFrame", SecondClose::OpenedTwice, ToolFrame::BorderOnly},
        NeverMovedCase{"OpenedTwiceWithoutAToolFrame", SecondClose::OpenedTwice, ToolFrame::Bare}),
    [](const ::testing::TestParamInfo<NeverMovedCase> &info) { return std::string(info.param.name); });

// The player and the keyboard, never moved by the user, come back where they were start after
// start.
TEST_F(Placement, ProgramsNeverMovedStayPutStartAfterStart) {
    for (const char *program : {"VexmoraPlayer", "VexmoraKeyboard"}) {
        SCOPED_TRACE(program);
        const QString title =
            program == QLatin1String("VexmoraPlayer") ? "^Vexmora Player$" : "Vexmora Keyboard";
        std::vector<QRect> frames;
        for (int run = 1; run <= 4; ++run) {
            SCOPED_TRACE(run);
            const QString id = start(program, title);
            ASSERT_FALSE(id.isEmpty()) << "the window did not come up";
            ASSERT_TRUE(waitFor([&] { return frameOf(id) != QMargins(); }));
            QThread::msleep(500);
            frames.push_back(frame(id));
            ASSERT_TRUE(closeByManager(id));
            ASSERT_TRUE(ended());
        }
        for (size_t run = 1; run < frames.size(); ++run)
            EXPECT_EQ(text(frames[run]), text(frames[0])) << "start " << run + 1;
    }
}

} // namespace
