#pragma once
// The dump list: the bytes of the page's SMF file.

#include "tool_window.h"

namespace vexmora::editor {

class DumpListWindow : public ToolWindow {
    Q_OBJECT
  public:
    DumpListWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
