#include "all_pages_search_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form23"),
    .title = QStringLiteral("全タブ検索／置換"),
    .designSize = QSize(420, 300),
    .esc = ToolWindow::EscItem::ExitWithoutKey,
};
} // namespace

AllPagesSearchWindow::AllPagesSearchWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
