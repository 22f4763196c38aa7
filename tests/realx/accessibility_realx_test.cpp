// The editor under a real X server while assistive technology reads its windows, as a screen
// reader does: a session bus with the accessibility bus on it, the programs told to serve it
// whether or not a reader has asked yet, and a reader of the test's own that listens to what the
// editor tells and asks it back. A window that answers from a document in the middle of a change
// brings the program down or tells the reader of a text that never showed. So every command that
// replaces the whole text of a page runs here with word wrap on, driven by keys and clicks through
// the window system, and the reader checks what it was told and what it reads.
#include "atspi_reader.h"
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
        // The reader joins the accessibility bus once the launcher has it up, which can take a while
        // on a machine busy with other tests.
        if (!waitFor([&] { return reader.connect(busAddress); }, 30000))
            FAIL() << "The accessibility bus did not come up: "
                   << launcher.readAllStandardError().toStdString();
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
        return startEditorWith("[N8]\nImageIndex=0\n[Form24]\nChecked15=1\n",
                               {{first, kFirst}, {second, kSecond}});
    }
    // The editor with these settings on these pages (written anew), the first shown; then the
    // reader finds the editor's page and its gutter.
    bool startEditorWith(const QByteArray &ini, const std::vector<std::pair<QString, QByteArray>> &pages) {
        QDir(dir.filePath("config")).mkpath("VexmoraEditor");
        QFile settings(dir.filePath("config/VexmoraEditor/Editor.ini"));
        if (!settings.open(QIODevice::WriteOnly))
            return false;
        settings.write(ini);
        settings.close();
        QStringList names;
        for (const auto &[name, bytes] : pages) {
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(bytes);
            names << name;
        }
        editorWindow = launch("VexmoraEditor", names, "^Vexmora EDITOR");
        if (editorWindow.isEmpty() || !waitFor([&] { return page() == shown(pages.front().second); }, 20000))
            return false;
        // The editor tells the accessibility bus of itself and its windows a while after it shows
        // them, the longer the busier the machine.
        return waitFor(
            [&] {
                const AtSpiReader::Node app = reader.application(QStringLiteral("Vexmora EDITOR"));
                gutter = app.isNull() ? AtSpiReader::Node() : reader.find(app, QString::fromUtf8("行番号"));
                text = gutter.isNull() ? AtSpiReader::Node() : reader.textBeside(gutter);
                return !text.isNull();
            },
            20000);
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

    // Ends the editor last started (its settings are read again at the next start).
    void stopEditor() {
        QProcess *p = programs.back().get();
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }

    // What the reader reads of the page and its gutter once a command is done: the text the view
    // shows and its length, the caret where the view has it, the word at the end of the text (at
    // once), and a number in the gutter for each row the page's lines take; the gutter told of
    // its numbers only once they were those of the new text.
    void expectReaderReads(const QString &shownPage) {
        QString plain = shownPage;
        plain.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        const int count = int(plain.size());
        EXPECT_EQ(reader.text(text), plain);
        EXPECT_EQ(reader.characterCount(text), count);
        const QStringList caret = value("caret", "editor").split(u',');
        if (caret.value(1) == "0") {
            EXPECT_EQ(reader.caret(text), caret.value(0).toInt());
        }
        const AtSpiReader::Unit word = reader.textAtOffset(text, count, AtSpiReader::WordStart);
        EXPECT_TRUE(word.answered) << "the word at the end of the page";
        EXPECT_EQ(word.end, plain.isEmpty() || plain.endsWith(u'\n') ? word.start : count);
        QStringList numbers;
        for (int at = 0, row = 1;; ++row) {
            numbers << QString::number(row);
            const AtSpiReader::Unit line = reader.textAtOffset(text, at, AtSpiReader::LineStart);
            if (!line.answered || line.end <= at || line.end >= count)
                break;
            at = line.end;
        }
        if (plain.endsWith(u'\n')) // the empty line after the last break has its number
            numbers << QString::number(numbers.size() + 1);
        const QString shownNumbers = numbers.join(u'\n');
        EXPECT_EQ(reader.text(gutter), shownNumbers);
        for (const QString &told : reader.insertedTexts(500))
            EXPECT_EQ(told, shownNumbers) << "numbers told by the gutter";
    }

    // The first page's second line is wrapped over several rows.
    static inline const QByteArray kFirst = "a  \r\n" + QByteArray("wrap ").repeated(60) + "\r\nb\r\n";
    static inline const QByteArray kSecond = "c  \r\nd\r\n";
    const QString first = dir.filePath("first.txt");
    const QString second = dir.filePath("second.txt");
    QString editorWindow;
    AtSpiReader reader{QStringLiteral("reader")};
    AtSpiReader::Node text;   // the editor's page as the reader finds it
    AtSpiReader::Node gutter; // the line numbers beside it
    QProcess bus;
    QProcess launcher;
};

// Each command that puts a whole new text into the editor: it leaves the editor running with the
// text it is to show (and a save writes the typed text), the reader reads that text, and the
// gutter told the reader of its numbers only once they were the new text's. A command that
// brings the editor down is told, and the editor is started again for the next.
TEST_F(Accessible, CommandsThatReplaceTheWholeTextUnderWordWrap) {
    ASSERT_TRUE(startEditor()) << "the editor did not come up with its pages: "
                               << probe().join(" | ").toStdString();
    struct Step {
        const char *what;
        std::function<void()> act;
        std::function<bool()> done;
        // Whether the reader listens to what the gutter tells meanwhile: only for commands given
        // by keys and clicks on the page's own window (see stopListening()).
        bool listened = false;
    };
    const QString trimmed = shown("c\r\nd\r\n");
    const std::vector<Step> steps = {
        {"Shift+Ctrl+Right, the next page", [&] { key("shift+ctrl+Right"); },
         [&] { return page() == shown(kSecond); }, true},
        {"Shift+Ctrl+Left, the previous page", [&] { key("shift+ctrl+Left"); },
         [&] { return page() == shown(kFirst); }, true},
        {"a click on the second page's tab", [&] { click(value("tab", "pageTabs:1")); },
         [&] { return page() == shown(kSecond); }, true},
        {"編集 > テキスト行末削除", [&] { pick("alt+e", QString::fromUtf8("テキスト行末削除")); },
         [&] { return page() == trimmed; }},
        {"Delete over the whole text, and its undo",
         [&] {
             key("ctrl+a");
             key("Delete");
             waitFor([&] { return page().isEmpty(); });
             reader.insertedTexts(300);
             key("ctrl+z");
         },
         [&] { return page() == trimmed; }},
        {"Ctrl+S with the trailing blanks removed",
         [&] {
             key("ctrl+End");
             type("x ");
             waitFor([&] { return page() == trimmed + "x "; });
             reader.insertedTexts(300);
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
             reader.insertedTexts(300);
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
    bool listening = false;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (!editorRunning()) {
            ASSERT_TRUE(startEditor()) << "the editor did not come up again";
            listening = false;
        }
        if (step.listened != listening) {
            if (step.listened)
                ASSERT_TRUE(reader.listenToTextChanges(gutter));
            else
                reader.stopListening(gutter);
            listening = step.listened;
        }
        reader.insertedTexts(300); // what the gutter told before
        step.act();
        const bool done = waitFor([&] { return !editorRunning() || step.done(); });
        EXPECT_TRUE(editorRunning()) << "the editor went down";
        EXPECT_TRUE(done && editorRunning()) << page().toStdString();
        if (done && editorRunning())
            expectReaderReads(page());
    }
}

} // namespace

namespace {

using namespace realx;

// A screen reader reads the word, sentence and line at the caret as the user types; at the end of
// a page that does not end with a line break each query answers at once, for the page and its
// gutter alike, and the editor goes on taking keys: the typed text is saved.
TEST_F(Accessible, TheUnitsAtTheEndOfAPageAnswerAtOnceAndTheTypedTextIsSaved) {
    ASSERT_TRUE(startEditor()) << "the editor did not come up with its pages: "
                               << probe().join(" | ").toStdString();
    key("ctrl+End");
    type("xy");
    ASSERT_TRUE(waitFor([&] { return page() == shown(kFirst) + "xy"; })) << page().toStdString();
    QString plain = shown(kFirst) + "xy";
    plain.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    const int count = reader.characterCount(text);
    ASSERT_EQ(count, plain.size());
    struct Query {
        AtSpiReader::Boundary type;
        const char *what;
        QString expected;
    };
    for (const Query &q : {Query{AtSpiReader::Char, "character", QString()},
                           Query{AtSpiReader::WordStart, "word", QStringLiteral("xy")},
                           Query{AtSpiReader::SentenceStart, "sentence", QStringLiteral("xy")},
                           Query{AtSpiReader::LineStart, "line", QStringLiteral("xy")}}) {
        SCOPED_TRACE(q.what);
        const AtSpiReader::Unit page = reader.textAtOffset(text, count, q.type);
        ASSERT_TRUE(page.answered) << "the page did not answer";
        EXPECT_EQ(page.text, q.expected);
        EXPECT_EQ(page.end, count);
        const int numbers = reader.characterCount(gutter);
        const AtSpiReader::Unit gutterUnit = reader.textAtOffset(gutter, numbers, q.type);
        ASSERT_TRUE(gutterUnit.answered) << "the gutter did not answer";
        EXPECT_EQ(gutterUnit.end, numbers);
    }
    key("ctrl+s");
    const QByteArray saved = "a\r\n" + QByteArray("wrap ").repeated(60).trimmed() + "\r\nb\r\nxy";
    EXPECT_TRUE(waitFor([&] { return readFile(first) == saved; })) << readFile(first).toStdString();

    // A one-line field (the find box's) answers alike at the end of its text.
    key("ctrl+f");
    ASSERT_TRUE(waitFor([&] { return windowShown(QString::fromUtf8("検索")); }));
    type("zq");
    AtSpiReader::Node field;
    ASSERT_TRUE(waitFor([&] {
        field = reader.findText(reader.application(QStringLiteral("Vexmora EDITOR")), QStringLiteral("zq"));
        return !field.isNull();
    }));
    for (const AtSpiReader::Boundary type : {AtSpiReader::WordStart, AtSpiReader::SentenceStart}) {
        const AtSpiReader::Unit unit = reader.textAtOffset(field, 2, type);
        ASSERT_TRUE(unit.answered) << "the find box did not answer";
        EXPECT_EQ(unit.text, QStringLiteral("zq"));
    }
}

// The colours a reader is told, in its "r,g,b" form: a highlighted tag's and the plain text's on
// an MML page, and in the gutter a bookmarked line's number and the caret line's mark, with the
// colours the options start with and with colours chosen there.
TEST_F(Accessible, ColoursAreToldInTheReadersForm) {
    struct Colours {
        const char *what;
        QByteArray ini;
        QString tag, text, bookmark, number, mark;
    };
    const Colours table[] = {
        {"the colours the options start with", "[Form24]\nChecked6=1\n", "0,128,128", "0,0,0", "128,0,0",
         "0,0,0", "160,160,164"},
        {"colours chosen in the options",
         "[Form24]\nChecked6=1\nColorBox1=32768\nColorBox3=8388736\nColorBox4=65535\nColorBox5=255\n"
         "ColorBox6=16711680\n",
         "255,0,0", "0,128,0", "0,0,255", "128,0,128", "255,255,0"},
    };
    const QString mml = dir.filePath("tags.mml");
    for (const Colours &c : table) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startEditorWith(c.ini, {{mml, "<mtrk>\r\nab\r\n"}}));
        // "<mtrk>" is a tag; "ab" after the line break is plain text.
        EXPECT_TRUE(waitFor([&] { return reader.attributes(text, 1)["fg-color"] == c.tag; }))
            << reader.attributes(text, 1)["fg-color"].toStdString();
        EXPECT_EQ(reader.attributes(text, 7)["fg-color"], c.text);
        // The caret's line (the first) is bookmarked by its key; the second line's number keeps
        // the line-number colour.
        key("F12");
        EXPECT_TRUE(waitFor([&] { return reader.attributes(gutter, 0)["fg-color"] == c.bookmark; }))
            << reader.attributes(gutter, 0)["fg-color"].toStdString();
        EXPECT_EQ(reader.attributes(gutter, 0)["bg-color"], c.mark);
        EXPECT_EQ(reader.attributes(gutter, 2)["fg-color"], c.number);
        stopEditor();
    }
}

} // namespace
