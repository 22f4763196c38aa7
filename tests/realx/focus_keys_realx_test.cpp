// Where the keys go in the editor on a desktop (openbox managing the windows): a window opened by
// a command takes the typing, a label's key reaches its field, a click on a page tab leaves the
// tab bar's keys to the tabs, Alt alone stays in the editor and Esc closes the tool windows that
// have an Esc item. Every key goes to whatever window the window manager made active; no test
// sets the focus itself.
#include "x_session.h"

namespace {

using namespace realx;

// The tool windows a key opens, with what a user types into the first field of each.
struct OpenedByKey {
    const char *key, *title, *typed;
};
constexpr OpenedByKey kOpenedByKey[] = {{"F6", "”MTｒｋ” チェック", "c4"},
                                        {"ctrl+f", "検索", "c4"},
                                        {"ctrl+r", "置換", "c4"},
                                        {"ctrl+g", "指定行に移動", "12"}};

class FocusKeys : public RealXDesktop {
  protected:
    // Starts the editor on a page file holding `text`; the id of its window.
    QString startEditor(const QByteArray &text = "page one\r\nsecond line\r\n",
                        const QStringList &moreFiles = {}) {
        const QString page = dir.filePath("page.txt");
        QFile f(page);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(text);
        f.close();
        const QString id = launch("VexmoraEditor", QStringList{page} + moreFiles, "Vexmora EDITOR");
        if (!id.isEmpty())
            waitFor([&] { return focusWindow() == mainTitle(); }, 20000);
        return id;
    }
    QString mainTitle() const {
        for (const QString &line : probe())
            if (line.startsWith(QLatin1String("window\teditorWindow\t")))
                return line.section(u'\t', 2, 2);
        return {};
    }
    // The probe's lines of the window titled `title`.
    QStringList linesOf(const QString &title) const {
        QStringList out;
        bool inside = false;
        for (const QString &line : probe()) {
            if (line.startsWith(QLatin1String("window\t")) || line.startsWith(QLatin1String("active\t")) ||
                line.startsWith(QLatin1String("focus\t")) || line.startsWith(QLatin1String("menu\t")))
                inside = line.startsWith(QLatin1String("window\t")) && line.section(u'\t', 2, 2) == title;
            else if (inside)
                out << (line.startsWith(QLatin1String("edit\t")) ? line.section(u'\t', 0, 2)
                                                                 : line); // no place
        }
        return out;
    }
    std::string pageText() const { return RealX::value("pane", "editor").toStdString(); }
    // The texts of the window's fields, in order, and the place of the one that holds `text`.
    QString fields(const QString &title, const QString &text, QString *place = nullptr) const {
        QStringList texts;
        bool inside = false;
        for (const QString &line : probe()) {
            const QStringList f = line.split(u'\t');
            if (f[0] == "window" || f[0] == "focus" || f[0] == "active" || f[0] == "menu")
                inside = f[0] == "window" && f.value(2) == title;
            else if (inside && f[0] == "edit") {
                texts << f.value(2);
                if (place && f.value(2) == text)
                    *place = f.value(3);
            }
        }
        return texts.join(u'|');
    }
    // The status panel whose text starts with prefix ("Count ", "Line "...).
    QString panel(const char *prefix) const {
        for (const QString &line : probe())
            if (line.startsWith(QLatin1String("label\t")) && line.section(u'\t', 2).startsWith(prefix))
                return line.section(u'\t', 2);
        return {};
    }
    // Word wrap on from the View menu ("右端で折り返す", its second entry), as a user does.
    ::testing::AssertionResult turnOnWordWrap() {
        key("alt+v");
        if (!waitFor([&] { return shows("menu", QString::fromUtf8("右端で折り返す")); }))
            return ::testing::AssertionFailure() << "no View menu: " << probe().join(" | ").toStdString();
        key("Down");
        key("Return");
        return ::testing::AssertionSuccess();
    }
    // The caret's place in the editor's text (characters, a line break counting one).
    int caretAt() const { return RealX::value("caret", "editor").section(u',', 0, 0).toInt(); }
    bool menuOpen() const {
        for (const QString &line : probe())
            if (line.startsWith(QLatin1String("menu\t")))
                return true;
        return false;
    }
    bool windowGone(const QString &title) {
        return waitFor([&] { return !windowShown(title); });
    }
    // Opens the window `title` from a menu as a user does: the menu's key, the arrow keys that
    // reach the entry, Return. With `entry`, the open menu must show that entry. Succeeds once the
    // window shows and has the keys.
    ::testing::AssertionResult openFromMenu(const char *menuKey, const QStringList &arrows,
                                            const QString &title, const QString &entry = QString()) {
        key(menuKey);
        if (!waitFor([&] { return entry.isEmpty() ? menuOpen() : shows("menu", entry); }))
            return ::testing::AssertionFailure() << "no menu: " << probe().join(" | ").toStdString();
        for (const QString &arrow : arrows)
            key(arrow);
        key("Return");
        if (!waitFor([&] { return windowShown(title); }))
            return ::testing::AssertionFailure() << "not shown: " << probe().join(" | ").toStdString();
        if (!waitFor([&] { return focusWindow() == title; }, 15000))
            return ::testing::AssertionFailure() << "the keys go to " << focusWindow().toStdString();
        return ::testing::AssertionSuccess();
    }
    // A text as the probe wrote it on one line, back as it is.
    static QString unescaped(const QString &line) {
        QString out;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != u'\\' || i + 1 == line.size()) {
                out += line[i];
                continue;
            }
            const QChar c = line[++i];
            out += c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c == u't' ? QChar(u'\t') : c;
        }
        return out;
    }
};

// A window opened by its key is activated and its first box takes the typing; a label's key
// moves to its box and opens no menu of the main window.
TEST_F(FocusKeys, AWindowOpenedByItsKeyTakesTheTyping) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const std::string page = pageText();
    ASSERT_NE(page.find("page one"), std::string::npos);

    struct Case {
        const char *key, *title;
    } cases[] = {{"ctrl+r", "置換"}, {"ctrl+f", "検索"}};
    for (const Case &c : cases) {
        const QString title = QString::fromUtf8(c.title);
        key(c.key);
        ASSERT_TRUE(waitFor([&] { return windowShown(title); })) << c.key;
        EXPECT_TRUE(waitFor([&] { return focusWindow() == title; }, 15000))
            << c.key << ": the keys stay in " << focusWindow().toStdString();
        type("qzx");
        EXPECT_TRUE(waitFor([&] { return linesOf(title).contains("edit\t\tqzx"); })) << c.key;
        if (QString::fromUtf8(c.key) == "ctrl+r") {
            // "置換文字列(&R):" leads to the replacement box.
            key("alt+r");
            type("vw");
            EXPECT_TRUE(waitFor([&] { return linesOf(title).contains("edit\t\tvw"); }))
                << linesOf(title).join(" | ").toStdString();
            EXPECT_FALSE(menuOpen()) << "Alt+R opened a menu of the main window";
            EXPECT_TRUE(linesOf(title).contains("edit\t\tqzx"));
        }
        EXPECT_EQ(pageText(), page);
        key("Escape");
        EXPECT_TRUE(windowGone(title)) << c.key;
        EXPECT_TRUE(waitFor([&] { return focusWindow() == mainTitle(); })) << c.key;
    }
    EXPECT_EQ(pageText(), page);
}

// Keys typed right behind the command that opens a tool window, with no pause (as a busy machine
// hands over keys that queued while the window was coming up), go to the window's first field, never
// into the page; in fresh starts, where each window is made by its command.
TEST_F(FocusKeys, KeysTypedRightAfterTheCommandReachTheOpenedWindow) {
    for (const char *run : {"first start", "second start"}) {
        if (!programs.empty()) {
            programs.back()->kill();
            programs.back()->waitForFinished(5000);
            programs.pop_back();
            // A fresh start: no window keeps its fields from the first one.
            QDir config(dir.filePath("config"));
            ASSERT_TRUE(config.removeRecursively() && config.mkpath("."));
        }
        ASSERT_FALSE(startEditor().isEmpty()) << run << ": the editor's window did not come up";
        const std::string page = pageText();
        for (const OpenedByKey &c : kOpenedByKey) {
            const QString title = QString::fromUtf8(c.title), typed = QString::fromLatin1(c.typed);
            QStringList keys{"key", "--clearmodifiers", "--delay", "0", QString::fromLatin1(c.key)};
            for (const QChar ch : typed)
                keys << QString(ch);
            xdo(keys);
            ASSERT_TRUE(waitFor([&] { return windowShown(title); })) << run << ", " << c.key;
            const auto fieldHolds = [&] {
                const QStringList lines = linesOf(title);
                return lines.contains("edit\t\t" + typed) || RealX::value("pane", "fragmentPane") == typed;
            };
            EXPECT_TRUE(waitFor(fieldHolds))
                << run << ", " << c.key << ": " << linesOf(title).join(" | ").toStdString();
            EXPECT_EQ(pageText(), page) << run << ", " << c.key;
            ASSERT_TRUE(waitFor([&] { return focusWindow() == title; }, 15000)) << run << ", " << c.key;
            key("Escape");
            ASSERT_TRUE(windowGone(title)) << run << ", " << c.key;
            ASSERT_TRUE(waitFor([&] { return focusWindow() == mainTitle(); }, 15000)) << run << ", " << c.key;
        }
    }
}

// Keys typed right behind the Esc that closes a tool window, with no pause, go into the page, not
// into the hidden window that had the keys (its field shows them when it opens again) nor into no
// window while the window manager has not yet moved the keys. Each window a few times, as where a
// key lands depends on how far the window manager and the program have come when it is typed.
TEST_F(FocusKeys, KeysTypedRightAfterEscClosesAToolWindowReachThePage) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const QString main = mainTitle();
    // The window's first field: the fragment of F6's window, else the first box.
    const auto fieldText = [&](const QString &title) {
        if (title == QString::fromUtf8(kOpenedByKey[0].title))
            return RealX::value("pane", "fragmentPane");
        for (const QString &line : linesOf(title))
            if (line.startsWith(QLatin1String("edit\t\t")))
                return line.section(u'\t', 2);
        return QString();
    };
    const auto open = [&](const OpenedByKey &c) {
        const QString title = QString::fromUtf8(c.title);
        key(QString::fromLatin1(c.key));
        return waitFor([&] { return windowShown(title) && focusWindow() == title; }, 15000);
    };
    for (const OpenedByKey &c : kOpenedByKey) {
        const QString title = QString::fromUtf8(c.title);
        for (int round = 1; round <= 3; ++round) {
            key("ctrl+Home");
            ASSERT_TRUE(waitFor([&] { return RealX::value("caret", "editor") == "0,0"; }))
                << c.key << ", round " << round;
            const std::string before = pageText();
            ASSERT_TRUE(open(c)) << c.key << ", round " << round << ": " << focusWindow().toStdString();
            key("ctrl+a");
            type(QString::fromLatin1(c.typed));
            ASSERT_TRUE(waitFor([&] { return fieldText(title) == QString::fromLatin1(c.typed); }))
                << c.key << ", round " << round << ": " << linesOf(title).join(" | ").toStdString();
            xdo({"key", "--clearmodifiers", "--delay", "0", "Escape", "x", "y"});
            ASSERT_TRUE(windowGone(title)) << c.key << ", round " << round;
            EXPECT_TRUE(waitFor([&] { return pageText() == "xy" + before; }, 4000))
                << c.key << ", round " << round << ": the page begins \"" << pageText().substr(0, 12) << '"';
            ASSERT_TRUE(waitFor([&] { return focusWindow() == main; }, 15000))
                << c.key << ", round " << round << ": the keys go to " << focusWindow().toStdString();
        }
        // Opened again, the window's field holds what was typed into it, and nothing of the page's.
        ASSERT_TRUE(open(c)) << c.key << ": " << focusWindow().toStdString();
        const QString field = fieldText(title);
        EXPECT_FALSE(field.contains(u'x') || field.contains(u'y')) << c.key << ": " << field.toStdString();
        key("Escape");
        ASSERT_TRUE(windowGone(title)) << c.key;
        ASSERT_TRUE(waitFor([&] { return focusWindow() == main; }, 15000)) << c.key;
    }
}

// The tool windows opened from the main window's menus, each left by Esc with "x y" typed right
// behind it: the keys reach the page, and the Esc reaches nothing there.
TEST_F(FocusKeys, KeysTypedRightAfterEscClosesAWindowOpenedFromAMenuReachThePage) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const QString main = mainTitle();
    struct Row {
        const char *menuKey;
        QStringList arrows; // to the entry, from the menu's first
        const char *title;
    } rows[] = {
        {"alt+f", {"Up", "Up"}, "印刷"},         {"alt+v", {"Up"}, "カスタマイズ"},
        {"alt+r", {"Up"}, "音源デバイス"},       {"alt+d", {}, "コンバートログ"},
        {"alt+d", {"Down"}, "コンバータ戻り値"}, {"alt+d", {"Up"}, "ダンプリスト"},
        {"alt+h", {"Up"}, "バージョン情報"},     {"alt+o", {}, "エディタオプション"},
    };
    for (const Row &row : rows) {
        const QString title = QString::fromUtf8(row.title);
        key("ctrl+Home");
        ASSERT_TRUE(waitFor([&] { return RealX::value("caret", "editor") == "0,0"; })) << row.title;
        const std::string before = pageText();
        ASSERT_TRUE(openFromMenu(row.menuKey, row.arrows, title)) << row.title;
        xdo({"key", "--clearmodifiers", "--delay", "0", "Escape", "x", "y"});
        ASSERT_TRUE(windowGone(title)) << row.title;
        EXPECT_TRUE(waitFor([&] { return pageText() == "xy" + before; }, 4000))
            << row.title << ": the page begins \"" << pageText().substr(0, 12) << '"';
        ASSERT_TRUE(waitFor([&] { return focusWindow() == main; }, 15000))
            << row.title << ": the keys go to " << focusWindow().toStdString();
    }
}

// Esc typed right behind the key that opens a tool window, before the window manager has made the
// window active, hides it, and the keys typed a moment later reach the page rather than the hidden
// window; the windows' keys still work afterwards (Ctrl+F opens the find window).
TEST_F(FocusKeys, KeysTypedAfterEscClosedAWindowBeforeItWasActiveReachThePage) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const QString main = mainTitle();
    const QString find = QString::fromUtf8("検索");
    for (const OpenedByKey &c : kOpenedByKey) {
        const QString title = QString::fromUtf8(c.title);
        for (int round = 1; round <= 2; ++round) {
            key("ctrl+Home");
            ASSERT_TRUE(waitFor([&] { return RealX::value("caret", "editor") == "0,0"; }))
                << c.key << ", round " << round;
            const std::string before = pageText();
            xdo({"key", "--clearmodifiers", "--delay", "0", QString::fromLatin1(c.key), "Escape"});
            ASSERT_TRUE(windowGone(title)) << c.key << ", round " << round;
            QThread::msleep(700); // the typist's pause: the window system has settled by now
            EXPECT_TRUE(waitFor([&] { return focusWindow() == main; }, 4000))
                << c.key << ", round " << round << ": the keys go to " << focusWindow().toStdString();
            type("zw");
            EXPECT_TRUE(waitFor([&] { return pageText() == "zw" + before; }, 4000))
                << c.key << ", round " << round << ": the page begins \"" << pageText().substr(0, 12)
                << "\", the keys go to " << focusWindow().toStdString();
            key("ctrl+f");
            ASSERT_TRUE(waitFor([&] { return windowShown(find) && focusWindow() == find; }, 15000))
                << c.key << ", round " << round << ": the keys go to " << focusWindow().toStdString();
            key("Escape");
            ASSERT_TRUE(windowGone(find)) << c.key << ", round " << round;
            ASSERT_TRUE(waitFor([&] { return focusWindow() == main; }, 15000))
                << c.key << ", round " << round << ": the keys go to " << focusWindow().toStdString();
        }
    }
}

// Every field where Enter acts, and every way a tool window is left: Enter runs the field's
// button or does nothing, and never reaches the page (neither its press, nor its release, nor its
// repeats while it is held down); and "x y" typed at once behind the key or click that leaves the
// window lands in the page, where the window's act left the caret. The page is saved at the end
// and read byte for byte.
TEST_F(FocusKeys, EnterNeverReachesThePageAndKeysTypedBehindLeavingAWindowDo) {
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += "abc\r\n";
    ASSERT_FALSE(startEditor(text).isEmpty()) << "the editor's window did not come up";
    const QString main = mainTitle();

    // How a window is left, with "x y" typed at once behind the last key or click.
    enum class Leave {
        ByEnter,       // the Enter of the field leaves it
        ByEnterPaused, // the same, "x y" typed once the main window has the keys again
        ByEnterHeld,   // the same, Enter held down until it repeats
        ByKey,         // a key of the window (Esc)
        ByButton,      // a click on the button of this text
        ByMenuClick,   // a click on the entry of this text in the window's menu
        ByMenuLetter,  // the menu opened by a right click, the entry chosen by its letter
    };
    // Where the keys typed behind land in the page.
    enum class Lands { AtCaret, OnFoundB, AtLine2, OverPage };
    struct Row {
        const char *open;  // the key that opens the window from the page, or a menu's key|arrows
        const char *title; // the window it opens
        // In the window before Enter: "=text" is typed over the field's text, "*name" is a click
        // on the field of that name, "@name" waits until the widget of that name has the keys,
        // anything else is a key.
        QStringList steps;
        const char *enter; // Enter in the field (Return, KP_Enter), or none
        const char *then;  // the window that has the keys after Enter, where it is another
        Leave leave;
        const char *with; // the key, the button's text or the menu entry that leaves the window
        Lands lands;
        const char *before = "ctrl+Home"; // the key in the page before the window opens
    };
    const char *const kFind = "検索", *const kGoTo = "指定行に移動", *const kReplace = "置換";
    const char *const kHelpSearch = "ヘルプ検索", *const kMmlHelp = "ＭＭＬヘルプ",
                      *const kMidiHelp = "ＭＩＤＩヘルプ";
    const char *const kErrors = "エラーコード表", *const kLister = "ファイルダイアログ";
    const char *const kTracks = "\"MThd\" チェック", *const kPhrase = "”MTｒｋ” チェック";
    const char *const kAllPages = "全タブ検索／置換";
    const Row rows[] = {
        // The find window: Enter finds and closes it; the found "b" is selected.
        {"ctrl+f", kFind, {"=b"}, "Return", nullptr, Leave::ByEnter, nullptr, Lands::OnFoundB},
        {"ctrl+f", kFind, {"=b"}, "KP_Enter", nullptr, Leave::ByEnter, nullptr, Lands::OnFoundB},
        {"ctrl+f", kFind, {"=b"}, "Return", nullptr, Leave::ByEnterHeld, nullptr, Lands::OnFoundB},
        {"ctrl+f", kFind, {"=b"}, nullptr, nullptr, Leave::ByKey, "Escape", Lands::AtCaret},
        {"ctrl+f", kFind, {"=b"}, nullptr, nullptr, Leave::ByButton, "閉じる", Lands::AtCaret},
        {"ctrl+f", kFind, {"=b"}, nullptr, nullptr, Leave::ByMenuClick, "終了", Lands::AtCaret},
        // Go to line: Enter jumps and closes the window.
        {"ctrl+g", kGoTo, {"=2"}, "Return", nullptr, Leave::ByEnter, nullptr, Lands::AtLine2},
        {"ctrl+g", kGoTo, {"=2"}, "KP_Enter", nullptr, Leave::ByEnter, nullptr, Lands::AtLine2},
        {"ctrl+g", kGoTo, {"=2"}, "Return", nullptr, Leave::ByEnterPaused, nullptr, Lands::AtLine2},
        {"ctrl+g", kGoTo, {"=2"}, nullptr, nullptr, Leave::ByKey, "Escape", Lands::AtCaret},
        {"ctrl+g", kGoTo, {"=2"}, nullptr, nullptr, Leave::ByButton, "閉じる", Lands::AtCaret},
        // The replace window stays: Enter finds in the search field and replaces in the other.
        {"ctrl+r", kReplace, {"=b"}, "Return", nullptr, Leave::ByKey, "Escape", Lands::OnFoundB},
        {"ctrl+r",
         kReplace,
         {"=b", "alt+r", "=Z"},
         "KP_Enter",
         nullptr,
         Leave::ByButton,
         "閉じる",
         Lands::OnFoundB},
        {"ctrl+r", kReplace, {}, nullptr, nullptr, Leave::ByMenuClick, "終了", Lands::AtCaret},
        // The help search: Enter opens the viewer that found the text, which takes the keys.
        {"F2", kHelpSearch, {"=Tempo"}, "Return", kMmlHelp, Leave::ByKey, "Escape", Lands::AtCaret},
        {"F2", kHelpSearch, {"=Tempo"}, nullptr, nullptr, Leave::ByKey, "Escape", Lands::AtCaret},
        {"F2", kHelpSearch, {"=Tempo"}, nullptr, nullptr, Leave::ByButton, "閉じる", Lands::AtCaret},
        // The help viewers and the error table close by their menus' "閉じる(&X)".
        {"alt+h|", kMidiHelp, {}, nullptr, nullptr, Leave::ByMenuClick, "閉じる(&X)", Lands::AtCaret},
        {"alt+h|", kMidiHelp, {}, nullptr, nullptr, Leave::ByMenuLetter, "x", Lands::AtCaret},
        {"F4", kErrors, {}, nullptr, nullptr, Leave::ByKey, "Escape", Lands::AtCaret},
        {"F4", kErrors, {}, nullptr, nullptr, Leave::ByMenuClick, "閉じる(&X)", Lands::AtCaret},
        {"F4", kErrors, {}, nullptr, nullptr, Leave::ByMenuLetter, "x", Lands::AtCaret},
        {"F4", kErrors, {}, nullptr, nullptr, Leave::ByMenuClick, "ESC", Lands::AtCaret},
        // The lister's pattern, the F5 result and the F6 length take Enter and do nothing with it;
        // the F6 fragment and the all-pages texts take it as a line break.
        {"alt+s|Up",
         kLister,
         {"alt+t", "@patternBox"},
         "Return",
         nullptr,
         Leave::ByKey,
         "Escape",
         Lands::AtCaret},
        {"alt+s|Up",
         kLister,
         {"alt+t", "@patternBox"},
         "KP_Enter",
         nullptr,
         Leave::ByButton,
         "閉じる",
         Lands::AtCaret},
        {"F5", kTracks, {"*resultLine"}, "Return", nullptr, Leave::ByKey, "Escape", Lands::AtCaret},
        {"F5", kTracks, {"*resultLine"}, "KP_Enter", nullptr, Leave::ByButton, "閉じる", Lands::AtCaret},
        {"F6", kPhrase, {"@fragmentPane", "=c4"}, "Return", nullptr, Leave::ByKey, "Escape", Lands::AtCaret},
        {"F6", kPhrase, {"*defaultLength"}, "Return", nullptr, Leave::ByButton, "閉じる", Lands::AtCaret},
        {"ctrl+t", kAllPages, {"=ab"}, "Return", nullptr, Leave::ByButton, "閉じる", Lands::AtCaret},
        {"ctrl+t",
         kAllPages,
         {"alt+r", "=cd"},
         "KP_Enter",
         nullptr,
         Leave::ByMenuClick,
         "終了",
         Lands::AtCaret},
        // The find window opened with the whole page selected: Enter finds no second page.
        {"ctrl+f", kFind, {}, "Return", nullptr, Leave::ByEnter, nullptr, Lands::OverPage, "ctrl+a"},
    };
    // What is typed right behind: "x y", or "y z" behind a menu's letter x.
    QString behind;
    const auto withXY = [&](const QStringList &keys) {
        return QStringList{"key", "--clearmodifiers", "--delay", "0"} + keys +
               QStringList{behind.left(1), behind.mid(1)};
    };
    // A click on a probe place's centre, "x y" typed at once behind it.
    const auto clickThenXY = [&](const QString &place) {
        const QPoint c = rectOf(place).center();
        xdo(QStringList{"mousemove", "--sync", QString::number(c.x()), QString::number(c.y()), "click", "1"} +
            withXY({}));
    };
    const auto focusName = [&] { return RealX::value("focus", QString(), 1); };
    for (const Row &row : rows) {
        const QString title = QString::fromUtf8(row.title);
        const QString leaving = QString::fromUtf8(row.then ? row.then : row.title);
        const QString with = QString::fromUtf8(row.with);
        behind = row.leave == Leave::ByMenuLetter ? QStringLiteral("yz") : QStringLiteral("xy");
        SCOPED_TRACE(std::string(row.title) + " [" + row.steps.join(' ').toStdString() + "] " +
                     (row.enter ? row.enter : "-") + ", left by " + std::to_string(int(row.leave)) + " " +
                     (row.with ? row.with : ""));
        ASSERT_TRUE(waitFor([&] { return focusWindow() == main; }, 15000)) << focusWindow().toStdString();
        key(QString::fromLatin1(row.before));
        if (QString::fromLatin1(row.before) == "ctrl+Home") {
            ASSERT_TRUE(waitFor([&] { return RealX::value("caret", "editor") == "0,0"; }));
        }
        const std::string before = pageText();
        const QStringList menu = QString::fromLatin1(row.open).split(u'|');
        if (menu.size() > 1) {
            ASSERT_TRUE(
                openFromMenu(menu[0].toLatin1().constData(), menu[1].split(u' ', Qt::SkipEmptyParts), title));
        } else {
            key(menu[0]);
            ASSERT_TRUE(waitFor([&] { return windowShown(title) && focusWindow() == title; }, 15000))
                << focusWindow().toStdString();
        }
        for (const QString &step : row.steps) {
            if (step.startsWith(u'=')) {
                key("ctrl+a");
                type(step.mid(1));
            } else if (step.startsWith(u'*')) {
                QString field;
                for (const QString &line : probe()) {
                    const QStringList f = line.split(u'\t');
                    for (qsizetype i = 2; i < f.size() && f[1] == step.mid(1) && field.isEmpty(); ++i)
                        if (!rectOf(f[i]).isNull())
                            field = f[i];
                }
                ASSERT_FALSE(field.isEmpty()) << linesOf(title).join(" | ").toStdString();
                click(field);
                ASSERT_TRUE(waitFor([&] { return focusName() == step.mid(1); }))
                    << "the keys are in " << focusName().toStdString();
            } else if (step.startsWith(u'@')) {
                ASSERT_TRUE(waitFor([&] { return focusName() == step.mid(1); }))
                    << "the keys are in " << focusName().toStdString();
            } else {
                key(step);
            }
        }
        const QString enter = QString::fromLatin1(row.enter);
        switch (row.leave) {
        case Leave::ByEnter:
            xdo(withXY({enter}));
            break;
        case Leave::ByEnterPaused:
            key(enter);
            ASSERT_TRUE(windowGone(title));
            ASSERT_TRUE(waitFor([&] { return focusWindow() == main; }, 15000)) << focusWindow().toStdString();
            xdo(withXY({}));
            break;
        case Leave::ByEnterHeld:
            xdo({"keydown", enter});
            QThread::msleep(1200); // the key repeats by now
            xdo({"keyup", enter});
            xdo(withXY({}));
            break;
        default: {
            if (row.enter) {
                key(enter);
                ASSERT_TRUE(waitFor([&] { return windowShown(leaving) && focusWindow() == leaving; }, 15000))
                    << focusWindow().toStdString();
            }
            if (row.leave == Leave::ByKey) {
                xdo(withXY({with}));
                break;
            }
            if (row.leave == Leave::ByButton) {
                QString button;
                for (const QString &line : probe())
                    if (line.startsWith("buttontext\t" + with + "\t" + leaving + "\t"))
                        button = line.section(u'\t', 3, 3);
                ASSERT_FALSE(button.isEmpty()) << linesOf(leaving).join(" | ").toStdString();
                clickThenXY(button);
                break;
            }
            // The window's menu: a right click on its text, or beside its controls.
            const QRect window = windowPlace(leaving);
            ASSERT_FALSE(window.isNull());
            const bool onText = leaving.endsWith(QString::fromUtf8("ヘルプ")) ||
                                leaving == QString::fromUtf8("エラーコード表");
            click(onText ? window.center() : window.bottomRight() - QPoint(3, 3), 3);
            if (row.leave == Leave::ByMenuLetter) {
                ASSERT_TRUE(waitFor([&] { return menuOpen(); })) << probe().join(" | ").toStdString();
                // The keys behind in the same millisecond as the letter: the window system still
                // sends them to the menu that the letter closed.
                xdo({"key", "--clearmodifiers", "--delay", "0", with, behind.left(1), behind.mid(1)});
                break;
            }
            QString entry;
            ASSERT_TRUE(waitFor([&] {
                for (const QString &line : probe())
                    if (line.startsWith("menuentry\t" + with + "\t"))
                        entry = line.section(u'\t', 2, 2);
                return !entry.isEmpty();
            })) << probe().join(" | ").toStdString();
            clickThenXY(entry);
        }
        }
        ASSERT_TRUE(windowGone(leaving));
        std::string expected = before;
        switch (row.lands) {
        case Lands::AtCaret:
            expected = behind.toStdString() + before;
            break;
        case Lands::OnFoundB:
            expected.replace(expected.find('b'), 1, behind.toStdString());
            break;
        case Lands::AtLine2:
            expected.insert(expected.find("\\n") + 2, behind.toStdString());
            break;
        case Lands::OverPage:
            expected = behind.toStdString();
            break;
        }
        EXPECT_TRUE(waitFor([&] { return pageText() == expected; }, 4000))
            << "the page begins \"" << pageText().substr(0, 40) << "\", not \"" << expected.substr(0, 40)
            << '"';
    }
    // Saved, the file holds what the page shows, each line break as it was read.
    key("ctrl+s");
    const QByteArray saved = QByteArray::fromStdString(pageText()).replace("\\n", "\r\n");
    EXPECT_TRUE(waitFor([&] { return readFile(dir.filePath("page.txt")) == saved; }))
        << readFile(dir.filePath("page.txt")).left(80).toStdString();
}

// Keys typed in the same moment as the letter that chooses a menu's entry go where the entry leaves
// the keys, whichever menu it is: the main window's menu (the entry acts on the page), a field's
// menu or a tool window's own menu in a window that stays open. The window system still sends them
// to the menu, which the choice has closed by the time they are read. A few rounds each, as where a
// key lands depends on how far the program has come when it is typed. (The tool windows' menus that
// close their window by a letter are rows of the table above.)
TEST_F(FocusKeys, KeysTypedInTheMomentOfAMenusLetterGoWhereItsEntryLeavesThem) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const QString main = mainTitle();
    const QString find = QString::fromUtf8("検索");
    const QString phrase = QString::fromUtf8("”MTｒｋ” チェック");
    // The text of the find window's field.
    const auto findField = [&] { return fields(find, {}).section(u'|', 0, 0); };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The main window's menu: オプション, 日付と時計(&T) puts a stamp line at the caret.
        ASSERT_TRUE(waitFor([&] { return focusWindow() == main; }, 15000)) << focusWindow().toStdString();
        key("ctrl+Home");
        ASSERT_TRUE(waitFor([&] { return RealX::value("caret", "editor") == "0,0"; }));
        const std::string before = pageText();
        key("alt+o");
        ASSERT_TRUE(waitFor([&] { return menuOpen(); })) << probe().join(" | ").toStdString();
        xdo({"key", "--clearmodifiers", "--delay", "0", "t", "y", "z"});
        const std::string typedBehind = "*/\\nyz" + before;
        EXPECT_TRUE(waitFor(
            [&] {
                const std::string now = pageText();
                return now.rfind("/* DATE:", 0) == 0 && now.size() > typedBehind.size() &&
                       now.compare(now.size() - typedBehind.size(), typedBehind.size(), typedBehind) == 0;
            },
            4000))
            << "the page begins \"" << pageText().substr(0, 60) << '"';
        ASSERT_TRUE(waitFor([&] { return !menuOpen(); }));

        // The find field's menu: 削除(&W) deletes the field's selected text, the keys typed behind
        // fill the field, and the page is left as it was.
        const std::string page = pageText();
        key("ctrl+f");
        ASSERT_TRUE(waitFor([&] { return windowShown(find) && focusWindow() == find; }, 15000))
            << focusWindow().toStdString();
        key("ctrl+a");
        type("qzx");
        key("ctrl+a");
        ASSERT_TRUE(waitFor([&] { return findField() == "qzx"; })) << findField().toStdString();
        QString place;
        fields(find, "qzx", &place);
        ASSERT_FALSE(rectOf(place).isNull()) << probe().join(" | ").toStdString();
        click(rectOf(place).center(), 3);
        ASSERT_TRUE(waitFor([&] { return menuOpen(); })) << probe().join(" | ").toStdString();
        xdo({"key", "--clearmodifiers", "--delay", "0", "w", "y", "z"});
        EXPECT_TRUE(waitFor([&] { return findField() == "yz"; }, 4000))
            << "the field holds \"" << findField().toStdString() << '"';
        ASSERT_TRUE(waitFor([&] { return !menuOpen() && focusWindow() == find; }, 15000));
        key("Escape");
        ASSERT_TRUE(windowGone(find));
        EXPECT_EQ(pageText(), page);

        // A tool window's own menu, opened over its text: F6's 総て選択(&A) selects the fragment,
        // which the keys typed behind replace.
        ASSERT_TRUE(waitFor([&] { return focusWindow() == main; }, 15000)) << focusWindow().toStdString();
        key("F6");
        ASSERT_TRUE(waitFor([&] { return windowShown(phrase) && focusWindow() == phrase; }, 15000))
            << focusWindow().toStdString();
        ASSERT_TRUE(waitFor([&] { return RealX::value("focus", QString(), 1) == "fragmentPane"; }));
        key("ctrl+a");
        type("qzx");
        ASSERT_TRUE(waitFor([&] { return RealX::value("pane", "fragmentPane") == "qzx"; }));
        QString pane;
        for (const QString &line : probe())
            if (line.startsWith(QLatin1String("panebox\tfragmentPane\t")))
                pane = line.section(u'\t', 2, 2);
        ASSERT_FALSE(rectOf(pane).isNull()) << probe().join(" | ").toStdString();
        click(rectOf(pane).center(), 3);
        ASSERT_TRUE(waitFor([&] { return menuOpen(); })) << probe().join(" | ").toStdString();
        xdo({"key", "--clearmodifiers", "--delay", "0", "a", "y", "z"});
        EXPECT_TRUE(waitFor([&] { return RealX::value("pane", "fragmentPane") == "yz"; }, 4000))
            << "the fragment is \"" << RealX::value("pane", "fragmentPane").toStdString() << '"';
        ASSERT_TRUE(waitFor([&] { return !menuOpen() && focusWindow() == phrase; }, 15000));
        key("Escape");
        ASSERT_TRUE(windowGone(phrase));
        EXPECT_EQ(pageText(), page);
    }
}

// Keys typed right behind the click that chooses an entry of one of the main window's own menus (the
// page's, the tabs', the cool bar's, a search box's history list), go where the choice leaves the
// keys: the window system still sends them to the menu or the list that it closed.
TEST_F(FocusKeys, KeysTypedRightBehindAChoiceInTheMainWindowsMenusGoWhereItLeavesThem) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const QString main = mainTitle();
    const QString find = QString::fromUtf8("検索");
    // The place of the probe's first line that starts so.
    const auto placeOf = [&](const QString &start, int field) {
        for (const QString &line : probe())
            if (line.startsWith(start))
                return line.section(u'\t', field, field);
        return QString();
    };
    // The main window's menu opened by a right click at `place`; the entry `caption` clicked, "y z"
    // typed at once behind it.
    const auto chooseThenYZ = [&](const QString &place, const char *caption) {
        ASSERT_FALSE(rectOf(place).isNull()) << probe().join(" | ").toStdString();
        click(rectOf(place).center(), 3);
        QString entry;
        ASSERT_TRUE(waitFor([&] {
            entry = placeOf("menuentry\t" + QString::fromUtf8(caption) + "\t", 2);
            return !entry.isEmpty();
        })) << probe().join(" | ").toStdString();
        const QPoint c = rectOf(entry).center();
        xdo({"mousemove", "--sync", QString::number(c.x()), QString::number(c.y()), "click", "1", "key",
             "--clearmodifiers", "--delay", "0", "y", "z"});
        ASSERT_TRUE(waitFor([&] { return !menuOpen() && focusWindow() == main; }, 15000));
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The page's menu: すべて選択, the keys replace the page.
        chooseThenYZ(placeOf("panebox\teditor\t", 2), "すべて選択");
        EXPECT_TRUE(waitFor([&] { return pageText() == "yz"; }, 4000))
            << "the page begins \"" << pageText().substr(0, 40) << '"';

        // The tabs' menu: ページ作成, the keys fill the new page.
        const QString pages = panel("Page ");
        chooseThenYZ(placeOf("tab\tpageTabs:0\t", 2), "ページ作成");
        EXPECT_TRUE(waitFor([&] { return panel("Page ") != pages && pageText() == "yz"; }, 4000))
            << pages.toStdString() << " " << panel("Page ").toStdString() << ", the page begins \""
            << pageText().substr(0, 40) << '"';

        // The cool bar's menu over a band's grip: 停止, the keys go in at the caret.
        key("ctrl+Home");
        ASSERT_TRUE(waitFor([&] { return RealX::value("caret", "editor") == "0,0"; }));
        const std::string before = pageText();
        chooseThenYZ(placeOf("grip\tToolBar6\t", 2), "停止");
        EXPECT_TRUE(waitFor([&] { return pageText() == "yz" + before; }, 4000))
            << "the page begins \"" << pageText().substr(0, 40) << '"';

        // The find box's history list, dropped down by Alt+Down: a click takes its entry, the keys
        // go on in the box, the window stays, and the page is left as it was.
        const std::string page = pageText();
        key("ctrl+f");
        ASSERT_TRUE(waitFor([&] { return windowShown(find) && focusWindow() == find; }, 15000))
            << focusWindow().toStdString();
        key("ctrl+a");
        type("qzx");
        key("Return"); // searched, and in the history
        ASSERT_TRUE(windowGone(find));
        ASSERT_TRUE(waitFor([&] { return focusWindow() == main; }, 15000));
        key("ctrl+f");
        ASSERT_TRUE(waitFor([&] { return windowShown(find) && focusWindow() == find; }, 15000));
        key("ctrl+a");
        type("w");
        key("alt+Down");
        // The list shows as a window of its own, without a name or a title.
        QString list;
        ASSERT_TRUE(waitFor([&] { return !(list = placeOf("window\t\t\t", 3)).isEmpty(); }))
            << probe().join(" | ").toStdString();
        const QPoint entry = rectOf(list).topLeft() + QPoint(12, 6);
        xdo({"mousemove", "--sync", QString::number(entry.x()), QString::number(entry.y()), "click", "1",
             "key", "--clearmodifiers", "--delay", "0", "y", "z"});
        EXPECT_TRUE(waitFor([&] { return fields(find, {}).section(u'|', 0, 0) == "qzxyz"; }, 4000))
            << "the box holds \"" << fields(find, {}).toStdString() << '"';
        ASSERT_TRUE(waitFor([&] { return focusWindow() == find; }, 15000));
        key("Escape");
        ASSERT_TRUE(windowGone(find));
        EXPECT_EQ(pageText(), page);
    }
}

// While a search window is shown, the editor shows its selection: Enter in the replace window's
// search field finds the match and leaves the keys on the find button, and the match stands
// highlighted in the page behind; also when the window is opened a second time.
TEST_F(FocusKeys, TheMatchFoundFromTheReplaceWindowStaysHighlighted) {
    ASSERT_FALSE(startEditor("xxabcxx abc").isEmpty()) << "the editor's window did not come up";
    const QString replace = QString::fromUtf8("置換");
    for (const char *round : {"first opening", "second opening"}) {
        key("ctrl+Home");
        ASSERT_TRUE(waitFor([&] { return RealX::value("caret", "editor") == "0,0"; })) << round;
        key("ctrl+r");
        ASSERT_TRUE(waitFor([&] { return windowShown(replace) && focusWindow() == replace; }, 15000))
            << round;
        key("ctrl+a");
        type("abc");
        ASSERT_TRUE(waitFor([&] { return linesOf(replace).contains("edit\t\tabc"); })) << round;
        key("Return");
        ASSERT_TRUE(waitFor(
            [&] {
                return RealX::value("caret", "editor") == "2,3" && focusWindow() == replace &&
                       RealX::value("focus", QString(), 1) == "findButton";
            },
            15000))
            << round << ": " << RealX::value("caret", "editor").toStdString() << " "
            << RealX::value("focus", QString(), 1).toStdString();
        EXPECT_TRUE(waitFor([&] { return RealX::value("selection", "editor") == "shown"; }))
            << round << ": the match is not highlighted";
        key("Escape");
        ASSERT_TRUE(windowGone(replace)) << round;
        ASSERT_TRUE(waitFor([&] { return focusWindow() == mainTitle(); }, 15000)) << round;
    }
}

// The hint switch ﾋﾝﾄ of the customise window decides whether the main window's buttons show their
// hints: the mouse resting on 新 shows "テキスト新規作成" with hints on, nothing once they are
// switched off, and nothing after a start with "ShowHint" stored off.
TEST_F(FocusKeys, TheHintSwitchCoversTheMainWindowsButtons) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const QString hint = QString::fromUtf8("テキスト新規作成");
    const auto hover = [&] {
        const QRect button = rectOf(RealX::value("button", "newTextButton"));
        if (button.isNull())
            return false;
        xdo({"mousemove", "--sync", "0", "0"});
        QThread::msleep(300);
        xdo({"mousemove", "--sync", QString::number(button.center().x()),
             QString::number(button.center().y())});
        return true;
    };
    const auto hintShows = [&] { return waitFor([&] { return shows("label", hint); }, 4000); };
    ASSERT_TRUE(hover()) << "the probe does not show the button";
    ASSERT_TRUE(hintShows()) << "no hint with hints on: " << probe().join(" | ").toStdString();

    const QString customize = QString::fromUtf8("カスタマイズ");
    ASSERT_TRUE(openFromMenu("alt+v", {"Up"}, customize, customize));
    click(RealX::value("button", "partShownBox3"));
    key("Escape");
    ASSERT_TRUE(windowGone(customize));
    ASSERT_TRUE(hover());
    EXPECT_FALSE(hintShows()) << "hints switched off";

    programs.back()->kill();
    programs.back()->waitForFinished(5000);
    programs.pop_back();
    QFile ini(dir.filePath("config/VexmoraEditor/Editor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Form1]\nShowHint=0\n");
    ini.close();
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up again";
    ASSERT_TRUE(hover());
    EXPECT_FALSE(hintShows()) << "hints stored off";
}

// Esc held down through "全タブ置換" (downwards) does not stop the walk: each page's replacements end
// early, the walk goes through to the last page, and there the key still down ends the page after
// its first replacement.
TEST_F(FocusKeys, EscHeldDownThroughTheReplacementOverAllPages) {
    QStringList more;
    QByteArray text;
    for (int i = 0; i < 150000; ++i)
        text += "a ";
    for (const char *name : {"two.txt", "three.txt", "four.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        more << f.fileName();
    }
    ASSERT_FALSE(startEditor(text, more).isEmpty()) << "the editor's window did not come up";
    ASSERT_TRUE(waitFor([&] { return shows("label", "Page 1/4"); })) << probe().join(" | ").toStdString();
    const QString title = QString::fromUtf8("全タブ検索／置換");
    key("ctrl+t");
    ASSERT_TRUE(waitFor([&] { return windowShown(title) && focusWindow() == title; }, 15000));
    type("a");
    key("alt+r");
    type("X");
    ASSERT_TRUE(waitFor([&] { return linesOf(title).contains("pane\t\tX"); }))
        << linesOf(title).join(" | ").toStdString();
    const QString button = RealX::value("button", "replacePagesButton");
    ASSERT_FALSE(button.isEmpty());
    xdo({"keydown", "Escape"});
    QThread::msleep(1200); // the key repeats by now
    click(button);
    const bool ended =
        waitFor([&] { return shows("label", QString::fromUtf8("個の置換を終了しました")); }, 60000);
    xdo({"keyup", "Escape"});
    ASSERT_TRUE(ended) << probe().join(" | ").toStdString();
    EXPECT_TRUE(shows("label", "Page 4/4")) << "the walk did not reach the last page";
    EXPECT_TRUE(pageText().starts_with("X a a ")) << pageText().substr(0, 40);
    int total = 0;
    for (const QString &line : probe())
        if (line.contains(QString::fromUtf8("個の置換を終了しました")))
            total = line.section(u'\t', 2).section(QString::fromUtf8("個"), 0, 0).toInt();
    EXPECT_GE(total, 4) << "each page has a replacement";
    EXPECT_LT(total, 4 * 150000) << "Esc ended no page";
}

// F2 opens the help search; Return in its box searches, and the viewer that found the text takes
// the keys, so F3 goes on in the viewer, not in the page: when the viewer comes up and when it was
// already open behind the main window.
TEST_F(FocusKeys, ReturnSearchesTheHelpAndTheViewerTakesF3) {
    const QString editorWindow = startEditor();
    ASSERT_FALSE(editorWindow.isEmpty()) << "the editor's window did not come up";
    const std::string page = pageText();
    const QString search = QString::fromUtf8("ヘルプ検索"), viewer = QString::fromUtf8("ＭＭＬヘルプ");
    // The keyword "Tempo" stands in quotes more than once in the MML help.
    auto caret = [&] {
        for (const QString &line : linesOf(viewer))
            if (line.startsWith(QLatin1String("caret\t")))
                return line.section(u'\t', 2, 2);
        return QString();
    };
    for (const char *round : {"viewer closed", "viewer open"}) {
        key("F2");
        ASSERT_TRUE(waitFor([&] { return windowShown(search); })) << round;
        ASSERT_TRUE(waitFor([&] { return focusWindow() == search; }, 15000))
            << round << ": " << focusWindow().toStdString();
        type("Tempo");
        ASSERT_TRUE(waitFor([&] { return linesOf(search).contains("edit\t\tTempo"); })) << round;
        key("Return");
        ASSERT_TRUE(waitFor([&] { return windowShown(viewer) && !windowShown(search); }))
            << round << ": Return in the search box did not search";
        EXPECT_TRUE(linesOf(viewer).contains(QString::fromUtf8("status\t\t検索文字列を見つけました")))
            << linesOf(viewer).join(" | ").toStdString();
        const QString first = caret();
        ASSERT_TRUE(first.endsWith(",5")) << round << ": " << first.toStdString();
        ASSERT_TRUE(waitFor([&] { return focusWindow() == viewer; }, 15000))
            << round << ": the keys stay in " << focusWindow().toStdString();
        key("F3");
        EXPECT_TRUE(waitFor([&] {
            const QString next = caret();
            return next.endsWith(",5") &&
                   next.section(u',', 0, 0).toInt() > first.section(u',', 0, 0).toInt();
        })) << round
            << ": F3 did not find the next one in the viewer: " << caret().toStdString();
        EXPECT_EQ(pageText(), page) << round;
        // The user goes back to the main window; the viewer stays open behind it.
        xdo({"windowactivate", "--sync", editorWindow});
        ASSERT_TRUE(waitFor([&] { return focusWindow() == mainTitle(); }, 15000)) << round;
    }
}

// After a click on a tab the tab bar has the keys: the arrows switch the page, Shift+Ctrl+Del
// deletes the page (in the page it deletes to the line end).
TEST_F(FocusKeys, AClickOnATabLeavesThePageKeysToTheTabs) {
    QStringList more;
    for (const char *name : {"two.txt", "three.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("text of ") + name + "\r\n");
        more << f.fileName();
    }
    ASSERT_FALSE(startEditor("page one\r\nsecond line\r\n", more).isEmpty())
        << "the editor's window did not come up";
    ASSERT_TRUE(waitFor([&] { return shows("label", "Page 1/3"); })) << probe().join(" | ").toStdString();
    const QString secondTab = RealX::value("tab", "pageTabs:1");
    ASSERT_FALSE(secondTab.isEmpty()) << "the probe does not show the tabs";
    click(secondTab);
    ASSERT_TRUE(waitFor([&] { return shows("label", "Page 2/3"); }));
    EXPECT_EQ(pageText(), "text of two.txt\\n");
    key("Right");
    EXPECT_TRUE(waitFor([&] { return shows("label", "Page 3/3") && pageText() == "text of three.txt\\n"; }))
        << pageText();
    key("Left");
    EXPECT_TRUE(waitFor([&] { return shows("label", "Page 2/3") && pageText() == "text of two.txt\\n"; }))
        << pageText();
    key("shift+ctrl+Delete");
    EXPECT_TRUE(waitFor([&] { return shows("label", "Page 2/2"); })) << "the page was not deleted";
    EXPECT_EQ(pageText(), "text of three.txt\\n");
    // The page shown after the deletion takes the typing.
    type("k");
    EXPECT_TRUE(waitFor([&] { return pageText() == "ktext of three.txt\\n"; })) << pageText();
    EXPECT_TRUE(shows("label", "Page 2/2"));
    // Typing after a click on a tab goes to the page the click showed.
    click(RealX::value("tab", "pageTabs:0"));
    ASSERT_TRUE(waitFor([&] { return shows("label", "Page 1/2"); }));
    type("z");
    EXPECT_TRUE(waitFor([&] { return pageText() == "zpage one\\nsecond line\\n"; })) << pageText();
}

// The all-pages window: its labels' keys lead to their texts, and its menu item "終了" hides it
// and gives the editor the keys.
TEST_F(FocusKeys, TheAllPagesWindowsLabelsAndItsExitItem) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const std::string page = pageText();
    const QString title = QString::fromUtf8("全タブ検索／置換");
    // Opened from the tab bar, whose keys are not the page's.
    click(RealX::value("tab", "pageTabs:0"));
    key("ctrl+t");
    ASSERT_TRUE(waitFor([&] { return windowShown(title); }));
    ASSERT_TRUE(waitFor([&] { return focusWindow() == title; }, 15000)) << focusWindow().toStdString();
    type("ab");
    key("alt+r");
    type("cd");
    key("alt+t");
    type("e");
    EXPECT_TRUE(waitFor([&] {
        const QStringList lines = linesOf(title);
        return lines.contains("pane\t\tabe") && lines.contains("pane\t\tcd");
    })) << linesOf(title).join(" | ").toStdString();
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(pageText(), page);

    // A right click beside the controls brings up the window's menu.
    QString place;
    for (const QString &line : probe())
        if (line.startsWith(QLatin1String("window\tForm23\t")))
            place = line.section(u'\t', 3, 3);
    const QStringList r = place.split(u',');
    ASSERT_EQ(r.size(), 4) << place.toStdString();
    xdo({"mousemove", "--sync", QString::number(r[0].toInt() + r[2].toInt() - 3),
         QString::number(r[1].toInt() + r[3].toInt() - 3)});
    xdo({"click", "3"});
    ASSERT_TRUE(waitFor([&] { return shows("menu", QString::fromUtf8("終了")); }))
        << probe().join(" | ").toStdString();
    key("Down");
    key("Return");
    EXPECT_TRUE(windowGone(title));
    EXPECT_TRUE(waitFor([&] { return focusWindow() == mainTitle(); }, 15000)) << focusWindow().toStdString();
    // The editor has the keys: Shift+Ctrl+Del deletes to the line end, not the page.
    key("shift+ctrl+Delete");
    EXPECT_TRUE(waitFor([&] { return pageText() == "\\nsecond line\\n"; })) << pageText();
}

// The file lister opened from the menu takes the keys at once: Ctrl+M lists the MIDI files.
TEST_F(FocusKeys, TheFileListerOpenedByItsCommandTakesItsKeys) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const QString title = QString::fromUtf8("ファイルダイアログ");
    // "ファイルダイアログ" is the last entry of the menu 検索(&S).
    ASSERT_TRUE(openFromMenu("alt+s", {"Up"}, title, title));
    key("ctrl+m");
    EXPECT_TRUE(waitFor([&] {
        for (const QString &line : linesOf(title))
            if (line.startsWith(QLatin1String("edit\t")) && line.endsWith(QLatin1String("*.mid")))
                return true;
        return false;
    })) << linesOf(title).join(" | ").toStdString();
}

// Where the keys go after a tool window's command, in one editor run: F6 opens the note-length
// calculator with its fragment taking the typing; the file lister's Ctrl+E loads the selected file
// and gives the editor the typing; Enter in a replace-window field runs its button and leaves the
// keys on that button, so a second Enter finds (or replaces) the next match instead of typing a
// line break into the page.
TEST_F(FocusKeys, ToolWindowCommandsLeaveTheKeysWhereTheyBelong) {
    // Two files of one text in a folder of their own: whichever the list shows first is loaded.
    QDir(dir.path()).mkpath("files");
    const QString pattern = dir.filePath("files/*.txt");
    for (const char *name : {"files/one.txt", "files/two.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("xxabcxx abc");
    }
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    auto focusName = [&] { return RealX::value("focus", QString(), 1); };
    auto focusIn = [&](const QString &name, const QString &title) {
        return waitFor([&] { return focusWindow() == title && focusName() == name; }, 15000);
    };

    // The note-length calculator.
    const QString calculator = QString::fromUtf8("”MTｒｋ” チェック");
    key("F6");
    ASSERT_TRUE(waitFor([&] { return windowShown(calculator); }));
    ASSERT_TRUE(waitFor([&] { return focusWindow() == calculator; }, 15000)) << focusWindow().toStdString();
    type("c4");
    EXPECT_TRUE(waitFor([&] { return RealX::value("pane", "fragmentPane") == "c4"; }))
        << "typed into " << focusName().toStdString() << ": "
        << linesOf(calculator).join(" | ").toStdString();
    key("Escape");
    ASSERT_TRUE(windowGone(calculator));
    ASSERT_TRUE(waitFor([&] { return focusWindow() == mainTitle(); }, 15000));

    // The file lister: Ctrl+E loads the selected file of the pattern.
    const QString lister = QString::fromUtf8("ファイルダイアログ");
    ASSERT_TRUE(openFromMenu("alt+s", {"Up"}, lister, lister));
    ASSERT_TRUE(focusIn("entryList", lister)) << focusName().toStdString();
    key("alt+t");
    ASSERT_TRUE(focusIn("patternBox", lister)) << focusName().toStdString();
    key("ctrl+a");
    type(pattern);
    ASSERT_TRUE(waitFor([&] { return RealX::value("combo", "patternBox", 3) == pattern; }));
    for (int i = 0; i < 4 && focusName() != "entryList"; ++i) {
        key("Tab");
        QThread::msleep(200);
    }
    ASSERT_TRUE(focusIn("entryList", lister)) << focusName().toStdString();
    // The first entry selected, whether or not the list made it current when it took the focus.
    key("Down");
    key("Up");
    ASSERT_TRUE(waitFor([&] {
        return RealX::value("list", "entryList", 2) == "2" &&
               RealX::value("list", "entryList", 3).endsWith(".txt");
    })) << linesOf(lister).join(" | ").toStdString();
    key("ctrl+e");
    ASSERT_TRUE(waitFor([&] { return pageText() == "xxabcxx abc"; })) << pageText();
    type("k");
    EXPECT_TRUE(waitFor([&] { return pageText() == "kxxabcxx abc"; }))
        << "typed into " << focusName().toStdString() << " of " << focusWindow().toStdString() << ": "
        << pageText();

    // The replace window: the caret stands after the typed "k".
    const QString replace = QString::fromUtf8("置換");
    key("ctrl+r");
    ASSERT_TRUE(waitFor([&] { return windowShown(replace); }));
    ASSERT_TRUE(waitFor([&] { return focusWindow() == replace; }, 15000)) << focusWindow().toStdString();
    type("abc");
    ASSERT_TRUE(waitFor([&] { return linesOf(replace).contains("edit\t\tabc"); }));
    key("Return");
    EXPECT_TRUE(waitFor([&] { return RealX::value("caret", "editor") == "3,3"; }))
        << RealX::value("caret", "editor").toStdString();
    EXPECT_TRUE(focusIn("findButton", replace))
        << focusName().toStdString() << " of " << focusWindow().toStdString();
    // Enter on the button runs it: the next match, and the editor has the keys, as after a click.
    key("Return");
    EXPECT_TRUE(waitFor([&] { return RealX::value("caret", "editor") == "9,3"; }))
        << RealX::value("caret", "editor").toStdString();
    EXPECT_EQ(pageText(), "kxxabcxx abc");
    // A click into the empty replacement field, then "Z" and Enter: the match becomes "Z" and the
    // replace button holds the keys.
    QString replacementField;
    bool inside = false;
    for (const QString &line : probe()) {
        const QStringList f = line.split(u'\t');
        if (f[0] == "window")
            inside = f.value(2) == replace;
        else if (inside && f[0] == "edit" && f.value(2).isEmpty())
            replacementField = f.value(3);
    }
    click(replacementField);
    ASSERT_TRUE(waitFor([&] { return focusWindow() == replace; }, 15000)) << focusWindow().toStdString();
    type("Z");
    ASSERT_TRUE(waitFor([&] { return linesOf(replace).contains("edit\t\tZ"); }));
    key("Return");
    EXPECT_TRUE(waitFor([&] { return pageText() == "kxxabcxx Z"; })) << pageText();
    EXPECT_TRUE(focusIn("replaceButton", replace))
        << focusName().toStdString() << " of " << focusWindow().toStdString();
    // Enter on it replaces the next match: none is left after the selection.
    key("Return");
    EXPECT_TRUE(waitFor([&] { return shows("label", QString::fromUtf8("置換文字列が見つかりません")); }))
        << probe().join(" | ").toStdString();
    EXPECT_EQ(pageText(), "kxxabcxx Z");
}

// The dump list opened from its menu takes the keys; a click in its pane places the caret and the
// keys stay in the pane: the arrows move the caret and those that cannot are swallowed, Shift
// selects, Ctrl+A and Ctrl+C copy the whole dump (pasted into the page once Esc closed the list).
TEST_F(FocusKeys, TheDumpListsPaneTakesItsKeys) {
    const QByteArray song = "<smf>\r\n<mthd>\"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0</mthd>\r\n"
                            "<mtrk>\r\n<1>=cdefgab\r\n</mtrk>\r\n</smf>\r\n";
    ASSERT_FALSE(startEditor(song).isEmpty()) << "the editor's window did not come up";
    key("F7");
    ASSERT_TRUE(waitFor([&] { return readFile(dir.filePath("page.mid")).startsWith("MThd"); }, 20000));
    const QString title = QString::fromUtf8("ダンプリスト");
    ASSERT_TRUE(openFromMenu("alt+d", {"Up"}, title)); // the menu's last entry
    QString text;
    ASSERT_TRUE(waitFor([&] {
        text = unescaped(RealX::value("pane", "dumpPane"));
        return text.startsWith("$000000  $4d $54 $68 $64 ");
    })) << text.toStdString();
    ASSERT_LT(text.size(), 4000); // the probe has it whole
    // The pane has the keys as soon as the window opens; a click places its caret and leaves them
    // there.
    EXPECT_EQ(RealX::value("focus", QString(), 1), "dumpPane");
    const auto caret = [&] { return RealX::value("caret", "dumpPane"); };
    const auto caretIs = [&](qsizetype at, qsizetype length = 0) {
        return waitFor([&] { return caret() == QStringLiteral("%1,%2").arg(at).arg(length); });
    };
    key("ctrl+End");
    EXPECT_TRUE(caretIs(text.size())) << caret().toStdString();
    const qsizetype second = text.indexOf(u'\n') + 1;
    ASSERT_GT(second, 80);
    const QRect pane = rectOf(RealX::value("pane", "dumpPane", 3));
    ASSERT_FALSE(pane.isNull());
    click(pane.topLeft() + QPoint(6, 8)); // the start of the first line
    EXPECT_TRUE(waitFor([&] { return RealX::value("focus", QString(), 1) == "dumpPane"; }));
    EXPECT_TRUE(caretIs(0)) << caret().toStdString();

    for (const char *k : {"Right", "Right", "Right"})
        key(k);
    EXPECT_TRUE(caretIs(3)) << caret().toStdString();
    key("Up"); // the first line: swallowed, where the pane alone would go to its start
    QThread::msleep(400);
    EXPECT_EQ(caret(), "3,0");
    key("Down");
    EXPECT_TRUE(caretIs(second + 3)) << caret().toStdString();
    key("End");
    EXPECT_TRUE(caretIs(text.indexOf(u'\n', second))) << caret().toStdString();
    key("shift+Home");
    EXPECT_TRUE(caretIs(second, text.indexOf(u'\n', second) - second)) << caret().toStdString();
    key("ctrl+End");
    EXPECT_TRUE(caretIs(text.size())) << caret().toStdString();
    key("Down"); // the end: swallowed
    key("Left");
    EXPECT_TRUE(caretIs(text.size() - 1)) << caret().toStdString();
    key("ctrl+a");
    EXPECT_TRUE(caretIs(0, text.size())) << caret().toStdString();
    key("ctrl+c");
    QThread::msleep(300);
    key("Escape");
    ASSERT_TRUE(windowGone(title));
    ASSERT_TRUE(waitFor([&] { return focusWindow() == mainTitle(); }, 15000)) << focusWindow().toStdString();
    key("ctrl+Home");
    key("ctrl+v");
    EXPECT_TRUE(waitFor([&] { return unescaped(QString::fromStdString(pageText())).startsWith(text); }))
        << pageText();
}

// The caret as the screen shows it, with the first start's options (caret design on): a solid bar
// 2 pixels wide and as tall as the editor font's pixel size, not as its line.
TEST_F(FocusKeys, TheCaretShowsAsTallAsTheFont) {
    ASSERT_FALSE(startEditor("\r\nab\r\n").isEmpty()) << "the editor's window did not come up";
    QString shown;
    ASSERT_TRUE(waitFor([&] {
        shown = RealX::value("caretshown", "editor");
        return !shown.isEmpty() && shown != "0x0";
    })) << "no caret shows: "
        << probe().join(" | ").toStdString();
    const int font = RealX::value("caretshown", "editor", 3).toInt();
    ASSERT_GT(font, 0);
    ASSERT_LT(font, RealX::value("caretshown", "editor", 4).toInt()) << "the line is no taller than the font";
    EXPECT_EQ(shown, QStringLiteral("2x%1").arg(font));
}

// The edit menu keys of the search fields act while the field has the keys: Ctrl+C copies the
// field's whole text, whatever is selected, and Ctrl+N empties the field; the menus show each key.
TEST_F(FocusKeys, TheSearchFieldsKeysDoWhatTheirMenuEntriesDo) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const std::string page = pageText();
    struct Case {
        const char *open, *title, *toField; // the window's key, its title, the key to the field
        int field;                          // which of the window's fields it is
        const char *typed, *cutCaption;
    } cases[] = {
        {"ctrl+f", "検索", nullptr, 0, "qzx", "切り取り(&T)"},
        {"ctrl+r", "置換", nullptr, 0, "qzx", "切り取り(&T)"},
        {"ctrl+r", "置換", "alt+r", 1, "pqr", "切り取り(&X)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.typed);
        const QString title = QString::fromUtf8(c.title);
        const QString typed = QString::fromUtf8(c.typed);
        auto holds = [&](const QString &text) {
            return waitFor([&] { return fields(title, {}).split(u'|').value(c.field, "-") == text; });
        };
        key(c.open);
        ASSERT_TRUE(waitFor([&] { return focusWindow() == title; }, 15000)) << focusWindow().toStdString();
        if (c.toField)
            key(c.toField);
        type(typed);
        ASSERT_TRUE(holds(typed)) << fields(title, {}).toStdString();
        key("shift+Left"); // the last letter selected
        key("ctrl+c");
        key("ctrl+n");
        EXPECT_TRUE(holds("")) << fields(title, {}).toStdString();
        key("ctrl+v");
        EXPECT_TRUE(holds(typed)) << fields(title, {}).toStdString();

        // The field's menu, opened by a right click on it, shows the keys.
        QString place;
        fields(title, QString::fromUtf8(c.typed), &place);
        ASSERT_FALSE(place.isEmpty());
        click(rectOf(place).center(), 3);
        const QString menu = QString::fromUtf8("テキストクリア [Ctrl+N]|%1 [Ctrl+X]|コピー(&U) [Ctrl+C]|"
                                               "貼り付け(&V) [Ctrl+V]|削除(&W)")
                                 .arg(QString::fromUtf8(c.cutCaption));
        EXPECT_TRUE(waitFor([&] { return shows("menu", menu); })) << probe().join(" | ").toStdString();
        key("Escape");
        EXPECT_TRUE(waitFor([&] { return !menuOpen(); }));
        key("Escape");
        ASSERT_TRUE(windowGone(title));
        ASSERT_TRUE(waitFor([&] { return focusWindow() == mainTitle(); }, 15000));
    }
    EXPECT_EQ(pageText(), page);
}

// Ctrl+D in the file lister's pattern box deletes the selected part, and with nothing selected
// does nothing.
TEST_F(FocusKeys, CtrlDInTheListersPatternBoxDeletesOnlyASelection) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const QString lister = QString::fromUtf8("ファイルダイアログ");
    ASSERT_TRUE(openFromMenu("alt+s", {"Up"}, lister, lister));
    key("alt+t");
    ASSERT_TRUE(waitFor([&] { return RealX::value("focus", QString(), 1) == "patternBox"; }, 15000));
    const QString pattern = dir.filePath("*.txt");
    key("ctrl+a");
    type(pattern);
    auto box = [&] { return RealX::value("combo", "patternBox", 3); };
    ASSERT_TRUE(waitFor([&] { return box() == pattern; })) << box().toStdString();
    key("Home");
    key("ctrl+d");
    QThread::msleep(500);
    EXPECT_EQ(box(), pattern) << "Ctrl+D deleted without a selection";
    key("shift+Right");
    key("ctrl+d");
    EXPECT_TRUE(waitFor([&] { return box() == pattern.mid(1); })) << box().toStdString();
}

// Alt pressed and let go alone leaves the keys in the page: no menu bar navigation starts.
TEST_F(FocusKeys, AltAloneKeepsTheKeysInTheEditor) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const std::string page = pageText();
    type("a");
    ASSERT_TRUE(waitFor([&] { return pageText() == "a" + page; })) << pageText();
    std::string typed = "a";
    for (const char *next : {"b", "c"}) {
        key("alt");
        QThread::msleep(300);
        EXPECT_TRUE(RealX::value("focus", "editor") == mainTitle()) << probe().join(" | ").toStdString();
        type(QString::fromLatin1(next));
        typed += next;
        EXPECT_TRUE(waitFor([&] { return pageText() == typed + page; }))
            << next << " went elsewhere: " << pageText();
    }
    EXPECT_FALSE(menuOpen());
}

// F1 without a selection reports in the status bar's first panel; the next key the caret rules let
// through shows the page's file there again, an arrow as a typed letter.
TEST_F(FocusKeys, AKeyShowsThePageFileAgainAfterAReport) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const QString report = QString::fromUtf8("テキストを選択してください");
    const QString file = "File " + dir.filePath("page.txt");
    ASSERT_TRUE(waitFor([&] { return shows("label", file); })) << probe().join(" | ").toStdString();
    for (const char *next : {"Right", "Down", "End", "Up", "Home", "x"}) {
        key("F1");
        ASSERT_TRUE(waitFor([&] { return shows("label", report); })) << next;
        key(QString::fromLatin1(next));
        EXPECT_TRUE(waitFor([&] { return shows("label", file) && !shows("label", report); }))
            << next << ": " << probe().join(" | ").toStdString();
    }
}

// With word wrap a wrapped line counts once per row it shows: the status bar counts the rows and
// places the caret by them, and Up and Down go from row to row through a wrapped first and last
// line, refused only on the first and the last row.
TEST_F(FocusKeys, UnderWordWrapTheArrowsAndTheStatusBarGoByRows) {
    QByteArray longLine;
    while (longLine.size() < 400)
        longLine += "abcdefgh ";
    longLine.truncate(400);
    ASSERT_FALSE(startEditor(longLine + "\r\nmid\r\n" + longLine).isEmpty())
        << "the editor's window did not come up";
    ASSERT_TRUE(waitFor([&] { return panel("Count ") == "Count 3"; })) << panel("Count ").toStdString();
    ASSERT_TRUE(turnOnWordWrap());
    int count = 0;
    ASSERT_TRUE(waitFor([&] { return (count = panel("Count ").mid(6).toInt()) > 3; }))
        << panel("Count ").toStdString();
    const int rows = (count - 1) / 2; // of each long line
    ASSERT_EQ(count, 2 * rows + 1);
    ASSERT_GE(rows, 3) << "the long lines must wrap in this window";
    const auto line = [&](int row, int column) {
        return QStringLiteral("Line %1 , %2").arg(row).arg(column);
    };

    key("ctrl+Home");
    key("Down");
    ASSERT_TRUE(waitFor([&] { return panel("Line ") == line(2, 1); })) << panel("Line ").toStdString();
    key("Down");
    for (int i = 0; i < 5; ++i)
        key("Right");
    EXPECT_TRUE(waitFor([&] { return panel("Line ") == line(3, 6); })) << panel("Line ").toStdString();
    key("Up");
    key("Up");
    EXPECT_TRUE(waitFor([&] { return panel("Line ").startsWith("Line 1 , "); }))
        << panel("Line ").toStdString();
    key("Up");
    key("Home");
    EXPECT_TRUE(waitFor([&] { return panel("Line ") == line(1, 1); })) << panel("Line ").toStdString();

    // The last line: from its first row down to its second.
    key("ctrl+End");
    key("Home");
    ASSERT_TRUE(waitFor([&] { return panel("Line ") == line(count, 1); })) << panel("Line ").toStdString();
    for (int i = 1; i < rows; ++i)
        key("Up");
    ASSERT_TRUE(waitFor([&] { return panel("Line ") == line(rows + 2, 1); })) << panel("Line ").toStdString();
    key("Down");
    EXPECT_TRUE(waitFor([&] { return panel("Line ") == line(rows + 3, 1); })) << panel("Line ").toStdString();
    key("ctrl+End");
    ASSERT_TRUE(waitFor([&] { return panel("Line ").startsWith(line(count, 1).chopped(1)); }));
    const QString atEnd = panel("Line ");
    key("Down");
    QThread::msleep(300);
    EXPECT_EQ(panel("Line "), atEnd);
    EXPECT_EQ(panel("Count "), QStringLiteral("Count %1").arg(count));
}

// Under word wrap the status bar shows the rows as the window shows them: after a switch to
// another page and back the caret's place reads as before, and once the window is made narrower
// (more rows) the next key counts the rows anew, as a click does.
TEST_F(FocusKeys, UnderWordWrapTheStatusBarFollowsPageSwitchesAndANarrowerWindow) {
    QByteArray paragraph;
    while (paragraph.size() < 400)
        paragraph += "abcdefgh ";
    paragraph.truncate(400);
    const QString other = dir.filePath("other.txt");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short\r\n");
    f.close();
    const QString window = startEditor((paragraph + "\r\n").repeated(30), {other});
    ASSERT_FALSE(window.isEmpty()) << "the editor's window did not come up";
    ASSERT_TRUE(waitFor([&] { return panel("Page ") == "Page 1/2" && panel("Count ") == "Count 31"; }))
        << panel("Page ").toStdString() << " " << panel("Count ").toStdString();
    ASSERT_TRUE(turnOnWordWrap());
    int count = 0;
    ASSERT_TRUE(waitFor([&] { return (count = panel("Count ").mid(6).toInt()) > 90; }))
        << panel("Count ").toStdString();

    // Six characters into a row near the end of the page.
    key("ctrl+End");
    for (int i = 0; i < 4; ++i)
        key("Up");
    key("Home");
    for (int i = 0; i < 5; ++i)
        key("Right");
    const QString place = QStringLiteral("Line %1 , 6").arg(count - 4);
    ASSERT_TRUE(waitFor([&] { return panel("Line ") == place; })) << panel("Line ").toStdString();
    const int caret = caretAt();
    // "ページ進む" and "ページ戻る".
    key("shift+ctrl+Right");
    ASSERT_TRUE(waitFor([&] { return panel("Page ") == "Page 2/2"; })) << panel("Page ").toStdString();
    key("shift+ctrl+Left");
    ASSERT_TRUE(waitFor([&] { return panel("Page ") == "Page 1/2" && caretAt() == caret; }))
        << panel("Page ").toStdString() << " caret " << caretAt();
    EXPECT_TRUE(waitFor([&] { return panel("Line ") == place; })) << panel("Line ").toStdString();
    EXPECT_EQ(panel("Count "), QStringLiteral("Count %1").arg(count));

    // A narrower window: the rows grow longer, and the next key counts them.
    const QRect before = windowPlace(mainTitle());
    ASSERT_FALSE(before.isNull());
    xdo({"windowsize", "--sync", window, QString::number(before.width() * 2 / 3),
         QString::number(before.height())});
    ASSERT_TRUE(waitFor([&] { return windowPlace(mainTitle()).width() < before.width(); }));
    QThread::msleep(300); // the rows are laid out for the new width
    key("Right");
    int narrower = 0;
    EXPECT_TRUE(waitFor([&] { return (narrower = panel("Count ").mid(6).toInt()) > count; }))
        << panel("Count ").toStdString() << " after Right; before the window was narrowed: " << count;
    const QString afterKey = panel("Line ");
    // A click in the editor counts the rows (and places the caret) afresh: the same count.
    click(windowPlace(mainTitle()).center());
    ASSERT_TRUE(waitFor([&] { return panel("Line ") != afterKey; })) << panel("Line ").toStdString();
    EXPECT_TRUE(waitFor([&] { return panel("Count ").mid(6).toInt() == narrower; }))
        << panel("Count ").toStdString() << " after a click, " << narrower << " after Right";
}

// Ctrl+Left at the start of a row and Ctrl+Right at the end of a line step over a line break only
// where there is one, as long as it is: between two rows of a wrapped paragraph Ctrl+Left goes onto
// the row above's last character, and over a lone LF it goes one character back, not two.
TEST_F(FocusKeys, UnderWordWrapCtrlArrowsStepOverOnlyTheLineBreaksThereAre) {
    QByteArray paragraph;
    while (paragraph.size() < 400)
        paragraph += "abcdefgh ";
    paragraph.truncate(400);
    ASSERT_FALSE(startEditor(paragraph + "\ntail").isEmpty()) << "the editor's window did not come up";
    ASSERT_TRUE(waitFor([&] { return panel("Count ") == "Count 2"; })) << panel("Count ").toStdString();
    ASSERT_TRUE(turnOnWordWrap());
    int count = 0;
    ASSERT_TRUE(waitFor([&] { return (count = panel("Count ").mid(6).toInt()) > 3; }))
        << panel("Count ").toStdString();

    // The second row's start: a whole number of "abcdefgh " from the paragraph's start.
    key("ctrl+Home");
    key("Down");
    ASSERT_TRUE(waitFor([&] { return panel("Line ") == "Line 2 , 1"; })) << panel("Line ").toStdString();
    const int second = caretAt();
    ASSERT_EQ(second % 9, 0) << second;
    key("ctrl+Left");
    EXPECT_TRUE(waitFor([&] { return caretAt() == second - 1; }))
        << "from " << second << " to " << caretAt() << ", not onto the row above's last character";
    EXPECT_TRUE(waitFor([&] { return panel("Line ") == QStringLiteral("Line 1 , %1").arg(second); }))
        << panel("Line ").toStdString();
    key("ctrl+Right");
    EXPECT_TRUE(waitFor([&] { return panel("Line ") == "Line 2 , 1"; })) << panel("Line ").toStdString();

    // The last line starts after a lone LF.
    key("ctrl+End");
    key("Home");
    const QString last = QStringLiteral("Line %1 , 1").arg(count);
    ASSERT_TRUE(waitFor([&] { return panel("Line ") == last; })) << panel("Line ").toStdString();
    ASSERT_EQ(caretAt(), 401);
    key("ctrl+Left");
    EXPECT_TRUE(waitFor([&] { return caretAt() == 400; })) << caretAt();
    key("ctrl+Right");
    EXPECT_TRUE(waitFor([&] { return caretAt() == 401; })) << caretAt();
    EXPECT_TRUE(waitFor([&] { return panel("Line ") == last; })) << panel("Line ").toStdString();

    // At the end of the text there is no line to step to: the caret stays, and a letter typed
    // next ends the page.
    key("End");
    key("ctrl+Right");
    key("z");
    EXPECT_TRUE(waitFor([&] { return pageText().ends_with("\\ntailz"); }))
        << "the page begins \"" << pageText().substr(0, 12) << "\" and ends \""
        << pageText().substr(pageText().size() - std::min<size_t>(pageText().size(), 12)) << '"';
}

// The File menu shows "新規作成" first, then the submenu of the music templates.
TEST_F(FocusKeys, TheFileMenuShowsNewTextBeforeTheTemplates) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    key("alt+f");
    ASSERT_TRUE(waitFor([&] { return !RealX::value("menu", "fileMenu").isEmpty(); }))
        << probe().join(" | ").toStdString();
    EXPECT_TRUE(
        RealX::value("menu", "fileMenu").startsWith(QString::fromUtf8("新規作成|新規ﾐｭｰｼﾞｯｸ作成|開く...")))
        << RealX::value("menu", "fileMenu").toStdString();
    // Return on the first entry empties the unchanged page for a new text.
    key("Return");
    EXPECT_TRUE(waitFor([&] { return pageText().empty(); })) << pageText();
}

// Esc closes the tool windows whose Esc item hides them, and only those: the all-pages window
// has no Esc key and stays open.
TEST_F(FocusKeys, EscClosesTheToolWindowsWithAnEscItem) {
    const QString editorWindow = startEditor();
    ASSERT_FALSE(editorWindow.isEmpty()) << "the editor's window did not come up";
    struct Case {
        const char *key, *title;
        bool escHides;
    } cases[] = {
        {"ctrl+f", "検索", true},          {"ctrl+r", "置換", true},
        {"ctrl+g", "指定行に移動", true},  {"F4", "エラーコード表", true},
        {"F5", "\"MThd\" チェック", true}, {"ctrl+t", "全タブ検索／置換", false},
    };
    for (const Case &c : cases) {
        const QString title = QString::fromUtf8(c.title);
        key(c.key);
        ASSERT_TRUE(waitFor([&] { return windowShown(title); })) << c.key;
        ASSERT_TRUE(waitFor([&] { return focusWindow() == title; }, 15000))
            << c.key << ": " << focusWindow().toStdString();
        key("Escape");
        if (c.escHides) {
            EXPECT_TRUE(windowGone(title)) << c.key << ": Esc did not close " << c.title;
        } else {
            QThread::msleep(1000); // time for a wrong close to show
            EXPECT_TRUE(windowShown(title)) << c.key << ": Esc closed " << c.title;
        }
        xdo({"windowactivate", "--sync", editorWindow});
        ASSERT_TRUE(waitFor([&] { return focusWindow() == mainTitle(); }, 15000)) << c.key;
        if (!c.escHides) {
            key(c.key); // the command closes it
            EXPECT_TRUE(windowGone(title)) << c.key;
        }
    }
}

// The options window's list boxes take no typing: a digit typed into the tab width, with its list
// open or closed, leaves the width as it was, while the arrows still choose from the list.
TEST_F(FocusKeys, TheOptionBoxesDropTypedCharacters) {
    ASSERT_FALSE(startEditor().isEmpty()) << "the editor's window did not come up";
    const std::string page = pageText();
    const QString title = QString::fromUtf8("エディタオプション");
    // The menu's first entry.
    ASSERT_TRUE(openFromMenu("alt+o", {}, title));
    auto width = [&] { return RealX::value("combo", "tabWidthBox", 3); };
    ASSERT_EQ(width(), "8");

    // A click opens the list; the typed digit picks nothing and Return keeps the item.
    click(RealX::value("combo", "tabWidthBox"));
    QThread::msleep(500);
    type("9");
    key("Return");
    QThread::msleep(500);
    EXPECT_EQ(width(), "8") << "typing into the open list chose an item";
    // The list is closed and the box has the keys: digits change nothing, Down takes the next.
    type("93");
    QThread::msleep(500);
    EXPECT_EQ(width(), "8") << "typing into the box chose an item";
    key("Down");
    EXPECT_TRUE(waitFor([&] { return width() == "9"; })) << width().toStdString();
    key("Escape");
    EXPECT_TRUE(windowGone(title));
    EXPECT_EQ(pageText(), page);
}

} // namespace
