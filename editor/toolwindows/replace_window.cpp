#include "replace_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form16"),
    .title = QStringLiteral("置換"),
    .designSize = QSize(380, 190),
    .esc = ToolWindow::EscItem::VisibleExit,
};
} // namespace

ReplaceWindow::ReplaceWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
