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

#include "../dialogs/tool_windows.h"
#include "main_window.h"
#include "media_player.h"
#include "prompter.h"
#include "rich_edit.h"
#include "settings_store.h"
#include "model/edit_stack.h"

namespace vexmora::editor {

TForm1 *Form1 = nullptr;

namespace {
const int kPanelWidths[5] = {208, 80, 88, 88, 90};
const char *const kToolBarCaptions[14] = {"",        "File",     "Tool",         "Font",       "Converter",
                                          "Player",  "ToolBar6", "Undo&Reaplce", "CodeSearch", "Tab",
                                          "Comment", "search",   "BookMark",     "TextAttr"};
} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
    Form1 = this;
    setObjectName("Form1");
    buildWidgets();
    buildMenus();
    buildToolBars();
    FormCreate();
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
    // The tool windows are children of this window and go with it.
    Form2 = nullptr;
    Form10 = nullptr;
    Form12 = nullptr;
}

QAction *TForm1::addCommand(QMenu *menu, const QString &name, const QString &caption,
                            void (TForm1::*handler)(), const QKeySequence &key) {
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    if (menu)
        menu->addAction(a);
    addAction(a); // shortcuts act anywhere in the window
    return a;
}

void TForm1::buildWidgets() {
    resize(780, 560);
    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    TabControl1 = new QTabBar(central);
    TabControl1->setObjectName("TabControl1");
    TabControl1->setShape(QTabBar::RoundedNorth);
    TabControl1->setDrawBase(false);
    TabControl1->setExpanding(false);
    TabControl1->setUsesScrollButtons(true);
    TabControl1->setFocusPolicy(Qt::NoFocus);
    TabControl1->addTab(QString());
    TabControl1->installEventFilter(this);
    v->addWidget(TabControl1);

    auto *splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName("Splitter1");
    splitter->setHandleWidth(1);
    RichEdit2 = new QPlainTextEdit(splitter);
    RichEdit2->setObjectName("RichEdit2");
    RichEdit2->setReadOnly(true);
    RichEdit2->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit2->setFocusPolicy(Qt::NoFocus);
    RichEdit2->setMinimumWidth(1);
    RichEdit2->setBackgroundRole(QPalette::Button);
    RichEdit1 = new ::RichEdit(splitter);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setMaxLength(kMaxPageBytes);
    // The design font is a fixed-pitch Gothic, so that the columns of a document line up; the
    // system's fixed font stands in for it (kana and kanji come from its Japanese fallback).
    RichEdit1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    splitter->addWidget(RichEdit2);
    splitter->addWidget(RichEdit1);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({20, 760});
    v->addWidget(splitter, 1);
    setCentralWidget(central);

    auto *bar = new QStatusBar(this);
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    const char *designTexts[5] = {"File", "Count 1", "Line 1 , 1", "Byte 0", "Page 1/1"};
    for (int i = 0; i < 5; ++i) {
        StatusPanel[i] = new QLabel(QString::fromLatin1(designTexts[i]), bar);
        StatusPanel[i]->setFrameShape(QFrame::Panel);
        StatusPanel[i]->setFrameShadow(QFrame::Sunken);
        if (i == 0) {
            StatusPanel[i]->setMinimumWidth(40);
            bar->addWidget(StatusPanel[i], 1);
        } else {
            StatusPanel[i]->setFixedWidth(kPanelWidths[i]);
            bar->addPermanentWidget(StatusPanel[i]);
        }
    }
    setStatusBar(bar);
    StatusBar1 = bar;

    MediaPlayer1 = new ::MediaPlayer(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    connect(TabControl1, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on another tab: save the shown page, then show the clicked one.
        if (index < 0 || index == TabControl1->currentIndex())
            return;
        TabControl1Changing();
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(index);
        TabControl1Change();
    });
    connect(TabControl1, &QTabBar::tabBarDoubleClicked, this, &TForm1::TabControl1DblClick);
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] {
        // A text set by the program belongs to a page whose state the caller sets itself.
        if (RichEdit1->settingText())
            return;
        UpdateEditCommands();
        RefreshStatusBar();
    });
    connect(RichEdit1, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        const int pos = RichEdit1->selStart();
        const int line = RichEdit1->lineFromChar(pos);
        StatusPanel[2]->setText(
            QStringLiteral("Line %1 , %2").arg(line + 1).arg(pos - RichEdit1->lineIndex(line) + 1));
    });
    connect(RichEdit1, &QPlainTextEdit::selectionChanged, this, [this] {
        // While the program replaces the text, the editor's flag does not yet belong to the page
        // at the tab index; copying it would clear the flag of the page just left.
        if (!RichEdit1->settingText())
            UpdateEditCommands();
    });
    connect(RichEdit1, &QPlainTextEdit::blockCountChanged, this, [this] {
        if (!RichEdit1->settingText())
            UpdateLineNumbers();
    });
    connect(RichEdit1->verticalScrollBar(), &QScrollBar::valueChanged, RichEdit2->verticalScrollBar(),
            &QScrollBar::setValue);
}

void TForm1::buildMenus() {
    MainMenu1 = new QMenuBar;
    MainMenu1->setNativeMenuBar(false);
    QMenu *file = MainMenu1->addMenu(QStringLiteral("ファイル(&F)"));
    connect(file, &QMenu::aboutToShow, this, [this] {
        Save1->setEnabled(RichEdit1->modified());
        AllSave->setEnabled(RichEdit1->modified());
        RefreshStatusBar();
    });
    NewText = addCommand(file, "NewText", QStringLiteral("新規作成"), &TForm1::NewTextClick);
    Save1 =
        addCommand(file, "Save1", QStringLiteral("上書き保存"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
    auto *saveName = addCommand(file, "SaveName", QStringLiteral("名前を付けて保存..."), nullptr);
    connect(saveName, &QAction::triggered, this, [this] { SaveNameClick(); });
    AllSave = addCommand(file, "AllSave", QStringLiteral("すべて保存"), nullptr);
    connect(AllSave, &QAction::triggered, this, [this] { AllSaveClick(); });
    Close1 = addCommand(file, "Close1", QStringLiteral("閉じる"), &TForm1::Close1Click);
    AllClose = addCommand(file, "AllClose", QStringLiteral("すべて閉じる"), &TForm1::AllCloseClick);
    file->addSeparator();
    Exit = addCommand(file, "Exit", QStringLiteral("終了"), nullptr);
    connect(Exit, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = MainMenu1->addMenu(QStringLiteral("編集(&E)"));
    connect(edit, &QMenu::aboutToShow, this, &TForm1::UpdateEditCommands);
    Undo = addCommand(edit, "Undo", QStringLiteral("元に戻す"), nullptr);
    RePlace = addCommand(edit, "RePlace", QStringLiteral("やり直す"), nullptr);
    Cut1 = addCommand(edit, "Cut1", QStringLiteral("切り取り"), nullptr);
    connect(Cut1, &QAction::triggered, RichEdit1, &QPlainTextEdit::cut);
    Copy1 = addCommand(edit, "Copy1", QStringLiteral("コピー"), nullptr);
    connect(Copy1, &QAction::triggered, RichEdit1, &QPlainTextEdit::copy);
    Paste1 = addCommand(edit, "Paste1", QStringLiteral("貼り付け"), nullptr);
    connect(Paste1, &QAction::triggered, RichEdit1, &QPlainTextEdit::paste);
    Del1 = addCommand(edit, "Del1", QStringLiteral("削除(&D)"), nullptr);
    connect(Del1, &QAction::triggered, this, [this] { RichEdit1->replaceSelection(QByteArray()); });
    Undo->setEnabled(false);
    RePlace->setEnabled(false);

    QMenu *show = MainMenu1->addMenu(QStringLiteral("表示(&V)"));
    TextRet = addCommand(show, "TextRet", QStringLiteral("右端で折り返す"), nullptr);
    TextRet->setCheckable(true);
    connect(TextRet, &QAction::triggered, this, [this] {
        TextRetImageIndex = TextRetImageIndex == 0 ? 1 : 0;
        RichEdit1->setWordWrap(TextRetImageIndex == 0);
        TextRet->setChecked(TextRetImageIndex == 0);
        ClearUndoRing(UndoStack());
        DisableUndoCommands();
    });

    QMenu *run = MainMenu1->addMenu(QStringLiteral("実行(&R)"));
    N15 = addCommand(run, "N15", QStringLiteral("コンバート"), &TForm1::N15Click, QKeySequence(Qt::Key_F7));
    N54 = addCommand(run, "N54", QStringLiteral("コンバート＆再生"), &TForm1::N54Click,
                     QKeySequence(Qt::Key_F8));
    N16 = addCommand(run, "N16", QStringLiteral("再生"), &TForm1::N16Click, QKeySequence(Qt::Key_F9));
    N13 = addCommand(run, "N13", QStringLiteral("再生"), &TForm1::N13Click);
    N39 = addCommand(run, "N39", QStringLiteral("停止"), &TForm1::N39Click);
    N14 = addCommand(run, "N14", QStringLiteral("一時停止"), &TForm1::N14Click);
    N35 = addCommand(run, "N35", QStringLiteral("巻戻し"), &TForm1::N35Click);
    N46 = addCommand(run, "N46", QStringLiteral("早送り"), &TForm1::ToolButton19Click);

    QMenu *debug = MainMenu1->addMenu(QStringLiteral("デバッグ(&D)"));
    N19 = addCommand(debug, "N19", QStringLiteral("コンバートログ"), &TForm1::N19Click);
    N21 = addCommand(debug, "N21", QStringLiteral("コンバータ戻り値"), &TForm1::N21Click);

    QMenu *help = MainMenu1->addMenu(QStringLiteral("ヘルプ(&H)"));
    About1 = addCommand(help, "About1", QStringLiteral("バージョン情報"), &TForm1::About1Click);

    // The editor's context menu carries Esc; the tab control's menu carries the page keys.
    ESC = new QAction(QStringLiteral("演奏一時停止"), RichEdit1);
    ESC->setObjectName("ESC");
    ESC->setShortcut(QKeySequence(Qt::Key_Escape));
    ESC->setShortcutContext(Qt::WidgetShortcut);
    connect(ESC, &QAction::triggered, this, &TForm1::ESCClick);
    RichEdit1->addAction(ESC);

    auto *popup3 = new QMenu(this);
    popup3->setObjectName("PopupMenu3");
    Close2 = addCommand(popup3, "Close2", QStringLiteral("閉じる"), &TForm1::Close1Click);
    A1 = addCommand(popup3, "A1", QStringLiteral("ページ作成"), nullptr,
                    QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Insert));
    connect(A1, &QAction::triggered, this, [this] { PageCreateClick(); });
    D2 = new QAction(QStringLiteral("ページ削除"), TabControl1);
    D2->setObjectName("D2");
    D2->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Delete));
    D2->setShortcutContext(Qt::WidgetShortcut);
    connect(D2, &QAction::triggered, this, [this] { PageDeleteClick(); });
    popup3->addAction(D2);
    TabControl1->addAction(D2);
    R1 = addCommand(popup3, "R1", QStringLiteral("ページ進む"), &TForm1::R1Click,
                    QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Right));
    L1 = addCommand(popup3, "L1", QStringLiteral("ページ戻る"), &TForm1::L1Click,
                    QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Left));
    TabControl1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabControl1, &QWidget::customContextMenuRequested, this,
            [popup3, this](const QPoint &at) { popup3->popup(TabControl1->mapToGlobal(at)); });
}

void TForm1::buildToolBars() {
    CoolBar1 = new CoolBar(this);
    CoolBar1->setObjectName("CoolBar1");
    for (int i = 1; i <= 13; ++i) {
        ToolBar[i] = new QToolBar(QString::fromLatin1(kToolBarCaptions[i]));
        ToolBar[i]->setObjectName(QStringLiteral("ToolBar%1").arg(i));
        ToolBar[i]->setMovable(false);
        ToolBar[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    auto button = [](QToolBar *bar, const QString &name, const QString &hint, QAction *action) {
        auto *b = new QToolButton(bar);
        b->setObjectName(name);
        b->setDefaultAction(action);
        b->setToolTip(hint.section('|', 0, 0));
        bar->addWidget(b);
        return b;
    };
    ToolBar[6]->addWidget(MainMenu1);
    button(ToolBar[1], "ToolButton1", QStringLiteral("テキスト新規作成|"), NewText);
    ToolButton3 = button(ToolBar[1], "ToolButton3", QStringLiteral("上書き保存"), Save1);
    ToolButton9 = button(ToolBar[1], "ToolButton9", QStringLiteral("総て保存"), AllSave);
    ToolButton6 = button(ToolBar[2], "ToolButton6", QStringLiteral("テキスト切り取り|"), Cut1);
    ToolButton7 = button(ToolBar[2], "ToolButton7", QStringLiteral("テキストコピー"), Copy1);
    ToolButton8 = button(ToolBar[2], "ToolButton8", QStringLiteral("テキスト貼り付け"), Paste1);
    button(ToolBar[4], "ToolButton13", QStringLiteral("コンバート"), N15);
    button(ToolBar[4], "ToolButton14", QStringLiteral("コンバート再生"), N54);
    button(ToolBar[4], "ToolButton10", QStringLiteral("再生|"), N16);
    button(ToolBar[5], "ToolButton15", QStringLiteral("再生|"), N13);
    button(ToolBar[5], "ToolButton17", QStringLiteral("停止|"), N39);
    button(ToolBar[5], "ToolButton16", QStringLiteral("一時停止|"), N14);
    button(ToolBar[5], "ToolButton18", QStringLiteral("巻戻し|"), N35);
    button(ToolBar[5], "ToolButton19", QStringLiteral("早送り|"), N46);
    ToolButton11 = button(ToolBar[7], "ToolButton11", QStringLiteral("元に戻す"), Undo);
    ToolButton20 = button(ToolBar[7], "ToolButton20", QStringLiteral("やり直し"), RePlace);
    // The save buttons start disabled until an edit enables them.
    Save1->setEnabled(false);
    AllSave->setEnabled(false);

    Panel1 = new QWidget;
    Panel1->setObjectName("Panel1");
    auto *p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(2, 0, 2, 0);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems({"GM1", "GM2", "GS", "XG"});
    ComboBox1->setCurrentText("GM1");
    ComboBox1->setToolTip(QStringLiteral("音源"));
    QFont bold = ComboBox1->font();
    bold.setBold(true);
    ComboBox1->setFont(bold);
    p1->addWidget(ComboBox1);
    connect(ComboBox1, &QComboBox::activated, this, [this] { RichEdit1->setFocus(); });
    ComboBox1->installEventFilter(this); // the source is chosen from the list only

    Panel2 = new QWidget;
    Panel2->setObjectName("Panel2");
    auto *p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(2, 0, 2, 0);
    TrackBar1 = new QSlider(Qt::Horizontal, Panel2);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, 1000);
    TrackBar1->setMinimumWidth(120);
    Memo3 = new QLineEdit(QStringLiteral("0"), Panel2);
    Memo3->setObjectName("Memo3");
    Memo3->setReadOnly(true);
    Memo3->setFixedWidth(70);
    p2->addWidget(TrackBar1);
    p2->addWidget(Memo3);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    Memo3->installEventFilter(this);

    // Design order of the bands: the menu bar alone on the first row, the rest on the second.
    CoolBar1->addBand("ToolBar6", ToolBar[6], false, 400);
    const char *const rest[] = {"ToolBar1",  "ToolBar2",  "ToolBar3",  "ToolBar7",  "ToolBar9",
                                "ToolBar10", "ToolBar11", "ToolBar12", "ToolBar13", "ToolBar4",
                                "ToolBar5",  "Panel2",    "Panel1",    "ToolBar8"};
    bool first = true;
    for (const char *name : rest) {
        const QString n = QString::fromLatin1(name);
        QWidget *w = n == "Panel1" ? Panel1 : n == "Panel2" ? Panel2 : ToolBar[n.mid(7).toInt()];
        CoolBar1->addBand(n, w, first, 0);
        first = false;
    }
    CoolBar1->relayout();
    setMenuWidget(CoolBar1);

    // The cool bar's own menu repeats the build and transport commands.
    auto *popup2 = new QMenu(this);
    popup2->setObjectName("PopupMenu2");
    popup2->addActions({N15, N54, N16, N13, N39, N14, N35, N46});
    for (QWidget *target : {static_cast<QWidget *>(CoolBar1), Panel1, Panel2}) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this,
                [popup2, target](const QPoint &at) { popup2->popup(target->mapToGlobal(at)); });
    }
}

QString TForm1::WindowCaption() const { return windowTitle(); }

void TForm1::SetCaptionState(const QString &state) { setWindowTitle(FCaptionFileName + state); }

void TForm1::FormCreate() {
    {
        SettingsStore ini("Software\\VexmoraEditor\\Editor");
        FInitPos = ini.ReadInteger("Form1", "InitPos", FInitPos);
    }
    FCenterOnShow = false;
    if (FInitPos < 2) {
        ++FInitPos;
        FCenterOnShow = true;
    }
    setAcceptDrops(true);
    FStartDirectory = QDir::currentPath();
}

void TForm1::showEvent(QShowEvent *e) {
    QMainWindow::showEvent(e);
    // Showing again after minimising must not run the start-up steps a second time.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TForm1::FormShow() {
    ReadToolBarLayout();
    ReadSettings();
    ReadFontSettings();
    RichEdit2->setFont(RichEdit1->font());
    FSavedWaveVolume = ::MediaPlayer::waveOutVolume();
    Timer1->stop();
    FMidiHelpCreated = FMmlHelpCreated = FErrorTableCreated = false;
    FCaptionFileName = QStringLiteral("Vexmora EDITOR");
    setWindowTitle(FCaptionFileName);

    RichEdit1->setText(QByteArray());
    FPageModified[0] = 0;
    FPageText[0].clear();
    FPageSelStart[0] = 0;
    FPagePath[0].clear();
    FPageBackupPath[0].clear();
    FPageSmfPath[0].clear();
    TabControl1->setTabText(0, QString());
    FPageExt[0] = QStringLiteral(".txt");

    ClearUndoRing(UndoStack());
    DisableUndoCommands();
    RichEdit1->setModified(false);

    OpenCommandLineFiles(FCommandLine);
    Timer1->setInterval(20);
    NewTextClick();
    if (FCommandLine.size() > 1 && !FCommandLine[1].isEmpty() && RichEdit1->isEmpty())
        PageDeleteClick();
    RefreshStatusBar();
}

bool TForm1::FormCloseQuery() {
    bool any = false;
    const int n = PageCount();
    const int shown = PageIndex();
    for (int k = 0; k < n; ++k) {
        const bool modified = k == shown ? RichEdit1->modified() : FPageModified[size_t(k)] != 0;
        if (modified)
            any = true;
    }
    if (!any)
        return true;
    const Prompter::Result r =
        Prompter::message(this, QStringLiteral("テキストが更新されています。保存しますか？"),
                          QStringLiteral("確認"), Prompter::YesNoCancel, Prompter::Question);
    if (r == Prompter::Yes)
        return AllSaveClick(); // a failed or cancelled save keeps the window open
    if (r == Prompter::No)
        return true;
    return false;
}

void TForm1::FormClose() {
    if (isMinimized() || isMaximized())
        showNormal();
    ::MediaPlayer::setWaveOutVolume(FSavedWaveVolume);
    MediaPlayer1->close();
    Timer1->stop();
    WriteToolBarLayout();
    WriteSettings();
}

void TForm1::closeEvent(QCloseEvent *e) {
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
    for (QWidget *w :
         {static_cast<QWidget *>(Form10), static_cast<QWidget *>(Form12), static_cast<QWidget *>(Form2)})
        if (w)
            w->close();
}

void TForm1::resizeEvent(QResizeEvent *e) {
    QMainWindow::resizeEvent(e);
    RichEdit1->viewport()->update();
    RichEdit2->viewport()->update();
}

void TForm1::UpdateEditCommands() {
    const int p = PageIndex();
    if (p >= 0)
        FPageModified[size_t(p)] = RichEdit1->modified() ? 1 : 0;
    ToolButton3->setEnabled(RichEdit1->modified());
    Save1->setEnabled(RichEdit1->modified());
    bool any = false;
    for (int k = 0; k < PageCount(); ++k)
        any = any || FPageModified[size_t(k)] != 0;
    AllSave->setEnabled(any);
    const bool sel = RichEdit1->textCursor().hasSelection();
    for (QAction *a : {Cut1, Copy1, Del1})
        a->setEnabled(sel);
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    Paste1->setEnabled(clip && clip->hasText());
}

void TForm1::RefreshStatusBar() {
    const int p = PageIndex();
    StatusPanel[0]->setText(QStringLiteral("File ") + (p >= 0 ? FPagePath[size_t(p)] : QString()));
    int lines = RichEdit1->isEmpty() ? 0 : RichEdit1->lineCount();
    StatusPanel[1]->setText(QStringLiteral("Count ") + QString::number(lines));
    StatusPanel[3]->setText(QStringLiteral("Byte ") + QString::number(RichEdit1->textLength()));
    StatusPanel[4]->setText(QStringLiteral("Page %1/%2").arg(p + 1).arg(PageCount()));
}

void TForm1::SetStatus(const QString &text) { StatusPanel[0]->setText(text); }

QString TForm1::StatusText(int panel) const { return StatusPanel[panel]->text(); }

void TForm1::DisableUndoCommands() {
    for (QAction *a : {Undo, RePlace})
        a->setEnabled(false);
}

void TForm1::UpdateLineNumbers() {
    // The gutter shows one number per line of the editor.
    const int lines = std::min(RichEdit1->lineCount(), 10000);
    QString numbers;
    numbers.reserve(lines * 6);
    for (int i = 1; i <= lines; ++i) {
        numbers += QString::number(i);
        if (i < lines)
            numbers += QChar(u'\n');
    }
    RichEdit2->setPlainText(numbers);
    RichEdit2->verticalScrollBar()->setValue(RichEdit1->verticalScrollBar()->value());
}

} // namespace vexmora::editor
