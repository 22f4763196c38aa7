#pragma once
// The replace window ("置換"): search and replacement texts with their histories, the options and
// the direction; find, replace one at a time, replace all in the shown page. Every replacement
// pushes its own undo record first, so undo takes them back one per step.

#include "editor_search.h"
#include "search_fields.h"
#include "tool_window.h"

class QComboBox;
class QPushButton;

namespace vexmora::editor {

class FindWindow;

class ReplaceWindow : public ToolWindow {
    Q_OBJECT
  public:
    ReplaceWindow(EditorModel &model, MainCommands &commands, FindWindow &findWindow,
                  QWidget *parent = nullptr);

    QComboBox *searchBox = nullptr, *replacementBox = nullptr;
    SearchBoxes boxes;
    QPushButton *findButton = nullptr, *replaceButton = nullptr, *replaceAllButton = nullptr,
                *closeButton = nullptr;

    // The search text; the main window hands over the editor's selection.
    QString searchText() const;
    void setSearchText(const QString &text);

    // "検索": finds in the set direction; the settings go to the find window for find next.
    void find();
    // "置換": one replacement.
    void replace();
    // "総て置換": every match in the page from the selection start down, or before it up.
    void replaceAll();

  protected:
    void showEvent(QShowEvent *e) override;
    void saveOwnValues(SettingsStore &ini) override;

  private:
    // False (with the message) when the search text is empty, or it (or, when replacing, the
    // replacement) holds a character the page cannot hold.
    bool haveSearchText(bool replacing);
    // This window becomes the active one again, with `button` holding the keys.
    void keepKeysOn(QPushButton *button);
    FindWindow &findWindow_;
    EditorSearch search_;
    bool running_ = false;
};

} // namespace vexmora::editor
