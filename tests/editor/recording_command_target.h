/*
 * Records, in call order, the name of each command a CommandTarget override receives;
 * commandsRunBy runs one handler against a fresh recorder and hands back what it recorded. Two
 * macros write most overrides: the void form only appends the command's name, and the bool form
 * appends it and then reports true. newMusicText is written out by hand because its record also
 * names the template it was given. Nothing clears calls, so a recorder reused across several
 * commands returns every name, duplicates included, in the order the calls arrived.
 */
#pragma once
// A command target that notes every command it is asked to run, by the name of the command, so a
// test can run a command-table row and see which command the row reaches.
#include <string>
#include <vector>

#include "mainwindow/command_target.h"
#include "mainwindow/commands.h"

namespace vexmora::editor {

class RecordingCommandTarget : public CommandTarget {
  public:
    // One entry per call, oldest first, with repeats kept. Most entries are bare names such as
    // "undo", while newMusicText entries carry their argument, for example
    // "newMusicText(MusicTemplate::Gs)".
    std::vector<std::string> calls;

// The #command stringizes the override's own name, so the recorded text always matches the method
// that ran, with no second spelling to keep in step.
#define VEXMORA_RECORD(command)                                                                              \
    void command() override { calls.emplace_back(#command); }
// Same record as the void form, but it returns true, so whatever the handler does with the result
// sees a successful outcome.
#define VEXMORA_RECORD_BOOL(command)                                                                         \
    bool command() override {                                                                                \
        calls.emplace_back(#command);                                                                        \
        return true;                                                                                         \
    }

    VEXMORA_RECORD(fileMenuOpening)
    VEXMORA_RECORD(updateEditCommands)
    VEXMORA_RECORD(viewMenuOpening)

    VEXMORA_RECORD(newText)
    void newMusicText(MusicTemplate which) override {
        // The names are picked by the enumerator's integer value: a value of 4 indexes "Gs", and 0
        // indexes "FantomXv". Adding, removing or reordering templates therefore means editing
        // this list to match.
        static const char *const names[] = {"FantomXv", "Sd", "GmLevel1", "GmLevel2", "Gs", "Xg"};
        // Builds the full text from the template's name, so a test can tell which template a
        // command-table row passes rather than only that newMusicText ran.
        calls.push_back(std::string("newMusicText(MusicTemplate::") + names[static_cast<int>(which)] + ")");
    }
    VEXMORA_RECORD(openFiles)
    VEXMORA_RECORD(openProject)
    VEXMORA_RECORD(reopenFile)
    VEXMORA_RECORD_BOOL(savePage)
    VEXMORA_RECORD_BOOL(savePageAs)
    VEXMORA_RECORD_BOOL(saveAllPages)
    VEXMORA_RECORD(closePage)
    VEXMORA_RECORD(closeAllPages)
    VEXMORA_RECORD(togglePrintWindow)
    VEXMORA_RECORD(exitProgram)
    VEXMORA_RECORD_BOOL(createPage)
    VEXMORA_RECORD_BOOL(deletePage)
    VEXMORA_RECORD(nextPage)
    VEXMORA_RECORD(previousPage)

    VEXMORA_RECORD(undo)
    VEXMORA_RECORD(redo)
    VEXMORA_RECORD(cut)
    VEXMORA_RECORD(copy)
    VEXMORA_RECORD(paste)
    VEXMORA_RECORD(duplicateLine)
    VEXMORA_RECORD(deleteSelection)
    VEXMORA_RECORD(deleteLine)
    VEXMORA_RECORD(deleteFromLineStart)
    VEXMORA_RECORD(deleteToLineEnd)
    VEXMORA_RECORD(backspace)
    VEXMORA_RECORD(deleteForward)
    VEXMORA_RECORD(selectAllText)
    VEXMORA_RECORD(removeTrailingBlanks)
    VEXMORA_RECORD(insertDateStamp)
    VEXMORA_RECORD(indentWithBlank)
    VEXMORA_RECORD(indentWithTab)
    VEXMORA_RECORD(indentByOption)
    VEXMORA_RECORD(unindent)
    VEXMORA_RECORD(commentOut)
    VEXMORA_RECORD(uncomment)
    VEXMORA_RECORD(toLowerCase)
    VEXMORA_RECORD(toUpperCase)
    VEXMORA_RECORD(toHalfWidth)
    VEXMORA_RECORD(toFullWidth)
    VEXMORA_RECORD(toHiragana)
    VEXMORA_RECORD(toKatakana)

    VEXMORA_RECORD(scrollLineUp)
    VEXMORA_RECORD(scrollLineDown)
    VEXMORA_RECORD(scrollPageUp)
    VEXMORA_RECORD(scrollPageDown)
    VEXMORA_RECORD(caretLeftByTab)
    VEXMORA_RECORD(caretRightByTab)
    VEXMORA_RECORD(skipToLineEnd)
    VEXMORA_RECORD(skipToLineStart)

    VEXMORA_RECORD(toggleFindWindow)
    VEXMORA_RECORD(toggleReplaceWindow)
    VEXMORA_RECORD(findNext)
    VEXMORA_RECORD(toggleGoToLineWindow)
    VEXMORA_RECORD(toggleAllPagesSearch)
    VEXMORA_RECORD(toggleAllPagesSearchKeepingPlace)
    VEXMORA_RECORD(toggleFileLister)

    VEXMORA_RECORD(chooseFont)
    VEXMORA_RECORD(toggleWordWrap)
    VEXMORA_RECORD(alignLeft)
    VEXMORA_RECORD(alignCenter)
    VEXMORA_RECORD(alignRight)
    VEXMORA_RECORD(refreshHighlighting)
    VEXMORA_RECORD(toggleCustomizeWindow)
    VEXMORA_RECORD(toggleOptionsWindow)
    VEXMORA_RECORD(toggleBookmark)
    VEXMORA_RECORD(previousBookmark)
    VEXMORA_RECORD(nextBookmark)

    VEXMORA_RECORD(convertPage)
    VEXMORA_RECORD(convertAndPlay)
    VEXMORA_RECORD(playFromStart)
    VEXMORA_RECORD(play)
    VEXMORA_RECORD(stop)
    VEXMORA_RECORD(pause)
    VEXMORA_RECORD(rewind)
    VEXMORA_RECORD(fastForward)
    VEXMORA_RECORD(pauseOrClearSelection)
    VEXMORA_RECORD(toggleSoundDeviceWindow)

    VEXMORA_RECORD(toggleTrackCheck)
    VEXMORA_RECORD(togglePhraseCheck)
    VEXMORA_RECORD(startPlayer)
    VEXMORA_RECORD(startKeyboard)
    VEXMORA_RECORD(toggleWebPreview)
    VEXMORA_RECORD(toggleConversionLog)
    VEXMORA_RECORD(toggleReturnValues)
    VEXMORA_RECORD(toggleDumpList)
    VEXMORA_RECORD(toggleMidiHelp)
    VEXMORA_RECORD(toggleMmlHelp)
    VEXMORA_RECORD(searchCode)
    VEXMORA_RECORD(toggleHelpSearch)
    VEXMORA_RECORD(toggleErrorCodeTable)
    VEXMORA_RECORD(showHelpPage)
    VEXMORA_RECORD(toggleVersionWindow)
    VEXMORA_RECORD(keepFocusOnAlt)

#undef VEXMORA_RECORD
#undef VEXMORA_RECORD_BOOL
};

// The commands a command handler runs on a fresh target; empty for an entry that does nothing.
inline std::vector<std::string> commandsRunBy(const CommandHandler &handler) {
    // A new target for each handler means the returned list holds only what this one handler ran,
    // never calls left over from an earlier check.
    RecordingCommandTarget target;
    // An entry without a run function records nothing and yields an empty list. Testing first also
    // avoids invoking an empty std::function, which would throw std::bad_function_call.
    if (handler.run)
        handler.run(target);
    return target.calls;
}

} // namespace vexmora::editor
