#pragma once
// The main window's command table: every entry of the main menu and the four pop-up menus and
// every tool button is one row, and the menus, pop-up menus, tool buttons and keys are built from
// the rows. To find a command's code, search this table for its caption, key or stored name.
//
// Keys act through the pop-up menus: while the editor has the focus a key is looked up in the
// editor's pop-up menu, then in the tab control's, then in the window's, then in the main menu;
// on the tab control in its own pop-up menu, the window's and the main menu; elsewhere in the
// window's and the main menu. Hidden entries count; the first entry with the key runs.

#include <QKeyCombination>
#include <vector>

namespace vexmora::editor {

class CommandTarget;

// When a command is enabled; the window applies the rules whenever the edit state changes.
enum class EnableRule : int {
    Always,
    ShownPageModified, // the page in the editor has unsaved changes
    AnyPageModified,   // some page has unsaved changes
    Selection,         // the editor has a selection
    ClipboardText,     // the clipboard holds text
    UndoRing,          // enabled and disabled by the undo ring's own steps
};

struct CommandHandler {
    void (*run)(CommandTarget &) = nullptr;
};

struct Command {
    const char *id;              // the action's object name: its role ("convert", "saveButton")
    const char *caption = "";    // menu caption or button text (UTF-8)
    const char *key = "";        // key in portable text ("Ctrl+S", "F7", "Alt" for Alt alone); "" for none
    CommandHandler handler = {}; // empty: the entry does nothing
    const char *place = "";      // menu or pop-up ("fileMenu", "pageTabsPopup") or tool bar ("ToolBar1")
    EnableRule enable = EnableRule::Always;
    const char *hint = ""; // tool buttons: "short hint|long hint"
    const char *icon = ""; // tool buttons: the one or two signs drawn as the button's icon
    bool visible = true;   // hidden entries only carry their key
    bool checkable = false;
    bool checked = false; // the state it starts with
};

// A menu of the main menu bar (parent empty), a submenu of one, or a pop-up menu. A pop-up menu is
// named after what it pops up over; its entries' keys act where the focus is (see above).
struct MenuHeading {
    const char *id;
    const char *caption = "";
    const char *parent = "";
    CommandHandler opening = {}; // runs each time the menu opens
    bool popup = false;
};

// Where the keyboard focus is, for the key lookup.
enum class KeyFocus { Editor, PageTabs, Elsewhere };

const std::vector<MenuHeading> &menuHeadings();
// The heading `id`, or null: a row whose place has no heading sits on a tool bar.
const MenuHeading *menuHeading(const char *id);
// The rows in the order their menus and tool bars show them; a row whose id is "-" is a separator.
const std::vector<Command> &commandTable();
// The key of a row as a key combination (Qt::Key_unknown for none).
QKeyCombination commandKey(const Command &c);
// The row a key runs with the focus at `focus`, or null when no entry carries it.
const Command *commandForKey(QKeyCombination key, KeyFocus focus);

} // namespace vexmora::editor
