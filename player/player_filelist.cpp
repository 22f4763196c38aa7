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

void TForm1::ListThePattern() {
  const QStringList entries = vexplayer::ListPattern(ComboBox1->currentText(), FFindExt);
  ListBox1->clear();
  ListBox1->addItems(entries);
  if (ListBox1->isSortingEnabled()) ListBox1->sortItems();
}

void TForm1::ComboBox1Change() {
  FFindExt = QStringLiteral(".*");
  ListThePattern();
}

void TForm1::ComboBox1DblClick() {
  PutIntoHistory();
  ListThePattern();
  StatusPanel1->setText(QStringLiteral("List %1").arg(ListBox1->count()));
}

void TForm1::PutIntoHistory() {
  const QString text = ComboBox1->currentText();
  if (text.isEmpty()) return;
  // Setting the items must not lose the text being edited.
  for (int i = 0; i < ComboBox1->count(); ++i)
    if (ComboBox1->itemText(i) == text) return;
  ComboBox1->insertItem(0, text);
  ComboBox1->setEditText(text);
}

QString TForm1::UpSearchPattern(const QString &text) const {
  return vexplayer::UpSearchPattern(text, FFindExt);
}

void TForm1::SpeedButton1Click() {
  FFindExt = QStringLiteral(".*");
  ComboBox1->setEditText(UpSearchPattern(ComboBox1->currentText()));
  PutIntoHistory();
  ComboBox1Change();
}

static void ApplyFilter(TForm1 *form, const char *ext) {
  form->FFindExt = QString::fromLatin1(ext);
  form->ComboBox1->setEditText(
      vexplayer::ChangeExtension(form->ComboBox1->currentText(), form->FFindExt));
  form->ComboBox1DblClick();
}

void TForm1::N12Click() { ApplyFilter(this, ".*"); }
void TForm1::N13Click() { ApplyFilter(this, ".mid"); }
void TForm1::N14Click() { ApplyFilter(this, ".wav"); }

void TForm1::N21Click() {
  // The menu flipped the check already when chosen from the menu; the list's
  // own state tells what to turn to.
  const bool sorted = !ListBox1->isSortingEnabled();
  N21->setChecked(sorted);
  ListBox1->setSortingEnabled(sorted);
  ComboBox1DblClick();
}

void TForm1::ListBox1DblClick() {
  const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
  if (!selected.isEmpty()) FPlayNumber = ListBox1->row(selected.first());
  if (IsPlayFile()) {
    N16Click();
    return;
  }
  if (selected.isEmpty()) return;
  const QString entry = selected.first()->text();
  if (entry.contains(u'*')) {
    ComboBox1->setEditText(entry);
    ComboBox1DblClick();
  }
}

void TForm1::N23Click() {
  const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
  if (selected.isEmpty()) return;
  QGuiApplication::clipboard()->setText(selected.first()->text());
}

void TForm1::T1Click() {
  Edit1->setText(ComboBox1->lineEdit()->selectedText());
  ComboBox1->setEditText(QString());
  QGuiApplication::clipboard()->setText(Edit1->text());
}

void TForm1::C1Click() {
  Edit1->setText(ComboBox1->lineEdit()->selectedText());
  QGuiApplication::clipboard()->setText(Edit1->text());
}

void TForm1::P1Click() {
  Edit1->clear();
  Edit1->setText(QGuiApplication::clipboard()->text());
  ComboBox1->lineEdit()->insert(Edit1->text());
}

void TForm1::D1Click() {
  if (ComboBox1->lineEdit()->hasSelectedText()) ComboBox1->lineEdit()->del();
}

void TForm1::A1Click() { ComboBox1->lineEdit()->selectAll(); }

void TForm1::FormShow() {
  const QString text = ComboBox1->currentText();
  ComboBox1->clear();
  ComboBox1->addItems(vexplayer::RootPatterns());
  ComboBox1->setEditText(text);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ComboBox1->lineEdit()) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      ComboBox1DblClick();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent *>(event)->key();
      // Enter lists nothing and adds nothing: it is swallowed.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
  }
  if (event->type() == QEvent::ToolTip && !hintsShown_) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && widget->window() == this) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
