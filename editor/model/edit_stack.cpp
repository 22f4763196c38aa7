#include "edit_stack.h"

#include "text_target.h"

#include <algorithm>

namespace vexmora::editor {

namespace {

int previous(int i) { return i == 0 ? EditStack::kSize - 1 : i - 1; }
int next(int i) { return i == EditStack::kSize - 1 ? 0 : i + 1; }

// A span of the record clamped to the text as it is now.
struct Span {
    int start;
    int count;
};

Span clampSpan(const TextTarget &text, int start, int count) {
    const int len = text.length();
    start = std::clamp(start, 0, len);
    count = std::clamp(count, 0, len - start);
    return {start, count};
}

int clampPos(const TextTarget &text, int pos) { return std::clamp(pos, 0, text.length()); }

// Replaces a clamped span, refusing when the text would outgrow maxBytes.
bool replaceWithin(TextTarget &text, int start, int count, const QByteArray &bytes, int maxBytes,
                   Span *done) {
    const Span s = clampSpan(text, start, count);
    if (qsizetype(text.length()) - s.count + bytes.size() > maxBytes)
        return false;
    text.replace(s.start, s.count, bytes);
    if (done)
        *done = s;
    return true;
}

// The whole line that holds pos, with its line break: [start, end).
Span wholeLine(const TextTarget &text, int pos) {
    pos = clampPos(text, pos);
    const int start = text.lineStartOf(pos);
    int end = text.lineEndOf(pos);
    end = std::min(end + 2, text.length());
    return {start, end - start};
}

} // namespace

void PushUndoRecord(EditStack &stack, EditKind kind, int page, const QByteArray &replacedText, int start,
                    int length, const QByteArray &editText, unsigned char modified) {
    EditRecord &r = stack.Records[size_t(stack.Current)];
    r.Kind = kind;
    r.Page = page;
    r.Start = start;
    r.Length = length;
    r.ReplacedText = replacedText;
    r.EditText = editText;
    r.BlockText.clear();
    r.Modified = modified;
    stack.Current = next(stack.Current);
    stack.Top = stack.Current;
    // The slot the next push writes is out of reach now; free its texts at once.
    EditRecord &freed = stack.Records[size_t(stack.Current)];
    freed = EditRecord{};
}

void PushUndoBlock(EditStack &stack, int page, int start, int length, const QByteArray &oldBlock,
                   const QByteArray &newBlock, unsigned char modified) {
    const int at = stack.Current;
    PushUndoRecord(stack, EditKind::Block, page, {}, start, length, oldBlock, modified);
    stack.Records[size_t(at)].BlockText = newBlock;
}

void ClearUndoRing(EditStack &stack) {
    stack.Top = 0;
    stack.Current = 0;
    for (EditRecord &r : stack.Records)
        r = EditRecord{};
}

EditStack &UndoStack() {
    static EditStack stack;
    return stack;
}

int EditStack::undoPage() const { return canUndo() ? Records[size_t(previous(Current))].Page : -1; }

int EditStack::redoPage() const { return canRedo() ? Records[size_t(Current)].Page : -1; }

bool ApplyUndo(const EditRecord &r, TextTarget &text, int maxBytes) {
    const int S = r.Start, L = r.Length;
    const QByteArray &R = r.ReplacedText, &E = r.EditText, &B = r.BlockText;
    text.setModified(r.Modified != 0);
    Span s{};
    switch (r.Kind) {
    case EditKind::None:
        return true;
    case EditKind::DeleteLineStart:
        // The deleted text comes back and the caret returns to where it stood before the
        // deletion, after that text.
        if (!replaceWithin(text, S, 0, E, maxBytes, &s))
            return false;
        text.select(s.start + int(E.size()), 0);
        return true;
    case EditKind::TypedOverSelection:
    case EditKind::Inserted:
    case EditKind::IndentedLineBreak:
        if (!replaceWithin(text, S, L, R, maxBytes, &s))
            return false;
        text.select(s.start, 0);
        return true;
    case EditKind::Block:
        if (!replaceWithin(text, S, int(B.size()), E, maxBytes, &s))
            return false;
        text.select(s.start, 0);
        return true;
    case EditKind::DuplicateLine: {
        const Span line = wholeLine(text, S);
        text.replace(line.start, line.count, {});
        text.select(clampPos(text, S), 0);
        return true;
    }
    case EditKind::InputMethod:
        // The committed text ends at S; the replaced selection goes back where it began.
        if (!replaceWithin(text, S - L, L, R, maxBytes, &s))
            return false;
        text.select(s.start, 0);
        return true;
    case EditKind::Deleted:
        if (!replaceWithin(text, S, 0, E, maxBytes, &s))
            return false;
        text.select(s.start, int(E.size()));
        return true;
    case EditKind::Pasted:
        if (!replaceWithin(text, S, L, R, maxBytes, &s))
            return false;
        text.select(s.start, int(R.size()));
        return true;
    case EditKind::LineBreak:
        if (!replaceWithin(text, S, L, {}, maxBytes, &s))
            return false;
        text.select(s.start, 0);
        return true;
    case EditKind::WholeText:
        if (R.size() > maxBytes)
            return false;
        text.setAll(R);
        text.select(clampPos(text, S), 0);
        return true;
    }
    return true;
}

bool ApplyRedo(const EditRecord &r, TextTarget &text, int maxBytes) {
    const int S = r.Start, L = r.Length;
    const QByteArray &R = r.ReplacedText, &E = r.EditText, &B = r.BlockText;
    text.setModified(r.Modified != 0);
    Span s{};
    switch (r.Kind) {
    case EditKind::None:
        return true;
    case EditKind::DeleteLineStart:
    case EditKind::Deleted:
        if (!replaceWithin(text, S, L, {}, maxBytes, &s))
            return false;
        text.select(s.start, 0);
        return true;
    case EditKind::TypedOverSelection:
    case EditKind::Inserted:
        if (!replaceWithin(text, S, int(R.size()), E, maxBytes, &s))
            return false;
        text.select(s.start, int(E.size()));
        return true;
    case EditKind::Block:
        if (!replaceWithin(text, S, L, B, maxBytes, &s))
            return false;
        text.select(s.start, 0);
        return true;
    case EditKind::DuplicateLine: {
        const int at = text.lineStartOf(clampPos(text, S));
        if (!replaceWithin(text, at, 0, E + "\r\n", maxBytes, &s))
            return false;
        text.select(s.start, int(E.size()));
        return true;
    }
    case EditKind::InputMethod:
        if (!replaceWithin(text, S - L, int(R.size()), E, maxBytes, &s))
            return false;
        text.select(s.start, int(E.size()));
        return true;
    case EditKind::Pasted:
        if (!replaceWithin(text, S, int(R.size()), E, maxBytes, &s))
            return false;
        text.select(s.start, int(E.size()));
        return true;
    case EditKind::LineBreak:
        if (!replaceWithin(text, S, 0, E, maxBytes, &s))
            return false;
        text.select(s.start + int(E.size()), 0);
        return true;
    case EditKind::IndentedLineBreak:
        if (!replaceWithin(text, S, int(R.size()), E, maxBytes, &s))
            return false;
        text.select(s.start + int(E.size()), 0);
        return true;
    case EditKind::WholeText:
        if (E.size() > maxBytes)
            return false;
        text.setAll(E);
        text.select(clampPos(text, S), 0);
        return true;
    }
    return true;
}

UndoStep EditStack::undo(int shownPage, TextTarget &text, int maxBytes) {
    if (!canUndo())
        return {};
    const int at = previous(Current);
    const EditRecord &r = Records[size_t(at)];
    if (r.Page != shownPage)
        return {UndoStep::ShowPage, r.Page, std::max(r.Start, 0)};
    if (!ApplyUndo(r, text, maxBytes))
        return {UndoStep::Refused, shownPage, 0};
    Current = at;
    return {UndoStep::Applied, shownPage, text.selStart()};
}

UndoStep EditStack::redo(int shownPage, TextTarget &text, int maxBytes) {
    if (!canRedo())
        return {};
    const EditRecord &r = Records[size_t(Current)];
    if (r.Page != shownPage)
        return {UndoStep::ShowPage, r.Page, std::max(r.Start, 0)};
    if (!ApplyRedo(r, text, maxBytes))
        return {UndoStep::Refused, shownPage, 0};
    Current = next(Current);
    return {UndoStep::Applied, shownPage, text.selStart()};
}

} // namespace vexmora::editor
