// The converter diagnostics of the main window: the header check (F5), the note-length calculator
// (F6), the error-code table (F4) and the dump list of the page's SMF file. Each command closes its
// window when it is visible and otherwise prepares and shows it.
#include "editor_window.h"
#include "rich_edit.h"
#include "settings_store.h"
#include "toolwindows/dump_list_window.h"
#include "toolwindows/error_code_table_window.h"
#include "toolwindows/phrase_check_window.h"
#include "toolwindows/track_check_window.h"

namespace vexmora::editor {

void EditorWindow::createDiagnosticsWindows() {
    const SettingsStore ini(kEditorSettingsKey);
    trackCheckWindow.setUp(ini, "Form8", [this] { return new TrackCheckWindow(model_, *this, this); });
    phraseCheckWindow.setUp(ini, "Form9", [this] { return new PhraseCheckWindow(model_, *this, this); });
    dumpListWindow.setUp(ini, "Form19", [this] { return new DumpListWindow(model_, *this, this); });
}

void EditorWindow::toggleTrackCheck() {
    toggleToolWindow(trackCheckWindow, [this] { trackCheckWindow->recalculate(); });
}

void EditorWindow::togglePhraseCheck() {
    if (editor->selLength() == 0) {
        toggleToolWindow(phraseCheckWindow);
        return;
    }
    toggleToolWindow(
        phraseCheckWindow, [this] { phraseCheckWindow->setFragment(editor->selText()); },
        [this] { phraseCheckWindow->calculate(); });
}

void EditorWindow::toggleDumpList() {
    toggleToolWindow(dumpListWindow, {}, [this] { dumpListWindow->dumpPageSmf(); });
}

void EditorWindow::ensureErrorCodeTable() {
    if (!errorCodeTableWindow)
        errorCodeTableWindow = new ErrorCodeTableWindow(model_, *this, this);
}

void EditorWindow::toggleErrorCodeTable() {
    ensureErrorCodeTable();
    toggleToolWindow(errorCodeTableWindow);
}

} // namespace vexmora::editor
