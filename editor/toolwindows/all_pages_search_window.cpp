#include "all_pages_search_window.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "find_window.h"
#include "input_hold.h"
#include "main_commands.h"
#include "rich_edit.h"
#include "search_fields.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form23"),
    .title = QStringLiteral("全タブ検索／置換"),
    .designSize = QSize(420, 300),
    .esc = ToolWindow::EscItem::ExitWithoutKey,
};

QPlainTextEdit *makeMemo(QWidget *parent) {
    auto *memo = new QPlainTextEdit(parent);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(false);
    memo->setFixedHeight(64);
    addMemoEditMenu(memo);
    return memo;
}
} // namespace

AllPagesSearchWindow::AllPagesSearchWindow(EditorModel &model, MainCommands &commands, FindWindow &findWindow,
                                           QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent),
      boxes(this, QStringLiteral("上へ置換"), QStringLiteral("下へ置換")), findWindow_(findWindow),
      search_(model, commands) {
    showEditorSelection();
    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetNoConstraint); // a stored size is taken as it is
    auto *searchLabel = new QLabel(QStringLiteral("検索文字列（&T）"), this);
    grid->addWidget(searchLabel, 0, 0);
    searchMemo = makeMemo(this);
    searchLabel->setBuddy(searchMemo);
    grid->addWidget(searchMemo, 1, 0, 1, 2);
    auto *replacementLabel = new QLabel(QStringLiteral("置換文字列(&R)"), this);
    grid->addWidget(replacementLabel, 2, 0);
    replacementMemo = makeMemo(this);
    replacementLabel->setBuddy(replacementMemo);
    grid->addWidget(replacementMemo, 3, 0, 1, 2);

    grid->addWidget(boxes.optionsGroup, 4, 0);
    grid->addWidget(boxes.directionGroup, 4, 1);

    findButton = new QPushButton(QStringLiteral("検索"), this);
    findPagesButton = new QPushButton(QStringLiteral("全タブ検索"), this);
    replaceButton = new QPushButton(QStringLiteral("置換"), this);
    replaceAllButton = new QPushButton(QStringLiteral("総て置換"), this);
    replacePagesButton = new QPushButton(QStringLiteral("全タブ置換"), this);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b :
         {findButton, findPagesButton, replaceButton, replaceAllButton, replacePagesButton, closeButton})
        buttons->addWidget(b);
    auto *place = new QGroupBox(QStringLiteral("編集位置"), this);
    auto *pv = new QVBoxLayout(place);
    firstPageButton = new QPushButton(QStringLiteral("タブ先頭へ"), place);
    returnButton = new QPushButton(QStringLiteral("タブ位置復帰"), place);
    pv->addWidget(firstPageButton);
    pv->addWidget(returnButton);
    buttons->addWidget(place);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 5, 1);

    connect(findButton, &QPushButton::clicked, this, &AllPagesSearchWindow::findInPage);
    connect(findPagesButton, &QPushButton::clicked, this, &AllPagesSearchWindow::findThroughPages);
    connect(replaceButton, &QPushButton::clicked, this, &AllPagesSearchWindow::replaceThroughPages);
    connect(replaceAllButton, &QPushButton::clicked, this, &AllPagesSearchWindow::replaceAllInPage);
    connect(replacePagesButton, &QPushButton::clicked, this, &AllPagesSearchWindow::replaceAllPages);
    connect(firstPageButton, &QPushButton::clicked, this, &AllPagesSearchWindow::toFirstPage);
    connect(returnButton, &QPushButton::clicked, this, &AllPagesSearchWindow::returnToPlace);
    auto close = [this] { closeToEditor(); };
    connect(closeButton, &QPushButton::clicked, this, close);

    SettingsStore ini(settingsKey());
    searchMemo->setPlainText(ini.ReadString(section(), QStringLiteral("ComboBox1"), QString()));
    replacementMemo->setPlainText(ini.ReadString(section(), QStringLiteral("ComboBox2"), QString()));
    boxes.read(ini, section());
}

QByteArray AllPagesSearchWindow::pattern() const { return searchBytes(searchMemo->toPlainText()); }

QByteArray AllPagesSearchWindow::replacement() const { return searchBytes(replacementMemo->toPlainText()); }

bool AllPagesSearchWindow::haveSearchText(bool replacing) {
    const QString replacementText = replacementMemo->toPlainText();
    QString refusal = unusableFieldStatus(searchMemo->toPlainText(), replacing ? &replacementText : nullptr);
    if (searchMemo->toPlainText().isEmpty())
        refusal = searchText::emptySearch();
    if (refusal.isEmpty())
        return true;
    commands.setStatus(refusal);
    return false;
}

void AllPagesSearchWindow::handToFindWindow() {
    findWindow_.takeSettings(searchMemo->toPlainText(), boxes.matchCase->isChecked(),
                             boxes.wholeWord->isChecked(), boxes.down->isChecked());
}

bool AllPagesSearchWindow::stepPage(bool up) {
    const int shown = commands.shownPage();
    if (up ? shown <= 0 : shown + 1 >= commands.pageCount())
        return false;
    commands.switchToPage(up ? shown - 1 : shown + 1);
    RichEdit *editor = commands.editorControl();
    editor->setSelStart(up ? editor->textLength() : 0);
    return true;
}

void AllPagesSearchWindow::findInPage() {
    if (!haveSearchText(false))
        return;
    handToFindWindow();
    search_.find(pattern(), boxes.options(), boxes.upward());
}

void AllPagesSearchWindow::findThroughPages() {
    if (!haveSearchText(false))
        return;
    handToFindWindow();
    const bool up = boxes.upward();
    while (!search_.find(pattern(), boxes.options(), up) && stepPage(up)) {
    }
}

void AllPagesSearchWindow::replaceThroughPages() {
    if (!haveSearchText(true))
        return;
    const bool up = boxes.upward();
    while (search_.replaceNext(pattern(), replacement(), boxes.options(), up) ==
               EditorSearch::ReplaceStep::NotFound &&
           stepPage(up)) {
    }
    commands.updateEditCommands();
}

void AllPagesSearchWindow::replaceAllInPage() {
    if (running_ || !haveSearchText(true))
        return;
    running_ = true;
    search_.replaceAllReporting(pattern(), replacement(), boxes.options(), boxes.upward());
    running_ = false;
}

void AllPagesSearchWindow::replaceAllPages() {
    if (running_ || !haveSearchText(true))
        return;
    running_ = true;
    // The texts and options of the whole walk are taken now; the user's input waits until it
    // ends. Esc stops the walk: within the page being worked on (downwards) or before the next
    // page; the pages done keep their replacements, each page one undo record of its own.
    const QByteArray from = pattern();
    const QByteArray to = replacement();
    const SearchOptions opts = boxes.options();
    const bool up = boxes.upward();
    const int pages = up ? commands.shownPage() + 1 : commands.pageCount() - commands.shownPage();
    int total = 0, done = 0;
    bool anyFound = false, limitReached = false, stopped = false;
    {
        InputHold hold;
        do {
            commands.setStatus(QStringLiteral("置換中 %1 / %2 ページ").arg(++done).arg(pages));
            const ReplaceAllResult result = search_.replaceAll(from, to, opts, up, up ? nullptr : &hold);
            total += result.count;
            anyFound = anyFound || result.found;
            limitReached = limitReached || result.limitReached;
            commands.updateEditCommands();
            const bool lastPage = done == pages;
            stopped = result.stopped || (!lastPage && hold.pollEscape());
        } while (!stopped && stepPage(up));
    }
    // A stopped walk names the page it ended on, so that the pages it never reached are not taken
    // for done; the last page alone would say "not found" after replacements on the pages before.
    if (stopped)
        commands.setStatus(searchText::replaceStopped(total, commands.shownPage() + 1) +
                           (limitReached ? searchText::pageFull() : QString()));
    else
        commands.setStatus(anyFound ? searchText::replaceCount(total, limitReached)
                                    : searchText::replaceNotFound());
    commands.updateEditCommands();
    running_ = false;
}

void AllPagesSearchWindow::toFirstPage() {
    commands.selectPage(0);
    commands.updateEditCommands();
}

void AllPagesSearchWindow::returnToPlace() {
    // Pages may have been closed since the place was taken: the place is taken into the pages
    // and the text there now.
    const int page = std::clamp(returnPlace_.page, 0, std::max(commands.pageCount() - 1, 0));
    commands.selectPage(page);
    RichEdit *editor = commands.editorControl();
    editor->lock();
    editor->setSelStart(std::clamp(returnPlace_.selStart, 0, editor->textLength()));
    editor->setVScroll(returnPlace_.vScroll);
    editor->setHScroll(returnPlace_.hScroll);
    editor->unlock();
    commands.alignGutter();
    commands.updateEditCommands();
}

QString AllPagesSearchWindow::searchText() const { return searchMemo->toPlainText(); }

void AllPagesSearchWindow::setSearchText(const QString &text) {
    searchMemo->setPlainText(text);
    searchMemo->selectAll();
}

void AllPagesSearchWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    searchMemo->setFocus();
}

void AllPagesSearchWindow::saveOwnValues(SettingsStore &ini) {
    ini.WriteString(section(), QStringLiteral("ComboBox1"), searchMemo->toPlainText());
    ini.WriteString(section(), QStringLiteral("ComboBox2"), replacementMemo->toPlainText());
    boxes.write(ini, section());
}

} // namespace vexmora::editor
