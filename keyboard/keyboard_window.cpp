// The keyboard window: building the window, the controls and the settings.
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

#include <algorithm>

#include "about_window.h"
#include "failure_notice.h"
#include "key_map.h"
#include "screen_placement.h"
#include "settings_store.h"

KeyButton::KeyButton(int number, QWidget *parent) : QPushButton(parent), number_(number) {
    setGeometry(vexkeys::ButtonRect(number));
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("key%1").arg(number));
}

void KeyButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        QPushButton::mousePressEvent(event);
    emit mouseDown(number_, event->button());
}

void KeyButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        QPushButton::mouseReleaseEvent(event);
    emit mouseUp(number_, event->button());
}

void KeyButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const bool black = vexkeys::IsBlackKey(number_);
    // The key that sounds (pressed, or focused by a computer key) is lit.
    const bool lit = isDown() || hasFocus();
    QColor fill = black ? QColor(20, 20, 20) : QColor(250, 250, 250);
    if (lit)
        fill = black ? QColor(40, 70, 160) : QColor(170, 200, 255);
    p.fillRect(rect(), fill);
    p.setPen(QColor(60, 60, 60));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

const char *KeyboardWindow::settingsKey() { return "Software\\VexmoraEditor\\Keyboard"; }

KeyboardWindow::KeyboardWindow(QWidget *parent, MidiPorts &ports)
    : QWidget(parent), midiPorts(ports), midiOut(ports) {
    buildWidgets();
    AboutTexts about;
    about.title = QStringLiteral("Vexmora Keyboard");
    about.largeTitle = true;
    about.version = QStringLiteral("Version1.3");
    about.lines = QStringList{QString::fromUtf8("Vexmora MML キット付属のオンスクリーン鍵盤"),
                              QString::fromUtf8("このプログラムは自由に使用できます")};
    aboutWindow_ = new AboutWindow(about, this);
    initialise();
}

KeyboardWindow::~KeyboardWindow() {
    // The application outlives the window and still sends events while the window's bases tear
    // it down; none may reach the filter after the members it reads are gone.
    qApp->removeEventFilter(this);
    // A window destroyed without closing still leaves no note sounding.
    if (!closedOnce_) {
        releaseAllNotes();
        closeMidiOut();
    }
}

void KeyboardWindow::buildWidgets() {
    setWindowTitle(QStringLiteral(" Vexmora Keyboard"));
    // A frame with a close box only, that can neither be sized nor minimised: no minimise button
    // is asked for, and a window manager that minimises the window all the same (by its menu or a
    // key) finds it back at once (see changeEvent).
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(498, 97);
    move(191, 80);

    // Along the top edge: each caption, then its field, and the device combo, 205 pixels wide, at
    // the right end. The captions take the width of their text in the window's font; the gaps
    // between the controls share what the row leaves (and where the captions leave too little,
    // the number fields give up the difference).
    auto label = [this](const char *text) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    // The values of the number fields change only through their up-down buttons: their text takes
    // no paste, drop or middle click, and a right click on them opens the window's menu, not an
    // edit menu.
    auto spin = [this](int lo, int hi, int value) {
        auto *s = new QSpinBox(this);
        s->setRange(lo, hi);
        s->setValue(value);
        s->findChild<QLineEdit *>()->setReadOnly(true);
        s->setContextMenuPolicy(Qt::NoContextMenu);
        return s;
    };
    channelLabel = label("Ch");
    channelBox = spin(1, 16, 1);
    programLabel = label("Ins");
    programBox = spin(0, 127, 0);
    octaveLabel = label("Oct");
    octaveBox = spin(0, 8, 4);
    shiftLabel = label("Maj");
    shiftBox = spin(-99, 99, 0);
    deviceLabel = label("Dev");
    channelLabel->setObjectName(QStringLiteral("channelLabel"));
    channelBox->setObjectName(QStringLiteral("channelBox"));
    programBox->setObjectName(QStringLiteral("programBox"));
    octaveBox->setObjectName(QStringLiteral("octaveBox"));
    shiftBox->setObjectName(QStringLiteral("shiftBox"));

    deviceBox = new QComboBox(this);
    deviceBox->setObjectName(QStringLiteral("deviceBox"));
    deviceBox->setEditable(true);
    deviceBox->setInsertPolicy(QComboBox::NoInsert);
    deviceBox->lineEdit()->setReadOnly(true);
    constexpr int kDeviceWidth = 205, kMargin = 3, kWindowWidth = 498;
    const int deviceLeft = kWindowWidth - kMargin - kDeviceWidth;
    deviceBox->setGeometry(deviceLeft, 2, kDeviceWidth, 20);

    const QList<QLabel *> labels = {channelLabel, programLabel, octaveLabel, shiftLabel, deviceLabel};
    const QList<QSpinBox *> fields = {channelBox, programBox, octaveBox, shiftBox};
    const int fieldWidths[] = {38, 44, 34, 46};
    int used = 0;
    for (QLabel *l : labels)
        used += l->sizeHint().width();
    for (int w : fieldWidths)
        used += w;
    // Nine gaps from the left margin to the device combo.
    const int room = deviceLeft - kMargin - used;
    const int gap = std::clamp(room / 9, 0, 4);
    const int squeeze = room < 0 ? (-room + 3) / 4 : 0;
    int x = kMargin;
    for (int i = 0; i < labels.size(); ++i) {
        const int w = labels[i]->sizeHint().width();
        labels[i]->setGeometry(x, 3, w, 18);
        x += w + gap;
        if (i < fields.size()) {
            const int fw = fieldWidths[i] - squeeze;
            fields[i]->setGeometry(x, 2, fw, 20);
            x += fw + gap;
        }
    }

    velocityBar = new QSlider(Qt::Vertical, this);
    velocityBar->setObjectName(QStringLiteral("velocityBar"));
    velocityBar->setRange(0, 127);
    velocityBar->setValue(0);
    // Position 0 at the top gives the loudest notes.
    velocityBar->setInvertedAppearance(true);
    velocityBar->setInvertedControls(true);
    velocityBar->setTickPosition(QSlider::NoTicks);
    velocityBar->setGeometry(8, 24, 20, 73);

    topRule = new QFrame(this);
    topRule->setFrameShape(QFrame::HLine);
    topRule->setGeometry(30, 22, 468, 2);
    sideRule = new QFrame(this);
    sideRule->setFrameShape(QFrame::VLine);
    sideRule->setGeometry(30, 24, 2, 73);

    // White keys first, so that the black keys lie above them.
    for (int n = 1; n <= vexkeys::kKeyCount; ++n) {
        auto *key = new KeyButton(n, this);
        connect(key, &KeyButton::mouseDown, this, &KeyboardWindow::keyButtonPressed);
        connect(key, &KeyButton::mouseUp, this, &KeyboardWindow::keyButtonReleased);
        keyButtons[n] = key;
    }
    for (int n = vexkeys::kWhiteCount + 1; n <= vexkeys::kKeyCount; ++n)
        keyButtons[n]->raise();

    textField = new QLineEdit(this);
    textField->setObjectName(QStringLiteral("textField"));
    textField->setGeometry(32, 100, 300, 20);
    keyCapture = new QLineEdit(this);
    keyCapture->setObjectName(QStringLiteral("keyCapture"));
    keyCapture->setGeometry(340, 100, 60, 20);

    buildCommands();

    connect(channelBox, &QSpinBox::valueChanged, this, &KeyboardWindow::channelChanged);
    connect(programBox, &QSpinBox::valueChanged, this, &KeyboardWindow::programChanged);
    connect(octaveBox, &QSpinBox::valueChanged, this, &KeyboardWindow::octaveChanged);
    connect(shiftBox, &QSpinBox::valueChanged, this, &KeyboardWindow::shiftChanged);
    connect(velocityBar, &QSlider::valueChanged, this, &KeyboardWindow::velocityChanged);
    connect(deviceBox, &QComboBox::activated, this, &KeyboardWindow::deviceChosen);
    connect(keyCapture, &QLineEdit::textChanged, this, &KeyboardWindow::captureTextChanged);

    // One filter on the application sees every event of the window's widgets, each once.
    qApp->installEventFilter(this);
}

namespace {

// A stored field text: a decimal number, else the field's default; the
// field's range then takes it into range.
int storedNumber(const SettingsStore &ini, const char *section, int def) {
    bool ok = false;
    const int value =
        ini.ReadString(QString::fromLatin1(section), QStringLiteral("Text"), QString()).trimmed().toInt(&ok);
    return ok ? value : def;
}

} // namespace

void KeyboardWindow::initialise() {
    ShowSettingsFailuresOnce(this, QStringLiteral("VexmoraKeyboard"));
    {
        SettingsStore ini(QString::fromLatin1(settingsKey()));
        const QString window = QStringLiteral("Form1");
        // The frame is fixed, so only the place is taken; the size stays the design's.
        const StoredPlace place = ReadPlace(ini, window);
        PlaceWindow(this, QPoint(place.left.value_or(x()), place.top.value_or(y())), size());
        // A window stored as hidden would leave a program nobody can reach.
        ini.ReadBool(window, QStringLiteral("Visible"), true);

        deviceBox->setEditText(
            ini.ReadString(QStringLiteral("ComboBox1"), QStringLiteral("Text"), QString()));
        channelBox->setValue(storedNumber(ini, "Edit1", 1));
        programBox->setValue(storedNumber(ini, "Edit2", 0));
        octaveBox->setValue(storedNumber(ini, "Edit3", 4));
        shiftBox->setValue(storedNumber(ini, "Edit4", 0));
        velocityBar->setValue(ini.ReadInteger(QStringLiteral("TrackBar1"), QStringLiteral("Position"), 0));
    }
    channelPrograms.fill(0);

    const QString stored = deviceBox->currentText();
    deviceBox->clear();
    deviceBox->addItems(midiPorts.names());
    // Without any output the user is told so where the device would stand; the
    // combo's own text stays empty, so nothing false is stored.
    if (deviceBox->count() == 0)
        deviceBox->lineEdit()->setPlaceholderText(QString::fromUtf8("MIDI出力デバイスなし"));
    deviceBox->setEditText(stored);
    if (stored.isEmpty() && deviceBox->count() > 0)
        deviceBox->setEditText(deviceBox->itemText(0));
    // Read the stored values into the keyboard state before the device opens.
    takeControlValues();
    chooseDevice();
    deviceBox->lineEdit()->setSelection(0, 0);
}

void KeyboardWindow::takeControlValues() {
    currentVelocity = 127 - velocityBar->value();
    currentChannel = channelBox->value() - 1;
    channelPrograms[currentChannel] = programBox->value();
    octaveBase = octaveBox->value() * 12;
    noteShift = shiftBox->value();
}

void KeyboardWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    takeControlValues();
    keyCapture->setFocus();
}

void KeyboardWindow::shutDown() {
    if (closedOnce_)
        return;
    closedOnce_ = true;
    {
        SettingsStore ini(QString::fromLatin1(settingsKey()));
        const QString window = QStringLiteral("Form1");
        WritePlace(ini, window, this);
        ini.WriteBool(window, QStringLiteral("Visible"), true);
        ini.WriteString(QStringLiteral("ComboBox1"), QStringLiteral("Text"), deviceBox->currentText());
        ini.WriteString(QStringLiteral("Edit1"), QStringLiteral("Text"),
                        QString::number(channelBox->value()));
        ini.WriteString(QStringLiteral("Edit2"), QStringLiteral("Text"),
                        QString::number(programBox->value()));
        ini.WriteString(QStringLiteral("Edit3"), QStringLiteral("Text"), QString::number(octaveBox->value()));
        ini.WriteString(QStringLiteral("Edit4"), QStringLiteral("Text"), QString::number(shiftBox->value()));
        ini.WriteInteger(QStringLiteral("TrackBar1"), QStringLiteral("Position"), velocityBar->value());
    }
    releaseAllNotes();
    closeMidiOut();
}

void KeyboardWindow::closeEvent(QCloseEvent *event) {
    shutDown();
    aboutWindow_->close();
    event->accept();
}

void KeyboardWindow::channelChanged() {
    currentChannel = channelBox->value() - 1;
    // The channel's remembered program; a different one runs its change handler.
    programBox->setValue(channelPrograms[currentChannel]);
}

void KeyboardWindow::programChanged() {
    channelPrograms[currentChannel] = programBox->value();
    programChange(currentChannel, programBox->value());
}

void KeyboardWindow::octaveChanged() { octaveBase = octaveBox->value() * 12; }

void KeyboardWindow::shiftChanged() { noteShift = shiftBox->value(); }

void KeyboardWindow::velocityChanged() {
    currentVelocity = 127 - velocityBar->value();
    keyCapture->setFocus();
}

void KeyboardWindow::deviceBoxKeyUp() {
    deviceBox->lineEdit()->setSelection(0, 0);
    keyCapture->setFocus();
}

void KeyboardWindow::cutText() { textField->cut(); }
void KeyboardWindow::copyText() { textField->copy(); }
void KeyboardWindow::pasteText() { textField->paste(); }
void KeyboardWindow::deleteText() { textField->insert(QString()); }
void KeyboardWindow::clearText() { textField->setText(QString()); }
void KeyboardWindow::showAbout() { aboutWindow_->showCentred(this); }
void KeyboardWindow::quit() { close(); }
