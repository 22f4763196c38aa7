#include "error_code_table_window.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "cp932.h"
#include "main_commands.h"
#include "model/error_code_table.h"
#include "rich_edit.h"
#include "text_pane.h"

namespace vexmora::editor {

ErrorCodeTableWindow::ErrorCodeTableWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, {.section = QStringLiteral("Form22"), .title = QStringLiteral("エラーコード表")}, parent) {
    setToolTip(QStringLiteral("エラーコード番号で、デバッグ情報を得れます"));
    setMaximumSize(580, 660);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tablePane = new ::RichEdit(this);
    tablePane->setReadOnly(true);
    tablePane->setLineWrapMode(QPlainTextEdit::NoWrap);
    tablePane->setFocusPolicy(Qt::ClickFocus);
    tablePane->setContextMenuPolicy(Qt::NoContextMenu); // the window's menu serves the pane
    tablePane->setText(Cp932::encode(errorCodeTableText()).replace("\n", "\r\n"));
    new EdgeArrowFilter(tablePane);
    layout->addWidget(tablePane);

    QMenu *menu = contextMenu();
    copyAction = addWindowEntry(menu, QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
                                [this] { copySelection(); });
    enableOnSelection(tablePane, {copyAction});
    menu->addAction(QStringLiteral("閉じる(&X)"), this, [this] { closeToEditor(); });
    // Esc is the base's item; here it shows in the menu.
    menu->addAction(escAction());
    resize(560, 600);
}

bool ErrorCodeTableWindow::copySelection() { return copyShortSelection(tablePane); }

} // namespace vexmora::editor
