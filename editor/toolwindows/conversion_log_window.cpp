/*
 * A read-only pane shows the model's conversion log and its track summary, filled in by refresh. A
 * splitter holds the pane above and the buttons below. The pane's height is saved under "Splitter"
 * and given back once, at the first non-spontaneous show after construction. The context menu has
 * a copy entry that works only while text is selected, plus two search entries that do nothing.
 */
#include "conversion_log_window.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "main_commands.h"
#include "model/editor_model.h"
#include "rich_edit.h"
#include "settings_store.h"
#include "text_pane.h"

namespace vexmora::editor {

namespace {
const QString kSection = QStringLiteral("Form10");
} // namespace

ConversionLogWindow::ConversionLogWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, {.section = kSection, .title = QStringLiteral("コンバートログ")}, parent) {
    setToolTip(QStringLiteral("コンバート情報を確認できます"));
    setMinimumSize(250, 300);
    auto *layout = new QVBoxLayout(this);
    splitter = new QSplitter(Qt::Vertical, this);
    logPane = new ::RichEdit(splitter);
    logPane->setReadOnly(true);
    logPane->setLineWrapMode(QPlainTextEdit::NoWrap);
    logPane->setContextMenuPolicy(Qt::NoContextMenu); // the window's menu serves the pane
    new EdgeArrowFilter(logPane);
    auto *lower = new QWidget(splitter);
    auto *buttons = new QHBoxLayout(lower);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *again = new QPushButton(QStringLiteral("再表示"), lower);
    auto *close = new QPushButton(QStringLiteral("閉じる"), lower);
    connect(again, &QPushButton::clicked, this, &ConversionLogWindow::refresh);
    // "閉じる" only hides the window.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    buttons->addStretch();
    buttons->addWidget(again);
    buttons->addWidget(close);
    // The pane cannot be collapsed, and its stretch factor gives it any height added to the
    // window.
    splitter->setCollapsible(0, false);
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);
    statusLine = new QStatusBar(this);
    statusLine->setSizeGripEnabled(false);
    layout->addWidget(statusLine);

    QMenu *contextMenu = this->contextMenu();
    // Search belongs to the editor's pages; here the items stand for their keys and do nothing.
    contextMenu->addAction(QStringLiteral("検索(&F)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    contextMenu->addAction(QStringLiteral("次を検索(&N)"))->setShortcut(QKeySequence(Qt::Key_F3));
    copyAction = addWindowEntry(contextMenu, QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
                                [this] { logPane->copy(); });
    enableOnSelection(logPane, {copyAction});
    // Esc here also gives the focus back to the editor.
    if (QAction *esc = escAction())
        connect(esc, &QAction::triggered, this, [this] { this->commands.focusEditor(); });
    resize(400, 420);

    // A negative stored value is treated as 0, which means no height is stored.
    storedPaneHeight_ =
        std::max(0, SettingsStore(settingsKey()).ReadInteger(kSection, QStringLiteral("Splitter"), 0));
}

void ConversionLogWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    // Only in the window's final size does the pane get its stored height: the splitter gives
    // the pane whatever a later resize adds or takes.
    if (storedPaneHeight_ <= 0 || e->spontaneous())
        return;
    // Activating the layout first gives the splitter its final height before the sizes are worked
    // out.
    layout()->activate();
    const int room = splitter->height() - splitter->handleWidth();
    // With a splitter height of 380, a handle width of 5 and a stored height of 300, room is 375
    // and the sizes are 300 and 75.
    splitter->setSizes({storedPaneHeight_, std::max(0, room - storedPaneHeight_)});
    // Cleared so the stored height is applied only once.
    storedPaneHeight_ = 0;
}

void ConversionLogWindow::refresh() {
    const std::string &log = model.conversion.log;
    const size_t end = log.find('\0');
    QByteArray text(log.data(), qsizetype(end == std::string::npos ? log.size() : end));
    // A line holding a single blank separates the log from the summary.
    text += "\r\n \r\n";
    text += QByteArray(model.conversion.trackSummary.data(), qsizetype(model.conversion.trackSummary.size()));
    logPane->setText(text);
}

void ConversionLogWindow::saveOwnValues(SettingsStore &ini) {
    // The pane's current height, read back by the constructor.
    ini.WriteInteger(kSection, QStringLiteral("Splitter"), logPane->height());
}

} // namespace vexmora::editor
