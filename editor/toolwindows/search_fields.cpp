/*
 * Makes the shared pieces of the search windows: editable history boxes, right-click edit menus
 * for one-line and multi-line fields, and the SearchBoxes pair of option and direction groups.
 * Each menu is owned by its field and pops up on the field's custom context-menu request; the
 * one-line menu's keyed entries also go through giveFieldKeys. SearchBoxes keeps up and down as
 * checkboxes that mirror each other on click, and its set, read and write methods move all four
 * boxes to and from the window's settings section.
 */
#include "search_fields.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "settings_store.h"
#include "tool_window.h"

namespace vexmora::editor {

namespace {

// What a history box shows at its least: a line number, a short search.
constexpr int kHistoryBoxLeastCharacters = 8;

// Adding the action to `owner` with WidgetShortcut lets its key act while owner has the focus;
// without a key, the entry works from the menu only.
QAction *addItem(QMenu *menu, const QString &caption, const QKeySequence &key, QWidget *owner) {
    QAction *a = menu->addAction(caption);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        owner->addAction(a);
    }
    return a;
}

} // namespace

QComboBox *makeHistoryBox(QWidget *parent) {
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // NoInsert keeps Enter from adding the text to the list; recordHistory decides what enters it.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(12);
    // The box is as wide as its window's layout makes it, whatever its list holds: a box sized to
    // its longest entry would make a window whose least size its layout sets wider than the screen
    // for one long search. A long entry shows cut in the field; the list drops down as wide as its
    // entries need, up to the screen's width.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(kHistoryBoxLeastCharacters);
    return box;
}

void addFieldEditMenu(QLineEdit *field, const QString &cutCaption) {
    auto *menu = new QMenu(field);
    // Each slot is connected with the menu as its context, so the connection lasts as long as the
    // menu, which the field owns.
    auto entry = [menu](const QString &caption, QKeyCombination key, auto slot) {
        QAction *a = menu->addAction(caption);
        a->setShortcut(QKeySequence(key));
        QObject::connect(a, &QAction::triggered, menu, slot);
        return a;
    };
    const QList<QAction *> keyed{
        entry(QStringLiteral("テキストクリア"), Qt::CTRL | Qt::Key_N, [field] { field->clear(); }),
        entry(cutCaption, Qt::CTRL | Qt::Key_X, [field] { field->cut(); }),
        // Copy takes the whole text, whatever part of it is selected.
        entry(QStringLiteral("コピー(&U)"), Qt::CTRL | Qt::Key_C,
              [field] { QApplication::clipboard()->setText(field->text()); }),
        entry(QStringLiteral("貼り付け(&V)"), Qt::CTRL | Qt::Key_V, [field] { field->paste(); }),
    };
    // Delete removes a selection only: with nothing selected it does nothing, where del() alone
    // would delete the character after the cursor. It has no key, so it stays out of the keyed
    // list.
    QObject::connect(menu->addAction(QStringLiteral("削除(&W)")), &QAction::triggered, field, [field] {
        if (field->hasSelectedText())
            field->del();
    });
    giveFieldKeys(field, keyed);
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field,
                     [field, menu](const QPoint &at) { menu->popup(field->mapToGlobal(at)); });
}

void addMemoEditMenu(QPlainTextEdit *memo) {
    auto *menu = new QMenu(memo);
    // Only "テキストクリア" gets a shortcut here; the other entries work through the menu, and
    // QPlainTextEdit's built-in keys still cover cut, copy, paste and select all.
    QObject::connect(
        addItem(menu, QStringLiteral("テキストクリア"), QKeySequence(Qt::CTRL | Qt::Key_N), memo),
        &QAction::triggered, memo, &QPlainTextEdit::clear);
    QObject::connect(menu->addAction(QStringLiteral("切り取り(&T)")), &QAction::triggered, memo,
                     &QPlainTextEdit::cut);
    QObject::connect(menu->addAction(QStringLiteral("コピー(&U)")), &QAction::triggered, memo,
                     &QPlainTextEdit::copy);
    QObject::connect(menu->addAction(QStringLiteral("貼り付け(&V)")), &QAction::triggered, memo,
                     &QPlainTextEdit::paste);
    QObject::connect(menu->addAction(QStringLiteral("削除(&W)")), &QAction::triggered, memo,
                     [memo] { memo->textCursor().removeSelectedText(); });
    QObject::connect(menu->addAction(QStringLiteral("選択(&X)")), &QAction::triggered, memo,
                     &QPlainTextEdit::selectAll);
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(memo, &QWidget::customContextMenuRequested, memo,
                     [memo, menu](const QPoint &at) { menu->popup(memo->mapToGlobal(at)); });
}

SearchBoxes::SearchBoxes(QWidget *parent, const QString &upCaption, const QString &downCaption) {
    optionsGroup = new QGroupBox(QStringLiteral("オプション"), parent);
    auto *ov = new QVBoxLayout(optionsGroup);
    matchCase = new QCheckBox(QStringLiteral("大/小文字の区別"), optionsGroup);
    // Match case and down both start checked, so the defaults are a case-sensitive downward
    // search.
    matchCase->setChecked(true);
    wholeWord = new QCheckBox(QStringLiteral("単語単位で探す"), optionsGroup);
    ov->addWidget(matchCase);
    ov->addWidget(wholeWord);
    directionGroup = new QGroupBox(QStringLiteral("検索方向"), parent);
    auto *dv = new QVBoxLayout(directionGroup);
    up = new QCheckBox(upCaption, directionGroup);
    down = new QCheckBox(downCaption, directionGroup);
    down->setChecked(true);
    dv->addWidget(up);
    dv->addWidget(down);
    // Checking one direction unchecks the other; unchecking one checks the other.
    QCheckBox *upBox = up, *downBox = down;
    // clicked is emitted on user clicks and not by setChecked, so set() can change both boxes
    // without one handler undoing the other. Clicking a checked down box unchecks it, and then up
    // is checked.
    QObject::connect(up, &QCheckBox::clicked, down,
                     [downBox](bool checked) { downBox->setChecked(!checked); });
    QObject::connect(down, &QCheckBox::clicked, up, [upBox](bool checked) { upBox->setChecked(!checked); });
}

SearchOptions SearchBoxes::options() const { return {matchCase->isChecked(), wholeWord->isChecked()}; }

// Only up is read, because set and the click handlers keep down as its opposite.
bool SearchBoxes::upward() const { return up->isChecked(); }

void SearchBoxes::set(bool matchCaseOn, bool wholeWordOn, bool downward) {
    matchCase->setChecked(matchCaseOn);
    wholeWord->setChecked(wholeWordOn);
    down->setChecked(downward);
    up->setChecked(!downward);
}

void SearchBoxes::read(const SettingsStore &ini, const QString &section) {
    set(ini.ReadBool(section, QStringLiteral("CheckBox1"), matchCase->isChecked()),
        ini.ReadBool(section, QStringLiteral("CheckBox2"), wholeWord->isChecked()),
        ini.ReadBool(section, QStringLiteral("CheckBox4"), down->isChecked()));
}

void SearchBoxes::write(SettingsStore &ini, const QString &section) const {
    ini.WriteBool(section, QStringLiteral("CheckBox1"), matchCase->isChecked());
    ini.WriteBool(section, QStringLiteral("CheckBox2"), wholeWord->isChecked());
    ini.WriteBool(section, QStringLiteral("CheckBox3"), up->isChecked());
    ini.WriteBool(section, QStringLiteral("CheckBox4"), down->isChecked());
}

} // namespace vexmora::editor
