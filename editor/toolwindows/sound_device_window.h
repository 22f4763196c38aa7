#pragma once
// The sound-device window: the MIDI output in use and every output the system offers, as the
// editor read them once at its start.

#include "tool_window.h"

class QLineEdit;
class QListWidget;

namespace vexmora::editor {

class SoundDeviceWindow : public ToolWindow {
    Q_OBJECT
  public:
    // `devices`: the system's outputs in device order (empty when there is none).
    SoundDeviceWindow(EditorModel &model, MainCommands &commands, const QStringList &devices,
                      QWidget *parent = nullptr);
    // Reads the system's outputs for the window; with none, says so to the user.
    static QStringList readDevices(QWidget *parent);
    QLineEdit *deviceInUse = nullptr;  // empty when there is no device
    QListWidget *deviceList = nullptr; // every output in device order

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vexmora::editor
