#pragma once
// The customise window: seventeen boxes that show and hide the main window's bars, status bar and
// panels and switch its hints. It keeps no state of its own: the main window's parts are the state.

#include <array>

#include "tool_window.h"

class QCheckBox;

namespace vexmora::editor {

class CustomizeWindow : public ToolWindow {
    Q_OBJECT
  public:
    CustomizeWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // The main window's part each box stands for, in box order ("CoolBar1", "StatusBar1",
    // "ShowHint", "ToolBar1" ...).
    static const std::array<const char *, 17> kParts;
    std::array<QCheckBox *, 17> checkBoxes{};

    // Every box from the main window (before showing, and for "閉じる").
    void readParts();
    void closeKeepingParts(); // "閉じる"
    void ok();                // "OK"

  protected:
  private:
    void boxClicked(size_t i);
};

} // namespace vexmora::editor
