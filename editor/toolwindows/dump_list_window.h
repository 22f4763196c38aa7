#pragma once
// The dump list: the bytes of a file as offset, hexadecimal and character columns. Its main use is
// the SMF file the last build wrote for the shown page; any other file can be opened or dropped
// onto the window.

#include "model/dump_text.h"
#include "prompter.h"

#include "tool_window.h"
#include <QElapsedTimer>
#include <memory>

class QGroupBox;
class QMenu;
class QTimer;
class RichEdit;

namespace vexmora::editor {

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

    // True while the lines of a long dump are still being added to the pane.
    bool filling() const;
    // Lines shown at once; the rest follow in slices of a few milliseconds each.
    static constexpr int kFirstLines = 2048;

    QGroupBox *fileBox = nullptr; // its caption names the dumped file
    ::RichEdit *dumpPane = nullptr;
    Prompter::FileDialog openDialog;

  protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    // A hidden list is not filled: the fill waits while the window is hidden and goes on when it
    // shows again.
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

  private:
    static constexpr int kLinesPerStep = 256;
    static constexpr int kSliceMilliseconds = 15;
    static constexpr int kStatusMilliseconds = 100;
    void appendSlice();
    void showProgress();
    QElapsedTimer progressClock_;
    qint64 progressShownAt_ = -kStatusMilliseconds;
    QTimer *fillTimer = nullptr;
    std::unique_ptr<DumpTextBuilder> builder; // the dump being added to the pane, while it is
};

} // namespace vexmora::editor
