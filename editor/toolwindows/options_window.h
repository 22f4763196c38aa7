#pragma once
// The editor options.

#include "tool_window.h"

namespace vexmora::editor {

class OptionsWindow : public ToolWindow {
    Q_OBJECT
  public:
    OptionsWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
