#include "print_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form17"),
    .title = QStringLiteral("印刷"),
    .designSize = QSize(300, 200),
    .esc = ToolWindow::EscItem::Hidden,
};
} // namespace

PrintWindow::PrintWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
