#pragma once
// The sound-device window: the MIDI output in use and every output the system offers, read once
// when the window is made.

#include "tool_window.h"

class QLineEdit;
class QListWidget;

namespace vexmora::editor {

class SoundDeviceWindow : public ToolWindow {
    Q_OBJECT
  public:
    SoundDeviceWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
    QLineEdit *deviceInUse = nullptr;  // empty when there is no device
    QListWidget *deviceList = nullptr; // every output in device order

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vexmora::editor
