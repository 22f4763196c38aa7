#pragma once
// The dump list: the bytes of a file as offset, hexadecimal and character columns. Its main use is
// the SMF file the last build wrote for the shown page; any other file can be opened or dropped
// onto the window.

#include "model/dump_text.h"
#include "prompter.h"

#include "tool_window.h"

class QGroupBox;

namespace vexmora::editor {

class DumpPane;

class DumpListWindow : public ToolWindow {
    Q_OBJECT
  public:
    DumpListWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // Shows the dump of the file at `path` (an empty pane when it cannot be read; a file larger
    // than the dump limit is refused with a message and the pane keeps what it showed).
    void dumpFile(const QString &path);
    // Dumps the shown page's SMF file.
    void dumpPageSmf();
    // Asks for a file and dumps it.
    void chooseFile();
    // The files dropped onto the window: one is dumped, more are refused with a message.
    void dropFiles(const QStringList &paths);

    QGroupBox *fileBox = nullptr; // its caption names the dumped file
    DumpPane *dumpPane = nullptr;
    Prompter::FileDialog openDialog;

  protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
};

} // namespace vexmora::editor
