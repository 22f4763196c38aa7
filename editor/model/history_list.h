#pragma once
// The drop-down histories of the tool windows' combo boxes: earlier entries of a text field,
// newest first, kept in the window's settings section as one comma text.

#include <QString>
#include <QStringList>

namespace vexmora::editor {

enum class HistoryMode {
    MoveToTop, // an entry that is already listed moves to the top
    AddOnly,   // an entry that is already listed stays where it is
};

// The longest walk through a list before a text is given up (neither found nor inserted).
inline constexpr int kHistoryWalkLimit = 68000;
// Entries kept when a window writes its list. A list read from the store is taken whole: the walk
// limit above bounds the work on a long one until the window writes it back trimmed.
inline constexpr int kHistoryKept = 50;

// Records text in the list before a search or a jump uses it. Nothing happens for an empty text.
// The walk stops at the first entry equal to the text (case-sensitive) or at the first empty
// entry; an empty entry read from the store therefore hides the entries behind it. Returns true
// when the text was inserted at the top.
bool updateHistory(QStringList &list, const QString &text, HistoryMode mode);

// Drops the entries from index kHistoryKept on.
void trimHistory(QStringList &list);

// A list as one settings value: the entries separated by commas, an entry that holds a blank, a
// control character, a comma or a double quote written in double quotes with its double quotes
// doubled. Reading also takes blanks outside quotes as separators, so a list written by hand
// with blanks after its commas reads as meant.
QString toCommaText(const QStringList &list);
QStringList fromCommaText(const QString &text);

} // namespace vexmora::editor
