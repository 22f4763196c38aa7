#include "sound_device_window.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form7"),
    .title = QStringLiteral("音源デバイス"),
    .designSize = QSize(320, 200),
    .esc = ToolWindow::EscItem::Hidden,
};
} // namespace

SoundDeviceWindow::SoundDeviceWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {}

} // namespace vexmora::editor
