#pragma once
// The base of the editor's tool windows: small windows that stay beside the main window and act on
// its pages. A tool window keeps its values in its own section of the editor's settings store
// (named after the window, e.g. "Form10"), and Esc hides it. What it uses of the editor comes
// through the constructor: the model and the main window's commands.

#include <QWidget>

namespace vexmora::editor {

struct EditorModel;
class MainCommands;

class ToolWindow : public QWidget {
    Q_OBJECT
  public:
    ToolWindow(EditorModel &model, MainCommands &commands, const QString &section, QWidget *parent);

    // The window's section in the settings store, also its object name.
    QString section() const { return objectName(); }

  protected:
    EditorModel &model;
    MainCommands &commands;
};

} // namespace vexmora::editor
