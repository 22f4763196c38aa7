#pragma once
// The file lister: the files of a folder, to open in pages.

#include "tool_window.h"

namespace vexmora::editor {

class FileListerWindow : public ToolWindow {
    Q_OBJECT
  public:
    FileListerWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
