#pragma once
// The find window: searches the shown page for a text.

#include "tool_window.h"

namespace vexmora::editor {

class FindWindow : public ToolWindow {
    Q_OBJECT
  public:
    FindWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // The text to search for, as the main window hands it over (the selected text).
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text) { searchText_ = text; }
    // Searches the shown page for the next place of the search text (backwards: the one before).
    void searchNext(bool backwards);

  private:
    QString searchText_;
};

} // namespace vexmora::editor
