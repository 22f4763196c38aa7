#include "dump_list_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form19"),
    .title = QStringLiteral("ダンプリスト"),
    .designSize = QSize(480, 420),
    .esc = ToolWindow::EscItem::Hidden,
};
} // namespace

DumpListWindow::DumpListWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
