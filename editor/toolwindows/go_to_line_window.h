#pragma once
// The go-to-line window ("指定行に移動"): a line number with its history and an up-down control
// (its up arrow lowers the number); "移動" puts the caret at the start of that line and hides the
// window.

#include "tool_window.h"

class QComboBox;
class QPushButton;
class QToolButton;

namespace vexmora::editor {

class GoToLineWindow : public ToolWindow {
    Q_OBJECT
  public:
    GoToLineWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    QComboBox *lineBox = nullptr;
    QToolButton *upButton = nullptr, *downButton = nullptr;
    QPushButton *goButton = nullptr, *closeButton = nullptr;
    // The up-down control's position, 0 .. 32000.
    int upDownPosition() const { return position_; }

    // "移動": 0 stays on the caret's line, a number past the last line goes to the last line and
    // a negative one to the first. A text that is no number is refused with a message and the
    // window stays.
    void go();

  protected:
    void showEvent(QShowEvent *e) override;
    void saveOwnValues(SettingsStore &ini) override;

  private:
    void step(int delta);
    int position_ = 0;
};

} // namespace vexmora::editor
