#include "conversion_log_window.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "cp932.h"
#include "model/editor_model.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form10"),
    .title = QStringLiteral("コンバートログ"),
    .designSize = QSize(400, 420),
};
} // namespace

ConversionLogWindow::ConversionLogWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {
    auto *layout = new QVBoxLayout(this);
    logPane = new QPlainTextEdit(this);
    logPane->setReadOnly(true);
    logPane->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(logPane);
    auto *again = new QPushButton(QStringLiteral("再表示"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(again, &QPushButton::clicked, this, &ConversionLogWindow::refresh);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(again);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    statusLine = new QStatusBar(this);
    statusLine->setSizeGripEnabled(false);
    layout->addWidget(statusLine);
}

void ConversionLogWindow::refresh() {
    const std::string &log = model.conversion.log;
    const size_t end = log.find('\0');
    QByteArray text(log.data(), qsizetype(end == std::string::npos ? log.size() : end));
    text += "\r\n \r\n";
    text += QByteArray(model.conversion.trackSummary.data(), qsizetype(model.conversion.trackSummary.size()));
    logPane->setPlainText(Cp932::decode(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace vexmora::editor
