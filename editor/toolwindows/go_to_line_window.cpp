#include "go_to_line_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form4"),
    .title = QStringLiteral("指定行に移動"),
    .designSize = QSize(260, 110),
    .esc = ToolWindow::EscItem::Hidden,
};
} // namespace

GoToLineWindow::GoToLineWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
