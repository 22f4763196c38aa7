#pragma once
// The editor's undo ring, as far as the frame and the page commands use it: they empty it when
// the set of pages changes. The records and undo/redo themselves come with the editing commands.

namespace vexmora::editor {

struct EditStack {
    int Top = 0;
    int Current = 0;
};

inline EditStack &UndoStack() {
    static EditStack stack;
    return stack;
}

inline void ClearUndoRing(EditStack &stack) {
    stack.Top = 0;
    stack.Current = 0;
}

} // namespace vexmora::editor
