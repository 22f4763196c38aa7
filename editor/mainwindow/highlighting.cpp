// The tag highlighting of the shown page.
#include "editor_window.h"

namespace vexmora::editor {

void EditorWindow::refreshHighlighting() {}

} // namespace vexmora::editor
