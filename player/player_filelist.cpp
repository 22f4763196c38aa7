// The player's file list: listing by pattern, the pattern history, folder-up,
// filters, sorting, the root list and the clipboard commands.
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "file_pattern.h"
#include "player_window.h"

// Fills the list from filepattern::ListPattern, using the pattern text together with the current
// extension filter. The list is cleared first, so entries never pile up across listings. When
// sorting is on, the new items are sorted again explicitly.
void PlayerWindow::listPattern() {
    const QStringList entries = filepattern::ListPattern(patternBox->currentText(), findExtension);
    fileList->clear();
    fileList->addItems(entries);
    if (fileList->isSortingEnabled())
        fileList->sortItems();
}

// Runs when the user types in the pattern box or picks an entry from its drop-down. Any such edit
// drops the extension filter back to ".*", so the next listing is no longer narrowed to the last
// filter chosen. This path does not add to the history and leaves the count in the status panel as
// it was.
void PlayerWindow::patternEdited() {
    findExtension = QStringLiteral(".*");
    listPattern();
}

// The pattern is remembered before listing. The count goes to the status panel only after the list
// is refilled, so it shows the new number of entries.
void PlayerWindow::listPatternAndRemember() {
    rememberPattern();
    listPattern();
    listStatus->setText(QStringLiteral("List %1").arg(fileList->count()));
}

// Keeps each non-empty pattern text in the history once. An empty text or a duplicate returns
// without touching the box.
void PlayerWindow::rememberPattern() {
    const QString text = patternBox->currentText();
    if (text.isEmpty())
        return;
    // Setting the items must not lose the text being edited.
    for (int i = 0; i < patternBox->count(); ++i)
        if (patternBox->itemText(i) == text)
            return;
    // Newest patterns go to the top of the drop-down. The edit text is set again afterwards so the
    // line the user sees still shows this text.
    patternBox->insertItem(0, text);
    patternBox->setEditText(text);
}

QString PlayerWindow::upSearchPattern(const QString &text) const {
    // The extension is passed along so the parent pattern keeps the current filter.
    return filepattern::upSearchPattern(text, findExtension);
}

void PlayerWindow::folderUp() {
    // The order matters. The parent pattern is built with the filter reset, then it is stored in
    // the history, then patternEdited lists it.
    findExtension = QStringLiteral(".*");
    patternBox->setEditText(upSearchPattern(patternBox->currentText()));
    rememberPattern();
    patternEdited();
}

// Shared by the three filter commands. It stores the new extension, rewrites the extension part of
// the pattern text to match, then lists and remembers. The function reaches into the window's
// members directly, so those members must stay accessible to it.
static void applyFilter(PlayerWindow *player, const char *ext) {
    player->findExtension = QString::fromLatin1(ext);
    player->patternBox->setEditText(
        filepattern::ChangeExtension(player->patternBox->currentText(), player->findExtension));
    player->listPatternAndRemember();
}

void PlayerWindow::filterAllFiles() { applyFilter(this, ".*"); }
void PlayerWindow::filterMidiFiles() { applyFilter(this, ".mid"); }
void PlayerWindow::filterWaveFiles() { applyFilter(this, ".wav"); }

// The target state is read from the list itself, not from the action. That way it works the same
// whether the command comes from the menu or from somewhere else.
void PlayerWindow::toggleSorting() {
    // The menu flipped the check already when chosen from the menu; the list's
    // own state tells what to turn to.
    const bool sorted = !fileList->isSortingEnabled();
    sortAction->setChecked(sorted);
    fileList->setSortingEnabled(sorted);
    // Relisting here applies the new sort state to the entries at once.
    listPatternAndRemember();
}

// Handles a double-click on a list item. The selected row becomes playNumber; with no selection,
// the previous playNumber is kept. A playable entry is played. A non-playable entry containing '*'
// is a folder pattern, so it becomes the new pattern and is listed. Any other entry does nothing.
void PlayerWindow::fileListActivated() {
    const QList<QListWidgetItem *> selected = fileList->selectedItems();
    if (!selected.isEmpty())
        playNumber = fileList->row(selected.first());
    if (isPlayNumberPlayable()) {
        playSelected();
        return;
    }
    if (selected.isEmpty())
        return;
    const QString entry = selected.first()->text();
    if (entry.contains(u'*')) {
        patternBox->setEditText(entry);
        listPatternAndRemember();
    }
}

void PlayerWindow::copyListEntry() {
    const QList<QListWidgetItem *> selected = fileList->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected item is copied, which is enough for the list's single selection.
    QGuiApplication::clipboard()->setText(selected.first()->text());
}

// The clipboard receives only the selected part, while the whole pattern text is emptied.
void PlayerWindow::cutPattern() {
    const QString cut = patternBox->lineEdit()->selectedText();
    patternBox->setEditText(QString());
    QGuiApplication::clipboard()->setText(cut);
}

void PlayerWindow::copyPattern() {
    QGuiApplication::clipboard()->setText(patternBox->lineEdit()->selectedText());
}

void PlayerWindow::pastePattern() { patternBox->lineEdit()->insert(QGuiApplication::clipboard()->text()); }

void PlayerWindow::deletePatternSelection() {
    // Without this guard, del() would remove the character after the cursor even when nothing is
    // selected.
    if (patternBox->lineEdit()->hasSelectedText())
        patternBox->lineEdit()->del();
}

void PlayerWindow::selectAllPattern() { patternBox->lineEdit()->selectAll(); }

void PlayerWindow::refillRootPatterns() {
    // clear() wipes both the history and the edit text. The text is saved and put back so only the
    // history is replaced by the root patterns.
    const QString text = patternBox->currentText();
    patternBox->clear();
    patternBox->addItems(filepattern::RootPatterns());
    patternBox->setEditText(text);
}

bool PlayerWindow::eventFilter(QObject *watched, QEvent *event) {
    // The filter is installed on the whole application, so it sees events for every object.
    // Swallowing ShortcutOverride for Ctrl+Left and Ctrl+Right stops the line edit from claiming
    // these keys, which lets the window's shortcuts fire instead.
    if ((watched == patternBox || watched == patternBox->lineEdit()) &&
        event->type() == QEvent::ShortcutOverride) {
        // The box would move by words on these keys; the window's previous and next commands take
        // them, as they do everywhere else in the window.
        const auto *press = static_cast<QKeyEvent *>(event);
        if (press->modifiers() == Qt::ControlModifier &&
            (press->key() == Qt::Key_Left || press->key() == Qt::Key_Right))
            return true;
    }
    // A double-click in the pattern text lists it and stores it in the history.
    if (watched == patternBox->lineEdit()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            listPatternAndRemember();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter lists nothing and adds nothing: it is swallowed.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
    }
    // When hints are off, tooltips are swallowed only for widgets whose top-level window is this
    // one. Separate top-level windows keep their own tooltips.
    if (event->type() == QEvent::ToolTip && !hintsShown_) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
