#pragma once
// The track check: the track count and header of the shown page.

#include "tool_window.h"

namespace vexmora::editor {

class TrackCheckWindow : public ToolWindow {
    Q_OBJECT
  public:
    TrackCheckWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
