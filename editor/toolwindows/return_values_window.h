#pragma once
// The converter's return values: the library, its error message, code, channel, track and phrase,
// the page's source and target files and the size of the data written.

#include "tool_window.h"

class QLineEdit;
class QStatusBar;

namespace vexmora::editor {

class ReturnValuesWindow : public ToolWindow {
    Q_OBJECT
  public:
    ReturnValuesWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
    // Re-reads the chosen library's error state and fills the fields.
    void refresh();

    enum Field { Converter, Message, ErrorCode, Channel, Track, Phrase, SourceFile, TargetFile, FileSize };
    QLineEdit *field(Field f) const { return fields[f]; }
    QStatusBar *statusLine;

  private:
    QLineEdit *fields[9] = {};
};

} // namespace vexmora::editor
