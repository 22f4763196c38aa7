#pragma once
// The base of the editor's tool windows: small windows beside the main window that act on its
// pages. What they share lives here:
//  - placement in the editor's settings store, in the window's own section ("Form15"...): read when
//    the window is made and taken when it is first shown, written each time the user hides it (not
//    when it goes with the minimised desktop); the first two runs bring the window up centred on
//    the main window, later runs where it was left, its whole frame on the screen; a stored
//    "Visible" of true shows it; a stored size below what its controls need comes up at that
//    least size, one of zero or less at the design size;
//  - staying on top, the Esc item of its context menu, hints that follow the main window's switch;
//  - taking the keys when a command opens it (typing that comes before the window manager has
//    activated it goes to it), the keys of its fields' edit menus, menu entries greyed while
//    nothing is selected;
//  - the history drop-downs (recorded, read whole, trimmed when written, kept as comma text; the
//    list rules are model/history_list.h's).
// What a tool window uses of the editor comes through the constructor: the model and the main
// window's commands (MainCommands); no tool window reaches the main window's own files.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "model/history_list.h"
#include "screen_placement.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class SettingsStore;

namespace vexmora::editor {

struct EditorModel;
class MainCommands;

class ToolWindow : public QWidget {
    Q_OBJECT
  public:
    // The item of the window's context menu that Esc runs.
    enum class EscItem {
        Hidden,          // an invisible "ESC": Esc hides the window
        VisibleEsc,      // a visible "ESC"
        VisibleClose,    // a visible "閉じる(&X)"
        VisibleExit,     // a visible "終了"
        ExitWithoutKey,  // "終了" without a key: Esc does not close the window
        FocusEditorOnly, // Esc gives the focus to the main editor; the window stays
    };
    struct Style {
        QString section = {};   // settings section and object name ("Form15")
        QString title = {};     // window caption
        QSize designSize = {};  // the size before any stored value; none: the layout's size
        bool fixedSize = false; // only "Left" and "Top" are kept
        EscItem esc = EscItem::Hidden;
        bool stayOnTop = true;
        bool toolBorder = true; // a tool-window frame; false: a normal window frame
    };

    // Reads the window's placement now; the window reads its own values after it, in its own
    // constructor, and writes them in saveOwnValues.
    ToolWindow(EditorModel &model, MainCommands &commands, const Style &style, QWidget *parent);

    // The window's section in the settings store, also its object name.
    QString section() const { return objectName(); }
    // The settings store key of the editor, which holds every tool window's section.
    static QString settingsKey();

    // The placement count as read at creation and raised for the first runs.
    int placementCount() const { return initPos_; }
    // Whether the store asked for the window to be shown when the editor starts.
    bool showsAtStart() const { return showsAtStart_; }

    QMenu *contextMenu() const { return contextMenu_; }
    QAction *escAction() const { return escAction_; }
    // Whether hints (tool tips) show in this window; taken from the main window at activation.
    bool hintsShown() const { return hintsShown_; }
    // Whether a search window is shown, which keeps the main editor's selection shown while the
    // focus is elsewhere (so that a match found from the window can be seen).
    static bool editorSelectionWanted();

    // Hides the window as the editor ends: that is no hide of the user's, so the window writes
    // nothing (a window left open keeps the values of its last hide).
    void closeWithApplication();
    // Hiding the window while it has the keys gives them back to the main window at once.
    void setVisible(bool visible) override;

    // The entries of a history drop-down, newest first.
    static QStringList historyOf(const QComboBox *box);
    // Records text in a history drop-down before a search or a jump uses it. The change of the
    // list is no edit of the box's text; a text that went to the top also becomes the box's text.
    // Returns true when the text went to the top.
    static bool recordHistory(QComboBox *box, const QString &text, HistoryMode mode);
    // Reads a kept history list (ident `itemsIdent`, comma text, every stored entry) and the box's
    // text (ident `textIdent`) from the window's section; writes them back, the list trimmed to
    // the kept length.
    void readHistory(SettingsStore &ini, QComboBox *box, const QString &itemsIdent, const QString &textIdent);
    void writeHistory(SettingsStore &ini, QComboBox *box, const QString &itemsIdent,
                      const QString &textIdent);

  protected:
    // Raises the window and takes the keys from the window that has them: the typing that comes
    // before the window manager has activated this window goes to it, and the window the keys come
    // from, hiding right after, does not give them back to the main window.
    void takeFocusWhenOpened();
    // Hides the window and gives the focus back to the main editor, as its close button does.
    void closeToEditor();
    // Gives the focus to the main editor while the window stays open; the keys typed behind the
    // command reach the page, as when the window hides.
    void focusEditorKeepingWindow();
    // Switches the window's own hints at once (the customise window's hint box does).
    void setHintsShown(bool shown) { hintsShown_ = shown; }
    // The actions stand greyed in the window's context menu while the pane has no selection;
    // their keys work on their own terms once the menu is closed.
    void enableOnSelection(QPlainTextEdit *pane, const QList<QAction *> &actions);
    // The same for any menu and whatever holds the selection.
    void enableOnSelection(QMenu *menu, std::function<bool()> selected, const QList<QAction *> &actions);
    // Adds an entry to one of the window's menus whose key works anywhere in the window.
    template <typename Slot>
    QAction *addWindowEntry(QMenu *menu, const QString &caption, const QKeySequence &key, Slot slot) {
        QAction *a = menu->addAction(caption, this, slot);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    }
    // For the search windows, from their creation and whenever they show: the main editor's
    // selection stays shown while the focus is elsewhere; it hides again when the last of them hides.
    void showEditorSelection();
    // Writes the window's own values after its placement, each time the user hides the window.
    virtual void saveOwnValues(SettingsStore &ini) { Q_UNUSED(ini); }

    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool event(QEvent *e) override;

    EditorModel &model;
    MainCommands &commands;

  private:
    bool keysAheadOfMenuBar_ = false;
    void setUp(const QString &section, EscItem esc, bool stayOnTop);
    // Gives the keys to the main window now, those on their way to this window included; `again`
    // where the main window may have them already while the program believes this one has them.
    void giveKeysBack(bool again);
    // The placement idents of the window's section: "InitPos", then "Height", "Left", "Top",
    // "Width" (a window of fixed size keeps only its left and top).
    void loadPlacement();
    void savePlacement(SettingsStore &ini);
    void takePlacement();
    // The least size at which the window's controls and its whole title show.
    QSize usableSize() const;
    bool fixedPlacement_ = false;
    int initPos_ = 0;
    StoredPlace stored_;
    bool placementTaken_ = false;
    bool centreOnShow_ = false;
    bool showsAtStart_ = false;
    bool hintsShown_ = true;
    bool showsEditorSelection_ = false;
    bool endingWithApplication_ = false;
    QMenu *contextMenu_ = nullptr;
    QAction *escAction_ = nullptr;
};

// Gives the keys of a one-line field's menu entries to the field while it, or the drop-down that
// holds it (which has the focus for it), has the focus, ahead of the field's own keys: a key does
// what its entry does (Ctrl+C, for one, copies as the entry does, not as the field would).
void giveFieldKeys(QLineEdit *field, const QList<QAction *> &actions);

} // namespace vexmora::editor
