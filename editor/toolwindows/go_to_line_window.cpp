/*
 * Builds the go-to-line tool window: a history combo box for a line number with two arrow buttons
 * beside it, plus go and close buttons. The arrows step a remembered position, clamped to 0 ..
 * kMaxPosition, and write it into the field. go parses the field, turns the number into a line
 * index with goToLineIndex and moves the main editor's caret to that line. The constructor reads
 * the position and the field's history from the settings, and saveOwnValues writes them back under
 * the same keys.
 */
#include "go_to_line_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "main_commands.h"
#include "model/text_search.h"
#include "prompter.h"
#include "rich_edit.h"
#include "search_fields.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form4"),
    .title = QStringLiteral("指定行に移動"),
    .designSize = QSize(260, 110),
    .esc = ToolWindow::EscItem::Hidden,
};
// Upper bound of the arrow position, applied to the stored value, to a typed number and after each
// step.
constexpr int kMaxPosition = 32000;
} // namespace

GoToLineWindow::GoToLineWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {
    showEditorSelection();
    auto *layout = new QVBoxLayout(this);
    // The window is never smaller than its controls need: a smaller stored size comes up at that.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto *label = new QLabel(QStringLiteral("移動先の行番号(&E):"), this);
    lineBox = makeHistoryBox(this);
    // showEvent replaces this with the newest history entry, or with empty text when there is
    // none.
    lineBox->setEditText(QStringLiteral("0"));
    lineBox->setInputMethodHints(Qt::ImhDigitsOnly);
    label->setBuddy(lineBox);
    upButton = new QToolButton(this);
    upButton->setArrowType(Qt::UpArrow);
    downButton = new QToolButton(this);
    downButton->setArrowType(Qt::DownArrow);
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(upButton);
    arrows->addWidget(downButton);
    auto *row = new QHBoxLayout;
    row->addWidget(lineBox, 1);
    row->addLayout(arrows);
    goButton = new QPushButton(QStringLiteral("移動"), this);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(goButton);
    buttons->addWidget(closeButton);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addLayout(buttons);

    // The up arrow lowers the number, the down arrow raises it.
    connect(upButton, &QToolButton::clicked, this, [this] { step(-1); });
    connect(downButton, &QToolButton::clicked, this, [this] { step(1); });
    connect(goButton, &QPushButton::clicked, this, &GoToLineWindow::go);
    connect(lineBox->lineEdit(), &QLineEdit::returnPressed, this, &GoToLineWindow::go);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeToEditor(); });

    SettingsStore ini(settingsKey());
    // A stored value outside the range comes back clamped, e.g. 40000 as 32000; with no stored
    // value the default 0 stays.
    position_ = std::clamp(ini.ReadInteger(section(), QStringLiteral("UpDown1"), position_), 0, kMaxPosition);
    readHistory(ini, lineBox, QStringLiteral("Items1"), QStringLiteral("ComboBox1"));
}

void GoToLineWindow::step(int delta) {
    // The arrows go on from the number in the field where there is one.
    if (const std::optional<qint64> typed = parseLineNumber(lineBox->currentText()))
        position_ = int(std::clamp<qint64>(*typed, 0, kMaxPosition));
    position_ = std::clamp(position_ + delta, 0, kMaxPosition);
    lineBox->setEditText(QString::number(position_));
}

void GoToLineWindow::go() {
    // The text goes into the history before it is checked, so a text refused below is still
    // listed.
    recordHistory(lineBox, lineBox->currentText(), HistoryMode::MoveToTop);
    const QString text = lineBox->currentText();
    const std::optional<qint64> number = parseLineNumber(text);
    if (!number) {
        Prompter::message(this, QStringLiteral("'%1' は有効な整数値ではありません。").arg(text),
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
        return;
    }
    RichEdit *editor = commands.editorControl();
    commands.focusEditor();
    // The line index comes from the typed number, the caret's current line and the line count; the
    // caret then goes to that line's first character.
    const int line = goToLineIndex(*number, editor->lineFromChar(-1), editor->lineCount());
    editor->setSelStart(editor->lineIndex(line));
    editor->ensureCursorVisible();
    commands.alignGutter();
    hide();
}

void GoToLineWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    lineBox->setEditText(lineBox->count() > 0 ? lineBox->itemText(0) : QString());
    lineBox->setFocus();
}

void GoToLineWindow::saveOwnValues(SettingsStore &ini) {
    ini.WriteInteger(section(), QStringLiteral("UpDown1"), position_);
    writeHistory(ini, lineBox, QStringLiteral("Items1"), QStringLiteral("ComboBox1"));
}

} // namespace vexmora::editor
