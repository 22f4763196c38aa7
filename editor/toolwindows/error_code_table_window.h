#pragma once
// The error-code table: which converter stage each error code names and what usually causes it.

#include "tool_window.h"

class QMenu;
class RichEdit;

namespace vexmora::editor {

class ErrorCodeTableWindow : public ToolWindow {
    Q_OBJECT
  public:
    ErrorCodeTableWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // Copies the selection when it is shorter than 48 characters (bytes); true when it copied.
    bool copySelection();

    ::RichEdit *tablePane = nullptr;
    QAction *copyAction = nullptr;
};

} // namespace vexmora::editor
