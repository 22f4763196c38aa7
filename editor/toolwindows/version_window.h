#pragma once
// The version window: the version line of each converter library and the copyright years.

#include "tool_window.h"

class QLabel;

namespace vexmora::editor {

class VersionWindow : public ToolWindow {
    Q_OBJECT
  public:
    VersionWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
    // One label per library, in the order GM1, GM2, GS, XG.
    QLabel *libraryVersion[4] = {};
    QLabel *copyrightYears = nullptr;
};

} // namespace vexmora::editor
