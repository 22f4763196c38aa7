#pragma once
// The print window: prints the shown page.

#include "tool_window.h"

namespace vexmora::editor {

class PrintWindow : public ToolWindow {
    Q_OBJECT
  public:
    PrintWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
