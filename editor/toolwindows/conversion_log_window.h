#pragma once
// The conversion log: the converter's log of the last build and its track summary.

#include "tool_window.h"

class QMenu;
class RichEdit;
class QSplitter;
class QStatusBar;

namespace vexmora::editor {

class ConversionLogWindow : public ToolWindow {
    Q_OBJECT
  public:
    ConversionLogWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
    // Shows the log up to its first zero byte, a blank line, then the track summary.
    void refresh();
    ::RichEdit *logPane;
    QStatusBar *statusLine;
    QAction *copyAction = nullptr;

  protected:
    void saveOwnValues(SettingsStore &ini) override;
    void showEvent(QShowEvent *e) override;

  private:
    QSplitter *splitter = nullptr; // the pane above, the buttons below; its height is kept
    // The stored height of the pane, given to it once the window has its size (0: none stored).
    int storedPaneHeight_ = 0;
};

} // namespace vexmora::editor
