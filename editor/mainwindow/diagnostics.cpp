// The converter diagnostics of the main window: the header check (F5), the note-length calculator
// (F6), the error-code table (F4) and the dump list of the page's SMF file. Each command closes its
// window when it is visible and otherwise prepares and shows it.
#include "editor_window.h"
#include "rich_edit.h"
#include "toolwindows/dump_list_window.h"
#include "toolwindows/error_code_table_window.h"
#include "toolwindows/phrase_check_window.h"
#include "toolwindows/track_check_window.h"

namespace vexmora::editor {

void EditorWindow::createDiagnosticsWindows() {
    trackCheckWindow = new TrackCheckWindow(model_, *this, this);
    phraseCheckWindow = new PhraseCheckWindow(model_, *this, this);
    dumpListWindow = new DumpListWindow(model_, *this, this);
}

void EditorWindow::toggleTrackCheck() {
    if (trackCheckWindow->isVisible()) {
        trackCheckWindow->close();
        return;
    }
    trackCheckWindow->recalculate();
    trackCheckWindow->show();
    trackCheckWindow->raise();
}

void EditorWindow::togglePhraseCheck() {
    if (phraseCheckWindow->isVisible()) {
        phraseCheckWindow->close();
        return;
    }
    const bool selected = editor->selLength() > 0;
    if (selected)
        phraseCheckWindow->setFragment(editor->selText());
    phraseCheckWindow->show();
    phraseCheckWindow->raise();
    if (selected)
        phraseCheckWindow->calculate();
}

void EditorWindow::toggleDumpList() {
    if (dumpListWindow->isVisible()) {
        dumpListWindow->close();
        return;
    }
    dumpListWindow->show();
    dumpListWindow->raise();
    dumpListWindow->dumpPageSmf();
}

void EditorWindow::ensureErrorCodeTable() {
    if (!errorCodeTableWindow)
        errorCodeTableWindow = new ErrorCodeTableWindow(model_, *this, this);
}

void EditorWindow::toggleErrorCodeTable() {
    ensureErrorCodeTable();
    if (errorCodeTableWindow->isVisible()) {
        errorCodeTableWindow->close();
        return;
    }
    errorCodeTableWindow->show();
    errorCodeTableWindow->raise();
}

} // namespace vexmora::editor
