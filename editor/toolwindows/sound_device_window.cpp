/*
 * Builds the sound-device tool window from a device list read once by `readDevices`: the first
 * name fills the read-only in-use field and every name fills the list. A key typed in either box
 * hands the focus to the editor through the event filter, and the close button hides the window
 * the same way. With an empty list both boxes stay blank, and `readDevices` has already told the
 * user so.
 */
#include "sound_device_window.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "main_commands.h"
#include "midi_out.h"
#include "prompter.h"
#include "settings_store.h"

namespace vexmora::editor {

SoundDeviceWindow::SoundDeviceWindow(EditorModel &model, MainCommands &commands, const QStringList &devices,
                                     QWidget *parent)
    : ToolWindow(model, commands,
                 {.section = QStringLiteral("Form7"), .title = QStringLiteral("音源デバイス")}, parent) {
    setToolTip(QStringLiteral("音源デバイスを確認できます"));
    auto *layout = new QVBoxLayout(this);
    auto *inUse = new QGroupBox(QStringLiteral("使用中の音源ﾃﾞﾊﾞｲｽ"), this);
    deviceInUse = new QLineEdit(inUse);
    deviceInUse->setObjectName(QStringLiteral("deviceInUse"));
    deviceInUse->setReadOnly(true);
    (new QVBoxLayout(inUse))->addWidget(deviceInUse);
    auto *available = new QGroupBox(QStringLiteral("使用可能な音源ﾃﾞﾊﾞｲｽ"), this);
    deviceList = new QListWidget(available);
    deviceList->setObjectName(QStringLiteral("deviceList"));
    (new QVBoxLayout(available))->addWidget(deviceList);
    layout->addWidget(inUse);
    layout->addWidget(available);
    auto *note1 = new QLabel(
        QStringLiteral("※音源を変更するには、ﾃﾞｽｸﾄｯﾌﾟのｻｳﾝﾄﾞ設定から、出力ﾃﾞﾊﾞｲｽを選びます。"), this);
    auto *note2 = new QLabel(
        QStringLiteral("※ＭＩＤＩ音源から演奏するには、ﾌﾟﾛｸﾞﾗﾑの起動前に、ﾃﾞﾊﾞｲｽを接続します。"), this);
    note1->setWordWrap(true);
    note2->setWordWrap(true);
    layout->addWidget(note1);
    layout->addWidget(note2);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Hides the window and hands the focus back to the editor, rather than only hiding it.
    connect(close, &QPushButton::clicked, this, [this] { closeToEditor(); });
    layout->addWidget(close, 0, Qt::AlignRight);
    // A key in either box gives the editor the focus.
    deviceInUse->installEventFilter(this);
    deviceList->installEventFilter(this);

    // With no output, the in-use field stays empty and the list gets no rows.
    if (devices.isEmpty())
        return;
    // The first name stands for the output in use; for {A, B} the field shows A and the list shows
    // A then B.
    deviceInUse->setText(devices.first());
    deviceList->addItems(devices);
}

// The list is read once; outputs connected later show at the next start.
QStringList SoundDeviceWindow::readDevices(QWidget *parent) {
    const QStringList names = MidiOut::deviceNames();
    // The empty list is still returned, so the window is built with blank boxes.
    if (names.isEmpty())
        Prompter::message(parent, QStringLiteral("ＭＩＤＩデバイスがありません"));
    return names;
}

bool SoundDeviceWindow::eventFilter(QObject *watched, QEvent *event) {
    // Returning true drops the key, so it neither types nor acts here, while the editor takes the
    // focus. Every other event goes on to the tool window's own filter.
    if (event->type() == QEvent::KeyPress && (watched == deviceInUse || watched == deviceList)) {
        commands.focusEditor();
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

} // namespace vexmora::editor
