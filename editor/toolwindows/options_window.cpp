#include "options_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form24"),
    .title = QStringLiteral("エディタオプション"),
    .designSize = QSize(420, 380),
    .fixedSize = true,
    .esc = ToolWindow::EscItem::Hidden,
};
} // namespace

OptionsWindow::OptionsWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
