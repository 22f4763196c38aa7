#pragma once
// The help search ("Form11"): finds a text in the MIDI help and the MML help, from each viewer's
// caret on, optionally as a command code (the "○" heading of the MIDI help, the keyword in
// double quotes of the MML help).

#include "model/help_search.h"
#include "tool_window.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace vexmora::editor {

class HelpSearchWindow : public ToolWindow {
    Q_OBJECT
  public:
    HelpSearchWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // The option boxes as they stand now.
    HelpSearchOptions options() const;
    void setOptions(const HelpSearchOptions &options);

    // "検索": searches the books whose boxes are on, each from its own caret, and hides the window.
    // An empty search text finds nothing: the window stays open and says so in the main window's
    // status line.
    void search();

    QComboBox *searchBox = nullptr;
    QCheckBox *midiBox = nullptr, *mmlBox = nullptr, *matchCaseBox = nullptr, *wholeWordBox = nullptr,
              *commandCodeBox = nullptr;
    QPushButton *searchButton = nullptr, *closeButton = nullptr;

    // The boxes of the last search as bits (HelpSearchOptions::mode).
    int searchMode = 0;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;
    void saveOwnValues(SettingsStore &ini) override;

  private:
    void searchTextEdited(const QString &text);
};

} // namespace vexmora::editor
