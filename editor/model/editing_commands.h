#pragma once
// The text side of every editing command: each one pushes exactly one undo record and makes one
// text change, so that one undo step restores it. The window adds what needs widgets (the
// read-only refusal, the clipboard, gutter and status upkeep); pages that are not shown are
// edited through a ByteText over their stored text.
//
// No command lets a page grow past its limit: such a command is refused before anything is
// recorded (EditResult::TooLarge), and the caller says so in the status bar.

#include <QByteArray>
#include <functional>
#include <optional>

#include "edit_stack.h"

namespace vexmora::editor {

class TextTarget;

enum class EditResult {
    Done,     // one record pushed, the text changed
    Nothing,  // nothing to act on; nothing recorded
    TooLarge, // the page would outgrow its limit; nothing recorded, the text unchanged
};

class EditCommands {
  public:
    EditCommands(TextTarget &text, EditStack &stack, int page, int maxBytes);

    // Cut and delete: the selection removed (nothing selected: Nothing).
    EditResult deleteSelection();
    // The bytes replace the selection (empty bytes: Nothing).
    EditResult paste(const QByteArray &bytes);
    // The caret's logical line with its line break; the caret then stands as many bytes into the
    // line that moved up as it stood into the deleted one.
    EditResult deleteLine();
    // From the selection start to the end of its logical line.
    EditResult deleteToLineEnd();
    // From the start of the caret's logical line to the selection start.
    EditResult deleteFromLineStart();
    // The character before the caret (or the selection).
    EditResult backspace();
    // The character at the caret (or the selection).
    EditResult deleteForward();
    // The caret's logical line duplicated above itself; the caret stays at its place in the
    // upper copy.
    EditResult duplicateLine();
    // Text replacing the selection as one inserted record (date stamp, a tab as blanks).
    EditResult insertText(const QByteArray &bytes);
    // A typed character: over a selection it replaces it, else it is inserted.
    EditResult typeText(const QByteArray &bytes);
    // Enter. With auto-indent, Enter at the end of a line keeps that line's leading tabs and
    // blanks in `pageIndent` and starts the new line with them.
    EditResult lineBreak(bool autoIndent, QByteArray &pageIndent);
    // Trailing blanks off every line, as one whole-text record; the caret goes to the start of
    // its line.
    EditResult trimLineEnds();
    // The selection replaced by its transformation, which stays selected. A transformation that
    // has nothing to do returns nullopt (Nothing).
    using BlockTransform = std::function<std::optional<QByteArray>(const QByteArray &)>;
    EditResult block(const BlockTransform &transform);
    // Text the input method committed at `at`, where the selection it replaced (`replaced`) has
    // already been taken out of the text.
    EditResult inputMethodText(const QByteArray &replaced, int at, const QByteArray &committed);

  private:
    bool fits(int removed, qsizetype added) const;
    // Pushes a record of the kind for the bytes replacing the selection, and replaces it.
    EditResult replaceSelection(EditKind kind, const QByteArray &bytes);
    // Pushes a deletion record for the span and removes it.
    EditResult removeSpan(EditKind kind, int start, int count);

    TextTarget &text_;
    EditStack &stack_;
    int page_;
    int maxBytes_;
};

} // namespace vexmora::editor
