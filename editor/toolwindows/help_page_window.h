#pragma once
// The help-page window ("Form20"): the editor's own help page, an HTML page shipped with the
// program, in a browser of its own. It shows only that page: links to anything else go to the
// system's browser, and the page runs no scripts.

#include <QUrl>

#include "tool_window.h"

class QLabel;

namespace vexmora::editor {

class Browser;

class HelpPageWindow : public ToolWindow {
    Q_OBJECT
  public:
    HelpPageWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
    ~HelpPageWindow() override;

    // The help page: "help/help.html" beside the program, in the kit's installed data folder
    // (share/vexmora/help beside bin/), or in the source tree when the program runs from its build
    // tree. Empty when none exists.
    static QString helpPagePath();

    // Shows the help page (the browser is made on first use; where the engine cannot run, the
    // window says why).
    void showHelpPage();
    Browser *browser() const { return browser_; }

  signals:
    void pageLoaded(bool ok);

  protected:
  private:
    void focusMoved(QWidget *from, QWidget *to);
    QWidget *holder_ = nullptr;
    Browser *browser_ = nullptr; // deleted with its widget, a child of holder_
    QLabel *refusal_ = nullptr;
};

} // namespace vexmora::editor
