#pragma once
// The replace window: replaces a text in the shown page.

#include "tool_window.h"

namespace vexmora::editor {

class ReplaceWindow : public ToolWindow {
    Q_OBJECT
  public:
    ReplaceWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // The text to search for, as the main window hands it over (the selected text).
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text) { searchText_ = text; }

  private:
    QString searchText_;
};

} // namespace vexmora::editor
