#pragma once
// The two help viewers: the MIDI help ("Form13") and the MML help ("Form14"), read-only reference
// texts shipped with the editor. The help search finds its matches in them; their own context
// menu copies short selections, opens the search, finds the next match, changes the font and
// closes the viewer.

#include "model/help_search.h"
#include "tool_window.h"

class QAction;
class QGroupBox;
class QMenu;
class QStatusBar;
class RichEdit;

namespace vexmora::editor {

class HelpViewerWindow : public ToolWindow {
    Q_OBJECT
  public:
    HelpViewerWindow(EditorModel &model, MainCommands &commands, HelpBook book, QWidget *parent = nullptr);

    HelpBook book() const { return book_; }
    // The book's text as the pane holds it (CP932 bytes, CRLF line ends).
    QByteArray text() const;
    // The text shipped for a book (UTF-8 in the program's resources), "" when it is missing.
    static QString bookText(HelpBook book);

    // Puts the caret at 0 and empties the status line: the next search begins at the top.
    void restart();
    // Shows a found match: the pane takes the focus and selects it, and the view scrolls so that
    // its line is the second visible one.
    void showMatch(qsizetype start, qsizetype length);

    // "コピー(&C)": copies the selection when it is short (see copyShortSelection).
    void copySelection();
    // "書体(&F)": the pane takes the font chosen in the font dialog (not stored).
    void chooseFont();

    RichEdit *pane = nullptr;
    QGroupBox *group = nullptr;
    QStatusBar *statusLine = nullptr;
    QMenu *contextMenu = nullptr;
    QAction *copyAction = nullptr;
    QAction *findAction = nullptr;
    QAction *findNextAction = nullptr;
    QAction *fontAction = nullptr;
    QAction *closeAction = nullptr;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    HelpBook book_;
};

} // namespace vexmora::editor
