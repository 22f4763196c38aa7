#pragma once
// The sound device window: the MIDI output used for playing.

#include "tool_window.h"

namespace vexmora::editor {

class SoundDeviceWindow : public ToolWindow {
    Q_OBJECT
  public:
    SoundDeviceWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
