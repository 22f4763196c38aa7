#pragma once
// The main window's command table: every menu entry, pop-up entry and tool button is one row, and
// the menus, pop-up menus, tool buttons and keys are built from the rows. To find a command's code,
// search this table for its caption, key or stored name.

#include <vector>

namespace vexmora::editor {

class EditorWindow;

// When a command is enabled; the window applies the rules whenever the edit state changes.
enum class EnableRule {
    Always,
    ShownPageModified, // the page in the editor has unsaved changes
    AnyPageModified,   // some page has unsaved changes
    Selection,         // the editor has a selection
    ClipboardText,     // the clipboard holds text
    UndoRing,          // enabled and disabled by the undo ring's own steps
};

// Where a command's key acts.
enum class KeyScope {
    Window,   // anywhere in the main window
    Editor,   // while the editor has the focus
    PageTabs, // while the tab control has the focus
};

struct CommandHandler {
    const char *name = nullptr; // the member function's name, for checks and messages
    void (*run)(EditorWindow &) = nullptr;
};

struct Command {
    const char *id;              // stored name: the action's object name ("N15", "ToolButton3"...)
    const char *caption = "";    // menu caption or button text (UTF-8)
    const char *key = "";        // key in portable text ("Ctrl+S", "F7"); empty for none
    CommandHandler handler = {}; // empty: the entry does nothing
    const char *place = "";      // menu ("File1"), pop-up menu ("PopupMenu3") or tool bar ("ToolBar1")
    EnableRule enable = EnableRule::Always;
    KeyScope scope = KeyScope::Window;
    const char *hint = ""; // tool buttons: "short hint|long hint"
    bool visible = true;   // hidden entries only carry their key
    bool checkable = false;
};

// A menu of the main menu bar (parent empty) or a submenu of one.
struct MenuHeading {
    const char *id;
    const char *caption;
    const char *parent = "";
    CommandHandler opening = {}; // runs each time the menu opens
};

const std::vector<MenuHeading> &menuHeadings();
// The rows in the order their menus and tool bars show them; a row whose id is "-" is a separator.
const std::vector<Command> &commandTable();

} // namespace vexmora::editor
