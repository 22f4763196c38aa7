// The main window's frame: its widgets, start-up and closing, the status bar and the enabling of
// the edit commands.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor_window.h"
#include "failure_notice.h"
#include "line_number_gutter.h"
#include "media_player.h"
#include "prompter.h"
#include "rich_edit.h"
#include "settings_store.h"
#include "toolwindows/tool_window.h"

namespace vexmora::editor {

namespace {
const int kPanelWidths[5] = {208, 80, 88, 88, 90};
const char *const kToolBarCaptions[14] = {"",        "File",     "Tool",         "Font",       "Converter",
                                          "Player",  "ToolBar6", "Undo&Reaplce", "CodeSearch", "Tab",
                                          "Comment", "search",   "BookMark",     "TextAttr"};
} // namespace

EditorWindow::EditorWindow(QWidget *parent, Desktop &desktop)
    : QMainWindow(parent), pages(model_.pages), undoRing(model_.undo), conversion(model_.conversion),
      desktop_(desktop) {
    setObjectName("editorWindow");
    // Open stores share their values: while this one is open, each window made below reads its
    // section from it instead of reading the settings file again.
    const SettingsStore settings(kEditorSettingsKey);
    buildWidgets();
    buildToolBars();
    buildCommands();
    installHintSwitch();
    coolBar->relayout(width());
    createToolWindows();
    createHelpWindows();
    createDiagnosticsWindows();
    readStartCount();
}

EditorWindow::~EditorWindow() {
    // The application and its clipboard outlive the window, and QWidget's own destructor still sends
    // events (focus, hiding): none may reach this window's members once they are gone.
    delete keyRouter_;
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
}

void EditorWindow::buildWidgets() {
    resize(780, 560);
    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    pageTabs = new QTabBar(central);
    pageTabs->setObjectName("pageTabs");
    pageTabs->setShape(QTabBar::RoundedNorth);
    pageTabs->setDrawBase(false);
    pageTabs->setExpanding(false);
    pageTabs->setUsesScrollButtons(true);
    pageTabs->setFocusPolicy(Qt::ClickFocus); // so that its pop-up menu's keys reach it
    pageTabs->addTab(QString());
    pageTabs->installEventFilter(this);
    v->addWidget(pageTabs);

    auto *splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName("editorSplitter");
    splitter->setHandleWidth(1);
    editor = new ::RichEdit(splitter);
    editor->setObjectName("editor");
    editor->setMaxLength(kMaxPageBytes);
    installEditorInput();
    // The design font is a fixed-pitch Gothic, so that the columns of a document line up; the
    // system's fixed font stands in for it (kana and kanji come from its Japanese fallback).
    editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    buildGutter(splitter);
    splitter->addWidget(lineNumberGutter);
    splitter->addWidget(editor);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({20, 760});
    v->addWidget(splitter, 1);
    setCentralWidget(central);

    auto *bar = new QStatusBar(this);
    bar->setObjectName("statusArea");
    bar->setSizeGripEnabled(false);
    const char *designTexts[5] = {"File", "Count 1", "Line 1 , 1", "Byte 0", "Page 1/1"};
    for (int i = 0; i < 5; ++i) {
        statusPanels[i] = new QLabel(QString::fromLatin1(designTexts[i]), bar);
        statusPanels[i]->setFrameShape(QFrame::Panel);
        statusPanels[i]->setFrameShadow(QFrame::Sunken);
        // A panel fills its own background: a new text repaints the panel alone, not the bar and
        // the window under it (the "Line" panel changes with every key).
        statusPanels[i]->setAutoFillBackground(true);
        if (i == 0) {
            statusPanels[i]->setMinimumWidth(40);
            bar->addWidget(statusPanels[i], 1);
        } else {
            // A panel keeps its design width whatever its text: a longer number ("Line 16839 ,
            // 221") shows cut rather than widen the bar, which would push a window at its least
            // width wider (and under word wrap lay out every row again). Fixed in both directions,
            // a new text has the bar laid out never, and repaints the panel alone.
            statusPanels[i]->ensurePolished();
            statusPanels[i]->setFixedSize(kPanelWidths[i], statusPanels[i]->sizeHint().height());
            bar->addPermanentWidget(statusPanels[i]);
        }
    }
    setStatusBar(bar);
    statusArea = bar;

    mediaPlayer = new ::MediaPlayer(this);
    positionTimer = new QTimer(this);
    positionTimer->setInterval(20);
    connect(positionTimer, &QTimer::timeout, this, &EditorWindow::positionTimerTick);

    connect(pageTabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on another tab: save the shown page, then show the clicked one.
        if (index >= 0 && index != pageTabs->currentIndex())
            showPage(index);
        pageTabs->setFocus(); // the clicked tab bar keeps the keys of its menu
    });
    connect(pageTabs, &QTabBar::tabBarDoubleClicked, this, &EditorWindow::pageTabDoubleClicked);
    connect(editor, &RichEdit::linesCounted, this, &EditorWindow::showLineCount);
    connect(editor, &QPlainTextEdit::textChanged, this, [this] {
        // A text set by the program belongs to a page whose state the caller sets itself.
        if (editor->settingText())
            return;
        updateEditCommands();
        refreshStatusBar();
    });
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &EditorWindow::refreshCaretPanel);
    connect(editor, &QPlainTextEdit::selectionChanged, this, [this] {
        // While the program replaces the text, the editor's flag does not yet belong to the page
        // at the tab index; copying it would clear the flag of the page just left.
        if (!editor->settingText())
            updateEditCommands();
    });
}

void EditorWindow::buildToolBars() {
    coolBar = new CoolBar(this);
    coolBar->setObjectName("coolBar");
    coolBar->setDragging(CoolBar::Dragging::Free); // "ToolBar.ini" keeps what the user makes of it
    for (int i = 1; i <= 13; ++i) {
        toolBars[i] = new QToolBar(QString::fromLatin1(kToolBarCaptions[i]));
        toolBars[i]->setObjectName(QStringLiteral("ToolBar%1").arg(i));
        toolBars[i]->setMovable(false);
        toolBars[i]->setToolButtonStyle(Qt::ToolButtonIconOnly);
        toolBars[i]->setIconSize(QSize(20, 20));
    }

    soundSourcePanel = new QWidget;
    soundSourcePanel->setObjectName("soundSourcePanel");
    auto *p1 = new QHBoxLayout(soundSourcePanel);
    p1->setContentsMargins(2, 0, 2, 0);
    soundSourceBox = new QComboBox(soundSourcePanel);
    soundSourceBox->setObjectName("soundSourceBox");
    soundSourceBox->addItems({"GM1", "GM2", "GS", "XG"});
    soundSourceBox->setCurrentText("GM1");
    soundSourceBox->setToolTip(QStringLiteral("音源"));
    QFont bold = soundSourceBox->font();
    bold.setBold(true);
    soundSourceBox->setFont(bold);
    p1->addWidget(soundSourceBox);
    connect(soundSourceBox, &QComboBox::activated, this, [this] { editor->setFocus(); });
    soundSourceBox->installEventFilter(this); // the source is chosen from the list only

    positionPanel = new QWidget;
    positionPanel->setObjectName("positionPanel");
    auto *p2 = new QHBoxLayout(positionPanel);
    p2->setContentsMargins(2, 0, 2, 0);
    positionSlider = new QSlider(Qt::Horizontal, positionPanel);
    positionSlider->setObjectName("positionSlider");
    positionSlider->setRange(0, 1000);
    positionSlider->setMinimumWidth(120);
    positionDisplay = new QLineEdit(QStringLiteral("0"), positionPanel);
    positionDisplay->setObjectName("positionDisplay");
    positionDisplay->setReadOnly(true);
    positionDisplay->setFixedWidth(70);
    p2->addWidget(positionSlider);
    p2->addWidget(positionDisplay);
    connect(positionSlider, &QSlider::valueChanged, this, &EditorWindow::positionSliderMoved);
    positionDisplay->installEventFilter(this);

    // Design order of the bands: the menu bar alone on the first row, the rest on the second.
    coolBar->addBand("ToolBar6", toolBars[6], false, 400);
    const char *const rest[] = {"ToolBar1",  "ToolBar2",  "ToolBar3",  "ToolBar7",  "ToolBar9",
                                "ToolBar10", "ToolBar11", "ToolBar12", "ToolBar13", "ToolBar4",
                                "ToolBar5",  "Panel2",    "Panel1",    "ToolBar8"};
    bool first = true;
    for (const char *name : rest) {
        const QString n = QString::fromLatin1(name);
        QWidget *w = n == "Panel1"   ? soundSourcePanel
                     : n == "Panel2" ? positionPanel
                                     : toolBars[n.mid(7).toInt()];
        coolBar->addBand(n, w, first, 0);
        first = false;
    }
    setMenuWidget(coolBar);
}

void EditorWindow::setCaptionState(const QString &state) { setWindowTitle(captionFileName + state); }

void EditorWindow::readStartCount() {
    {
        SettingsStore ini(kEditorSettingsKey);
        startCount = ini.ReadInteger("Form1", "InitPos", startCount);
    }
    centerOnShow = false;
    if (startCount < 2) {
        ++startCount;
        centerOnShow = true;
    }
    setAcceptDrops(true);
}

void EditorWindow::showEvent(QShowEvent *e) {
    QMainWindow::showEvent(e);
    // Showing again after minimising must not run the start-up steps a second time.
    if (!shown_) {
        shown_ = true;
        startUp();
    }
}

void EditorWindow::startUp() {
    ShowSettingsFailuresOnce(this, QStringLiteral("VexmoraEditor"));
    const SettingsStore settings(kEditorSettingsKey); // read once for the steps below
    readToolBarLayout();
    readSettings();
    readFontSettings();
    applyDisplayOptions();
    savedWaveVolume = ::MediaPlayer::waveOutVolume();
    positionTimer->stop();
    captionFileName = QStringLiteral("Vexmora EDITOR");
    setWindowTitle(captionFileName);

    editor->setText(QByteArray());
    pages.pageModified[0] = 0;
    pages.pageText[0].clear();
    pages.pageSelStart[0] = 0;
    pages.pagePath[0].clear();
    pages.pageBackupPath[0].clear();
    pages.pageSmfPath[0].clear();
    pageTabs->setTabText(0, QString());
    pages.pageExtension[0] = QStringLiteral(".txt");

    undoRing.clear();
    disableUndoCommands();
    editor->setModified(false);

    openCommandLineFiles(commandLine);
    positionTimer->setInterval(20);
    newText();
    if (commandLine.size() > 1 && !commandLine[1].isEmpty() && editor->isEmpty())
        deletePage();
    refreshStatusBar();
    // Tool windows the settings ask for come up with the editor.
    for (ToolWindow *w : toolWindows())
        if (w->showsAtStart())
            w->show();
}

bool EditorWindow::mayClose() {
    bool any = false;
    const int n = pageCount();
    const int shown = pageIndex();
    for (int k = 0; k < n; ++k) {
        const bool modified = k == shown ? editor->modified() : pages.pageModified[size_t(k)] != 0;
        if (modified)
            any = true;
    }
    if (!any)
        return true;
    const Prompter::Result r =
        Prompter::message(this, QStringLiteral("テキストが更新されています。保存しますか？"),
                          QStringLiteral("確認"), Prompter::YesNoCancel, Prompter::Question);
    if (r == Prompter::Yes)
        return saveAllPages(); // a failed or cancelled save keeps the window open
    if (r == Prompter::No)
        return true;
    return false;
}

void EditorWindow::shutDown() {
    if (isMinimized() || isMaximized())
        showNormal();
    ::MediaPlayer::setWaveOutVolume(savedWaveVolume);
    mediaPlayer->close();
    positionTimer->stop();
    writeToolBarLayout();
    writeSettings();
}

void EditorWindow::closeEvent(QCloseEvent *e) {
    if (!mayClose()) {
        e->ignore();
        return;
    }
    shutDown();
    e->accept();
    for (ToolWindow *w : toolWindows())
        w->closeWithApplication(); // the help windows too: every tool window is a child of this one
}

void EditorWindow::resizeEvent(QResizeEvent *e) {
    QMainWindow::resizeEvent(e);
    editor->viewport()->update();
    lineNumberGutter->update();
}

void EditorWindow::refreshStatusBar() {
    const int p = pageIndex();
    showPageFile();
    showLineCount();
    setPanelText(3, QStringLiteral("Byte ") + QString::number(editor->textLength()));
    setPanelText(4, QStringLiteral("Page %1/%2").arg(p + 1).arg(pageCount()));
}

void EditorWindow::showPageFile() {
    // Every key asks for it; a label given its own text again is not painted again.
    const int p = pageIndex();
    setPanelText(0, QStringLiteral("File ") + (p >= 0 ? pages.pagePath[size_t(p)] : QString()));
}

void EditorWindow::showLineCount() {
    // With word wrap the count is of rows. Where many lines were never laid out (a page just
    // opened, or changed whole with text not seen before), counting them would hold up the key or
    // the command for a good part of a second: they are counted while the editor is idle, and the
    // panel shows the count when that is done.
    if (!editor->isEmpty() && !editor->countLines(kRowLayoutsNow)) {
        editor->countLinesWhenIdle();
        return;
    }
    setPanelText(1, QStringLiteral("Count ") + QString::number(editor->isEmpty() ? 0 : editor->lineCount()));
}

void EditorWindow::refreshCaretPanel() {
    const int pos = editor->selStart();
    const int line = editor->lineFromChar(pos);
    setPanelText(2, QStringLiteral("Line %1 , %2").arg(line + 1).arg(pos - editor->lineIndex(line) + 1));
}

void EditorWindow::refreshTextPanels() {
    showLineCount();
    refreshCaretPanel();
    setPanelText(3, QStringLiteral("Byte ") + QString::number(editor->textLength()));
}

void EditorWindow::setPanelText(int panel, const QString &text) { statusPanels[panel]->setText(text); }

void EditorWindow::setStatus(const QString &text) { statusPanels[0]->setText(text); }

QString EditorWindow::statusText(int panel) const { return statusPanels[panel]->text(); }

// From a tool window: the main window becomes the active one, so the keys reach the editor.
void EditorWindow::focusEditor() {
    activateWindow();
    editor->setFocus();
}

QString EditorWindow::soundSource() const { return soundSourceBox->currentText(); }

} // namespace vexmora::editor
