#pragma once
// The file lister: every file and sub-folder that a wildcard pattern matches. The user walks into
// a listed folder and up again, narrows the list to one file type, copies an entry, loads a listed
// file into the shown page or plays it through the main window's player. The pattern is kept in
// section "Form6" of the settings store.

#include "tool_window.h"

class QAction;
class QComboBox;
class QListWidget;
class QToolButton;
class SettingsStore;

namespace vexmora::editor {

class FileListerWindow : public ToolWindow {
    Q_OBJECT
  public:
    FileListerWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    QComboBox *patternBox = nullptr;
    QListWidget *entryList = nullptr;
    QToolButton *upButton = nullptr;
    QAction *sortAction = nullptr;
    // The type folders are listed with and the type commands put into the pattern.
    QString findExt = QStringLiteral(".*");

    // Points the pattern at a folder ("<folder>/*.*" after a file was opened); lists nothing yet.
    void setPattern(const QString &pattern);

    void readOwnValues(SettingsStore &ini);
    void saveOwnValues(SettingsStore &ini) override;

    // The search: the pattern recorded in the drop-down, then listed.
    void search();
    // Lists the pattern box's text without recording it.
    void listPattern();
    void patternEdited(); // the user changed the box's text
    void enterSelected(); // a double click: a folder entry is listed with the same type
    void goUp();
    void chooseType(const QString &ext);
    void toggleSorted();
    void copyEntry();
    void loadEntry();
    void playEntry();
    QString selectedEntry() const;
    // The drop-down's root patterns, offered anew at every showing.
    void refillRoots();

  protected:
    void showEvent(QShowEvent *e) override;
};

} // namespace vexmora::editor
