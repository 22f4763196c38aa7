#pragma once
// The version window ("Form2", "バージョン情報"): the program's name and version, its rights
// notice, and the version text of each converter library with the libraries' common
// second text after "Information:". The main window fills the library rows before it shows it.

#include "tool_window.h"

class QLabel;
class QPushButton;

namespace vexmora::editor {

// The program's version, shown under its name.
inline constexpr char16_t kProgramVersion[] = u"Version3.02";
// A value label before the main window has filled it.
inline constexpr char16_t kVersionPlaceholder[] = u"__________________";

class VersionWindow : public ToolWindow {
    Q_OBJECT
  public:
    VersionWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // One value label per library, in the order GM1, GM2, GS, XG.
    QLabel *libraryVersion[4] = {};
    // The libraries' second text.
    QLabel *information = nullptr;
    QLabel *programVersion = nullptr;
    QPushButton *closeButton = nullptr;

  protected:
    void showEvent(QShowEvent *e) override;

  private:
    // Drawn when the window first shows: the style's icon reads the desktop's icon theme, a cost
    // most runs of the editor need not pay.
    QLabel *icon_ = nullptr;
};

} // namespace vexmora::editor
