#include "customize_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form5"),
    .title = QStringLiteral("カスタマイズ"),
    .designSize = QSize(320, 360),
    .esc = ToolWindow::EscItem::Hidden,
};
} // namespace

CustomizeWindow::CustomizeWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
