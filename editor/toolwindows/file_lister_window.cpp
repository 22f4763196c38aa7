#include "file_lister_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form6"),
    .title = QStringLiteral("ファイルダイアログ"),
    .designSize = QSize(420, 360),
    .esc = ToolWindow::EscItem::Hidden,
};
} // namespace

FileListerWindow::FileListerWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
