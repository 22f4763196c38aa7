#pragma once
// The header check: asks the GM2 converter for the track count of the shown page and tells the
// value for the track-count field of the MThd header.

#include "tool_window.h"

class QLineEdit;

namespace vexmora::editor {

class TrackCheckWindow : public ToolWindow {
    Q_OBJECT
  public:
    TrackCheckWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // Counts the tracks of the shown page and writes the result line.
    void recalculate();
    QLineEdit *resultLine = nullptr;

  protected:
    void saveOwnValues(SettingsStore &ini) override;
};

} // namespace vexmora::editor
