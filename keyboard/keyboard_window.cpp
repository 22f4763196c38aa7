// The keyboard window: building the form, the controls and the settings.
// The note input and the MIDI output are in keyboard_input.cpp.
#include "keyboard_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>

#include "about_window.h"
#include "key_map.h"
#include "screen_placement.h"
#include "settings_store.h"

TForm1 *Form1 = nullptr;

KeyButton::KeyButton(int number, QWidget *parent)
    : QPushButton(parent), number_(number), tag_(vexkeys::ButtonOffset(number)) {
  setGeometry(vexkeys::ButtonRect(number));
  setCursor(Qt::PointingHandCursor);
  setObjectName(QStringLiteral("BitBtn%1").arg(number));
}

void KeyButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) QPushButton::mousePressEvent(event);
  emit mouseDown(number_, event->button());
}

void KeyButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) QPushButton::mouseReleaseEvent(event);
  emit mouseUp(number_, event->button());
}

void KeyButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const bool black = vexkeys::IsBlackKey(number_);
  // The key that sounds (pressed, or focused by a computer key) is lit.
  const bool lit = isDown() || hasFocus();
  QColor fill = black ? QColor(20, 20, 20) : QColor(250, 250, 250);
  if (lit) fill = black ? QColor(40, 70, 160) : QColor(170, 200, 255);
  p.fillRect(rect(), fill);
  p.setPen(QColor(60, 60, 60));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

const char *TForm1::SettingsKey() { return "Software\\VexmoraEditor\\Keyboard"; }

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
  Form1 = this;
  BuildForm();
  new TForm2(this);
  FormCreate();
}

TForm1::~TForm1() {
  // A window destroyed without closing still leaves no note sounding.
  if (!closedOnce_) {
    ReleaseAllNotes();
    CloseMidiOut();
  }
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildForm() {
  setWindowTitle(QStringLiteral(" Vexmora Keyboard"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(498, 97);
  move(191, 80);

  // Along the top edge: each caption, then its field; the device combo
  // takes the right end.
  int x = 3;
  auto label = [this, &x](const char *text) {
    auto *l = new QLabel(QString::fromLatin1(text), this);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    const int w = l->sizeHint().width();
    l->setGeometry(x, 3, w, 18);
    x += w + 2;
    return l;
  };
  auto spin = [this, &x](int w, int lo, int hi, int value) {
    auto *s = new QSpinBox(this);
    s->setRange(lo, hi);
    s->setValue(value);
    s->setGeometry(x, 2, w, 20);
    s->installEventFilter(this);
    x += w + 4;
    return s;
  };
  Label1 = label("Ch");
  Edit1 = spin(38, 1, 16, 1);
  Label2 = label("Ins");
  Edit2 = spin(44, 0, 127, 0);
  Label3 = label("Oct");
  Edit3 = spin(34, 0, 8, 4);
  Label4 = label("Maj");
  Edit4 = spin(46, -99, 99, 0);
  Label5 = label("Dev");
  Label1->setObjectName(QStringLiteral("Label1"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit4->setObjectName(QStringLiteral("Edit4"));

  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->lineEdit()->setReadOnly(true);
  ComboBox1->setGeometry(qMax(x, 498 - 205 - 3), 2, qMin(205, 498 - 3 - x), 20);
  ComboBox1->installEventFilter(this);
  ComboBox1->lineEdit()->installEventFilter(this);

  TrackBar1 = new QSlider(Qt::Vertical, this);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setRange(0, 127);
  TrackBar1->setValue(0);
  // Position 0 at the top gives the loudest notes.
  TrackBar1->setInvertedAppearance(true);
  TrackBar1->setInvertedControls(true);
  TrackBar1->setTickPosition(QSlider::NoTicks);
  TrackBar1->setGeometry(8, 24, 20, 73);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setGeometry(30, 22, 468, 2);
  Bevel2 = new QFrame(this);
  Bevel2->setFrameShape(QFrame::VLine);
  Bevel2->setGeometry(30, 24, 2, 73);

  // White keys first, so that the black keys lie above them.
  for (int n = 1; n <= vexkeys::kKeyCount; ++n) {
    auto *key = new KeyButton(n, this);
    key->installEventFilter(this);
    connect(key, &KeyButton::mouseDown, this, &TForm1::BitBtnMouseDown);
    connect(key, &KeyButton::mouseUp, this, &TForm1::BitBtnMouseUp);
    BitBtn[n] = key;
  }
  for (int n = vexkeys::kWhiteCount + 1; n <= vexkeys::kKeyCount; ++n) BitBtn[n]->raise();

  RichEdit1 = new QLineEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setGeometry(32, 100, 300, 20);
  Edit5 = new QLineEdit(this);
  Edit5->setObjectName(QStringLiteral("Edit5"));
  Edit5->setGeometry(340, 100, 60, 20);
  Edit5->installEventFilter(this);

  PopupMenu1 = new QMenu(this);
  Cut1 = PopupMenu1->addAction(QString::fromUtf8("切り取り"), this, &TForm1::Cut1Click);
  Copy1 = PopupMenu1->addAction(QString::fromUtf8("コピー"), this, &TForm1::Copy1Click);
  Paste1 = PopupMenu1->addAction(QString::fromUtf8("貼り付け"), this, &TForm1::Paste1Click);
  Delete1 = PopupMenu1->addAction(QString::fromUtf8("削除"), this, &TForm1::Delete1Click);
  PopupMenu1->addSeparator();
  N2 = PopupMenu1->addAction(QString::fromUtf8("クリア"), this, &TForm1::N2Click);
  RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RichEdit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { PopupMenu1->popup(RichEdit1->mapToGlobal(pos)); });

  PopupMenu2 = new QMenu(this);
  Exit1 = PopupMenu2->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                QString::fromUtf8("終了(&X)"), this, &TForm1::Exit1Click);
  About1 = PopupMenu2->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation),
                                 QString::fromUtf8("バージョン情報(&A)"), this, &TForm1::About1Click);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { PopupMenu2->popup(mapToGlobal(pos)); });

  connect(Edit1, &QSpinBox::valueChanged, this, &TForm1::Edit1Change);
  connect(Edit2, &QSpinBox::valueChanged, this, &TForm1::Edit2Change);
  connect(Edit3, &QSpinBox::valueChanged, this, &TForm1::Edit3Change);
  connect(Edit4, &QSpinBox::valueChanged, this, &TForm1::Edit4Change);
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
  connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
  connect(Edit5, &QLineEdit::textChanged, this, &TForm1::Edit5Change);

  qApp->installEventFilter(this);
}

namespace {

// A stored field text: a decimal number, else the field's default; the
// field's range then takes it into range.
int StoredNumber(const SettingsStore &ini, const char *section, int def) {
  bool ok = false;
  const int value = ini.ReadString(QString::fromLatin1(section), QStringLiteral("Text"), QString())
                        .trimmed()
                        .toInt(&ok);
  return ok ? value : def;
}

}  // namespace

void TForm1::FormCreate() {
  {
    SettingsStore ini(QString::fromLatin1(SettingsKey()));
    const QString form = QStringLiteral("Form1");
    // The frame is fixed, so only the place is taken; the size stays the design's.
    ini.ReadInteger(form, QStringLiteral("Height"), height());
    const int left = ini.ReadInteger(form, QStringLiteral("Left"), x());
    const int top = ini.ReadInteger(form, QStringLiteral("Top"), y());
    ini.ReadInteger(form, QStringLiteral("Width"), width());
    move(OntoScreen(QRect(QPoint(left, top), frameGeometry().size())).topLeft());
    // A window stored as hidden would leave a program nobody can reach.
    ini.ReadBool(form, QStringLiteral("Visible"), true);

    ComboBox1->setEditText(ini.ReadString(QStringLiteral("ComboBox1"), QStringLiteral("Text"), QString()));
    Edit1->setValue(StoredNumber(ini, "Edit1", 1));
    Edit2->setValue(StoredNumber(ini, "Edit2", 0));
    Edit3->setValue(StoredNumber(ini, "Edit3", 4));
    Edit4->setValue(StoredNumber(ini, "Edit4", 0));
    TrackBar1->setValue(ini.ReadInteger(QStringLiteral("TrackBar1"), QStringLiteral("Position"), 0));
  }
  FPrograms.fill(0);

  const QString stored = ComboBox1->currentText();
  ComboBox1->clear();
  ComboBox1->addItems(MidiOut::deviceNames());
  // Without any output the user is told so where the device would stand; the
  // combo's own text stays empty, so nothing false is stored.
  if (ComboBox1->count() == 0)
    ComboBox1->lineEdit()->setPlaceholderText(QString::fromUtf8("MIDI出力デバイスなし"));
  ComboBox1->setEditText(stored);
  if (stored.isEmpty() && ComboBox1->count() > 0) ComboBox1->setEditText(ComboBox1->itemText(0));
  // Read the stored values into the keyboard state before the device opens.
  FormShow();
  ChooseDevice();
  ComboBox1->lineEdit()->setSelection(0, 0);
}

void TForm1::FormShow() {
  FVelocity = 127 - TrackBar1->value();
  FChannel = Edit1->value() - 1;
  FPrograms[FChannel] = Edit2->value();
  FOctave = Edit3->value() * 12;
  FShift = Edit4->value();
}

void TForm1::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  FormShow();
  Edit5->setFocus();
}

void TForm1::FormClose() {
  if (closedOnce_) return;
  closedOnce_ = true;
  {
    SettingsStore ini(QString::fromLatin1(SettingsKey()));
    const QString form = QStringLiteral("Form1");
    ini.WriteInteger(form, QStringLiteral("Height"), height());
    ini.WriteInteger(form, QStringLiteral("Left"), x());
    ini.WriteInteger(form, QStringLiteral("Top"), y());
    ini.WriteInteger(form, QStringLiteral("Width"), width());
    ini.WriteBool(form, QStringLiteral("Visible"), true);
    ini.WriteString(QStringLiteral("ComboBox1"), QStringLiteral("Text"), ComboBox1->currentText());
    ini.WriteString(QStringLiteral("Edit1"), QStringLiteral("Text"), QString::number(Edit1->value()));
    ini.WriteString(QStringLiteral("Edit2"), QStringLiteral("Text"), QString::number(Edit2->value()));
    ini.WriteString(QStringLiteral("Edit3"), QStringLiteral("Text"), QString::number(Edit3->value()));
    ini.WriteString(QStringLiteral("Edit4"), QStringLiteral("Text"), QString::number(Edit4->value()));
    ini.WriteInteger(QStringLiteral("TrackBar1"), QStringLiteral("Position"), TrackBar1->value());
  }
  ReleaseAllNotes();
  CloseMidiOut();
}

void TForm1::closeEvent(QCloseEvent *event) {
  FormClose();
  if (Form2) Form2->close();
  event->accept();
}

void TForm1::Edit1Change() {
  FChannel = Edit1->value() - 1;
  // The channel's remembered program; a different one runs its change handler.
  Edit2->setValue(FPrograms[FChannel]);
}

void TForm1::Edit2Change() {
  FPrograms[FChannel] = Edit2->value();
  ProgramChange(FChannel, Edit2->value());
}

void TForm1::Edit3Change() { FOctave = Edit3->value() * 12; }

void TForm1::Edit4Change() { FShift = Edit4->value(); }

void TForm1::TrackBar1Change() {
  FVelocity = 127 - TrackBar1->value();
  Edit5->setFocus();
}

void TForm1::ComboBox1KeyUp() {
  ComboBox1->lineEdit()->setSelection(0, 0);
  Edit5->setFocus();
}

void TForm1::Cut1Click() { RichEdit1->cut(); }
void TForm1::Copy1Click() { RichEdit1->copy(); }
void TForm1::Paste1Click() { RichEdit1->paste(); }
void TForm1::Delete1Click() { RichEdit1->insert(QString()); }
void TForm1::N2Click() { RichEdit1->setText(QString()); }
void TForm1::About1Click() { Form2->ShowCentred(this); }
void TForm1::Exit1Click() { close(); }
