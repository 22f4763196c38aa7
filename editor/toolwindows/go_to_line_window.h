#pragma once
// The go-to-line window: moves the caret to a line of the shown page.

#include "tool_window.h"

namespace vexmora::editor {

class GoToLineWindow : public ToolWindow {
    Q_OBJECT
  public:
    GoToLineWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
