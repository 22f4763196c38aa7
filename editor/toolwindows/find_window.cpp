/*
 * Lays out the find window's search box, option and direction groups and buttons, and runs its
 * finds through an EditorSearch tied to the same model and commands. searchNext records the text
 * and converts it to page bytes. It refuses an empty or unencodable text with a status message and
 * otherwise finds once in the chosen direction. Every path ends with closeToEditor. The search
 * history and the boxes' states are read in the constructor and written by saveOwnValues under
 * section "Form15".
 */
#include "find_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main_commands.h"
#include "search_fields.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form15"),
    .title = QStringLiteral("検索"),
    .designSize = QSize(380, 150),
    .esc = ToolWindow::EscItem::VisibleExit,
};
} // namespace

FindWindow::FindWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent),
      boxes(this, QStringLiteral("上へ検索"), QStringLiteral("下へ検索")), search_(model, commands) {
    showEditorSelection();
    auto *grid = new QGridLayout(this);
    // The window is never smaller than its controls need: a smaller stored size comes up at that.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    auto *label = new QLabel(QStringLiteral("検索文字列(&T):"), this);
    searchBox = makeHistoryBox(this);
    label->setBuddy(searchBox);
    addFieldEditMenu(searchBox->lineEdit());
    grid->addWidget(label, 0, 0);
    grid->addWidget(searchBox, 0, 1, 1, 2);

    grid->addWidget(boxes.optionsGroup, 1, 0, 1, 2);
    grid->addWidget(boxes.directionGroup, 1, 2);

    findButton = new QPushButton(QStringLiteral("検索"), this);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(findButton);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 2, 1);

    connect(findButton, &QPushButton::clicked, this,
            [this] { searchNext(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); });
    connect(searchBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { searchNext(false); });
    connect(closeButton, &QPushButton::clicked, this, [this] { closeToEditor(); });

    SettingsStore ini(settingsKey());
    readHistory(ini, searchBox, QStringLiteral("Items"), QStringLiteral("ComboBox1"));
    boxes.read(ini, section());
}

QString FindWindow::searchText() const { return searchBox->currentText(); }

void FindWindow::setSearchText(const QString &text) {
    searchBox->setEditText(text);
    searchBox->lineEdit()->selectAll();
}

void FindWindow::searchNext(bool reversed) {
    recordHistory(searchBox, searchBox->currentText(), HistoryMode::MoveToTop);
    const QByteArray pattern = searchBytes(searchBox->currentText());
    const QString unusable = unusableFieldStatus(searchBox->currentText());
    // Emptiness is tested before encodability, so an empty field reports emptySearch even though
    // unusable was also computed.
    if (pattern.isEmpty()) {
        // Nothing to look for: an upward search for it would never end.
        commands.setStatus(searchText::emptySearch());
    } else if (!unusable.isEmpty()) {
        commands.setStatus(unusable);
    } else {
        // For example, with the direction set downward (upward() false) and Shift held, up becomes
        // true and the search runs upward.
        const bool up = reversed ? !boxes.upward() : boxes.upward();
        search_.find(pattern, boxes.options(), up);
    }
    // The window closes back to the editor even when no search ran.
    closeToEditor();
}

void FindWindow::takeSettings(const QString &text, bool matchCase, bool wholeWord, bool downward) {
    searchBox->setEditText(text);
    boxes.set(matchCase, wholeWord, downward);
}

// The search box takes the focus on every show, spontaneous or not.
void FindWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    searchBox->setFocus();
}

void FindWindow::saveOwnValues(SettingsStore &ini) {
    writeHistory(ini, searchBox, QStringLiteral("Items"), QStringLiteral("ComboBox1"));
    boxes.write(ini, section());
}

} // namespace vexmora::editor
