#include "version_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexmora::editor {

VersionWindow::VersionWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, QStringLiteral("Form2"), parent) {
    setWindowTitle(QStringLiteral("バージョン情報"));
    auto *layout = new QVBoxLayout(this);
    for (QLabel *&l : libraryVersion) {
        l = new QLabel(this);
        layout->addWidget(l);
    }
    copyrightYears = new QLabel(this);
    layout->addWidget(copyrightYears);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(ok);
}

} // namespace vexmora::editor
