#pragma once
// The table of the converter's error codes.

#include "tool_window.h"

namespace vexmora::editor {

class ErrorCodeTableWindow : public ToolWindow {
    Q_OBJECT
  public:
    ErrorCodeTableWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
