#pragma once
// The pieces the search windows build their fields from: history drop-downs, the edit menu of a
// search field, and the option and direction boxes.

#include <QString>

#include "model/text_search.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class SettingsStore;

namespace vexmora::editor {

// An editable drop-down whose list holds the field's earlier texts, newest first.
QComboBox *makeHistoryBox(QWidget *parent);

// The edit menu of a one-line search field: "テキストクリア" (Ctrl+N), cut, copy (the whole
// text), paste, delete. `cutCaption` differs between the replace window's two fields.
void addFieldEditMenu(QLineEdit *field, const QString &cutCaption = QStringLiteral("切り取り(&T)"));
// The same six commands for a multi-line field, with "選択(&X)" (Ctrl+A) to select all.
void addMemoEditMenu(QPlainTextEdit *memo);

// The option and direction boxes of a search window: "オプション" with match case (checked at
// first) and whole words, "検索方向" with up and down, of which exactly one is always checked. They
// are kept in the window's section as "CheckBox1" to "CheckBox4".
struct SearchBoxes {
    SearchBoxes(QWidget *parent, const QString &upCaption, const QString &downCaption);

    QGroupBox *optionsGroup = nullptr, *directionGroup = nullptr;
    QCheckBox *matchCase = nullptr, *wholeWord = nullptr, *up = nullptr, *down = nullptr;

    SearchOptions options() const;
    bool upward() const;
    // Sets all four; the direction as a stored "down" box does when it is read last.
    void set(bool matchCase, bool wholeWord, bool downward);
    void read(const SettingsStore &ini, const QString &section);
    void write(SettingsStore &ini, const QString &section) const;
};

} // namespace vexmora::editor
