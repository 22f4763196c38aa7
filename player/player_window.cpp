// The player's frame: building the window, settings, options and about windows.
#include "player_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "about_window.h"
#include "cool_bar.h"
#include "failure_notice.h"
#include "file_pattern.h"
#include "media_player.h"
#include "options_window.h"
#include "screen_placement.h"
#include "settings_store.h"

namespace {

// Every tool bar in the band bar gets the same fixed settings. The name passed in doubles as the
// settings section the bar is stored under.
QToolBar *makeToolBar(QWidget *parent, const QString &name) {
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    return bar;
}

// The settings sections of the components whose place and visibility are
// stored: each is also the object name of its widget.
const char *const kComponents[] = {"CoolBar1", "ToolBar1", "ToolBar2", "ToolBar3",
                                   "Panel1",   "Panel2",   "ListBox1"};

} // namespace

// One key serves both readSettings and writeSettings, so stored values round-trip between runs.
const char *PlayerWindow::settingsKey() { return "Software\\VexmoraEditor\\Player"; }

// The order matters. initialise reads settings into widgets and actions (sortAction,
// singleModeAction, continuousModeAction), so it must run after buildWidgets and buildCommands
// have created them.
PlayerWindow::PlayerWindow(const QString &paramFile, QWidget *parent)
    : QMainWindow(parent), paramFile_(paramFile) {
    buildWidgets();
    buildCommands();
    optionsWindow_ = new PlayerOptionsWindow(this);
    AboutTexts about;
    about.title = QStringLiteral("Vexmora Player");
    about.version = QStringLiteral("Version1.3");
    about.boldVersion = true;
    about.lines = QStringList{QString::fromUtf8("MIDI・WAVE ファイルプレイヤー"),
                              QString::fromUtf8("Vexmora MML キットの一部です")};
    aboutWindow_ = new AboutWindow(about, this);
    initialise();
}

PlayerWindow::~PlayerWindow() {
    // The application outlives the window and still sends events while the window's bases tear
    // it down; none may reach the filter after the members it reads are gone.
    qApp->removeEventFilter(this);
}

void PlayerWindow::buildWidgets() {
    setWindowTitle(QStringLiteral("Vexmora Player"));
    resize(285, 145);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    coolBar = new CoolBar(central);
    coolBar->setObjectName(QStringLiteral("CoolBar1"));
    // The player keeps its two rows when narrowed: its bands squeeze, their tool bars showing
    // chevrons, so the window stays as high as it was.
    coolBar->setOverflow(CoolBar::Overflow::Squeeze);
    // The user drags the bands' edges and rows; their order stays, since the settings keep each
    // band's values by its place.
    coolBar->setDragging(CoolBar::Dragging::KeepOrder);
    // The object names of the bars, panels and the list are the sections
    // their places are stored under.
    fileBar = makeToolBar(coolBar, QStringLiteral("ToolBar1"));
    reloadBar = makeToolBar(coolBar, QStringLiteral("ToolBar2"));
    transportBar = makeToolBar(coolBar, QStringLiteral("ToolBar3"));

    positionPanel = new QWidget(coolBar);
    positionPanel->setObjectName(QStringLiteral("Panel1"));
    auto *positionLayout = new QHBoxLayout(positionPanel);
    positionLayout->setContentsMargins(0, 0, 0, 0);
    positionBar = new QSlider(Qt::Horizontal, positionPanel);
    // This range applies only until a file is opened. After that, setBarMaximum sets the maximum
    // to the file's length, capped at INT_MAX.
    positionBar->setRange(0, 1680);
    positionBar->setToolTip(QString::fromUtf8("演奏トラックです"));
    positionLayout->addWidget(positionBar);

    searchPanel = new QWidget(coolBar);
    searchPanel->setObjectName(QStringLiteral("Panel2"));
    auto *searchLayout = new QHBoxLayout(searchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(1);
    patternBox = new QComboBox(searchPanel);
    patternBox->setObjectName(QStringLiteral("patternBox"));
    patternBox->setEditable(true);
    // NoInsert stops the box from adding entries on its own. The history grows only through
    // rememberPattern.
    patternBox->setInsertPolicy(QComboBox::NoInsert);
    patternBox->setMaxVisibleItems(20);
    patternBox->setEditText(QStringLiteral("/*.*"));
    patternBox->setToolTip(QString::fromUtf8("ファイルをワイルドカードで検索します"));
    patternBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    folderUpButton = new QToolButton(searchPanel);
    folderUpButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    folderUpButton->setToolTip(QString::fromUtf8("検索フォルダを戻します"));
    folderUpButton->setAutoRaise(true);
    searchLayout->addWidget(patternBox);
    searchLayout->addWidget(folderUpButton);

    coolBar->addBand(fileBar, 30, false);
    coolBar->addBand(reloadBar, 30, false);
    coolBar->addBand(transportBar, 120, false);
    coolBar->addBand(positionPanel, 100, false);
    coolBar->addBand(searchPanel, 280, true);
    column->addWidget(coolBar);

    fileList = new QListWidget(central);
    fileList->setObjectName(QStringLiteral("ListBox1"));
    fileList->setToolTip(QString::fromUtf8("検索されたファイルまたはフォルダです。"));
    // Single selection matches the rest of the code, which only ever reads the first selected
    // item.
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(fileList, 1);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->setToolTip(QString::fromUtf8("ｽﾃｰﾀｽが表示されます"));
    fileStatus = new QLabel(QStringLiteral("File"), status);
    // The file panel takes what the list panel leaves, and asks for no width of its own: a long
    // name must not widen the window.
    fileStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    listStatus = new QLabel(QStringLiteral("List"), status);
    // A fixed width keeps the list count ("List 123") from pushing the file panel around.
    listStatus->setFixedWidth(56);
    status->addWidget(fileStatus, 1);
    status->addWidget(listStatus);
    setStatusBar(status);
    statusLine = status;

    mediaPlayer = new MediaPlayer(this);
    positionTimer = new QTimer(this);
    // The bar follows the playback position every 60 ms. It is stopped while paused and when a
    // file ends.
    positionTimer->setInterval(60);
    pauseTimer = new QTimer(this);
    // pauseTick ends the gap between files only after more than 20 ticks. At 100 ms per tick, that
    // is 21 × 100 = 2100 ms before the next file in continuous play.
    pauseTimer->setInterval(100);
    // The filter is written as alternating description and pattern fields separated by '|'.
    openDialog.filter = QString::fromUtf8(
        "すべてのファイル（*.*）|*.*|ＭＩＤＩファイル（*.mid）|*.mid|ＷＡＶファイル（*.wav）|*.wav");

    connect(folderUpButton, &QToolButton::clicked, this, &PlayerWindow::folderUp);
    connect(positionTimer, &QTimer::timeout, this, &PlayerWindow::followPosition);
    connect(pauseTimer, &QTimer::timeout, this, &PlayerWindow::pauseTick);
    // valueChanged also fires on programmatic setValue. positionBarMoved tells those calls apart
    // through the settingBar_ flag that setBarPosition and setBarMaximum raise around them.
    connect(positionBar, &QSlider::valueChanged, this, &PlayerWindow::positionBarMoved);
    // textEdited fires only for user typing, never for setEditText. Programmatic pattern changes
    // therefore keep the extension filter.
    connect(patternBox->lineEdit(), &QLineEdit::textEdited, this, &PlayerWindow::patternEdited);
    connect(patternBox, &QComboBox::textActivated, this, &PlayerWindow::patternEdited);
    connect(fileList, &QListWidget::itemDoubleClicked, this, &PlayerWindow::fileListActivated);
    // The filter is installed application-wide so it sees events for the line edit inside the
    // combo box and tooltip events of every child. The destructor removes it again.
    qApp->installEventFilter(this);

    setAcceptDrops(true);
}

// The defaults set here are what readSettings falls back on, or overrides. The command-line file
// is played last, so it takes precedence over the stored FileName.
void PlayerWindow::initialise() {
    ShowSettingsFailuresOnce(this, QStringLiteral("VexmoraPlayer"));
    findExtension = QStringLiteral(".*");
    playMode = 1;
    playLoop = 0;
    playNumber = 0;
    positionTimer->stop();
    setBarPosition(0);
    readSettings();
    // Without any sound output the files play silently on the clock alone: the user is told
    // once, where the status line has nothing else to say yet.
    if (MediaPlayer::silentOutput())
        fileStatus->setText(QString::fromUtf8("音声出力がありません"));
    playCommandLineFile();
}

void PlayerWindow::readSettings() {
    SettingsStore ini(QString::fromLatin1(settingsKey()));
    // The section of the window itself.
    const QString window = QStringLiteral("Form1");
    const StoredPlace place = ReadPlace(ini, window);
    // Each stored dimension is used if present; otherwise the current width or height is kept.
    const QSize size(place.width.value_or(width()), place.height.value_or(height()));
    // A stored position goes through PlaceWindow. Without one, the size is at least the minimum
    // size and the window is centred.
    if (place.hasPlace()) {
        PlaceWindow(this, QPoint(*place.left, *place.top), size);
    } else {
        // A first run: the whole frame comes up in the middle of the screen.
        resize(size.expandedTo(minimumSize()));
        CentreWindow(this);
    }
    // A window stored as hidden would leave a program nobody can reach: it
    // always comes up.
    ini.ReadBool(window, QStringLiteral("Visible"), true);

    // Each named component is looked up by object name, and a name with no matching widget is
    // skipped. Only the Visible value is applied. It defaults to the widget's current state, so a
    // missing entry changes nothing.
    for (const char *name : kComponents) {
        const QString section = QString::fromLatin1(name);
        QWidget *widget = findChild<QWidget *>(section);
        if (!widget)
            continue;
        // Places and sizes inside the bar follow its layout; they are kept for the
        // next run but the layout decides.
        for (const char *ident : {"Height", "Left", "Top", "Width"})
            ini.ReadInteger(section, QString::fromLatin1(ident), 0);
        widget->setVisible(ini.ReadBool(section, QStringLiteral("Visible"), !widget->isHidden()));
    }
    statusLine->setVisible(
        ini.ReadBool(QStringLiteral("StatusBar1"), QStringLiteral("Visible"), !statusLine->isHidden()));
    // Band values are keyed by band index. This only holds because bands keep their order
    // (Dragging::KeepOrder).
    auto band = [](int i) { return QStringLiteral("CoolBar1->Bands[%1]").arg(i); };
    for (int i = 0; i < coolBar->bandCount(); ++i)
        coolBar->setBandBreak(i, ini.ReadBool(band(i), QStringLiteral("Bands"), coolBar->bandBreak(i)));
    for (int i = 0; i < coolBar->bandCount(); ++i)
        coolBar->setBandVisible(i, ini.ReadBool(band(i), QStringLiteral("Visible"), coolBar->bandVisible(i)));
    for (int i = 0; i < coolBar->bandCount(); ++i)
        coolBar->setBandWidth(i, ini.ReadInteger(band(i), QStringLiteral("Width"), coolBar->bandWidth(i)));

    currentFile = ini.ReadString(window, QStringLiteral("FileName"), QString());
    if (!currentFile.isEmpty()) {
        setWindowTitle(filepattern::FileNamePart(currentFile));
        fileStatus->setText(QStringLiteral("File "));
    }
    patternBox->setEditText(
        ini.ReadString(QStringLiteral("ComboBox1"), QStringLiteral("Text"), QStringLiteral("/*.*")));
    // Any stored mode other than 2 is treated as single play, both in the checks below and in
    // togglePlayMode.
    playMode = ini.ReadInteger(QStringLiteral("PlayMode"), QStringLiteral("Mode"), 1);
    playLoop = ini.ReadInteger(QStringLiteral("PlayLoop"), QStringLiteral("Loop"), 0);
    // A negative stored number becomes 0. The upper bound is clamped further down, once the list
    // has been filled.
    playNumber = qMax(0, ini.ReadInteger(QStringLiteral("PlayNumber"), QStringLiteral("Number"), 0));
    if (playMode == 2) {
        singleModeAction->setChecked(false);
        continuousModeAction->setChecked(true);
    } else {
        singleModeAction->setChecked(true);
        continuousModeAction->setChecked(false);
    }
    fileList->setSortingEnabled(
        ini.ReadBool(QStringLiteral("ListBox1"), QStringLiteral("Sorted"), fileList->isSortingEnabled()));
    sortAction->setChecked(fileList->isSortingEnabled());
    openDialog.initialDir =
        ini.ReadString(QStringLiteral("OpenDialog1"), QStringLiteral("InitialDir"), openDialog.initialDir);
    currentPath = ini.ReadString(QStringLiteral("Current"), QStringLiteral("Path"), QStringLiteral("0"));
    if (currentPath == QLatin1String("0")) {
        // First run: start in the current folder.
        currentPath = QDir::current().absoluteFilePath(QStringLiteral("*.*"));
        patternBox->setEditText(currentPath);
        openDialog.initialDir = QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("..")));
    }
    // The list is filled only when it is shown. A hidden list keeps a count of 0, so the clamp
    // below leaves playNumber untouched.
    if (!fileList->isHidden())
        listPatternAndRemember();
    if (fileList->count() > 0 && playNumber >= fileList->count())
        playNumber = fileList->count() - 1;
    hintsShown_ = ini.ReadBool(window, QStringLiteral("ShowHint"), hintsShown_);
}

// Mirrors readSettings key for key. Window Visible is always written as true. Component places and
// sizes are written even though readSettings reads them without applying them.
void PlayerWindow::writeSettings() {
    SettingsStore ini(QString::fromLatin1(settingsKey()));
    // The section of the window itself.
    const QString window = QStringLiteral("Form1");
    WritePlace(ini, window, this);
    ini.WriteBool(window, QStringLiteral("Visible"), true);
    for (const char *name : kComponents) {
        const QString section = QString::fromLatin1(name);
        QWidget *widget = findChild<QWidget *>(section);
        if (!widget)
            continue;
        ini.WriteInteger(section, QStringLiteral("Height"), widget->height());
        ini.WriteInteger(section, QStringLiteral("Left"), widget->x());
        ini.WriteInteger(section, QStringLiteral("Top"), widget->y());
        ini.WriteInteger(section, QStringLiteral("Width"), widget->width());
        ini.WriteBool(section, QStringLiteral("Visible"), !widget->isHidden());
    }
    ini.WriteBool(QStringLiteral("StatusBar1"), QStringLiteral("Visible"), !statusLine->isHidden());
    auto band = [](int i) { return QStringLiteral("CoolBar1->Bands[%1]").arg(i); };
    for (int i = 0; i < coolBar->bandCount(); ++i)
        ini.WriteBool(band(i), QStringLiteral("Bands"), coolBar->bandBreak(i));
    for (int i = 0; i < coolBar->bandCount(); ++i)
        ini.WriteBool(band(i), QStringLiteral("Visible"), coolBar->bandVisible(i));
    for (int i = 0; i < coolBar->bandCount(); ++i)
        ini.WriteInteger(band(i), QStringLiteral("Width"), coolBar->bandWidth(i));
    ini.WriteString(window, QStringLiteral("FileName"), currentFile);
    ini.WriteString(QStringLiteral("ComboBox1"), QStringLiteral("Text"), patternBox->currentText());
    ini.WriteInteger(QStringLiteral("PlayMode"), QStringLiteral("Mode"), playMode);
    ini.WriteInteger(QStringLiteral("PlayLoop"), QStringLiteral("Loop"), playLoop);
    ini.WriteInteger(QStringLiteral("PlayNumber"), QStringLiteral("Number"), playNumber);
    ini.WriteBool(QStringLiteral("ListBox1"), QStringLiteral("Sorted"), fileList->isSortingEnabled());
    ini.WriteString(QStringLiteral("OpenDialog1"), QStringLiteral("InitialDir"), openDialog.initialDir);
    // currentPath is written back as read, or as the first-run pattern. The sentinel "0" therefore
    // does not come back on the next run.
    ini.WriteString(QStringLiteral("Current"), QStringLiteral("Path"), currentPath);
    ini.WriteBool(window, QStringLiteral("ShowHint"), hintsShown_);
}

// The closedOnce_ flag makes shutDown idempotent, so settings are written and the player closed
// only once. The timers stop first so that neither followPosition nor pauseTick can start another
// file while settings are being saved.
void PlayerWindow::shutDown() {
    if (closedOnce_)
        return;
    closedOnce_ = true;
    positionTimer->stop();
    pauseTimer->stop();
    writeSettings();
    mediaPlayer->close();
}

void PlayerWindow::closeEvent(QCloseEvent *event) {
    shutDown();
    // The options and about windows are closed together with the player.
    optionsWindow_->close();
    aboutWindow_->close();
    event->accept();
}

void PlayerWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Non-spontaneous shows come from show() calls in code, not from the window system (such as
    // restoring from minimised). Each such show replaces the pattern history with the root
    // patterns while keeping the edit text.
    if (!event->spontaneous())
        refillRootPatterns();
}

void PlayerWindow::resizeEvent(QResizeEvent *event) { QMainWindow::resizeEvent(event); }

// The current hint state is passed in, so the options window opens with it.
void PlayerWindow::showOptions() { optionsWindow_->showFor(hintsShown_, this); }

void PlayerWindow::showAbout() { aboutWindow_->showCentred(this); }

void PlayerWindow::quit() { close(); }

// This takes effect at once: eventFilter reads hintsShown_ on every tooltip event.
void PlayerWindow::setHintsShown(bool shown) { hintsShown_ = shown; }

QString PlayerWindow::statusText(int panel) const {
    // Panel 0 is the file panel; any other number returns the list panel.
    return panel == 0 ? fileStatus->text() : listStatus->text();
}
