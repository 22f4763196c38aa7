#include "find_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form15"),
    .title = QStringLiteral("検索"),
    .designSize = QSize(380, 150),
    .esc = ToolWindow::EscItem::VisibleExit,
};
} // namespace

FindWindow::FindWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

void FindWindow::searchNext(bool backwards) { Q_UNUSED(backwards); }

} // namespace vexmora::editor
