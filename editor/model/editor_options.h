#pragma once
// The editor options that editing and typing read at the moment they act, with their values at
// first start. The options window keeps them (and stores them under "Form24"); until it exists
// the window holds one EditorOptions with these values.

#include <QByteArray>

namespace vexmora::editor {

struct EditorOptions {
    int tabWidth = 8;                 // "ComboBox1": caret moves by tab width, tab blanks
    bool tabToSpaces = false;         // "Checked2": Tab inserts tabWidth blanks
    bool caretLineMark = true;        // "Checked4": mark the caret line's number
    bool labelSelection = true;       // "Checked5": a double click selects a label
    bool leftStopsAtLineStart = true; // "Checked9": Left at a line start stays on the line
    bool rightStopsAtLineEnd = true;  // "Checked10": Right at a line end stays on the line
    bool keepColumn = true;           // "Checked11": Up and Down keep the caret's column
    bool autoIndent = true;           // "Checked12": Enter keeps the line's indentation
    bool caretDesign = true;          // "Checked14": the caret's own shape
    bool backupCopy = false;          // "Checked8": a save also writes the text under the ".bak" path
    bool trimOnSave = false;          // "Checked15": trailing blanks removed before a save

    // The blanks a Tab inserts while tabToSpaces is on.
    QByteArray tabSpaces() const { return QByteArray(tabWidth > 0 ? tabWidth : 0, ' '); }
};

} // namespace vexmora::editor
