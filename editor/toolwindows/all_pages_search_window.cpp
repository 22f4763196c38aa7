/*
 * A tool window that finds and replaces in the shown page and can walk on through the pages after
 * it (or before it, upward). Each button's slot first checks the texts with haveSearchText, then
 * hands the work to search_. stepPage moves to the next page and puts the caret where a search in
 * that direction covers the whole page. running_ keeps either replace-all from starting while one
 * is already under way. The two memos and the option boxes are read from the settings section in
 * the constructor and written back in saveOwnValues.
 */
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
#include <utility>

#include "find_window.h"
#include "input_hold.h"
#include "main_commands.h"
#include "rich_edit.h"
#include "search_fields.h"
#include "served_progress.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
// Section "Form23" holds the memo texts and the box states, read in the constructor and written in
// saveOwnValues.
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form23"),
    .title = QStringLiteral("全タブ検索／置換"),
    .designSize = QSize(420, 300),
    .esc = ToolWindow::EscItem::ExitWithoutKey,
};

// Tab is typed into the memo instead of moving the focus, so a tab can be part of a search or
// replacement; no wrapping keeps each line of a multi-line text on one row.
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
    // The window is never smaller than its controls need: a smaller stored size comes up at that.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    auto *searchLabel = new QLabel(QStringLiteral("検索文字列（&T）"), this);
    grid->addWidget(searchLabel, 0, 0);
    searchMemo = makeMemo(this);
    // The buddy lets the label's &T mnemonic put the focus in the memo; &R does the same for the
    // replacement memo.
    searchLabel->setBuddy(searchMemo);
    // Each memo spans columns 0 and 1, the same columns that the option and direction groups share
    // in row 4.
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
    replacePagesButton->setObjectName(QStringLiteral("replacePagesButton"));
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
    // The button column sits in column 2 and spans rows 0 to 4, beside the memos and the groups.
    grid->addLayout(buttons, 0, 2, 5, 1);

    connect(findButton, &QPushButton::clicked, this, &AllPagesSearchWindow::findInPage);
    connect(findPagesButton, &QPushButton::clicked, this, &AllPagesSearchWindow::findThroughPages);
    // "置換" runs a single replacement that steps on through the pages until one is made.
    connect(replaceButton, &QPushButton::clicked, this, &AllPagesSearchWindow::replaceThroughPages);
    connect(replaceAllButton, &QPushButton::clicked, this, &AllPagesSearchWindow::replaceAllInPage);
    connect(replacePagesButton, &QPushButton::clicked, this, &AllPagesSearchWindow::replaceAllPages);
    connect(firstPageButton, &QPushButton::clicked, this, &AllPagesSearchWindow::toFirstPage);
    connect(returnButton, &QPushButton::clicked, this, &AllPagesSearchWindow::returnToPlace);
    auto close = [this] { closeToEditor(); };
    connect(closeButton, &QPushButton::clicked, this, close);

    // Both memos start empty when no text is stored under "ComboBox1" or "ComboBox2".
    SettingsStore ini(settingsKey());
    searchMemo->setPlainText(ini.ReadString(section(), QStringLiteral("ComboBox1"), QString()));
    replacementMemo->setPlainText(ini.ReadString(section(), QStringLiteral("ComboBox2"), QString()));
    boxes.read(ini, section());
}

QByteArray AllPagesSearchWindow::pattern() const { return searchBytes(searchMemo->toPlainText()); }

QByteArray AllPagesSearchWindow::replacement() const { return searchBytes(replacementMemo->toPlainText()); }

// unusableFieldStatus gives an empty string when the texts are usable. The replacement is checked
// only when replacing, because a null pointer is passed otherwise. Any refusal goes to the status
// bar and the slot stops.
bool AllPagesSearchWindow::haveSearchText(bool replacing) {
    const QString replacementText = replacementMemo->toPlainText();
    QString refusal = unusableFieldStatus(searchMemo->toPlainText(), replacing ? &replacementText : nullptr);
    // This check runs last, so for an empty search text its message replaces any other refusal.
    if (searchMemo->toPlainText().isEmpty())
        refusal = searchText::emptySearch();
    if (refusal.isEmpty())
        return true;
    commands.setStatus(refusal);
    return false;
}

// Only the find slots call this, so the find window searches with the same text, case, whole-word
// and direction settings; the replace slots leave it unchanged.
void AllPagesSearchWindow::handToFindWindow() {
    findWindow_.takeSettings(searchMemo->toPlainText(), boxes.matchCase->isChecked(),
                             boxes.wholeWord->isChecked(), boxes.down->isChecked());
}

bool AllPagesSearchWindow::stepPage(bool up) {
    const int shown = commands.shownPage();
    // Upward the walk ends at page 0; downward it ends at the last page. With 3 pages and page 2
    // shown, a downward step returns false.
    if (up ? shown <= 0 : shown + 1 >= commands.pageCount())
        return false;
    commands.switchToPage(up ? shown - 1 : shown + 1);
    RichEdit *editor = commands.editorControl();
    // The caret goes to the page's end when moving up and to 0 when moving down, so the next
    // search in that direction covers the whole page.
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
    // find returns true on a match. Without a match the loop steps to the next page, and it ends
    // at the first match or when no page is left.
    while (!search_.find(pattern(), boxes.options(), up) && stepPage(up)) {
    }
}

void AllPagesSearchWindow::replaceThroughPages() {
    if (!haveSearchText(true))
        return;
    const bool up = boxes.upward();
    // Only NotFound moves on to the next page; any other step result ends the walk on the current
    // page.
    while (search_.replaceNext(pattern(), replacement(), boxes.options(), up) ==
               EditorSearch::ReplaceStep::NotFound &&
           stepPage(up)) {
    }
    commands.updateEditCommands();
}

void AllPagesSearchWindow::replaceAllInPage() {
    // A second start is ignored while a replace-all is running.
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
    // ends. Each page is one replace-all of its own, with its own undo record, and tells its
    // result in the status bar as it ends: the total so far, or that the page had no match.
    // Downwards, Esc ends the page being worked on and the walk goes on with the next page; Esc
    // pressed between two pages, or still held down, ends the next page after its first
    // replacement. Upwards, as in one page, nothing stops the replacements.
    const QByteArray from = pattern();
    const QByteArray to = replacement();
    const SearchOptions opts = boxes.options();
    const bool up = boxes.upward();
    // The count includes the shown page. With 5 pages and page 1 shown, a downward walk covers 4
    // pages (1 to 4) and an upward walk covers 2 (1 and 0).
    const int pages = up ? commands.shownPage() + 1 : commands.pageCount() - commands.shownPage();
    int total = 0, done = 0;
    {
        // The hold and the progress last for the whole walk and end at the block's close, before
        // the final updateEditCommands.
        InputHold hold(0);
        ServedProgress progress(QStringLiteral("ページを置換しています"), pages);
        bool escapeWaiting = false;
        do {
            // A true result from serving between pages is kept in escapeWaiting until the next
            // page's stop check uses it.
            escapeWaiting = progress.serve(commands, done, hold) || escapeWaiting;
            // The first call after a waiting Esc returns true once and clears it. Otherwise the
            // check serves the progress when it is due, or reports whether Esc is held down.
            const StopCheck stop = [&] {
                if (std::exchange(escapeWaiting, false))
                    return true;
                return progress.due() ? progress.serve(commands, done, hold) : hold.escapeDown();
            };
            // An upward walk gets an empty StopCheck, so nothing can stop its replacements.
            const ReplaceAllResult result = search_.replaceAll(from, to, opts, up, up ? StopCheck() : stop);
            ++done;
            total += result.count;
            // total keeps adding up across pages, but a page with no match shows the not-found
            // message; the next page with a match shows the running total again.
            commands.setStatus(result.found ? searchText::replaceCount(total, result.limitReached)
                                            : searchText::replaceNotFound());
            commands.updateEditCommands();
        } while (done < pages && stepPage(up));
    }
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
    // The caret is clamped to the page's text as it is now, so a shorter text puts the caret at
    // its end.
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
    // The handed-over text is selected whole, so typing replaces it.
    searchMemo->selectAll();
}

void AllPagesSearchWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    // The search memo gets the focus every time the window is shown.
    searchMemo->setFocus();
}

// These are the keys the constructor reads back.
void AllPagesSearchWindow::saveOwnValues(SettingsStore &ini) {
    ini.WriteString(section(), QStringLiteral("ComboBox1"), searchMemo->toPlainText());
    ini.WriteString(section(), QStringLiteral("ComboBox2"), replacementMemo->toPlainText());
    boxes.write(ini, section());
}

} // namespace vexmora::editor
