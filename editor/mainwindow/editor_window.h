#pragma once
// VexmoraEditor's main window. One class split over files by concern:
//   frame.cpp         widgets, start-up, show, close, status bar, edit-command enabling
//   commands.cpp      the command table: menus, pop-up menus, tool buttons and keys (commands.h
//                     the table's rows, command_target.h what they run)
//   settings.cpp      the window's sections of the settings store and the tool-bar layout file
//   pages.cpp         page switching and the page commands
//   files.cpp         the steps of loading and saving page files, new text, templates, save
//   file_open.cpp     opening files into pages: the open dialog, drops, projects, the command line
//   build_play.cpp    converting through the converter libraries and playing the result
//   editing.cpp       the editing commands: undo, clipboard, deletes, blocks, conversions, caret
//                     moves (editor_text.h the editor control as the text they act on)
//   input.cpp         the editor's keys, input-method text and double clicks
//   bookmarks.cpp     the bookmark commands
//   display.cpp       font, word wrap, paragraph alignment
//   gutter.cpp        the line-number gutter, redraw locks, scrolling, caret, line spacing, tabs
//                     (line_number_gutter.* the gutter's own widget)
//   highlighting.cpp  the tag highlighting of the shown page and the text refresh
//                     (tag_highlighter.* the painting)
//   search.cpp        find, replace, go to line, search over all pages
//   help.cpp          the help viewers, the help and code searches, the web preview, the help page
//   diagnostics.cpp   the converter checks, the error-code table and the dump list
//   options.cpp       the options, customise, sound-device and file-lister windows' commands and
//                     the effect of each option
//   printing.cpp      the print command
//   tools.cpp         the tool windows of the main window, the companion programs, the Alt key
//                     (tool_window_slot.h where a tool window made on first use is kept)
// The window owns the editor model (pages, undo ring, last conversion) and the tool windows,
// which reach it only through the model and the MainCommands interface: no tool window includes
// a header of this folder. What both sides use lives beside the tool windows or in the model (the
// converter libraries, the options' colours, the progress of a long command).

#include <QList>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "command_target.h"
#include "cool_bar.h"
#include "model/editing_commands.h"
#include "model/editor_model.h"
#include "model/editor_options.h"
#include "model/tag_scanner.h"
#include "prompter.h"
#include "shell.h"
#include "tool_window_slot.h"
#include "toolwindows/main_commands.h"

class QAction;
class QComboBox;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSlider;
class QTabBar;
class QTimer;
class QToolBar;
class QPlainTextEdit;

class RichEdit;
class MediaPlayer;
struct BookMarkSlot;

namespace vexmora::editor {

struct Command;
enum class EnableRule : int;
class LineNumberGutter;
class TagHighlighter;
class ConversionLogWindow;
class DumpListWindow;
class ErrorCodeTableWindow;
class PhraseCheckWindow;
class ReturnValuesWindow;
class ToolWindow;
class AllPagesSearchWindow;
class CustomizeWindow;
class FileListerWindow;
class FindWindow;
class GoToLineWindow;
class HelpSearchWindow;
class OptionsWindow;
class PrintWindow;
class ReplaceWindow;
class SoundDeviceWindow;
class TrackCheckWindow;
class VersionWindow;
class HelpViewerWindow;
class HelpSearchWindow;
class WebPreviewWindow;
class HelpPageWindow;
class PrintWindow;

class EditorWindow : public QMainWindow, public MainCommands, public CommandTarget {
    Q_OBJECT
  public:
    // `desktop` starts the companion programs and sounds the beep.
    explicit EditorWindow(QWidget *parent = nullptr, Desktop &desktop = Desktop::system());
    ~EditorWindow() override;

    EditorModel &model() { return model_; }
    PageTable &pages;
    EditStack &undoRing;
    ConversionReport &conversion;

    // ---- widgets ----------------------------------------------------------------------------
    CoolBar *coolBar = nullptr;
    QToolBar *toolBars[14] = {}; // toolBars[1] .. toolBars[13]; toolBars[6] carries the menu bar
    QMenuBar *mainMenu = nullptr;
    QWidget *soundSourcePanel = nullptr;
    QComboBox *soundSourceBox = nullptr;
    QWidget *positionPanel = nullptr;
    QSlider *positionSlider = nullptr;    // play position
    bool positionSetByTimer = false;      // the last position change came from the timer
    QLineEdit *positionDisplay = nullptr; // the play position as a number
    QTabBar *pageTabs = nullptr;
    LineNumberGutter *lineNumberGutter = nullptr;
    ::RichEdit *editor = nullptr;
    QWidget *statusArea = nullptr;
    QLabel *statusPanels[5] = {};
    ::MediaPlayer *mediaPlayer = nullptr;
    QTimer *positionTimer = nullptr;
    TagHighlighter *highlighter = nullptr; // colours the shown page's tags

    // ---- tool windows (children of this window) ---------------------------------------------
    // Made on first use (or at start when their settings show them); the options window is made
    // at start, since it holds the options that editing reads.
    ToolWindowSlot<ConversionLogWindow> conversionLogWindow;
    ToolWindowSlot<ReturnValuesWindow> returnValuesWindow;
    ToolWindowSlot<VersionWindow> versionWindow;
    ToolWindowSlot<HelpSearchWindow> helpSearchWindow;
    ToolWindowSlot<WebPreviewWindow> webPreviewWindow;
    ToolWindowSlot<HelpPageWindow> helpPageWindow;
    HelpViewerWindow *midiHelpWindow = nullptr; // made on first use
    HelpViewerWindow *mmlHelpWindow = nullptr;  // made on first use
    ToolWindowSlot<TrackCheckWindow> trackCheckWindow;
    ToolWindowSlot<PhraseCheckWindow> phraseCheckWindow;
    ToolWindowSlot<DumpListWindow> dumpListWindow;
    ErrorCodeTableWindow *errorCodeTableWindow = nullptr; // made on first use
    ToolWindowSlot<FindWindow> findWindow;
    ToolWindowSlot<ReplaceWindow> replaceWindow;
    ToolWindowSlot<GoToLineWindow> goToLineWindow;
    ToolWindowSlot<AllPagesSearchWindow> allPagesSearchWindow;
    ToolWindowSlot<FileListerWindow> fileListerWindow;
    ToolWindowSlot<CustomizeWindow> customizeWindow;
    OptionsWindow *optionsWindow = nullptr;
    ToolWindowSlot<PrintWindow> printWindow;
    ToolWindowSlot<SoundDeviceWindow> soundDeviceWindow;
    // Every tool window made so far.
    QList<ToolWindow *> toolWindows() const;

    // ---- commands (commands.cpp) ------------------------------------------------------------
    // The action built for the command table's row `id` ("convert", "save", "saveButton"...), or null.
    QAction *action(const QString &id) const;
    // The pop-up menu `id` ("editorPopup", "coolBarPopup", "pageTabsPopup", "windowPopup"), or null.
    QMenu *popupMenu(const QString &id) const;
    // Shortcuts to the actions whose enabling the frame changes.
    QAction *saveAction = nullptr, *saveAllAction = nullptr, *wordWrapAction = nullptr;
    int wordWrapImageIndex = 1; // 0 = word wrap on, 1 = off (kept under this name in the settings)
    // Runs the key lookup for a key of this window; true when a command took the key.
    bool keyEvent(QObject *watched, QEvent *event);
    void exitProgram() override;
    void fileMenuOpening() override;

    // Dialog state kept in the settings store.
    struct DialogState {
        int filterIndex = 0;
        QString initialDir;
        QString fileName; // the name last chosen (not stored)
    } openDialogState, projectDialogState, saveDialogState;

    // ---- frame state ------------------------------------------------------------------------
    int startCount = 0; // how often the window has started centred (it does so twice)
    QString captionFileName;
    quint32 savedWaveVolume = 0;
    bool showHints = true;
    int fontCharset = 128; // the Shift-JIS character set
    bool pageSwitchLock = false;

    // ---- frame (frame.cpp) ------------------------------------------------------------------
    void readStartCount();
    void startUp();
    bool mayClose();
    void shutDown();
    void updateEditCommands() override;
    void refreshStatusBar();
    // Panel 0: "File " and the shown page's path, in place of what a command reported there.
    void showPageFile();
    // Panel 2: the caret's line and column ("Line 3 , 7").
    void refreshCaretPanel();
    // Panels 1 to 3: the line count, the caret's place and the text's size.
    void refreshTextPanels();
    // Sets the text of status panel 1-4 (panel 0 stretches and takes setStatus).
    void setPanelText(int panel, const QString &text);
    // Panel 1, "Count": now, or once the rows are counted (word wrap on a page not yet laid out).
    void showLineCount();
    // The lines a key or a command may lay out to count the rows at once.
    static constexpr int kRowLayoutsNow = 400;
    void setStatus(const QString &text) override; // status panel 0
    QString statusText(int panel) const;
    void setCaptionState(const QString &state); // caption = captionFileName + state
    // Where the tool-bar layout file lives.
    QString toolBarLayoutPath() const;

    // ---- settings (settings.cpp) ------------------------------------------------------------
    void readSettings();
    void readFontSettings();
    void writeSettings();
    void readToolBarLayout();
    bool writeToolBarLayout();

    // ---- pages (pages.cpp) ------------------------------------------------------------------
    int pageIndex() const;
    int pageCount() const override;
    // Stores the shown page's text and view state in the page table before another page is shown.
    void storeShownPage();
    // Saves the shown page into the table, then shows page index (tab and text).
    void showPage(int index);
    // Shows the page at the tab index from the page table.
    void showCurrentPage();
    void selectPage(int n) override;
    // Inserts an empty page after the shown one and shows it; false at the page limit (reported in
    // the status bar).
    bool createPage() override;
    // Deletes the shown page; false when its save question was cancelled or its save failed.
    bool deletePage() override;
    void closePage() override;
    void closeAllPages() override;
    void nextPage() override;
    void previousPage() override;
    void movePage(int from, int to); // the drop of a dragged tab
    void pageTabDoubleClicked(int index);
    void disableUndoCommands();

    // ---- files (files.cpp, file_open.cpp) ---------------------------------------------------
    // Where the file lister starts listing: the folder of the last opened page followed by "*.*".
    QString fileListerPattern;

    void resetPageView(bool highlight = true);
    void openCommandLineFiles(const QStringList &args);
    void newText() override;
    // The six commands of the "新規ﾐｭｰｼﾞｯｸ作成" submenu.
    void newFantomText();
    void newSdText();
    void newGm1Text();
    void newGm2Text();
    void newGsText();
    void newXgText();
    // A template beside the program, as an untitled page for the sound source.
    void newTemplateText(const QString &fileName, const QString &soundSource);
    void openFiles() override;
    void reopenFile() override;
    void openProject() override;
    // Files dropped on the window, in the drop's order.
    void dropFiles(const QStringList &files);
    // Saves the shown page; false when the save was cancelled or failed.
    bool savePage() override;
    // Saves every modified page; false when one was cancelled or failed.
    bool saveAllPages() override;
    // Writes page k's text (the editor's for the shown page) to its file, and its ".bak" copy. A failure
    // is shown in a box, or with `failure` given, put there for the caller to tell.
    bool writePageFile(int k, QString *failure = nullptr);
    bool savePageAs() override;
    // Asks for a file name for page k (empty name, or the page's path); false when cancelled.
    bool askSaveName(int k, const QString &fileName = QString());
    void setPagePaths(int k, const QString &path);
    void resetMedia();

    // ---- build and play (build_play.cpp) ----------------------------------------------------
    void convertPage() override;
    void convertAndPlay() override; // builds, then plays from the start when the build succeeded
    void playFromStart() override;
    void play() override;  // plays or resumes where the position slider stands
    void pause() override; // pauses or resumes
    void stop() override;
    void rewind() override;
    void fastForward() override;
    void pauseOrClearSelection() override; // Esc in the editor
    void positionTimerTick();
    void positionSliderMoved();
    void toggleVersionWindow() override;
    void toggleConversionLog() override;
    void toggleReturnValues() override;
    // Reads the chosen library's error state into the conversion report.
    void readErrorState();
    bool openAndPlay(qint64 from);

    // ---- diagnostics (diagnostics.cpp) ------------------------------------------------------
    void createDiagnosticsWindows();
    void toggleTrackCheck() override;     // counts the tracks first, then shows the window
    void togglePhraseCheck() override;    // with a selection: calculates its length
    void toggleDumpList() override;       // dumps the shown page's SMF file
    void toggleErrorCodeTable() override; // makes the window on first use
    void ensureErrorCodeTable();
    bool smfFileExists() const;
    int rewindStep() const;

    // ---- help (help.cpp) --------------------------------------------------------------------
    void createHelpWindows();
    void toggleMidiHelp() override;   // "MIDIヘルプ"
    void toggleMmlHelp() override;    // "ＭＭＬヘルプ"
    void toggleHelpSearch() override; // "ヘルプ検索", F2: searches the selected text
    void searchCode() override; // "コード検索", F1: the selected text as a command code in the MML help
    void takeSelectionForHelpSearch();
    void toggleWebPreview() override; // "WebBrowser", F11

    void showHelpPage() override;
    // After a page was loaded or switched: a visible web preview shows the shown page's file.
    void followInBrowser();
    // After a save: a visible web preview reloads a shown HTML page.
    void refreshBrowserAfterSave();
    // The shown page's file in the web preview, unless it is a script or style sheet.
    void previewShownPageFile();

    // ---- files beyond the page files (files.cpp) --------------------------------------------
    void newMusicText(MusicTemplate which) override;

    // ---- search (search.cpp) ----------------------------------------------------------------
    void toggleFindWindow() override;
    void toggleReplaceWindow() override;
    void findNext() override; // F3; with Shift held the search runs backwards
    void toggleGoToLineWindow() override;
    // The search over all pages, remembering where to return to (main menu)...
    void toggleAllPagesSearch() override;
    // ...and from the editor's pop-up menu, keeping the place it has.
    void toggleAllPagesSearchKeepingPlace() override;

    // ---- tool windows and companions (tools.cpp) --------------------------------------------
    // Closes a visible window; otherwise runs `prepare`, shows and raises it, then runs `afterShow`.
    void toggleToolWindow(ToolWindow *window, const std::function<void()> &prepare = {},
                          const std::function<void()> &afterShow = {});
    void createToolWindows();
    void menuKeysBehindToolWindows() override;
    void toggleFileLister() override;
    void toggleCustomizeWindow() override;
    void toggleOptionsWindow() override;
    void togglePrintWindow() override;
    void toggleSoundDeviceWindow() override;
    void startPlayer() override;
    void startKeyboard() override;
    // The Alt key alone keeps the focus in the editor.
    void keepFocusOnAlt() override;

    // Command-line arguments handed over by main (the first one is the program).
    QStringList commandLine;
    QString lastPlayError; // why the last play failed, for the status bar

    // ---- editing commands and undo (editing.cpp) ---------------------------------------------
    // The options editing and typing read at the moment they act; the options window keeps them.
    EditorOptions &options() { return model_.options; }
    const EditorOptions &options() const { return model_.options; }
    void undo() override;
    void redo() override;
    void cut() override;
    void copy() override;
    void paste() override;
    void deleteSelection() override;
    void selectAllText() override;
    void deleteLine() override;          // the caret's logical line with its break
    void deleteToLineEnd() override;     // from the selection start to the end of its line
    void deleteFromLineStart() override; // from the line start to the selection start
    void backspace() override;
    void deleteForward() override;
    void duplicateLine() override;
    void insertDateStamp() override;
    void removeTrailingBlanks() override;
    // Trailing blanks off page k (shown or not) as one record under page k; false when none.
    bool removeTrailingBlanksOfPage(int k);
    void toLowerCase() override;
    void toUpperCase() override;
    void toHalfWidth() override;
    void toFullWidth() override;
    void toHiragana() override;
    void toKatakana() override;
    void indentWithBlank() override;
    void indentWithTab() override;
    void indentByOption() override; // with blanks or a tab as the tabs-to-blanks option says
    void unindent() override;
    void commentOut() override;
    void uncomment() override;
    void scrollPageUp() override;
    void scrollPageDown() override;
    void scrollLineUp() override;
    void scrollLineDown() override;
    void caretLeftByTab() override;
    void caretRightByTab() override;
    void skipToLineEnd() override;
    void skipToLineStart() override;
    // Undo and redo enabled as the ring allows.
    void updateUndoCommands();

    // ---- key, mouse and input-method handling (input.cpp) ---------------------------------------
    // Routes the editor's keys, input-method text and double clicks through the recorded
    // commands; installed once on the editor and its viewport.
    void installEditorInput();
    // The hint switch ("ShowHint") decides whether the main window's own widgets show tool tips.
    void installHintSwitch();
    bool editorKeyPress(QKeyEvent *e);
    bool editorShortcutOverride(QKeyEvent *e);
    bool editorInputMethod(QInputMethodEvent *e);
    bool editorDoubleClick(QMouseEvent *e);
    void editorKeyRelease(QKeyEvent *e);
    void editorMousePress();
    void editorMouseRelease();
    void selectLabel();

    // ---- gutter and display (gutter.cpp) ----------------------------------------------------
    // Applies the colour, tab and gutter options to editor, gutter and highlighting.
    void applyDisplayOptions();
    // The gutter follows the text as it is now (numbers, width, colours, marks).
    void updateLineNumbers();
    // Keeps the gutter in step after a key or an edit; kind 0 also takes both to the top.
    void adjustLineNumbers(int kind);
    // Line-number colour, and the shown page's bookmarks bold in the bookmark colour.
    void colorLineNumbers();
    // Moves the caret-line mark to the caret line, when the option asks for it.
    void markCaretLine();
    // Redraw lock of editor and gutter: while locked neither repaints; calls pair without state.
    void lockEditors(bool on);
    // The caret's shape, by the editor font's pixel height H: 1 by H + 2 pixels while an input
    // method composes, else 2 by H.
    void updateCaret();
    void shapeCaret(bool inputMethodOpen);
    bool isInputMethodOpen() const;
    // Editor and gutter keep one line height, so a number stays beside its line.
    void applyLineSpacing();
    // One tab stop every width characters; 0 gives the default stops.
    void setEditorTabStops(int width);
    void gutterReleased();

    // ---- display (display.cpp) --------------------------------------------------------------
    // Checks the alignment entry of the View menu that matches the editor.
    void viewMenuOpening() override;
    void chooseFont() override;
    void toggleWordWrap() override;
    void alignLeft() override;
    void alignCenter() override;
    void alignRight() override;

    // ---- bookmarks (bookmarks.cpp) ----------------------------------------------------------
    // Toggles the bookmark of the caret line (F12) or of a line clicked in the gutter.
    void toggleBookmark() override;
    void toggleBookmarkAt(int line);
    void gutterPressed(int line, Qt::MouseButton button);
    void previousBookmark() override; // Ctrl+Alt+Up
    void nextBookmark() override;     // Ctrl+Alt+Down

    // ---- highlighting (highlighting.cpp) ----------------------------------------------------
    // The shown page's highlighter, by its extension and the highlighting options.
    Highlighter pageHighlighter() const;
    // Colours the shown page's tags with its highlighter (or drops the colours).
    void highlightPage();
    // The text refreshes: colours made anew (or dropped), selection, scroll and Modified kept.
    void refreshHighlight();
    void refreshPlain();
    void refreshHighlighting() override; // "テキスト リフレッシュ"

    // ---- options, customise, sound devices, file lister (options.cpp) -----------------------
    // The editor's own warning beep, given when an edit is refused (a read-only page, the page
    // limit); silent while the beep option is on. True when it sounded.
    bool beep();
    void refreshForOptions(bool onlyHighlightable);
    void applyOption(EditorOption option) override;
    bool partShown(const QString &part) const override;
    void setPartShown(const QString &part, bool shown) override;
    bool loadIntoShownPage(const QString &path) override;
    void playFile(const QString &path) override;

    // ---- MainCommands -----------------------------------------------------------------------
    ::RichEdit *editorControl() override { return editor; }
    void focusEditor() override;
    int shownPage() const override { return pageIndex(); }
    QString soundSource() const override;
    void readConverterErrorState() override { readErrorState(); }
    HelpViewerWindow *helpViewer(HelpBook book) override;
    HelpViewerWindow *existingHelpViewer(HelpBook book) override;
    void showHelpSearch() override;
    void runHelpSearch() override;
    bool hintsShown() const override { return showHints; }
    QString saveDialogFileName() const override { return saveDialogState.fileName; }
    void switchToPage(int index) override;
    void undoRecordPushed() override;
    void alignGutter() override;

  protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

  private:
    // The system's MIDI outputs as read at start, for the sound-device window.
    QStringList midiDevices_;

    // ---- editing (editing.cpp, input.cpp) ------------------------------------------------------
    // True (and the refusal shown) when the shown page's file is read-only.
    bool refuseReadOnly();
    // Runs one recorded command on the shown page: one record, one text change, then the
    // upkeep every edit shares; a command that would outgrow the page is refused with a message.
    EditResult runEdit(const std::function<EditResult(EditCommands &)> &command);
    void runBlock(const EditCommands::BlockTransform &transform);
    void finishUndoStep(const UndoStep &step);
    // The caret's line and column for the caret moves.
    struct CaretPlace {
        int caret, line, column, lineLength;
    };
    CaretPlace caretPlace() const;
    // Where Ctrl+Right goes from the end of a line, and Ctrl+Left from the start of one.
    int nextLineStart(int lineEnd) const;
    int lineAboveEnd(int lineStart) const;
    // The selection an input-method composition replaced, kept until the text is committed.
    QByteArray imeReplaced_;
    int imeStart_ = -1;
    bool forwardingInput_ = false;
    // Loading: the question before a modified page is replaced; the read file taken into page p.
    bool mayReplaceText();
    void takeFile(int p, const QString &path, const QByteArray &bytes, int attributes);
    // Open and drop: the files into the shown page (when empty) and new pages after it.
    void loadFilesIntoPages(const QStringList &files, bool dropped);
    // The includes into pages after the shown one; the status bar message when Esc stopped them.
    std::optional<QString> openProjectIncludes(const QByteArray &text, const QString &projectPath);
    // Many files into new pages at once, with a count in the status bar and Esc to stop (file_open.cpp).
    class PageBatch;
    // The paths page k keeps of its file, its tab caption left as it is.
    void storePagePaths(int k, const QString &path);
    void reportPageLimit(const QString &notOpened);
    // The last steps of a command that loaded files: the file lister follows the shown page's folder, the
    // page starts without undo steps, the web preview follows it.
    void finishLoading();
    // One of the three file dialogs as it is shown next, kept in its state: its filter, folder and filter
    // index, with the file name preset.
    Prompter::FileDialog fileDialog(const DialogState &state, const QString &title,
                                    const QString &fileName) const;
    void reportFileError(const QString &message);
    // The text page k is saved with: the trailing blanks taken off when that option is on.
    QByteArray textToSave(int k);
    void buildWidgets();
    void buildGutter(QWidget *splitter);
    void goToBookmark(const BookMarkSlot &mark);
    void moveToBookmark(bool up);
    void buildCommands();
    void buildToolBars();
    // Applies a command row's enabling rule to its action.
    void applyEnableRule(const Command &c, QAction *a);
    bool enableRuleHolds(EnableRule rule) const;
    // Whether the clipboard holds text, read again only when the clipboard says it changed: on X11
    // every read of its contents is a round trip to the owner, too dear for each key.
    bool clipboardHoldsText_ = false;
    void clipboardChanged();
    // The actions whose enabling the command updates set, with their rules, found once: the
    // updates run several times per key.
    std::vector<std::pair<EnableRule, QAction *>> ruledActions_;
    QObject *keyRouter_ = nullptr; // the application's filter that hands keys to keyEvent()

    EditorModel model_;
    std::map<QString, QAction *> actions_;
    std::map<QString, QMenu *> popups_;
    bool shown_ = false;
    bool centerOnShow = false;
    QPoint dragStart;
    int dragTab = -1;
    Desktop &desktop_;
};

} // namespace vexmora::editor
