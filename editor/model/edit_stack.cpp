#include "edit_stack.h"

#include "text_target.h"
#include "text_transforms.h"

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

} // namespace

void EditStack::push(EditKind kind, int page, const QByteArray &replacedText, int start, int length,
                     const QByteArray &editText, unsigned char modified) {
    if (size_t(current) >= records.size())
        records.resize(size_t(current) + 1);
    EditRecord &r = records[size_t(current)];
    r.kind = kind;
    r.page = page;
    r.start = start;
    r.length = length;
    r.replacedText = replacedText;
    r.editText = editText;
    r.blockText.clear();
    r.modified = modified;
    current = next(current);
    top = current;
    undoable = std::min(undoable + 1, kSize - 1);
    // The slot the next push writes is out of reach now; free its texts at once.
    if (size_t(current) < records.size())
        records[size_t(current)] = EditRecord{};
}

void EditStack::pushBlock(int page, int start, int length, const QByteArray &oldBlock,
                          const QByteArray &newBlock, unsigned char modified) {
    const int at = current;
    push(EditKind::Block, page, {}, start, length, oldBlock, modified);
    records[size_t(at)].blockText = newBlock;
}

void EditStack::clear() {
    top = 0;
    current = 0;
    undoable = 0;
    records.clear();
    records.shrink_to_fit();
}

namespace {

// Where the caret goes after a record's change.
enum class Caret { AtStart, AfterInserted, SelectInserted };

// Replaces a clamped span by the bytes and places the caret; false (and no change) when the text
// would outgrow maxBytes.
bool change(TextTarget &text, int start, int count, const QByteArray &bytes, int maxBytes, Caret caret) {
    Span s{};
    if (!replaceWithin(text, start, count, bytes, maxBytes, &s))
        return false;
    const int n = int(bytes.size());
    switch (caret) {
    case Caret::AtStart:
        text.select(s.start, 0);
        break;
    case Caret::AfterInserted:
        text.select(s.start + n, 0);
        break;
    case Caret::SelectInserted:
        text.select(s.start, n);
        break;
    }
    return true;
}

bool setWhole(TextTarget &text, const QByteArray &bytes, int caret, int maxBytes) {
    if (bytes.size() > maxBytes)
        return false;
    text.setAll(bytes);
    text.select(clampPos(text, caret), 0);
    return true;
}

// Each applies the record and sets the modified flag it carries; false (and no change of the
// text) when the text would outgrow maxBytes.
bool undoRecord(const EditRecord &r, TextTarget &text, int maxBytes) {
    const int S = r.start, L = r.length;
    const QByteArray &R = r.replacedText, &E = r.editText;
    text.setModified(r.modified != 0);
    switch (r.kind) {
    case EditKind::None:
        return true;
    case EditKind::DeleteLineStart:
        // The deleted text comes back with the caret where it stood before: after that text.
        return change(text, S, 0, E, maxBytes, Caret::AfterInserted);
    case EditKind::TypedOverSelection:
    case EditKind::Inserted:
    case EditKind::IndentedLineBreak:
        return change(text, S, L, R, maxBytes, Caret::AtStart);
    case EditKind::Block:
        return change(text, S, int(r.blockText.size()), E, maxBytes, Caret::AtStart);
    case EditKind::DuplicateLine: {
        const TextSpan line = lineWithBreakSpan(text, S);
        text.replace(line.start, line.length, {});
        text.select(clampPos(text, S), 0);
        return true;
    }
    case EditKind::InputMethod:
        // The committed text ends at S; the replaced selection goes back where it began.
        return change(text, S - L, L, R, maxBytes, Caret::AtStart);
    case EditKind::Deleted:
        return change(text, S, 0, E, maxBytes, Caret::SelectInserted);
    case EditKind::Pasted:
        return change(text, S, L, R, maxBytes, Caret::SelectInserted);
    case EditKind::LineBreak:
        return change(text, S, L, {}, maxBytes, Caret::AtStart);
    case EditKind::WholeText:
        return setWhole(text, R, S, maxBytes);
    }
    return true;
}

bool redoRecord(const EditRecord &r, TextTarget &text, int maxBytes) {
    const int S = r.start, L = r.length;
    const QByteArray &R = r.replacedText, &E = r.editText;
    const int replacedLength = int(R.size());
    text.setModified(r.modified != 0);
    switch (r.kind) {
    case EditKind::None:
        return true;
    case EditKind::DeleteLineStart:
    case EditKind::Deleted:
        return change(text, S, L, {}, maxBytes, Caret::AtStart);
    case EditKind::TypedOverSelection:
    case EditKind::Inserted:
    case EditKind::Pasted:
        return change(text, S, replacedLength, E, maxBytes, Caret::SelectInserted);
    case EditKind::Block:
        return change(text, S, L, r.blockText, maxBytes, Caret::AtStart);
    case EditKind::DuplicateLine: {
        // The copy goes back above the line that holds S, and is selected.
        const int at = text.lineStartOf(clampPos(text, S));
        if (!change(text, at, 0, E + "\r\n", maxBytes, Caret::AtStart))
            return false;
        text.select(at, int(E.size()));
        return true;
    }
    case EditKind::InputMethod:
        return change(text, S - L, replacedLength, E, maxBytes, Caret::SelectInserted);
    case EditKind::LineBreak:
        return change(text, S, 0, E, maxBytes, Caret::AfterInserted);
    case EditKind::IndentedLineBreak:
        return change(text, S, replacedLength, E, maxBytes, Caret::AfterInserted);
    case EditKind::WholeText:
        return setWhole(text, E, S, maxBytes);
    }
    return true;
}

} // namespace

bool applyUndo(const EditRecord &record, TextTarget &text, int maxBytes) {
    // A refused step leaves the page as it was, its modified flag too: a changed page must not
    // look saved.
    const bool wasModified = text.modified();
    const bool done = undoRecord(record, text, maxBytes);
    if (!done)
        text.setModified(wasModified);
    return done;
}

bool applyRedo(const EditRecord &record, TextTarget &text, int maxBytes) {
    const bool wasModified = text.modified();
    const bool done = redoRecord(record, text, maxBytes);
    if (!done)
        text.setModified(wasModified);
    return done;
}

UndoStep EditStack::undo(int shownPage, TextTarget &text, int maxBytes) {
    if (!canUndo())
        return {};
    const int at = previous(current);
    const EditRecord &r = records[size_t(at)];
    if (r.page != shownPage)
        return {UndoStep::ShowPage, r.page, std::max(r.start, 0)};
    if (!applyUndo(r, text, maxBytes))
        return {UndoStep::Refused, shownPage, 0};
    current = at;
    --undoable;
    return {UndoStep::Applied, shownPage, text.selStart()};
}

UndoStep EditStack::redo(int shownPage, TextTarget &text, int maxBytes) {
    if (!canRedo())
        return {};
    const EditRecord &r = records[size_t(current)];
    if (r.page != shownPage)
        return {UndoStep::ShowPage, r.page, std::max(r.start, 0)};
    if (!applyRedo(r, text, maxBytes))
        return {UndoStep::Refused, shownPage, 0};
    current = next(current);
    ++undoable;
    return {UndoStep::Applied, shownPage, text.selStart()};
}

} // namespace vexmora::editor
