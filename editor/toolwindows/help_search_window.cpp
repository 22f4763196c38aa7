/*
 * Builds the help search tool window: a history combo box for the text, two boxes choosing the
 * MIDI and MML help viewers, and three boxes of search options. search encodes the text as CP932
 * and calls findInHelp on each chosen viewer from its own selection. It then shows the match in
 * that viewer, or a not-found message in that viewer's status line. searchMode holds the option
 * boxes of the last search; when they differ at the next search, both viewers start again at 0,
 * and editing the text restarts the visible viewers. The constructor restores the text, its
 * history and the five boxes, and saveOwnValues writes them.
 */
#include "help_search_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

#include "cp932.h"
#include "help_viewer_window.h"
#include "main_commands.h"
#include "model/history_list.h"
#include "rich_edit.h"
#include "search_fields.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
// Makes one option check box; on is its design default, which the stored CheckBox value may
// replace.
QCheckBox *optionBox(const QString &caption, const QString &hint, bool on, QWidget *parent) {
    auto *box = new QCheckBox(caption, parent);
    box->setToolTip(hint);
    box->setChecked(on);
    return box;
}
} // namespace

HelpSearchWindow::HelpSearchWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands,
                 {.section = QStringLiteral("Form11"), .title = QStringLiteral("ヘルプ検索")}, parent) {
    showEditorSelection();
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("検索文字列(&T):"), this);
    searchBox = makeHistoryBox(this);
    label->setBuddy(searchBox);
    layout->addWidget(label);
    layout->addWidget(searchBox);

    auto *books = new QGroupBox(QStringLiteral("検索ファイル"), this);
    auto *booksLayout = new QVBoxLayout(books);
    midiBox = optionBox(QStringLiteral("ＭＩＤＩヘルプ検索"),
                        QStringLiteral("ＭＩＤＩのヘルプファイルから検索する"), false, books);
    mmlBox = optionBox(QStringLiteral("ＭＭＬヘルプ検索"),
                       QStringLiteral("ＭＭＬのヘルプファイルから検索する"), true, books);
    booksLayout->addWidget(midiBox);
    booksLayout->addWidget(mmlBox);
    auto *opts = new QGroupBox(QStringLiteral("オプション"), this);
    auto *optsLayout = new QVBoxLayout(opts);
    matchCaseBox = optionBox(QStringLiteral("大/小文字の区別"),
                             QStringLiteral("大文字／小文字を区別して検索する"), true, opts);
    wholeWordBox =
        optionBox(QStringLiteral("単語単位で探す"), QStringLiteral("単語を単位として検索する"), false, opts);
    commandCodeBox = optionBox(QStringLiteral("命令コードで探す"),
                               QStringLiteral("ﾀﾞﾌﾞﾙｸｵｰﾃｰｼｮﾝ（”～”）で括られたコードを検索する"), true, opts);
    optsLayout->addWidget(matchCaseBox);
    optsLayout->addWidget(wholeWordBox);
    optsLayout->addWidget(commandCodeBox);
    auto *groups = new QHBoxLayout;
    groups->addWidget(books);
    groups->addWidget(opts);
    layout->addLayout(groups);

    searchButton = new QPushButton(QStringLiteral("検索"), this);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(searchButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(searchButton, &QPushButton::clicked, this, &HelpSearchWindow::search);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeToEditor(); });
    connect(searchBox, &QComboBox::editTextChanged, this, &HelpSearchWindow::searchTextEdited);
    // Keys reach the box itself, which hands them to its line edit past that edit's own filters.
    searchBox->installEventFilter(this);
    // The window is fixed at the size its controls ask for now and cannot be resized.
    setFixedSize(sizeHint());

    // The window's own values follow its placement, each with the design value as default.
    SettingsStore ini(settingsKey());
    const QString s = section();
    searchBox->addItems(
        vexmora::editor::fromCommaText(ini.ReadString(s, QStringLiteral("Items"), QString())));
    searchBox->setEditText(ini.ReadString(s, QStringLiteral("ComboBox1"), QString()));
    // The array order gives the keys: CheckBox1 MIDI, CheckBox2 MML, CheckBox3 match case,
    // CheckBox4 whole word, CheckBox5 command code; saveOwnValues writes them in the same order.
    QCheckBox *boxes[] = {midiBox, mmlBox, matchCaseBox, wholeWordBox, commandCodeBox};
    for (int i = 0; i < 5; ++i)
        boxes[i]->setChecked(ini.ReadBool(s, QStringLiteral("CheckBox%1").arg(i + 1), boxes[i]->isChecked()));
    // Because this starts from the restored boxes, the first search resets the carets only if the
    // boxes changed since construction.
    searchMode = options().mode();
}

HelpSearchOptions HelpSearchWindow::options() const {
    // The values go in HelpSearchOptions' member order (midi, mml, matchCase, wholeWord,
    // commandCode), the same order in which setOptions reads them.
    return {midiBox->isChecked(), mmlBox->isChecked(), matchCaseBox->isChecked(), wholeWordBox->isChecked(),
            commandCodeBox->isChecked()};
}

void HelpSearchWindow::setOptions(const HelpSearchOptions &o) {
    midiBox->setChecked(o.midi);
    mmlBox->setChecked(o.mml);
    matchCaseBox->setChecked(o.matchCase);
    wholeWordBox->setChecked(o.wholeWord);
    commandCodeBox->setChecked(o.commandCode);
}

void HelpSearchWindow::search() {
    const QString text = searchBox->currentText();
    if (text.isEmpty()) {
        commands.setStatus(QStringLiteral(" 検索文字列を入力してください"));
        return;
    }
    // A search can start from a viewer's menu before the other viewer exists.
    HelpViewerWindow *viewers[2] = {commands.helpViewer(HelpBook::Midi), commands.helpViewer(HelpBook::Mml)};
    const HelpSearchOptions o = options();
    // A changed set of boxes, such as match case turned off since the last search, puts both
    // carets back to 0, so the new search starts at the top of each book.
    if (o.mode() != searchMode) {
        for (HelpViewerWindow *v : viewers)
            v->pane->setSelStart(0);
        searchMode = o.mode();
    }
    recordHistory(searchBox, text, HistoryMode::AddOnly);
    // Encoded once, because both viewers hold their text as CP932 bytes.
    const QByteArray bytes = Cp932::encode(text);
    for (HelpViewerWindow *viewer : viewers) {
        if (!(viewer->book() == HelpBook::Midi ? o.midi : o.mml))
            continue;
        viewer->show();
        // Each viewer is searched from its own selection, given by its start and length.
        const auto match = findInHelp(viewer->text(), viewer->book(), bytes, o, viewer->pane->selStart(),
                                      viewer->pane->selLength());
        if (!match) {
            // A viewer without a match keeps its caret and only reports the miss in its own status
            // line.
            viewer->statusLine->showMessage(QStringLiteral("検索文字列が見つかりません"));
            continue;
        }
        viewer->showMatch(match->start, match->length); // the viewer is typed into next
        viewer->statusLine->showMessage(QStringLiteral("検索文字列を見つけました"));
    }
    // The window hides after any non-empty search, found or not, and also when both book boxes are
    // off.
    hide();
}

void HelpSearchWindow::searchTextEdited(const QString &text) {
    // A changed text starts both books again at the top.
    if (text.isEmpty())
        return;
    for (HelpBook book : {HelpBook::Midi, HelpBook::Mml})
        if (HelpViewerWindow *viewer = commands.existingHelpViewer(book); viewer && viewer->isVisible())
            viewer->restart();
}

bool HelpSearchWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == searchBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on an empty text does nothing at all, unlike the search button, which posts
            // the status message.
            if (!searchBox->currentText().isEmpty())
                search();
            return true; // Enter never reaches the box
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

void HelpSearchWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    searchBox->setFocus();
}

void HelpSearchWindow::saveOwnValues(SettingsStore &ini) {
    QStringList history = historyOf(searchBox);
    trimHistory(history);
    // The box drops the items that trimming removed, so it holds the same list that is stored.
    while (searchBox->count() > history.size())
        searchBox->removeItem(searchBox->count() - 1);
    const QString s = section();
    ini.WriteString(s, QStringLiteral("ComboBox1"), searchBox->currentText());
    ini.WriteString(s, QStringLiteral("Items"), toCommaText(history));
    QCheckBox *boxes[] = {midiBox, mmlBox, matchCaseBox, wholeWordBox, commandCodeBox};
    for (int i = 0; i < 5; ++i)
        ini.WriteBool(s, QStringLiteral("CheckBox%1").arg(i + 1), boxes[i]->isChecked());
}

} // namespace vexmora::editor
