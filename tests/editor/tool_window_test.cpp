// What every tool window shares: its place kept in the settings store and the first runs centred,
// staying on top, Esc, hints that follow the main window, the history drop-downs, and the
// behaviour of the text panes.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QToolTip>
#include <unistd.h>

#include "editor_fixture.h"
#include "toolwindows/all_pages_search_window.h"
#include "toolwindows/conversion_log_window.h"
#include "toolwindows/customize_window.h"
#include "toolwindows/dump_list_window.h"
#include "toolwindows/error_code_table_window.h"
#include "toolwindows/file_lister_window.h"
#include "toolwindows/find_window.h"
#include "toolwindows/go_to_line_window.h"
#include "toolwindows/help_page_window.h"
#include "toolwindows/help_search_window.h"
#include "toolwindows/help_viewer_window.h"
#include "toolwindows/options_window.h"
#include "toolwindows/phrase_check_window.h"
#include "toolwindows/print_window.h"
#include "toolwindows/replace_window.h"
#include "toolwindows/return_values_window.h"
#include "toolwindows/sound_device_window.h"
#include "toolwindows/track_check_window.h"
#include "toolwindows/version_window.h"
#include "toolwindows/web_preview_window.h"

using namespace vexmora::editor;

namespace {

QString editorKey() { return ToolWindow::settingsKey(); }

class ToolWindows : public EditorSession {
  protected:
    // The find window's centre lies on the main window's centre.
    bool centredOnMain(QWidget *t) const {
        return (t->frameGeometry().center() - w->frameGeometry().center()).manhattanLength() <= 2;
    }
};

TEST_F(ToolWindows, FirstTwoRunsCentredThenTheStoredPlace) {
    int wide = 0; // a width the find window's controls fit in
    for (int run = 1; run <= 2; ++run) {
        start();
        w->toggleFindWindow();
        EXPECT_TRUE(centredOnMain(w->findWindow)) << "run " << run;
        wide = w->findWindow->minimumSizeHint().width() + 33;
        w->toggleFindWindow(); // the user's hide writes the values
        ASSERT_TRUE(closeWindow());
        SettingsStore ini(editorKey());
        EXPECT_EQ(ini.ReadInteger("Form15", "InitPos", -1), run);
        EXPECT_TRUE(ini.ValueExists("Form15", "Width"));
        EXPECT_FALSE(ini.ValueExists("Form15", "Visible")); // never written
        EXPECT_FALSE(ini.SectionExists("Form4"));           // not shown in this run: nothing written
    }
    {
        SettingsStore ini(editorKey());
        ini.WriteInteger("Form15", "Left", 30);
        ini.WriteInteger("Form15", "Top", 40);
        ini.WriteInteger("Form15", "Width", wide);
    }
    start();
    w->toggleFindWindow();
    EXPECT_EQ(w->findWindow->frameGeometry().topLeft(), QPoint(30, 40)); // the frame's corner
    EXPECT_EQ(w->findWindow->width(), wide);
    w->toggleFindWindow();
    EXPECT_EQ(SettingsStore(editorKey()).ReadInteger("Form15", "InitPos", -1), 2);
}

TEST_F(ToolWindows, ANegativeCountRisesOnePerRunAndAPlaceOffScreenComesBack) {
    {
        SettingsStore ini(editorKey());
        ini.WriteInteger("Form4", "InitPos", -3);
        ini.WriteInteger("Form24", "InitPos", 2);
        ini.WriteInteger("Form24", "Left", 90000);
        ini.WriteInteger("Form24", "Top", -90000);
        ini.WriteInteger("Form24", "Width", 50); // a fixed-size window keeps its own size
    }
    start();
    EXPECT_EQ(w->goToLineWindow->placementCount(), -2);
    w->toggleGoToLineWindow();
    EXPECT_TRUE(centredOnMain(w->goToLineWindow));
    w->toggleOptionsWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(w->optionsWindow->geometry()));
    EXPECT_NE(w->optionsWindow->width(), 50);
    w->toggleGoToLineWindow();
    w->toggleOptionsWindow();
    ASSERT_TRUE(closeWindow());
    SettingsStore ini(editorKey());
    EXPECT_EQ(ini.ReadInteger("Form4", "InitPos", 0), -2);
    EXPECT_FALSE(ini.ValueExists("Form24", "Height"));
    EXPECT_TRUE(ini.ValueExists("Form24", "Left"));
}

// A stored size too small for the window's controls (zero, negative) is taken as none: the window comes
// up at the size it has with nothing stored, and stores that size back. A stored side that fits is kept.
TEST_F(ToolWindows, AStoredSizeBelowTheLeastComesUpAtTheDesignSize) {
    start();
    w->toggleFindWindow();
    const QSize design = w->findWindow->size();
    ASSERT_TRUE(closeWindow());
    const int fits = design.height() + 20;
    struct Case {
        int initPos, width, height;
        QSize shown;
    } cases[] = {
        {2, -5, -5, design},
        {2, 0, 0, design},
        {0, -5, 0, design}, // centred on the main window, with the stored size
        {2, -5, fits, QSize(design.width(), fits)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.initPos << ": " << c.width << " x " << c.height);
        {
            SettingsStore ini(editorKey());
            ini.WriteInteger("Form15", "InitPos", c.initPos);
            ini.WriteInteger("Form15", "Left", 30);
            ini.WriteInteger("Form15", "Top", 40);
            ini.WriteInteger("Form15", "Width", c.width);
            ini.WriteInteger("Form15", "Height", c.height);
        }
        start();
        w->toggleFindWindow();
        ASSERT_TRUE(w->findWindow->isVisible());
        EXPECT_EQ(w->findWindow->size(), c.shown);
        EXPECT_GE(w->findWindow->width(), w->findWindow->minimumSizeHint().width());
        EXPECT_GE(w->findWindow->height(), w->findWindow->minimumSizeHint().height());
        w->toggleFindWindow();
        SettingsStore ini(editorKey());
        EXPECT_EQ(ini.ReadInteger("Form15", "Width", 0), c.shown.width());
        EXPECT_EQ(ini.ReadInteger("Form15", "Height", 0), c.shown.height());
        ASSERT_TRUE(closeWindow());
    }
}

// A stored size below what a search window's controls need (a 1 x 1 window, a width too narrow
// for its fields) comes up at that least size, and the least size is stored back; a stored side
// at or above it is kept.
TEST_F(ToolWindows, AStoredSizeBelowTheControlsComesUpAtTheLeastSize) {
    struct Window {
        const char *section;
        void (EditorWindow::*toggle)();
        ToolWindow *(*shown)(EditorWindow *);
    } windows[] = {
        {"Form15", &EditorWindow::toggleFindWindow,
         [](EditorWindow *e) -> ToolWindow * { return e->findWindow; }},
        {"Form16", &EditorWindow::toggleReplaceWindow,
         [](EditorWindow *e) -> ToolWindow * { return e->replaceWindow; }},
        {"Form23", &EditorWindow::toggleAllPagesSearch,
         [](EditorWindow *e) -> ToolWindow * { return e->allPagesSearchWindow; }},
        {"Form4", &EditorWindow::toggleGoToLineWindow,
         [](EditorWindow *e) -> ToolWindow * { return e->goToLineWindow; }},
    };
    for (const Window &t : windows) {
        SCOPED_TRACE(t.section);
        start();
        (w->*t.toggle)();
        const QSize least = t.shown(w)->minimumSizeHint();
        const QSize design = t.shown(w)->size();
        ASSERT_TRUE(least.width() > 40 && least.height() > 20) << least.width() << " x " << least.height();
        ASSERT_TRUE(closeWindow());
        struct Case {
            int width, height;
            QSize shown;
        } cases[] = {
            {1, 1, least},
            {least.width() - 1, least.height() + 30, QSize(least.width(), least.height() + 30)},
            {design.width() + 30, 2, QSize(design.width() + 30, least.height())},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
            {
                SettingsStore ini(editorKey());
                ini.WriteInteger(t.section, "InitPos", 2);
                ini.WriteInteger(t.section, "Left", 30);
                ini.WriteInteger(t.section, "Top", 40);
                ini.WriteInteger(t.section, "Width", c.width);
                ini.WriteInteger(t.section, "Height", c.height);
            }
            start();
            (w->*t.toggle)();
            ToolWindow *shown = t.shown(w);
            ASSERT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->size(), c.shown);
            (w->*t.toggle)();
            SettingsStore ini(editorKey());
            EXPECT_EQ(ini.ReadInteger(t.section, "Width", 0), c.shown.width());
            EXPECT_EQ(ini.ReadInteger(t.section, "Height", 0), c.shown.height());
            ASSERT_TRUE(closeWindow());
        }
    }
}

TEST_F(ToolWindows, AStoredVisibleWindowComesUpWithTheEditor) {
    SettingsStore(editorKey()).WriteBool("Form12", "Visible", true);
    start();
    EXPECT_TRUE(w->returnValuesWindow->isVisible());
    EXPECT_FALSE(w->findWindow->isVisible());
}

// Tool windows are made when first used: at start only the options window (which holds the
// editing options) and a window stored as visible exist.
TEST_F(ToolWindows, OnlyTheWindowsNeededAtStartAreMade) {
    SettingsStore(editorKey()).WriteBool("Form12", "Visible", true);
    start();
    QStringList made;
    for (ToolWindow *t : w->toolWindows())
        made << t->section();
    made.sort();
    EXPECT_EQ(made.join(u' ').toStdString(), "Form12 Form24");
    EXPECT_FALSE(w->findWindow.made());
    w->toggleFindWindow();
    ASSERT_TRUE(w->findWindow.made());
    EXPECT_TRUE(w->findWindow->isVisible());
    EXPECT_FALSE(w->replaceWindow.made());
}

// A run that opens no tool window leaves every tool window's stored section as it was, byte for
// byte: places, counts, histories longer than a window keeps, texts and idents it does not know.
TEST_F(ToolWindows, ARunWithoutOpeningThemLeavesTheirSectionsAsTheyWere) {
    QStringList sections;
    {
        SettingsStore ini(editorKey());
        for (int n : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24}) {
            const QString s = QStringLiteral("Form%1").arg(n);
            sections << s;
            ini.WriteString(s, "ComboBox1", "text of " + s);
            ini.WriteInteger(s, "Height", 200 + n);
            ini.WriteInteger(s, "InitPos", n % 4);
            ini.WriteString(s, "Items",
                            "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,aa,bb,cc,dd,ee,ff");
            ini.WriteString(s, "Items1", "1,2,3");
            ini.WriteInteger(s, "Left", 10 * n);
            ini.WriteInteger(s, "Top", 5 * n);
            ini.WriteString(s, "Unknown", "kept as it is");
            ini.WriteBool(s, "Visible", false);
            ini.WriteInteger(s, "Width", 300 + n);
        }
    }
    const QString iniPath = SettingsStore::fileForKey(editorKey());
    const QByteArray stored = readFile(iniPath);
    ASSERT_FALSE(stored.isEmpty());
    // The lines of a section, from its header up to the next one.
    auto sectionText = [](const QByteArray &file, const QString &section) {
        const QByteArray head = "[" + section.toLatin1() + "]\n";
        const qsizetype at = file.indexOf(head);
        if (at < 0)
            return QByteArray();
        const qsizetype end = file.indexOf("\n[", at);
        return file.mid(at, end < 0 ? -1 : end + 1 - at).trimmed(); // the blank line after it aside
    };

    start();
    EXPECT_EQ(w->toolWindows().size(), 1); // the options window
    ASSERT_TRUE(closeWindow());
    const QByteArray after = readFile(iniPath);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_TRUE(after.contains("[Form1]")); // the main window wrote its own sections
    for (const QString &s : sections)
        EXPECT_EQ(sectionText(after, s).toStdString(), sectionText(stored, s).toStdString());
}

// Windows still open when the editor ends write nothing: their sections keep the values of their
// last hide, while a window the user hid in the same run writes its own.
TEST_F(ToolWindows, WindowsOpenWhenTheEditorEndsWriteNothing) {
    const QStringList open{"Form13", "Form14", "Form15", "Form19"};
    {
        SettingsStore ini(editorKey());
        for (const QString &s : open + QStringList{"Form4"}) {
            ini.WriteInteger(s, "InitPos", 0);
            ini.WriteInteger(s, "Left", 10);
            ini.WriteInteger(s, "Top", 20);
        }
    }
    start();
    for (ToolWindow *t :
         {static_cast<ToolWindow *>(w->helpViewer(HelpBook::Midi)),
          static_cast<ToolWindow *>(w->helpViewer(HelpBook::Mml)), static_cast<ToolWindow *>(w->findWindow),
          static_cast<ToolWindow *>(w->dumpListWindow), static_cast<ToolWindow *>(w->goToLineWindow)})
        t->show();
    w->goToLineWindow->hide(); // hidden by the user: written
    ASSERT_TRUE(closeWindow());
    SettingsStore ini(editorKey());
    for (const QString &s : open) {
        EXPECT_EQ(ini.ReadInteger(s, "InitPos", -1), 0) << s.toStdString();
        EXPECT_EQ(ini.ReadInteger(s, "Left", -1), 10) << s.toStdString();
        EXPECT_EQ(ini.ReadInteger(s, "Top", -1), 20) << s.toStdString();
        EXPECT_FALSE(ini.ValueExists(s, "Width")) << s.toStdString();
    }
    EXPECT_EQ(ini.ReadInteger("Form4", "InitPos", -1), 1);
    EXPECT_TRUE(ini.ValueExists("Form4", "Width"));
}

// Every tool window of the main window, each made now: toolWindows() alone lists only the windows
// already used. The list is checked against the sections of all tool windows, so a window the list
// leaves out shows.
QList<ToolWindow *> everyToolWindow(EditorWindow &w) {
    w.ensureErrorCodeTable();
    const QList<ToolWindow *> windows{
        w.versionWindow,
        w.goToLineWindow,
        w.customizeWindow,
        w.fileListerWindow,
        w.soundDeviceWindow,
        w.trackCheckWindow,
        w.phraseCheckWindow,
        w.conversionLogWindow,
        w.helpSearchWindow,
        w.returnValuesWindow,
        w.helpViewer(HelpBook::Midi),
        w.helpViewer(HelpBook::Mml),
        w.findWindow,
        w.replaceWindow,
        w.printWindow,
        w.dumpListWindow,
        w.helpPageWindow,
        w.webPreviewWindow,
        w.errorCodeTableWindow,
        w.allPagesSearchWindow,
        w.optionsWindow,
    };
    QStringList listed, made;
    for (ToolWindow *t : windows)
        listed << t->section();
    for (ToolWindow *t : w.toolWindows())
        made << t->section();
    listed.sort();
    made.sort();
    QStringList all;
    for (int n : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24})
        all << QStringLiteral("Form%1").arg(n);
    all.sort();
    EXPECT_EQ(listed, all);
    EXPECT_EQ(made, all);
    return windows;
}

TEST_F(ToolWindows, StayOnTopAndTheEscItem) {
    start();
    for (ToolWindow *t : everyToolWindow(*w))
        EXPECT_EQ(bool(t->windowFlags() & Qt::WindowStaysOnTopHint),
                  t->section() != "Form20" && t->section() != "Form21")
            << t->section().toStdString();

    struct Case {
        ToolWindow *window;
        const char *caption; // of the Esc item
        bool inMenu;
        bool escHides;
    } cases[] = {
        {w->goToLineWindow, "ESC", false, true},
        {w->findWindow, "終了", true, true},
        {w->allPagesSearchWindow, "終了", true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.window->escAction()->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.window->contextMenu()->actions().contains(c.window->escAction()), c.inMenu);
        // Offscreen a tool window never becomes the active window, so the item is run as its key
        // would run it; the key itself is driven in the real-window tests
        // (FocusKeys.EscClosesTheToolWindowsWithAnEscItem).
        EXPECT_EQ(c.window->escAction()->shortcut(),
                  c.window == w->allPagesSearchWindow ? QKeySequence() : QKeySequence(Qt::Key_Escape));
        c.window->show();
        if (!c.window->escAction()->shortcut().isEmpty())
            c.window->escAction()->trigger();
        EXPECT_EQ(c.window->isVisible(), !c.escHides) << c.window->section().toStdString();
        c.window->hide();
    }
    // The menu item of the search over all pages closes it.
    w->allPagesSearchWindow->show();
    w->allPagesSearchWindow->escAction()->trigger();
    EXPECT_FALSE(w->allPagesSearchWindow->isVisible());
    w->ensureErrorCodeTable();
    EXPECT_TRUE(
        w->errorCodeTableWindow->contextMenu()->actions().contains(w->errorCodeTableWindow->escAction()));
}

// The first widget of a layout item: the widget itself, or the first of a nested layout (a field
// in a row with its buttons).
QWidget *firstWidget(QLayoutItem *item) {
    if (!item || item->widget())
        return item ? item->widget() : nullptr;
    if (QLayout *inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (QWidget *w = firstWidget(inner->itemAt(i)))
                return w;
    return nullptr;
}

// The widget a label stands before in its layout: to its right in a grid, or else below it.
QWidget *fieldAfter(QLabel *label) {
    for (QLayout *layout : label->window()->findChildren<QLayout *>()) {
        const int at = layout->indexOf(label);
        if (at < 0)
            continue;
        QLayoutItem *next = nullptr;
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row, column, rows, columns;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            next = grid->itemAtPosition(row, column + columns);
            if (!firstWidget(next))
                next = grid->itemAtPosition(row + rows, column);
        } else {
            next = layout->itemAt(at + 1);
        }
        return firstWidget(next);
    }
    return nullptr;
}

bool isField(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

// Every label that stands before a field in any window of the editor is that field's buddy, so
// its key reaches the field and assistive technology reads the label as the field's name. The
// all-pages window's captions show their keys rather than a literal "&".
TEST_F(ToolWindows, EveryLabelOfAFieldIsItsBuddy) {
    start();
    QList<QWidget *> windows{w};
    for (ToolWindow *t : everyToolWindow(*w))
        windows << t;
    int fields = 0;
    for (QWidget *window : windows) {
        for (QLabel *label : window->findChildren<QLabel *>()) {
            QWidget *field = fieldAfter(label);
            if (!field || !isField(field))
                continue;
            ++fields;
            EXPECT_EQ(label->buddy(), field)
                << window->objectName().toStdString() << ": \"" << label->text().toStdString() << "\"";
        }
    }
    EXPECT_GE(fields, 10) << "the walk finds the labelled fields";
    // The all-pages window's labels lead to its two texts.
    QList<QWidget *> buddies;
    for (QLabel *label : w->allPagesSearchWindow->findChildren<QLabel *>())
        if (label->text().contains(u'&'))
            buddies << label->buddy();
    EXPECT_EQ(buddies, (QList<QWidget *>{w->allPagesSearchWindow->searchMemo,
                                         w->allPagesSearchWindow->replacementMemo}));
}

// A right click in a window with a text pane brings up the window's menu; its selection entries
// stand greyed without a selection and are back for their keys once the menu closes.
TEST_F(ToolWindows, TextPaneWindowsShowTheirMenuWithSelectionEntries) {
    start();
    w->ensureErrorCodeTable();
    struct Case {
        ToolWindow *window;
        QPlainTextEdit *pane;
        std::vector<QAction *> selectionEntries;
    } cases[] = {
        {w->conversionLogWindow, w->conversionLogWindow->logPane, {w->conversionLogWindow->copyAction}},
        {w->errorCodeTableWindow, w->errorCodeTableWindow->tablePane, {w->errorCodeTableWindow->copyAction}},
        {w->phraseCheckWindow, w->phraseCheckWindow->fragmentPane, {}},
        {w->dumpListWindow, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window->section().toStdString());
        c.window->show();
        if (c.pane) {
            c.pane->setPlainText("c d e");
            c.pane->moveCursor(QTextCursor::End);
        }
        emit c.window->customContextMenuRequested(QPoint(5, 5));
        QMenu *menu = c.window->contextMenu();
        ASSERT_TRUE(menu->isVisible());
        std::vector<QAction *> entries = c.selectionEntries;
        if (c.window == w->phraseCheckWindow) // its entries are its own: found by their key
            for (QAction *a : menu->actions())
                if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_C))
                    entries.push_back(a);
        for (QAction *a : entries)
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        menu->hide();
        for (QAction *a : entries)
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        c.window->hide();
    }
}

TEST_F(ToolWindows, HintsFollowTheMainWindowWhenActivated) {
    start();
    auto *child = new QWidget(w->findWindow);
    child->setToolTip("a hint");
    child->resize(40, 20);
    w->findWindow->show();
    auto tipShown = [&] {
        QToolTip::hideText();
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), child->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(child, &e);
        return QToolTip::isVisible();
    };
    EXPECT_TRUE(tipShown());
    w->showHints = false; // switched off while the window is not active
    EXPECT_TRUE(w->findWindow->hintsShown());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w->findWindow, &activate);
    EXPECT_FALSE(w->findWindow->hintsShown());
    EXPECT_FALSE(tipShown());
    QToolTip::hideText();
}

TEST_F(ToolWindows, HistoryDropDownsRecordTrimAndKeepTheirLists) {
    start();
    QComboBox box;
    box.setEditable(true);
    box.addItems({"abc", "x", "def"});
    ToolWindow::recordHistory(&box, "x", HistoryMode::MoveToTop);
    EXPECT_EQ(box.itemText(0), "x");
    EXPECT_EQ(box.itemText(1), "abc");
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentText(), "x");
    ToolWindow::recordHistory(&box, "def", HistoryMode::AddOnly);
    EXPECT_EQ(box.itemText(0), "x");

    for (int i = 0; i < 60; ++i)
        box.addItem(QStringLiteral("entry %1").arg(i));
    box.setEditText("kept text");
    {
        SettingsStore ini(editorKey());
        w->findWindow->writeHistory(ini, &box, "Items", "ComboBox1");
    }
    EXPECT_EQ(box.count(), kHistoryKept);
    QComboBox back;
    back.setEditable(true);
    {
        SettingsStore ini(editorKey());
        w->findWindow->readHistory(ini, &back, "Items", "ComboBox1");
    }
    EXPECT_EQ(back.count(), kHistoryKept);
    EXPECT_EQ(back.itemText(3), "entry 0");
    EXPECT_EQ(back.currentText(), "kept text");
}

// A stored list longer than a window keeps is offered whole until the window hides and writes it
// back with its first 50 entries.
TEST_F(ToolWindows, StoredHistoriesAreOfferedWholeUntilTheNextHide) {
    QStringList sixty;
    for (int i = 0; i < 60; ++i)
        sixty << QStringLiteral("entry %1").arg(i);
    struct Case {
        const char *section, *ident;
        QComboBox *(*box)(EditorWindow *);
        void (*toggle)(EditorWindow *);
    };
    const std::vector<Case> cases = {
        {"Form15", "Items", [](EditorWindow *e) { return e->findWindow->searchBox; },
         [](EditorWindow *e) { e->toggleFindWindow(); }},
        {"Form16", "Items1", [](EditorWindow *e) { return e->replaceWindow->searchBox; },
         [](EditorWindow *e) { e->toggleReplaceWindow(); }},
        {"Form16", "Items2", [](EditorWindow *e) { return e->replaceWindow->replacementBox; },
         [](EditorWindow *e) { e->toggleReplaceWindow(); }},
        {"Form4", "Items1", [](EditorWindow *e) { return e->goToLineWindow->lineBox; },
         [](EditorWindow *e) { e->toggleGoToLineWindow(); }},
        {"Form11", "Items", [](EditorWindow *e) { return e->helpSearchWindow->searchBox; },
         [](EditorWindow *e) { e->toggleHelpSearch(); }},
    };
    {
        SettingsStore ini(editorKey());
        for (const Case &c : cases)
            ini.WriteString(c.section, c.ident, toCommaText(sixty));
    }
    start();
    for (const Case &c : cases) {
        QComboBox *box = c.box(w);
        ASSERT_EQ(box->count(), 60) << c.section << " " << c.ident;
        EXPECT_EQ(box->itemText(59), "entry 59");
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ident);
        QComboBox *box = c.box(w);
        c.toggle(w);
        if (box->window()->isVisible())
            c.toggle(w);
        ASSERT_FALSE(box->window()->isVisible());
        EXPECT_EQ(fromCommaText(SettingsStore(editorKey()).ReadString(c.section, c.ident, QString())),
                  sixty.mid(0, kHistoryKept))
            << c.section;
    }
}

// With nothing stored, every window comes up large enough to use: its controls at no less than
// their least size, its whole title beside the title bar's buttons, and a list showing several
// lines.
TEST_F(ToolWindows, FirstShowingsFitTheirControlsAndTitle) {
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // the browser engine refuses root otherwise
    start();
    using Toggle = void (EditorWindow::*)();
    const Toggle toggles[] = {
        &EditorWindow::toggleVersionWindow,     &EditorWindow::toggleConversionLog,
        &EditorWindow::toggleReturnValues,      &EditorWindow::toggleTrackCheck,
        &EditorWindow::togglePhraseCheck,       &EditorWindow::toggleDumpList,
        &EditorWindow::toggleErrorCodeTable,    &EditorWindow::toggleMidiHelp,
        &EditorWindow::toggleMmlHelp,           &EditorWindow::toggleHelpSearch,
        &EditorWindow::toggleWebPreview,        &EditorWindow::showHelpPage,
        &EditorWindow::toggleFindWindow,        &EditorWindow::toggleReplaceWindow,
        &EditorWindow::toggleGoToLineWindow,    &EditorWindow::toggleAllPagesSearch,
        &EditorWindow::toggleFileLister,        &EditorWindow::toggleCustomizeWindow,
        &EditorWindow::toggleOptionsWindow,     &EditorWindow::togglePrintWindow,
        &EditorWindow::toggleSoundDeviceWindow,
    };
    for (Toggle toggle : toggles)
        (w->*toggle)();
    const QList<ToolWindow *> windows = w->toolWindows();
    ASSERT_EQ(windows.size(), std::size(toggles));
    for (ToolWindow *t : windows) {
        const std::string name = t->section().toStdString();
        ASSERT_TRUE(t->isVisible()) << name;
        EXPECT_GE(t->width(), t->minimumSizeHint().width()) << name;
        EXPECT_GE(t->height(), t->minimumSizeHint().height()) << name;
        if (t->hasHeightForWidth()) {
            EXPECT_GE(t->height(), t->heightForWidth(t->width())) << name;
        }
        // Room for the title text and for an icon and three buttons beside it.
        const QFontMetrics metrics(t->font());
        EXPECT_GE(t->width(), metrics.horizontalAdvance(t->windowTitle()) + 4 * metrics.height()) << name;
        for (QListView *list : t->findChildren<QListView *>()) {
            if (!list->isVisibleTo(t))
                continue;
            const int line = std::max(list->sizeHintForRow(0), list->fontMetrics().height());
            EXPECT_GE(list->viewport()->height(), 3 * line) << name;
        }
    }
}

// The version texts are filled in after the window is made; each shows whole once it is up.
TEST_F(ToolWindows, VersionWindowShowsItsFilledTextsWhole) {
    start();
    w->toggleVersionWindow();
    ASSERT_TRUE(w->versionWindow->isVisible());
    QList<QLabel *> labels(std::begin(w->versionWindow->libraryVersion),
                           std::end(w->versionWindow->libraryVersion));
    labels << w->versionWindow->information;
    for (QLabel *label : labels) {
        const std::string text = label->text().toStdString();
        ASSERT_NE(label->text(), QString::fromUtf16(kVersionPlaceholder)) << text;
        const int wanted =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), wanted) << text;
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << text;
        }
    }
}

} // namespace
