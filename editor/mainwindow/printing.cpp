// Printing: the print command shows the print window, or closes it when it is shown.
#include "editor_window.h"
#include "toolwindows/print_window.h"

namespace vexmora::editor {

void EditorWindow::togglePrintWindow() {
    if (printWindow->isVisible())
        printWindow->close();
    else
        printWindow->show();
}

} // namespace vexmora::editor
