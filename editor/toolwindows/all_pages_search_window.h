#pragma once
// Search and replace over all pages, with a place to return to.

#include "tool_window.h"

namespace vexmora::editor {

class AllPagesSearchWindow : public ToolWindow {
    Q_OBJECT
  public:
    AllPagesSearchWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // The text to search for, as the main window hands it over (the selected text).
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text) { searchText_ = text; }

    // Where the search over all pages brings the editor back to when it ends.
    struct ReturnPlace {
        int page = -1; // -1: no place set
        int selStart = 0;
        int vScroll = 0;
        int hScroll = 0;
    };
    ReturnPlace returnPlace() const { return returnPlace_; }
    void setReturnPlace(const ReturnPlace &place) { returnPlace_ = place; }

  private:
    QString searchText_;
    ReturnPlace returnPlace_;
};

} // namespace vexmora::editor
