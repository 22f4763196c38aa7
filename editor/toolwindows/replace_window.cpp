/*
 * Builds the replace window and runs its find and replace commands through an EditorSearch bound
 * to the model and commands. Each command first passes haveSearchText, which moves both texts to
 * the top of their histories, then refuses an empty search text or characters the page cannot hold
 * by showing the reason on the status line and giving the editor the focus. A find also hands its
 * settings to the find window, so find next repeats it. The histories and the option boxes are
 * read from the "Form16" section at construction and written back by saveOwnValues.
 */
#include "replace_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "find_window.h"
#include "main_commands.h"
#include "rich_edit.h"
#include "search_fields.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
// The stored or design size is only a starting point, because the grid's minimum-size constraint
// can make the window larger.
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form16"),
    .title = QStringLiteral("置換"),
    .designSize = QSize(380, 190),
    .esc = ToolWindow::EscItem::VisibleExit,
};
} // namespace

ReplaceWindow::ReplaceWindow(EditorModel &model, MainCommands &commands, FindWindow &findWindow,
                             QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent),
      boxes(this, QStringLiteral("上へ検索"), QStringLiteral("下へ検索")), findWindow_(findWindow),
      search_(model, commands) {
    showEditorSelection();
    auto *grid = new QGridLayout(this);
    // The window is never smaller than its controls need: a smaller stored size comes up at that.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    auto *searchLabel = new QLabel(QStringLiteral("検索文字列(&T):"), this);
    searchBox = makeHistoryBox(this);
    searchLabel->setBuddy(searchBox);
    addFieldEditMenu(searchBox->lineEdit());
    auto *replacementLabel = new QLabel(QStringLiteral("置換文字列(&R):"), this);
    replacementBox = makeHistoryBox(this);
    replacementLabel->setBuddy(replacementBox);
    // The replacement field's cut entry gets its own caption, "切り取り(&X)", instead of the default
    // the search field uses.
    addFieldEditMenu(replacementBox->lineEdit(), QStringLiteral("切り取り(&X)"));
    grid->addWidget(searchLabel, 0, 0);
    grid->addWidget(searchBox, 0, 1, 1, 2);
    grid->addWidget(replacementLabel, 1, 0);
    grid->addWidget(replacementBox, 1, 1, 1, 2);

    // The options span columns 0 and 1 under the fields and the direction box takes column 2,
    // which leaves column 3 to the buttons.
    grid->addWidget(boxes.optionsGroup, 2, 0, 1, 2);
    grid->addWidget(boxes.directionGroup, 2, 2);

    findButton = new QPushButton(QStringLiteral("検索"), this);
    replaceButton = new QPushButton(QStringLiteral("置換"), this);
    replaceAllButton = new QPushButton(QStringLiteral("総て置換"), this);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    findButton->setObjectName(QStringLiteral("findButton"));
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {findButton, replaceButton, replaceAllButton, closeButton})
        buttons->addWidget(b);
    buttons->addStretch();
    // The button column spans rows 0 to 2 in column 3, beside both fields and the boxes.
    grid->addLayout(buttons, 0, 3, 3, 1);

    connect(findButton, &QPushButton::clicked, this, &ReplaceWindow::find);
    connect(replaceButton, &QPushButton::clicked, this, &ReplaceWindow::replace);
    connect(replaceAllButton, &QPushButton::clicked, this, &ReplaceWindow::replaceAll);
    // Enter in a field runs its button and leaves the keys on that button, in this window: the
    // search gave the editor the focus, and a second Enter there would replace the match with a
    // line break. On the button, Enter runs it again (find next, replace next).
    for (QPushButton *b : {findButton, replaceButton, replaceAllButton, closeButton})
        b->setAutoDefault(true);
    // Enter in the search field finds; Enter in the replacement field replaces one match.
    connect(searchBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        find();
        keepKeysOn(findButton);
    });
    connect(replacementBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        replace();
        keepKeysOn(replaceButton);
    });
    connect(closeButton, &QPushButton::clicked, this, [this] { closeToEditor(); });

    SettingsStore ini(settingsKey());
    readHistory(ini, searchBox, QStringLiteral("Items1"), QStringLiteral("ComboBox1"));
    readHistory(ini, replacementBox, QStringLiteral("Items2"), QStringLiteral("ComboBox2"));
    boxes.read(ini, section());
}

bool ReplaceWindow::haveSearchText(bool replacing) {
    // Both texts are recorded before any check, so even a text that is then refused enters the
    // history.
    recordHistory(searchBox, searchBox->currentText(), HistoryMode::MoveToTop);
    recordHistory(replacementBox, replacementBox->currentText(), HistoryMode::MoveToTop);
    const QString replacementText = replacementBox->currentText();
    // The replacement text is checked only when replacing, so a find is never refused because of a
    // replacement it does not use.
    QString refusal = unusableFieldStatus(searchBox->currentText(), replacing ? &replacementText : nullptr);
    // An empty search text overrides any other refusal message.
    if (searchBox->currentText().isEmpty())
        refusal = searchText::emptySearch();
    if (refusal.isEmpty())
        return true;
    commands.setStatus(refusal);
    commands.focusEditor();
    return false;
}

QString ReplaceWindow::searchText() const { return searchBox->currentText(); }

void ReplaceWindow::setSearchText(const QString &text) {
    searchBox->setEditText(text);
    searchBox->lineEdit()->selectAll();
}

void ReplaceWindow::find() {
    if (!haveSearchText(false))
        return;
    // The find window takes the direction as down, while EditorSearch below takes it as upward.
    findWindow_.takeSettings(searchBox->currentText(), boxes.matchCase->isChecked(),
                             boxes.wholeWord->isChecked(), boxes.down->isChecked());
    search_.find(searchBytes(searchBox->currentText()), boxes.options(), boxes.upward());
}

void ReplaceWindow::replace() {
    if (!haveSearchText(true))
        return;
    search_.replaceNext(searchBytes(searchBox->currentText()), searchBytes(replacementBox->currentText()),
                        boxes.options(), boxes.upward());
    commands.updateEditCommands();
}

void ReplaceWindow::replaceAll() {
    // running_ turns away a replace-all that starts before the current one has returned.
    if (running_ || !haveSearchText(true))
        return;
    running_ = true;
    // Everything the run uses is taken now; the user's input waits until it ends (Esc stops a
    // downward run).
    search_.replaceAllReporting(searchBytes(searchBox->currentText()),
                                searchBytes(replacementBox->currentText()), boxes.options(), boxes.upward());
    running_ = false;
}

void ReplaceWindow::keepKeysOn(QPushButton *button) {
    // raise and activateWindow bring the window back in front of the editor, which the search gave
    // the focus, before the button takes it.
    raise();
    activateWindow();
    button->setFocus(Qt::OtherFocusReason);
}

void ReplaceWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    // Each time the window shows, the focus goes to the search field.
    searchBox->setFocus();
}

void ReplaceWindow::saveOwnValues(SettingsStore &ini) {
    writeHistory(ini, searchBox, QStringLiteral("Items1"), QStringLiteral("ComboBox1"));
    writeHistory(ini, replacementBox, QStringLiteral("Items2"), QStringLiteral("ComboBox2"));
    // Writes the keys that read restores, and also CheckBox3, which read does not use.
    boxes.write(ini, section());
}

} // namespace vexmora::editor
