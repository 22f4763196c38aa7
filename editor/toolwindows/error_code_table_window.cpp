#include "error_code_table_window.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "cp932.h"
#include "main_commands.h"
#include "model/error_code_table.h"

namespace vexmora::editor {

ErrorCodeTableWindow::ErrorCodeTableWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, QStringLiteral("Form22"), parent) {
    setWindowTitle(QStringLiteral("エラーコード表"));
    setToolTip(QStringLiteral("エラーコード番号で、デバッグ情報を得れます"));
    setMaximumSize(580, 660);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tablePane = new QPlainTextEdit(this);
    tablePane->setReadOnly(true);
    tablePane->setLineWrapMode(QPlainTextEdit::NoWrap);
    tablePane->setFocusPolicy(Qt::ClickFocus);
    tablePane->setContextMenuPolicy(Qt::NoContextMenu); // the window's menu serves the pane
    tablePane->setPlainText(errorCodeTableText());
    layout->addWidget(tablePane);

    contextMenu = new QMenu(this);
    copyAction = contextMenu->addAction(QStringLiteral("コピー(&C)"), this, [this] { copySelection(); });
    copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copyAction);
    contextMenu->addAction(QStringLiteral("閉じる(&X)"), this, [this] {
        hide();
        this->commands.focusEditor();
    });
    // Esc is the base's; here its item shows in the menu.
    contextMenu->addAction(QStringLiteral("ESC"), this, &QWidget::hide)
        ->setShortcut(QKeySequence(Qt::Key_Escape));
    resize(560, 600);
}

bool ErrorCodeTableWindow::copySelection() {
    // Lengths count as in the editor: a line break two, a two-byte character two.
    const QString selected = tablePane->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    if (selected.isEmpty() || Cp932::byteLength(selected) + selected.count(u'\n') >= 48)
        return false;
    QApplication::clipboard()->setText(selected);
    return true;
}

void ErrorCodeTableWindow::contextMenuEvent(QContextMenuEvent *e) {
    copyAction->setEnabled(tablePane->textCursor().hasSelection());
    contextMenu->exec(e->globalPos());
    copyAction->setEnabled(true);
}

} // namespace vexmora::editor
