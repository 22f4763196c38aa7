#include "error_code_table_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form22"),
    .title = QStringLiteral("エラーコード表"),
    .designSize = QSize(480, 420),
    .esc = ToolWindow::EscItem::VisibleEsc,
};
} // namespace

ErrorCodeTableWindow::ErrorCodeTableWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
