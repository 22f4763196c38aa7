// The bookmarks: a mark on the caret line, and moves to the marked lines above and below.
#include "editor_window.h"

namespace vexmora::editor {

void EditorWindow::toggleBookmark() {}

void EditorWindow::previousBookmark() {}

void EditorWindow::nextBookmark() {}

} // namespace vexmora::editor
