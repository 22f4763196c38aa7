#include "error_code_table_window.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "cp932.h"
#include "main_commands.h"
#include "model/error_code_table.h"
#include "rich_edit.h"
#include "text_pane.h"

namespace vexmora::editor {

namespace {

// Tab stops that set the symptoms of `text` in one column in `font`. A line holds its name and
// then one tab or two, and a short name with two tabs can be as wide as a long one with one, so no
// stops at distances that fit a name could serve both. The column lies after the longest name,
// and a stop an eighth of a pixel before it takes the first of two tabs: on screen both end in
// the same column.
QList<QTextOption::Tab> symptomStops(const QString &text, const QFont &font) {
    const QFontMetricsF metrics(font);
    qreal longest = 0;
    for (const QString &line : text.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab >= 0)
            longest = std::max(longest, metrics.horizontalAdvance(line.left(tab)));
    }
    const qreal column = std::ceil(longest + 2 * metrics.horizontalAdvance(QLatin1Char(' ')));
    return {QTextOption::Tab(column - 0.125, QTextOption::LeftTab),
            QTextOption::Tab(column, QTextOption::LeftTab)};
}

} // namespace

ErrorCodeTableWindow::ErrorCodeTableWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands,
                 {.section = QStringLiteral("Form22"), .title = QStringLiteral("エラーコード表")}, parent) {
    setToolTip(QStringLiteral("エラーコード番号で、デバッグ情報を得れます"));
    setMaximumSize(580, 660);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tablePane = new ::RichEdit(this);
    tablePane->setReadOnly(true);
    tablePane->setLineWrapMode(QPlainTextEdit::NoWrap);
    tablePane->setFocusPolicy(Qt::ClickFocus);
    tablePane->setContextMenuPolicy(Qt::NoContextMenu); // the window's menu serves the pane
    tablePane->setFont(columnFont());
    tablePane->setText(Cp932::encode(errorCodeTableText()).replace("\n", "\r\n"));
    // The text keeps its tabs as they are (a copy takes them along); the view sets its stops so
    // that every symptom starts in the same column.
    QTextOption option = tablePane->document()->defaultTextOption();
    option.setTabs(symptomStops(errorCodeTableText(), tablePane->font()));
    tablePane->document()->setDefaultTextOption(option);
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
