#include "tool_window.h"

#include <QAction>

namespace vexmora::editor {

ToolWindow::ToolWindow(EditorModel &model, MainCommands &commands, const QString &section, QWidget *parent)
    : QWidget(parent, Qt::Tool), model(model), commands(commands) {
    setObjectName(section);
    // Esc hides the window wherever its focus is.
    auto *esc = new QAction(QStringLiteral("ESC"), this);
    esc->setObjectName(QStringLiteral("ESC"));
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QAction::triggered, this, &QWidget::hide);
    addAction(esc);
}

} // namespace vexmora::editor
