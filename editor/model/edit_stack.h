#pragma once
// The editor's undo ring, as far as the frame and the page commands use it: they empty it when
// the set of pages changes. The records and undo/redo themselves come with the editing commands.

namespace vexmora::editor {

struct EditStack {
    int top = 0;
    int current = 0;

    // Forgets every record: nothing is left to undo or redo.
    void clear() {
        top = 0;
        current = 0;
    }
};

} // namespace vexmora::editor
