#include "help_viewer_window.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "cp932.h"
#include "main_commands.h"
#include "prompter.h"
#include "rich_edit.h"
#include "settings_store.h"
#include "text_pane.h"

namespace vexmora::editor {

namespace {
struct BookLook {
    const char16_t *section, *caption, *group, *resource;
};
const BookLook &lookOf(HelpBook book) {
    static const BookLook midi{u"Form13", u"ＭＩＤＩヘルプ", u"ＭＩＤＩインプリメンテーション",
                               u":/help/midi_help.txt"};
    static const BookLook mml{u"Form14", u"ＭＭＬヘルプ", u"ＭＩＤＩ命令とＭＭＬコード対照表",
                              u":/help/mml_help.txt"};
    return book == HelpBook::Midi ? midi : mml;
}
QString text16(const char16_t *s) { return QString::fromUtf16(s); }
} // namespace

QString HelpViewerWindow::bookText(HelpBook book) {
    QFile file(text16(lookOf(book).resource));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

HelpViewerWindow::HelpViewerWindow(EditorModel &model, MainCommands &commands, HelpBook book, QWidget *parent)
    : ToolWindow(model, commands,
                 {.section = text16(lookOf(book).section), .title = text16(lookOf(book).caption)}, parent),
      book_(book) {
    const BookLook &look = lookOf(book);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    group = new QGroupBox(text16(look.group), this);
    auto *groupLayout = new QVBoxLayout(group);
    pane = new RichEdit(group);
    pane->setReadOnly(true);
    // Read, not edited: the caret still walks the text with the keys.
    pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pane->setWordWrap(false);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A reference, not a page: the pane wears the colour of the window's buttons.
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    pane->setPalette(palette);
    // The help's keys and tables line up in columns.
    pane->setFont(columnFont());
    // The shipped texts end their lines with LF; the pane holds them as the editor's own lines.
    QString text = bookText(book);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    pane->setText(Cp932::encode(text).replace("\n", "\r\n"));
    groupLayout->addWidget(pane);
    layout->addWidget(group, 1);
    statusLine = new QStatusBar(this);
    layout->addWidget(statusLine);
    new EdgeArrowFilter(pane);
    pane->installEventFilter(this);

    contextMenu = new QMenu(this);
    copyAction = addWindowEntry(contextMenu, QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
                                [this] { copySelection(); });
    contextMenu->addSeparator();
    findAction = addWindowEntry(contextMenu, QStringLiteral("検索(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F),
                                [this] { this->commands.showHelpSearch(); });
    findNextAction = addWindowEntry(contextMenu, QStringLiteral("次を検索(&N)"), QKeySequence(Qt::Key_F3),
                                    [this] { this->commands.runHelpSearch(); });
    contextMenu->addSeparator();
    fontAction =
        addWindowEntry(contextMenu, QStringLiteral("書体(&F)"), QKeySequence(), [this] { chooseFont(); });
    contextMenu->addSeparator();
    closeAction = addWindowEntry(contextMenu, QStringLiteral("閉じる(&X)"), QKeySequence(Qt::Key_Escape),
                                 [this] { closeToEditor(); });
    // The viewer's own Esc entry replaces the family's hidden one.
    if (QAction *esc = escAction())
        removeAction(esc);
    connect(contextMenu, &QMenu::aboutToShow, this,
            [this] { copyAction->setEnabled(pane->selLength() > 0); });
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pane, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { contextMenu->popup(pane->viewport()->mapToGlobal(at)); });

    resize(620, 520);
    pane->setSelStart(0);
}

QByteArray HelpViewerWindow::text() const { return pane->text(); }

void HelpViewerWindow::restart() {
    pane->setSelStart(0);
    statusLine->clearMessage();
}

void HelpViewerWindow::showMatch(qsizetype start, qsizetype length) {
    // The found text takes the keys, so F3 goes on in this viewer, not in the main editor.
    takeFocusWhenOpened();
    pane->setFocus();
    pane->select(int(start), int(length));
    const int line = pane->lineFromChar(int(start));
    pane->verticalScrollBar()->setValue(qMax(0, line - 1));
}

void HelpViewerWindow::copySelection() { copyShortSelection(pane); }

void HelpViewerWindow::chooseFont() {
    QFont font = pane->font();
    if (Prompter::chooseFont(this, font))
        pane->setFont(font);
}

bool HelpViewerWindow::eventFilter(QObject *watched, QEvent *event) {
    // The pane would copy any selection itself; the viewer's copy follows the short-copy rule.
    if (watched == pane && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        copySelection();
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

} // namespace vexmora::editor
