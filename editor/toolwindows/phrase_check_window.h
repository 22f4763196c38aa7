#pragma once
// The phrase check: the phrases of one track of the shown page.

#include "tool_window.h"

namespace vexmora::editor {

class PhraseCheckWindow : public ToolWindow {
    Q_OBJECT
  public:
    PhraseCheckWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
};

} // namespace vexmora::editor
