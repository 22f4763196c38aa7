#include "phrase_check_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form9"),
    .title = QStringLiteral("”MTｒｋ” チェック"),
    .designSize = QSize(420, 320),
    .esc = ToolWindow::EscItem::Hidden,
};
} // namespace

PhraseCheckWindow::PhraseCheckWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
