#pragma once
// The find window ("検索"): a search text with its history, match case, whole words and the
// direction. It is also the engine of the main window's find next (F3, Shift+F3), which runs its
// search without showing it; the replace and all-pages windows hand it their settings so that find
// next goes on with them.

#include "editor_search.h"
#include "search_fields.h"
#include "tool_window.h"

class QComboBox;
class QPushButton;

namespace vexmora::editor {

class FindWindow : public ToolWindow {
    Q_OBJECT
  public:
    FindWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    QComboBox *searchBox = nullptr;
    SearchBoxes boxes;
    QPushButton *findButton = nullptr, *closeButton = nullptr;

    // The search text; the main window hands over the editor's selection.
    QString searchText() const;
    void setSearchText(const QString &text);
    // "検索" and find next: finds in the set direction, the other one when `reversed` (Shift held
    // as the search starts); then the window hides and the editor has the focus.
    void searchNext(bool reversed);
    // Takes over the settings of another search window.
    void takeSettings(const QString &text, bool matchCase, bool wholeWord, bool downward);

  protected:
    void showEvent(QShowEvent *e) override;
    void saveOwnValues(SettingsStore &ini) override;

  private:
    EditorSearch search_;
};

} // namespace vexmora::editor
