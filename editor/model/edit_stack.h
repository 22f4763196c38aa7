#pragma once
// The editor's undo ring: one history of 10,000 records for all pages. Every editing command
// pushes one record (what it inserted, what it removed or replaced, where, on which page) and
// then changes the text; undo and redo replay the records backwards and forwards over a
// TextTarget. A record carries its page: when the record to undo or redo belongs to a page that
// is not shown, the step only names that page, and the window shows it first.

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace vexmora::editor {

class TextTarget;

// What a record describes; the numbers are part of the ring's meaning and stay fixed.
enum class EditKind : int {
    None = 0,               // an empty slot
    DeleteLineStart = 1,    // deleted from the line start to the caret
    TypedOverSelection = 2, // a typed character or Enter replacing a selection
    Inserted = 3,           // text inserted at the caret: a typed character, tab blanks, date stamp
    Block = 4,              // a block changed as a whole: case, width, kana, indent, comment
    DuplicateLine = 5,      // the caret line duplicated above itself
    InputMethod = 6,        // text committed by the input method
    Deleted = 7,            // cut, line delete, delete to line end, selection delete, Backspace, Delete
    Pasted = 8,             // paste and replace
    LineBreak = 9,          // Enter without a selection and without auto-indent
    IndentedLineBreak = 10, // Enter with auto-indent: line break plus the kept indentation
    WholeText = 11,         // the whole text replaced: trailing-blank removal
};

// start, length and the texts mean what the kind says (see the callers of push() in
// editing_commands.cpp); modified is the editor's modified flag before the edit.
struct EditRecord {
    EditKind kind = EditKind::None;
    int page = 0;
    int start = 0;
    int length = 0;
    QByteArray replacedText;
    QByteArray editText;
    QByteArray blockText; // kind 4 only: the new block
    unsigned char modified = 0;
};

// The result of one undo or redo click.
struct UndoStep {
    enum What {
        Nothing,  // nothing to undo or redo; no text changed
        ShowPage, // the record belongs to `page`: show it; the next click applies the record
        Applied,  // the record was applied to the shown page's text
        Refused,  // applying would grow the page past its limit; nothing changed
    };
    What what = Nothing;
    int page = -1;
    // Where the caret should go after ShowPage: the pending record's position.
    int caret = 0;
};

struct EditStack {
    static constexpr int kSize = 10000;

    // One past the newest record; redo stops when current reaches it.
    int top = 0;
    // The slot the next push writes; undo steps it back, redo forward; wraps 9999 -> 0.
    int current = 0;
    // The slots written so far (at most kSize): the ring fills its slots in order from 0, so the
    // slots undo and redo reach are always here, and a slot not here yet is an empty one. A start
    // builds no 10,000 empty records.
    std::vector<EditRecord> records;
    // How many records undo can still reach: those pushed and not undone, at most kSize - 1 once
    // the ring has wrapped (the slot current points to is always the free one).
    int undoable = 0;
    // Key code of the last key pressed in the editor; 229 marks input-method input.
    std::uint16_t lastKeyCode = 0;

    // Undo is offered while the ring holds a record to undo, also after it wrapped past slot 0;
    // redo while current is short of top.
    bool canUndo() const { return undoable > 0; }
    bool canRedo() const { return current != top; }

    // One undo or redo click with `shownPage` shown: either names the page to show first or
    // applies the record to `text` (the shown page's text). A record whose positions no longer
    // fit the text (it was changed without a record) is clamped to it. `maxBytes` is the most
    // the text may hold after the step.
    UndoStep undo(int shownPage, TextTarget &text, int maxBytes);
    UndoStep redo(int shownPage, TextTarget &text, int maxBytes);

    // Writes one record at current, advances current (9999 -> 0) and sets top = current; the
    // slot current then points to is emptied (it can no longer be reached).
    void push(EditKind kind, int page, const QByteArray &replacedText, int start, int length,
              const QByteArray &editText, unsigned char modified);
    // The same for a block change: the old block goes into editText, the new one into blockText.
    void pushBlock(int page, int start, int length, const QByteArray &oldBlock, const QByteArray &newBlock,
                   unsigned char modified);
    // Forgets every record: top = current = 0 and every slot empty (freed).
    void clear();
};

// Applies one record's undo or redo to the text, clamped to it; false (and no change, the
// modified flag included) when the result would exceed maxBytes.
bool applyUndo(const EditRecord &record, TextTarget &text, int maxBytes);
bool applyRedo(const EditRecord &record, TextTarget &text, int maxBytes);

} // namespace vexmora::editor
