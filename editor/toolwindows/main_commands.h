#pragma once
// The main window's commands as its tool windows see them. Tool windows get this interface and the
// editor model through their constructors; they never reach the main window itself.

#include <QString>

#include "model/editor_options.h"
#include "model/help_search.h"

class RichEdit;

namespace vexmora::editor {

class HelpViewerWindow;

class MainCommands {
  public:
    virtual ~MainCommands() = default;

    // The main editor control, which many tool windows read, select in and give the focus back to.
    virtual ::RichEdit *editorControl() = 0;
    // Gives the keyboard focus back to the main editor.
    virtual void focusEditor() = 0;
    // The index of the page shown in the editor; -1 when there is none.
    virtual int shownPage() const = 0;
    // The sound source chosen in the main window ("GM1", "GM2", "GS", "XG" or a stored name).
    virtual QString soundSource() const = 0;
    // Reads the chosen converter library's error state into the model's conversion report.
    virtual void readConverterErrorState() = 0;
    // Whether the main window's hint switch is on; tool windows follow it when activated.
    virtual bool hintsShown() const = 0;
    // Shows a message in the first panel of the main window's status bar.
    virtual void setStatus(const QString &text) = 0;
    // The number of pages (tabs); page indexes run from 0 in tab order.
    virtual int pageCount() const = 0;

    // The help viewer of a book, made when it is first needed.
    virtual HelpViewerWindow *helpViewer(HelpBook book) = 0;
    // The help viewer of a book if it has been made, else null.
    virtual HelpViewerWindow *existingHelpViewer(HelpBook book) = 0;
    // Shows the help search window.
    virtual void showHelpSearch() = 0;
    // Runs the help search with the search window's text and boxes.
    virtual void runHelpSearch() = 0;
    // The file name the save dialog holds from its last use; empty when it has none.
    virtual QString saveDialogFileName() const = 0;

    // Shows page `index` as a click on its tab does: the shown page is stored first, the page's
    // own text, selection and scroll come back.
    virtual void switchToPage(int index) = 0;
    // Shows page `index` with the editor at its start (caret 0, scrolled to the top).
    virtual void selectPage(int index) = 0;
    // A tool window's labels and buttons keep their Alt keys ahead of the main menu bar's, which
    // also match while a tool window is active (of two equal keys the one registered first wins):
    // the menu bar registers its keys again, behind every key registered so far.
    virtual void menuKeysBehindToolWindows() = 0;
    // Re-applies the enabling of the edit commands to the editor's state.
    virtual void updateEditCommands() = 0;
    // A record was pushed into the undo ring: undo is offered and redo is not.
    virtual void undoRecordPushed() = 0;
    // Brings the line-number gutter into line with the editor after a jump.
    virtual void alignGutter() = 0;

    // Options: the model's options changed in one place; the main window applies the effect at once.
    virtual void applyOption(EditorOption option) = 0;
    // The main window's bars, panels and hints that the customise window shows and hides, by their
    // stored names: "CoolBar1", "StatusBar1", "ShowHint", "ToolBar1".."ToolBar12", "Panel1", "Panel2".
    virtual bool partShown(const QString &part) const = 0;
    virtual void setPartShown(const QString &part, bool shown) = 0;

    // File lister: reads a file into the shown page, which keeps its own file name (after the
    // question when the page is modified); false when nothing was loaded.
    virtual bool loadIntoShownPage(const QString &path) = 0;
    // Plays a file through the main window's media player; "" plays the file it holds (nothing
    // when it holds none).
    virtual void playFile(const QString &path) = 0;
};

} // namespace vexmora::editor
