/*
 * Declares, as pure virtual functions, every command the command table can run on the main window,
 * grouped by menu area, together with the steps run as a menu opens. The table holds only this
 * interface, so a row names a member and the window implementing it decides what happens. Five
 * commands return a bool: the three saves, createPage and deletePage. All others return nothing.
 * MusicTemplate selects which of six templates newMusicText starts from.
 */
#pragma once
// What the command table's rows run: every command a menu entry, pop-up entry, tool button or key
// of the main window can reach, and the steps run when a menu opens. The main window is the one
// target in the program; the table reaches it only through this interface.

namespace vexmora::editor {

// The music templates of File > New music text.
enum class MusicTemplate { FantomXv, Sd, GmLevel1, GmLevel2, Gs, Xg };

class CommandTarget {
  public:
    // The virtual destructor lets a target be deleted through a CommandTarget pointer and still
    // run the derived destructor.
    virtual ~CommandTarget() = default;

    // ---- menus opening ----------------------------------------------------------------------
    virtual void fileMenuOpening() = 0;
    virtual void updateEditCommands() = 0;
    virtual void viewMenuOpening() = 0;

    // ---- files and pages --------------------------------------------------------------------
    virtual void newText() = 0;
    // The template to start from, one of the six MusicTemplate values.
    virtual void newMusicText(MusicTemplate which) = 0;
    virtual void openFiles() = 0;
    virtual void openProject() = 0;
    virtual void reopenFile() = 0;
    virtual bool savePage() = 0;
    virtual bool savePageAs() = 0;
    virtual bool saveAllPages() = 0;
    virtual void closePage() = 0;
    virtual void closeAllPages() = 0;
    virtual void togglePrintWindow() = 0;
    virtual void exitProgram() = 0;
    virtual bool createPage() = 0;
    virtual bool deletePage() = 0;
    virtual void nextPage() = 0;
    virtual void previousPage() = 0;

    // ---- editing ----------------------------------------------------------------------------
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void duplicateLine() = 0;
    virtual void deleteSelection() = 0;
    virtual void deleteLine() = 0;
    virtual void deleteFromLineStart() = 0;
    virtual void deleteToLineEnd() = 0;
    virtual void backspace() = 0;
    virtual void deleteForward() = 0;
    virtual void selectAllText() = 0;
    virtual void removeTrailingBlanks() = 0;
    virtual void insertDateStamp() = 0;
    virtual void indentWithBlank() = 0;
    virtual void indentWithTab() = 0;
    virtual void indentByOption() = 0;
    virtual void unindent() = 0;
    virtual void commentOut() = 0;
    virtual void uncomment() = 0;
    virtual void toLowerCase() = 0;
    virtual void toUpperCase() = 0;
    virtual void toHalfWidth() = 0;
    virtual void toFullWidth() = 0;
    virtual void toHiragana() = 0;
    virtual void toKatakana() = 0;

    // ---- scrolling and caret moves ----------------------------------------------------------
    virtual void scrollLineUp() = 0;
    virtual void scrollLineDown() = 0;
    virtual void scrollPageUp() = 0;
    virtual void scrollPageDown() = 0;
    virtual void caretLeftByTab() = 0;
    virtual void caretRightByTab() = 0;
    virtual void skipToLineEnd() = 0;
    virtual void skipToLineStart() = 0;

    // ---- search -----------------------------------------------------------------------------
    virtual void toggleFindWindow() = 0;
    virtual void toggleReplaceWindow() = 0;
    virtual void findNext() = 0;
    virtual void toggleGoToLineWindow() = 0;
    virtual void toggleAllPagesSearch() = 0;
    virtual void toggleAllPagesSearchKeepingPlace() = 0;
    virtual void toggleFileLister() = 0;

    // ---- display, bookmarks, options --------------------------------------------------------
    virtual void chooseFont() = 0;
    virtual void toggleWordWrap() = 0;
    virtual void alignLeft() = 0;
    virtual void alignCenter() = 0;
    virtual void alignRight() = 0;
    virtual void refreshHighlighting() = 0;
    virtual void toggleCustomizeWindow() = 0;
    virtual void toggleOptionsWindow() = 0;
    // In EditorWindow, toggleBookmark marks the caret's display line, and the two moves share one
    // step that goes to the nearest mark above or below the caret line.
    virtual void toggleBookmark() = 0;
    virtual void previousBookmark() = 0;
    virtual void nextBookmark() = 0;

    // ---- build and play ---------------------------------------------------------------------
    virtual void convertPage() = 0;
    virtual void convertAndPlay() = 0;
    virtual void playFromStart() = 0;
    // play, stop and pause each do nothing but report in the status line when the page's SMF file
    // does not exist.
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    // Both winds move the slider by a tenth of its range, clamped to its ends.
    virtual void rewind() = 0;
    virtual void fastForward() = 0;
    // Pauses only while a medium is playing or paused, and then clears any selection.
    virtual void pauseOrClearSelection() = 0;
    virtual void toggleSoundDeviceWindow() = 0;

    // ---- tools, diagnostics, help -----------------------------------------------------------
    virtual void toggleTrackCheck() = 0;
    virtual void togglePhraseCheck() = 0;
    virtual void startPlayer() = 0;
    virtual void startKeyboard() = 0;
    virtual void toggleWebPreview() = 0;
    // These two refresh their window's contents through a callback passed to toggleToolWindow.
    virtual void toggleConversionLog() = 0;
    virtual void toggleReturnValues() = 0;
    virtual void toggleDumpList() = 0;
    virtual void toggleMidiHelp() = 0;
    virtual void toggleMmlHelp() = 0;
    virtual void searchCode() = 0;
    virtual void toggleHelpSearch() = 0;
    virtual void toggleErrorCodeTable() = 0;
    virtual void showHelpPage() = 0;
    // Closes the version window when it is visible; otherwise reads each library's version text,
    // then shows the window.
    virtual void toggleVersionWindow() = 0;
    virtual void keepFocusOnAlt() = 0;
};

} // namespace vexmora::editor
