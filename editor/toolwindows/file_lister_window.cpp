/*
 * Builds the file lister: a history combo box holding a wildcard pattern, an up-folder button, a
 * list of matches with its own action menu, and a close button. Every listing goes through
 * listPattern, which hands the box's text and findExt to filepattern::ListPattern and sorts the
 * result when the sort action is checked. search also records the pattern in the box's drop-down.
 * User edits reset findExt to ".*" and relist, while the type commands set findExt and rewrite the
 * pattern's extension. The pattern is read from and written to the settings store under kSection.
 */
#include "file_lister_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "file_pattern.h"
#include "main_commands.h"
#include "search_fields.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
// Serves as the window's section name and as the section of the stored pattern.
const QString kSection = QStringLiteral("Form6");

// Enter in the pattern box does nothing (the list already follows every keystroke); a double
// click runs the search.
class PatternBoxKeys : public QObject {
  public:
    explicit PatternBoxKeys(FileListerWindow *lister) : QObject(lister), lister_(lister) {}
    // A double click runs a search but still returns false, so the line edit handles the click as
    // usual. Return and Enter return true, so the line edit never receives them.
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::MouseButtonDblClick) {
            lister_->search();
            return false;
        }
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(o, e);
    }

  private:
    FileListerWindow *lister_;
};
} // namespace

FileListerWindow::FileListerWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, {.section = kSection, .title = QStringLiteral("ファイルダイアログ")},
                 parent) {
    setToolTip(QStringLiteral("ワイルドカードでファイルを検索します"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("検索フォルダ(&T):"), this);
    patternBox = makeHistoryBox(this);
    patternBox->setObjectName(QStringLiteral("patternBox"));
    // This default pattern is passed as the fallback to ReadString in readOwnValues, so it stays
    // only when nothing is stored.
    patternBox->setEditText(QDir::rootPath() + QStringLiteral("*.*"));
    patternBox->lineEdit()->installEventFilter(new PatternBoxKeys(this));
    label->setBuddy(patternBox);
    // textEdited fires for the user's edits but not for setEditText, so the program's own pattern
    // changes do not relist through this connection.
    connect(patternBox->lineEdit(), &QLineEdit::textEdited, this, &FileListerWindow::patternEdited);
    // Picking a drop-down entry relists it the same way a typed edit does, with findExt reset.
    connect(patternBox, &QComboBox::activated, this, [this] { patternEdited(); });
    // The pattern box's own menu: cut, copy and delete only while part of its text is selected.
    // Their keys act on the selection alone, so with nothing selected they do nothing.
    QLineEdit *edit = patternBox->lineEdit();
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *boxMenu = new QMenu(this);
    boxMenu->setObjectName(QStringLiteral("patternBoxMenu"));
    auto boxItem = [&](const QString &caption, QKeyCombination key, auto slot) {
        QAction *a = boxMenu->addAction(caption, edit, slot);
        a->setShortcut(QKeySequence(key));
        return a;
    };
    QAction *cut = boxItem(QStringLiteral("切り取り(&T)"), Qt::CTRL | Qt::Key_X, [edit] { edit->cut(); });
    QAction *copy = boxItem(QStringLiteral("コピー(&C)"), Qt::CTRL | Qt::Key_C, [edit] { edit->copy(); });
    QAction *paste = boxItem(QStringLiteral("貼り付け(&P)"), Qt::CTRL | Qt::Key_V, [edit] { edit->paste(); });
    QAction *del = boxItem(QStringLiteral("削除(&D)"), Qt::CTRL | Qt::Key_D, [edit] {
        if (edit->hasSelectedText())
            edit->del();
    });
    boxMenu->addSeparator();
    QAction *all =
        boxItem(QStringLiteral("総て選択(&A)"), Qt::CTRL | Qt::Key_A, [edit] { edit->selectAll(); });
    giveFieldKeys(edit, {cut, copy, paste, del, all});
    connect(edit, &QWidget::customContextMenuRequested, this,
            [edit, boxMenu](const QPoint &at) { boxMenu->popup(edit->mapToGlobal(at)); });
    enableOnSelection(boxMenu, [edit] { return edit->hasSelectedText(); }, {cut, copy, del});
    // Cut, paste and delete count as the user's edits (textEdited), so the list follows them.
    upButton = new QToolButton(this);
    upButton->setObjectName(QStringLiteral("upButton"));
    upButton->setText(QStringLiteral(".."));
    upButton->setToolTip(QStringLiteral("上のフォルダへ"));
    connect(upButton, &QToolButton::clicked, this, &FileListerWindow::goUp);
    top->addWidget(label);
    top->addWidget(patternBox, 1);
    top->addWidget(upButton);
    layout->addLayout(top);

    entryList = new QListWidget(this);
    entryList->setObjectName(QStringLiteral("entryList"));
    entryList->setSelectionMode(QAbstractItemView::SingleSelection);
    // With ActionsContextMenu, every action added to entryList below also shows in the list's
    // right-click menu.
    entryList->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(entryList, &QListWidget::itemDoubleClicked, this, &FileListerWindow::enterSelected);
    layout->addWidget(entryList, 1);

    auto add = [this](const QString &caption, const QKeySequence &key, auto handler) {
        auto *a = new QAction(caption, entryList);
        a->setShortcut(key);
        // WidgetShortcut makes Space and the Ctrl keys fire only while the list has the focus, so
        // they do not clash with the pattern box's own Ctrl+C and Ctrl+A.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, handler);
        entryList->addAction(a);
        return a;
    };
    auto separator = [this] {
        auto *s = new QAction(entryList);
        s->setSeparator(true);
        entryList->addAction(s);
    };
    add(QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), &FileListerWindow::copyEntry);
    add(QStringLiteral("編集(&E)"), QKeySequence(Qt::CTRL | Qt::Key_E), &FileListerWindow::loadEntry);
    add(QStringLiteral("再生(&P)"), QKeySequence(Qt::Key_Space), &FileListerWindow::playEntry);
    separator();
    add(QStringLiteral("ＭＩＤＩファイル(&mid)"), QKeySequence(Qt::CTRL | Qt::Key_M),
        [this] { chooseType(".mid"); });
    add(QStringLiteral("ＷＡＶファイル(&wav)"), QKeySequence(Qt::CTRL | Qt::Key_W),
        [this] { chooseType(".wav"); });
    add(QStringLiteral("TEXTファイル(&txt)"), QKeySequence(Qt::CTRL | Qt::Key_T),
        [this] { chooseType(".txt"); });
    add(QStringLiteral("HTMLファイル(&html)"), QKeySequence(Qt::CTRL | Qt::Key_H),
        [this] { chooseType(".htm"); });
    add(QStringLiteral("総てのファイル(&all)"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { chooseType(".*"); });
    separator();
    // Checking or unchecking the action triggers toggleSorted, which relists through search, so
    // the new state applies at once.
    sortAction = add(QStringLiteral("リストを整列する（&S)"), QKeySequence(Qt::CTRL | Qt::Key_S),
                     &FileListerWindow::toggleSorted);
    sortAction->setCheckable(true);

    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, [this] { closeToEditor(); });
    layout->addWidget(close, 0, Qt::AlignRight);
    // The settings are read last, once patternBox exists, so the stored pattern replaces the
    // default set above.
    SettingsStore ini(settingsKey());
    readOwnValues(ini);
}

// The whole list is cleared and refilled each time. sortItems sorts by item text in ascending
// order, and otherwise the order from ListPattern is kept.
void FileListerWindow::listPattern() {
    entryList->clear();
    entryList->addItems(filepattern::ListPattern(patternBox->currentText(), findExt));
    if (sortAction->isChecked())
        entryList->sortItems();
}

void FileListerWindow::search() {
    // The drop-down gains the pattern at its top unless it holds it already.
    recordHistory(patternBox, patternBox->currentText(), HistoryMode::AddOnly);
    listPattern();
}

// Any user edit drops the type filter back to ".*" before relisting, so a type chosen earlier does
// not carry over. The edited text is not recorded in the drop-down.
void FileListerWindow::patternEdited() {
    findExt = QStringLiteral(".*");
    listPattern();
}

QString FileListerWindow::selectedEntry() const {
    const QList<QListWidgetItem *> items = entryList->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// Entries that IsFolderPattern rejects are ignored. A folder entry becomes the box's text and is
// recorded and listed, and findExt is left unchanged.
void FileListerWindow::enterSelected() {
    const QString entry = selectedEntry();
    if (!filepattern::IsFolderPattern(entry))
        return;
    patternBox->setEditText(entry);
    search();
}

// findExt is reset before upSearchPattern builds the parent pattern, so the parent is built with
// ".*". patternEdited lists it, and search then records it and lists it again.
void FileListerWindow::goUp() {
    findExt = QStringLiteral(".*");
    patternBox->setEditText(filepattern::upSearchPattern(patternBox->currentText(), findExt));
    patternEdited();
    search();
}

// findExt is set before ChangeExtension rewrites the pattern, so both the new pattern and
// ListPattern use the chosen type.
void FileListerWindow::chooseType(const QString &ext) {
    findExt = ext;
    patternBox->setEditText(filepattern::ChangeExtension(patternBox->currentText(), ext));
    search();
}

void FileListerWindow::toggleSorted() { search(); }

// An empty selection leaves the clipboard as it is.
void FileListerWindow::copyEntry() {
    const QString entry = selectedEntry();
    if (!entry.isEmpty())
        QApplication::clipboard()->setText(entry);
}

// With nothing selected, an empty string is passed to loadIntoShownPage.
void FileListerWindow::loadEntry() { commands.loadIntoShownPage(selectedEntry()); }

void FileListerWindow::playEntry() {
    // With nothing selected the main window's player plays the file it holds.
    const QString entry = selectedEntry();
    if (!filepattern::IsFolderPattern(entry))
        commands.playFile(entry);
}

// clear removes every item, recorded patterns included, so afterwards the drop-down holds only
// RootPatterns. The typed text is saved first and put back, and the blocker keeps these calls from
// emitting the box's signals.
void FileListerWindow::refillRoots() {
    const QString text = patternBox->currentText();
    const QSignalBlocker block(patternBox);
    patternBox->clear();
    patternBox->addItems(filepattern::RootPatterns());
    patternBox->setEditText(text);
}

// Only a show the program asks for (non-spontaneous) refills the roots and moves the focus, so a
// show sent by the window system changes neither.
void FileListerWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    if (!e->spontaneous()) {
        refillRoots();
        // The list's keys (the file types, play, edit) act as soon as the lister opens; the
        // pattern box is a click or its label's key away.
        entryList->setFocus();
    }
}

// The blocker keeps the box's signals quiet while its text changes, so nothing reacts to the new
// pattern here.
void FileListerWindow::setPattern(const QString &pattern) {
    const QSignalBlocker block(patternBox);
    patternBox->setEditText(pattern);
}

// The current text is the fallback when no value is stored. findExt is reset, and nothing is
// listed.
void FileListerWindow::readOwnValues(SettingsStore &ini) {
    patternBox->setEditText(ini.ReadString(kSection, QStringLiteral("ComboBox1"), patternBox->currentText()));
    findExt = QStringLiteral(".*");
}

void FileListerWindow::saveOwnValues(SettingsStore &ini) {
    ini.WriteString(kSection, QStringLiteral("ComboBox1"), patternBox->currentText());
}

} // namespace vexmora::editor
