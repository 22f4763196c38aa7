// The player's frame: building the form, settings, options and about windows.
#include "player_window.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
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
#include "file_pattern.h"
#include "media_player.h"
#include "options_window.h"
#include "screen_placement.h"
#include "settings_store.h"

TForm1 *Form1 = nullptr;

namespace {

QToolButton *MakeButton(QToolBar *bar, QStyle::StandardPixmap icon, const QString &hint) {
  auto *button = new QToolButton(bar);
  button->setIcon(bar->style()->standardIcon(icon));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  bar->addWidget(button);
  return button;
}

QToolBar *MakeToolBar(QWidget *parent, const QString &name) {
  auto *bar = new QToolBar(parent);
  bar->setObjectName(name);
  bar->setIconSize(QSize(16, 16));
  bar->setMovable(false);
  return bar;
}

const char *const kComponents[] = {"CoolBar1", "ToolBar1", "ToolBar2", "ToolBar3",
                                   "Panel1",   "Panel2",   "ListBox1"};

}  // namespace

const char *TForm1::SettingsKey() { return "Software\\VexmoraEditor\\Player"; }

TForm1::TForm1(const QString &paramFile, QWidget *parent)
    : QMainWindow(parent), paramFile_(paramFile) {
  Form1 = this;
  BuildForm();
  BuildMenus();
  new TForm2(this);
  new TForm3(this);
  FormCreate();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildForm() {
  setWindowTitle(QStringLiteral("Vexmora Player"));
  resize(285, 145);

  auto *central = new QWidget(this);
  auto *column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(central);

  CoolBar1 = new CoolBar(central);
  CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
  ToolBar1 = MakeToolBar(CoolBar1, QStringLiteral("ToolBar1"));
  ToolButton1 = MakeButton(ToolBar1, QStyle::SP_DialogOpenButton,
                           QString::fromUtf8("ファイルを開きます"));
  ToolBar2 = MakeToolBar(CoolBar1, QStringLiteral("ToolBar2"));
  ToolButton4 = MakeButton(ToolBar2, QStyle::SP_BrowserReload, QString::fromUtf8("ロード再生"));
  ToolBar3 = MakeToolBar(CoolBar1, QStringLiteral("ToolBar3"));
  ToolButton5 = MakeButton(ToolBar3, QStyle::SP_MediaPlay, QString::fromUtf8("再生"));
  ToolButton6 = MakeButton(ToolBar3, QStyle::SP_MediaPause, QString::fromUtf8("一時停止"));
  ToolButton7 = MakeButton(ToolBar3, QStyle::SP_MediaStop, QString::fromUtf8("停止"));
  ToolButton8 = MakeButton(ToolBar3, QStyle::SP_MediaSkipBackward, QString::fromUtf8("順戻し"));
  ToolButton2 = MakeButton(ToolBar3, QStyle::SP_MediaSkipForward, QString::fromUtf8("順送り"));

  Panel1 = new QWidget(CoolBar1);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto *panel1Layout = new QHBoxLayout(Panel1);
  panel1Layout->setContentsMargins(0, 0, 0, 0);
  TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
  TrackBar1->setRange(0, 1680);
  TrackBar1->setToolTip(QString::fromUtf8("演奏トラックです"));
  panel1Layout->addWidget(TrackBar1);

  Panel2 = new QWidget(CoolBar1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto *panel2Layout = new QHBoxLayout(Panel2);
  panel2Layout->setContentsMargins(0, 0, 0, 0);
  panel2Layout->setSpacing(1);
  ComboBox1 = new QComboBox(Panel2);
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMaxVisibleItems(20);
  ComboBox1->setEditText(QStringLiteral("/*.*"));
  ComboBox1->setToolTip(QString::fromUtf8("ファイルをワイルドカードで検索します"));
  ComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  SpeedButton1 = new QToolButton(Panel2);
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  SpeedButton1->setToolTip(QString::fromUtf8("検索フォルダを戻します"));
  SpeedButton1->setAutoRaise(true);
  panel2Layout->addWidget(ComboBox1);
  panel2Layout->addWidget(SpeedButton1);

  CoolBar1->addBand(ToolBar1, 30, false);
  CoolBar1->addBand(ToolBar2, 30, false);
  CoolBar1->addBand(ToolBar3, 120, false);
  CoolBar1->addBand(Panel1, 100, false);
  CoolBar1->addBand(Panel2, 280, true);
  column->addWidget(CoolBar1);

  ListBox1 = new QListWidget(central);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setToolTip(QString::fromUtf8("検索されたファイルまたはフォルダです。"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  column->addWidget(ListBox1, 1);

  auto *status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  status->setToolTip(QString::fromUtf8("ｽﾃｰﾀｽが表示されます"));
  StatusPanel0 = new QLabel(QStringLiteral("File"), status);
  StatusPanel0->setFixedWidth(228);
  StatusPanel1 = new QLabel(QStringLiteral("List"), status);
  StatusPanel1->setFixedWidth(56);
  status->addWidget(StatusPanel0);
  status->addWidget(StatusPanel1);
  setStatusBar(status);
  StatusBar1 = status;

  // The hidden field through which texts pass to and from the clipboard.
  Edit1 = new QLineEdit(this);
  Edit1->hide();

  MediaPlayer1 = new MediaPlayer(this);
  Timer1 = new QTimer(this);
  Timer1->setInterval(60);
  Timer2 = new QTimer(this);
  Timer2->setInterval(100);
  OpenDialog1.filter = QString::fromUtf8(
      "すべてのファイル（*.*）|*|ＭＩＤＩファイル（*.mid）|*.mid|ＷＡＶファイル（*.wav）|*.wav");

  connect(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
  connect(ToolButton4, &QToolButton::clicked, this, &TForm1::ToolButton4Click);
  connect(ToolButton5, &QToolButton::clicked, this, &TForm1::ToolButton5Click);
  connect(ToolButton6, &QToolButton::clicked, this, &TForm1::ToolButton6Click);
  connect(ToolButton7, &QToolButton::clicked, this, &TForm1::ToolButton7Click);
  connect(ToolButton8, &QToolButton::clicked, this, &TForm1::ToolButton8Click);
  connect(ToolButton2, &QToolButton::clicked, this, &TForm1::ToolButton2Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TForm1::ComboBox1Change);
  connect(ComboBox1, &QComboBox::textActivated, this, &TForm1::ComboBox1Change);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::ListBox1DblClick);
  ComboBox1->lineEdit()->installEventFilter(this);
  qApp->installEventFilter(this);

  setAcceptDrops(true);
}

void TForm1::BuildMenus() {
  auto action = [this](QMenu *menu, const char *text, const QKeySequence &key, auto handler) {
    QAction *a = menu->addAction(QString::fromUtf8(text));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };

  PopupMenu1 = new QMenu(this);
  N1 = action(PopupMenu1, "ファイルを開く(&F)", QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::ToolButton1Click);
  N2 = action(PopupMenu1, "ロード再生(&L)", QKeySequence(Qt::CTRL | Qt::Key_L), &TForm1::ToolButton4Click);
  N3 = action(PopupMenu1, "再生(&P)", QKeySequence(Qt::CTRL | Qt::Key_P), &TForm1::ToolButton5Click);
  N4 = action(PopupMenu1, "一時停止(&R)", QKeySequence(Qt::CTRL | Qt::Key_R), &TForm1::ToolButton6Click);
  N5 = action(PopupMenu1, "停止(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::ToolButton7Click);
  N6 = action(PopupMenu1, "順戻し(&<<)", QKeySequence(Qt::CTRL | Qt::Key_Left), &TForm1::ToolButton8Click);
  N7 = action(PopupMenu1, "順送り(&>>)", QKeySequence(Qt::CTRL | Qt::Key_Right), &TForm1::ToolButton2Click);
  PopupMenu1->addSeparator();
  N10 = action(PopupMenu1, "オプション(&O)", QKeySequence(), &TForm1::N10Click);
  PopupMenu1->addSeparator();
  Exit1 = action(PopupMenu1, "終了(&X)", QKeySequence(), &TForm1::Exit1Click);
  PopupMenu1->addSeparator();
  About1 = action(PopupMenu1, "バージョン情報(&A)", QKeySequence(), &TForm1::About1Click);
  // The shortcuts work wherever the focus is in the window, as a form's menu does.
  addActions(PopupMenu1->actions());
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });

  PopupMenu2 = new QMenu(this);
  N16 = action(PopupMenu2, "リスト再生(&P)", QKeySequence(Qt::Key_Space), &TForm1::N16Click);
  PopupMenu2->addSeparator();
  N17 = action(PopupMenu2, "単一再生モード(&S)", QKeySequence(), &TForm1::N17Click);
  N18 = action(PopupMenu2, "連続再生モード(&L)", QKeySequence(), &TForm1::N18Click);
  N17->setCheckable(true);
  N18->setCheckable(true);
  N17->setChecked(true);
  PopupMenu2->addSeparator();
  N13 = action(PopupMenu2, "ＭＩＤＩファイル(&MID)", QKeySequence(Qt::CTRL | Qt::Key_M), &TForm1::N13Click);
  N14 = action(PopupMenu2, "ＷＡＶファイル(&WAV)", QKeySequence(Qt::CTRL | Qt::Key_W), &TForm1::N14Click);
  N12 = action(PopupMenu2, "総てのファイル(&ALL)", QKeySequence(Qt::CTRL | Qt::Key_A), &TForm1::N12Click);
  PopupMenu2->addSeparator();
  N23 = action(PopupMenu2, "リストコピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::N23Click);
  N21 = action(PopupMenu2, "リストを整列する(&D)", QKeySequence(Qt::CTRL | Qt::Key_D), &TForm1::N21Click);
  N21->setCheckable(true);
  for (QAction *a : PopupMenu2->actions()) a->setShortcutContext(Qt::WidgetShortcut);
  ListBox1->addActions(PopupMenu2->actions());
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { PopupMenu2->popup(ListBox1->viewport()->mapToGlobal(pos)); });

  PopupMenu3 = new QMenu(this);
  T1 = action(PopupMenu3, "切り取り(&T)", QKeySequence(), &TForm1::T1Click);
  C1 = action(PopupMenu3, "コピー(&C)", QKeySequence(), &TForm1::C1Click);
  P1 = action(PopupMenu3, "貼り付け(&P)", QKeySequence(), &TForm1::P1Click);
  D1 = action(PopupMenu3, "削除(&D)", QKeySequence(), &TForm1::D1Click);
  A1 = action(PopupMenu3, "総て選択(&A)", QKeySequence(), &TForm1::A1Click);
  QLineEdit *line = ComboBox1->lineEdit();
  line->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(line, &QWidget::customContextMenuRequested, this,
          [this, line](const QPoint &pos) { PopupMenu3->popup(line->mapToGlobal(pos)); });
}

void TForm1::FormCreate() {
  FFindExt = QStringLiteral(".*");
  FPlayMode = 1;
  FPlayLoop = 0;
  FPlayNumber = 0;
  Timer1->stop();
  SetBarPosition(0);
  ReadSettings();
  PlayParamFile();
}

void TForm1::ReadSettings() {
  SettingsStore ini(QString::fromLatin1(SettingsKey()));
  const QString form = QStringLiteral("Form1");
  const int h = ini.ReadInteger(form, QStringLiteral("Height"), height());
  const int l = ini.ReadInteger(form, QStringLiteral("Left"), x());
  const int t = ini.ReadInteger(form, QStringLiteral("Top"), y());
  const int w = ini.ReadInteger(form, QStringLiteral("Width"), width());
  const QRect placed = OntoScreen(QRect(l, t, qBound(120, w, 10000), qBound(80, h, 10000)));
  move(placed.topLeft());
  resize(placed.size());
  // A window stored as hidden would leave a program nobody can reach: it
  // always comes up.
  ini.ReadBool(form, QStringLiteral("Visible"), true);

  for (const char *name : kComponents) {
    const QString section = QString::fromLatin1(name);
    QWidget *widget = findChild<QWidget *>(section);
    if (!widget) continue;
    // Places and sizes inside the bar follow its layout; they are kept for the
    // next run but the layout decides.
    for (const char *ident : {"Height", "Left", "Top", "Width"})
      ini.ReadInteger(section, QString::fromLatin1(ident), 0);
    widget->setVisible(ini.ReadBool(section, QStringLiteral("Visible"), !widget->isHidden()));
  }
  StatusBar1->setVisible(
      ini.ReadBool(QStringLiteral("StatusBar1"), QStringLiteral("Visible"), !StatusBar1->isHidden()));
  auto band = [](int i) { return QStringLiteral("CoolBar1->Bands[%1]").arg(i); };
  for (int i = 0; i < CoolBar1->bandCount(); ++i)
    CoolBar1->setBandBreak(i, ini.ReadBool(band(i), QStringLiteral("Bands"), CoolBar1->bandBreak(i)));
  for (int i = 0; i < CoolBar1->bandCount(); ++i)
    CoolBar1->setBandVisible(i, ini.ReadBool(band(i), QStringLiteral("Visible"), CoolBar1->bandVisible(i)));
  for (int i = 0; i < CoolBar1->bandCount(); ++i)
    CoolBar1->setBandWidth(i, ini.ReadInteger(band(i), QStringLiteral("Width"), CoolBar1->bandWidth(i)));

  FCurFile = ini.ReadString(form, QStringLiteral("FileName"), QString());
  if (!FCurFile.isEmpty()) {
    setWindowTitle(vexplayer::FileNamePart(FCurFile));
    StatusPanel0->setText(QStringLiteral("File "));
  }
  ComboBox1->setEditText(ini.ReadString(QStringLiteral("ComboBox1"), QStringLiteral("Text"),
                                        QStringLiteral("/*.*")));
  FPlayMode = ini.ReadInteger(QStringLiteral("PlayMode"), QStringLiteral("Mode"), 1);
  FPlayLoop = ini.ReadInteger(QStringLiteral("PlayLoop"), QStringLiteral("Loop"), 0);
  FPlayNumber = qMax(0, ini.ReadInteger(QStringLiteral("PlayNumber"), QStringLiteral("Number"), 0));
  if (FPlayMode == 2) {
    N17->setChecked(false);
    N18->setChecked(true);
  } else {
    N17->setChecked(true);
    N18->setChecked(false);
  }
  ListBox1->setSortingEnabled(
      ini.ReadBool(QStringLiteral("ListBox1"), QStringLiteral("Sorted"), ListBox1->isSortingEnabled()));
  N21->setChecked(ListBox1->isSortingEnabled());
  OpenDialog1.initialDir = ini.ReadString(QStringLiteral("OpenDialog1"), QStringLiteral("InitialDir"),
                                          OpenDialog1.initialDir);
  FCurPath = ini.ReadString(QStringLiteral("Current"), QStringLiteral("Path"), QStringLiteral("0"));
  if (FCurPath == QLatin1String("0")) {
    // First run: start in the current folder.
    FCurPath = QDir::current().absoluteFilePath(QStringLiteral("*.*"));
    ComboBox1->setEditText(FCurPath);
    OpenDialog1.initialDir = QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("..")));
  }
  if (!ListBox1->isHidden()) ComboBox1DblClick();
  if (ListBox1->count() > 0 && FPlayNumber >= ListBox1->count()) FPlayNumber = ListBox1->count() - 1;
  hintsShown_ = ini.ReadBool(form, QStringLiteral("ShowHint"), hintsShown_);
}

void TForm1::WriteSettings() {
  SettingsStore ini(QString::fromLatin1(SettingsKey()));
  const QString form = QStringLiteral("Form1");
  ini.WriteInteger(form, QStringLiteral("Height"), height());
  ini.WriteInteger(form, QStringLiteral("Left"), x());
  ini.WriteInteger(form, QStringLiteral("Top"), y());
  ini.WriteInteger(form, QStringLiteral("Width"), width());
  ini.WriteBool(form, QStringLiteral("Visible"), true);
  for (const char *name : kComponents) {
    const QString section = QString::fromLatin1(name);
    QWidget *widget = findChild<QWidget *>(section);
    if (!widget) continue;
    ini.WriteInteger(section, QStringLiteral("Height"), widget->height());
    ini.WriteInteger(section, QStringLiteral("Left"), widget->x());
    ini.WriteInteger(section, QStringLiteral("Top"), widget->y());
    ini.WriteInteger(section, QStringLiteral("Width"), widget->width());
    ini.WriteBool(section, QStringLiteral("Visible"), !widget->isHidden());
  }
  ini.WriteBool(QStringLiteral("StatusBar1"), QStringLiteral("Visible"), !StatusBar1->isHidden());
  auto band = [](int i) { return QStringLiteral("CoolBar1->Bands[%1]").arg(i); };
  for (int i = 0; i < CoolBar1->bandCount(); ++i)
    ini.WriteBool(band(i), QStringLiteral("Bands"), CoolBar1->bandBreak(i));
  for (int i = 0; i < CoolBar1->bandCount(); ++i)
    ini.WriteBool(band(i), QStringLiteral("Visible"), CoolBar1->bandVisible(i));
  for (int i = 0; i < CoolBar1->bandCount(); ++i)
    ini.WriteInteger(band(i), QStringLiteral("Width"), CoolBar1->bandWidth(i));
  ini.WriteString(form, QStringLiteral("FileName"), FCurFile);
  ini.WriteString(QStringLiteral("ComboBox1"), QStringLiteral("Text"), ComboBox1->currentText());
  ini.WriteInteger(QStringLiteral("PlayMode"), QStringLiteral("Mode"), FPlayMode);
  ini.WriteInteger(QStringLiteral("PlayLoop"), QStringLiteral("Loop"), FPlayLoop);
  ini.WriteInteger(QStringLiteral("PlayNumber"), QStringLiteral("Number"), FPlayNumber);
  ini.WriteBool(QStringLiteral("ListBox1"), QStringLiteral("Sorted"), ListBox1->isSortingEnabled());
  ini.WriteString(QStringLiteral("OpenDialog1"), QStringLiteral("InitialDir"), OpenDialog1.initialDir);
  ini.WriteString(QStringLiteral("Current"), QStringLiteral("Path"), FCurPath);
  ini.WriteBool(form, QStringLiteral("ShowHint"), hintsShown_);
}

void TForm1::FormClose() {
  if (closedOnce_) return;
  closedOnce_ = true;
  Timer1->stop();
  Timer2->stop();
  WriteSettings();
  MediaPlayer1->close();
}

void TForm1::closeEvent(QCloseEvent *event) {
  FormClose();
  if (Form2) Form2->close();
  if (Form3) Form3->close();
  event->accept();
}

void TForm1::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TForm1::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  FormCanResize();
}

void TForm1::FormCanResize() {
  StatusPanel0->setFixedWidth(qMax(0, StatusBar1->width() - StatusPanel1->width() - 8));
}

void TForm1::N10Click() {
  Form2->CheckBox1->setChecked(!ToolBar1->isHidden());
  Form2->CheckBox2->setChecked(!ToolBar2->isHidden());
  Form2->CheckBox3->setChecked(!ToolBar3->isHidden());
  Form2->CheckBox4->setChecked(!Panel1->isHidden());
  Form2->CheckBox5->setChecked(!Panel2->isHidden());
  Form2->CheckBox6->setChecked(!ListBox1->isHidden());
  Form2->CheckBox7->setChecked(!StatusBar1->isHidden());
  Form2->CheckBox8->setChecked(hintsShown_);
  Form2->ShowCentred(this);
}

void TForm1::About1Click() { Form3->ShowCentred(this); }

void TForm1::Exit1Click() { close(); }

void TForm1::SetHintsShown(bool shown) { hintsShown_ = shown; }

QString TForm1::StatusText(int panel) const {
  return panel == 0 ? StatusPanel0->text() : StatusPanel1->text();
}
