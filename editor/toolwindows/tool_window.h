#pragma once
// The base of the editor's tool windows: small windows that stay beside the main window and act on
// its pages. A tool window keeps its values in its own section of the editor's settings store
// (named after the window, e.g. "Form10"), and Esc hides it. What it uses of the editor comes
// through the constructor: the model and the main window's commands.

#include <QStringList>
#include <QWidget>

#include "model/history_list.h"

class QComboBox;
class SettingsStore;

namespace vexmora::editor {

struct EditorModel;
class MainCommands;

class ToolWindow : public QWidget {
    Q_OBJECT
  public:
    ToolWindow(EditorModel &model, MainCommands &commands, const QString &section, QWidget *parent);

    // The window's section in the settings store, also its object name.
    QString section() const { return objectName(); }
    // The editor's settings store.
    static QString settingsKey();

    // The placement of the window in its section, read when the window is made and written at every
    // hide: "InitPos", then "Height", "Left", "Top", "Width" (a window of fixed size keeps only its
    // left and top). For its first two showings the window comes up centred on the main window;
    // "InitPos" counts those runs. A stored "Visible" of true shows the window.
    void loadPlacement(SettingsStore &ini);
    void savePlacement(SettingsStore &ini);
    bool fixedPlacement = false;
    int initPos = 0;

    // The entries of a history drop-down, newest first.
    static QStringList historyOf(const QComboBox *box);
    // Records text in a history drop-down before a search or a jump uses it (updateHistory). The
    // change of the list is no edit of the box's text; a text that went to the top also becomes the
    // box's text. Returns true when the text went to the top.
    static bool recordHistory(QComboBox *box, const QString &text, HistoryMode mode);

  protected:
    void showEvent(QShowEvent *e) override;

    EditorModel &model;
    MainCommands &commands;

  private:
    bool centreOnShow_ = false;
};

} // namespace vexmora::editor
