#include "track_check_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form8"),
    .title = QStringLiteral("\"MThd\" チェック"),
    .designSize = QSize(360, 200),
    .esc = ToolWindow::EscItem::Hidden,
};
} // namespace

TrackCheckWindow::TrackCheckWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
