/*
 * Runs each editing command against a TextTarget and records it on the shared EditStack. A command
 * checks the size limit first, then pushes its record, then changes the text, so a refused command
 * leaves no trace. Each record carries what the matching undo or redo in edit_stack needs: the
 * span, the removed bytes and the inserted bytes.
 */
#include "editing_commands.h"

#include "text_target.h"
#include "text_transforms.h"

#include <algorithm>

namespace vexmora::editor {

EditCommands::EditCommands(TextTarget &text, EditStack &stack, int page, int maxBytes)
    : text_(text), stack_(stack), page_(page), maxBytes_(maxBytes) {}

// The sum is computed in qsizetype so that a large insertion cannot overflow int before it is
// compared.
bool EditCommands::fits(int removed, qsizetype added) const {
    return qsizetype(text_.length()) - removed + added <= maxBytes_;
}

// The recorded length is the size of the bytes actually taken out, which can be shorter than
// `count` near the text's end. Both text fields hold the removed bytes. Only here is the text's
// real modified flag recorded.
EditResult EditCommands::removeSpan(EditKind kind, int start, int count) {
    if (count <= 0)
        return EditResult::Nothing;
    const QByteArray removed = text_.mid(start, count);
    stack_.push(kind, page_, removed, start, int(removed.size()), removed, text_.modified());
    text_.replace(start, int(removed.size()), {});
    return EditResult::Done;
}

EditResult EditCommands::deleteSelection() {
    return removeSpan(EditKind::Deleted, text_.selStart(), text_.selLength());
}

EditResult EditCommands::replaceSelection(EditKind kind, const QByteArray &bytes) {
    const int start = text_.selStart();
    const QByteArray replaced = text_.selText();
    if (!fits(int(replaced.size()), bytes.size()))
        return EditResult::TooLarge;
    stack_.push(kind, page_, replaced, start, int(bytes.size()), bytes, 1);
    text_.replace(start, int(replaced.size()), bytes);
    return EditResult::Done;
}

EditResult EditCommands::paste(const QByteArray &bytes) {
    return bytes.isEmpty() ? EditResult::Nothing : replaceSelection(EditKind::Pasted, bytes);
}

// The column is kept: with the line starting at 4 and the caret at 7, the caret lands at 4+3 in
// the line that moves up, clamped to the text's length.
EditResult EditCommands::deleteLine() {
    if (text_.length() == 0)
        return EditResult::Nothing;
    const int caret = text_.selStart();
    const TextSpan line = lineWithBreakSpan(text_, caret);
    const int column = caret - line.start;
    const EditResult r = removeSpan(EditKind::Deleted, line.start, line.length);
    if (r == EditResult::Done)
        text_.select(std::min(line.start + column, text_.length()), 0);
    return r;
}

EditResult EditCommands::deleteToLineEnd() {
    if (text_.length() == 0)
        return EditResult::Nothing;
    const int from = text_.selStart();
    // At a line's end the count is 0, so this returns Nothing.
    return removeSpan(EditKind::Deleted, from, text_.lineEndOf(from) - from);
}

EditResult EditCommands::deleteFromLineStart() {
    if (text_.length() == 0)
        return EditResult::Nothing;
    const int to = text_.selStart();
    const int from = text_.lineStartOf(to);
    // DeleteLineStart makes undo put the caret after the restored text rather than select it.
    return removeSpan(EditKind::DeleteLineStart, from, to - from);
}

EditResult EditCommands::backspace() {
    const TextSpan s = backspaceSpan(text_);
    return removeSpan(EditKind::Deleted, s.start, s.length);
}

EditResult EditCommands::deleteForward() {
    const TextSpan s = deleteSpan(text_);
    return removeSpan(EditKind::Deleted, s.start, s.length);
}

EditResult EditCommands::duplicateLine() {
    if (text_.length() == 0)
        return EditResult::Nothing;
    const int caret = text_.selStart();
    const int lineStart = text_.lineStartOf(caret);
    const QByteArray line = text_.mid(lineStart, text_.lineEndOf(caret) - lineStart);
    // The copy adds its own CR LF, 2 bytes beyond the line.
    if (!fits(0, line.size() + 2))
        return EditResult::TooLarge;
    stack_.push(EditKind::DuplicateLine, page_, {}, caret, int(line.size()), line, 1);
    // The copy is inserted at the line start, so the unchanged caret offset now falls in the upper
    // copy. Redo finds the line again from the recorded caret.
    text_.replace(lineStart, 0, line + "\r\n");
    text_.select(caret, 0);
    return EditResult::Done;
}

EditResult EditCommands::insertText(const QByteArray &bytes) {
    return replaceSelection(EditKind::Inserted, bytes);
}

EditResult EditCommands::typeText(const QByteArray &bytes) {
    if (bytes.isEmpty())
        return EditResult::Nothing;
    return replaceSelection(text_.selLength() == 0 ? EditKind::Inserted : EditKind::TypedOverSelection,
                            bytes);
}

EditResult EditCommands::lineBreak(bool autoIndent, QByteArray &pageIndent) {
    const int start = text_.selStart();
    const QByteArray replaced = text_.selText();
    QByteArray inserted = "\r\n";
    EditKind kind = replaced.isEmpty() ? EditKind::LineBreak : EditKind::TypedOverSelection;
    if (autoIndent) {
        kind = EditKind::IndentedLineBreak;
        // The indent is taken only when the selection starts at a line end; otherwise `pageIndent`
        // keeps its value. E.g. "\t  foo" with the caret at its end gives the indent "\t  " and
        // inserts "\r\n\t  ".
        if (text_.lineEndOf(start) == start) {
            // Enter at the end of a line keeps the line's leading tabs and blanks.
            const int lineStart = text_.lineStartOf(start);
            const QByteArray line = text_.mid(lineStart, start - lineStart);
            int n = 0;
            while (n < line.size() && (line[n] == ' ' || line[n] == '\t'))
                ++n;
            pageIndent = line.left(n);
            inserted += pageIndent;
        }
    }
    if (!fits(int(replaced.size()), inserted.size()))
        return EditResult::TooLarge;
    stack_.push(kind, page_, replaced, start, int(inserted.size()), inserted, 1);
    text_.replace(start, int(replaced.size()), inserted);
    return EditResult::Done;
}

EditResult EditCommands::trimLineEnds() {
    const QByteArray old = text_.all();
    const QByteArray trimmed = vexmora::editor::trimLineEnds(old);
    // Trimming only removes bytes, so an unchanged size means nothing was trimmed.
    if (trimmed.size() == old.size())
        return EditResult::Nothing;
    const int caret = std::clamp(text_.selStart(), 0, int(old.size()));
    stack_.push(EditKind::WholeText, page_, old, caret, int(trimmed.size()), trimmed, 1);
    // The caret goes to the start of the line it was on.
    const int line = ByteText(old.left(caret)).lineCount() - 1;
    const ByteText after(trimmed);
    int at = 0;
    for (int i = 0; i < line && at < after.length(); ++i)
        at += lineWithBreakSpan(after, at).length;
    text_.setAll(trimmed);
    text_.select(at, 0);
    return EditResult::Done;
}

EditResult EditCommands::block(const BlockTransform &transform) {
    const int start = text_.selStart();
    const QByteArray old = text_.selText();
    const std::optional<QByteArray> changed = transform(old);
    if (!changed)
        return EditResult::Nothing;
    if (!fits(int(old.size()), changed->size()))
        return EditResult::TooLarge;
    // The old block goes into the record's editText and the new one into blockText.
    stack_.pushBlock(page_, start, int(old.size()), old, *changed, 1);
    text_.replace(start, int(old.size()), *changed);
    text_.select(start, int(changed->size()));
    return EditResult::Done;
}

EditResult EditCommands::inputMethodText(const QByteArray &replaced, int at, const QByteArray &committed) {
    if (committed.isEmpty() && replaced.isEmpty())
        return EditResult::Nothing;
    // Only `committed` is counted against the limit, because `replaced` is already gone from the
    // text.
    at = std::clamp(at, 0, text_.length());
    if (!fits(0, committed.size()))
        return EditResult::TooLarge;
    // The start is recorded at the end of the committed text: with at = 10 and 3 bytes, S = 13 and
    // L = 3, so undo puts `replaced` back over 10..13.
    stack_.push(EditKind::InputMethod, page_, replaced, at + int(committed.size()), int(committed.size()),
                committed, 1);
    text_.replace(at, 0, committed);
    return EditResult::Done;
}

} // namespace vexmora::editor
