#pragma once
// The bar customisation: which bars and panels the main window shows.

#include "tool_window.h"

namespace vexmora::editor {

class CustomizeWindow : public ToolWindow {
    Q_OBJECT
  public:
    CustomizeWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
