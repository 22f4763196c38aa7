// The main window's tool windows: made once, shown and hidden by their commands. Also the
// companion programs and the Alt key.
#include "editor_window.h"
#include "rich_edit.h"
#include "shell.h"
#include "toolwindows/all_pages_search_window.h"
#include "toolwindows/conversion_log_window.h"
#include "toolwindows/customize_window.h"
#include "toolwindows/dump_list_window.h"
#include "toolwindows/error_code_table_window.h"
#include "toolwindows/file_lister_window.h"
#include "toolwindows/find_window.h"
#include "toolwindows/go_to_line_window.h"
#include "toolwindows/options_window.h"
#include "toolwindows/phrase_check_window.h"
#include "toolwindows/print_window.h"
#include "toolwindows/replace_window.h"
#include "toolwindows/return_values_window.h"
#include "toolwindows/sound_device_window.h"
#include "toolwindows/track_check_window.h"
#include "toolwindows/version_window.h"

namespace vexmora::editor {

void EditorWindow::createToolWindows() {
    versionWindow = new VersionWindow(model_, *this, this);
    goToLineWindow = new GoToLineWindow(model_, *this, this);
    customizeWindow = new CustomizeWindow(model_, *this, this);
    fileListerWindow = new FileListerWindow(model_, *this, this);
    soundDeviceWindow = new SoundDeviceWindow(model_, *this, this);
    conversionLogWindow = new ConversionLogWindow(model_, *this, this);
    returnValuesWindow = new ReturnValuesWindow(model_, *this, this);
    findWindow = new FindWindow(model_, *this, this);
    replaceWindow = new ReplaceWindow(model_, *this, *findWindow, this);
    printWindow = new PrintWindow(model_, *this, this);
    allPagesSearchWindow = new AllPagesSearchWindow(model_, *this, *findWindow, this);
    optionsWindow = new OptionsWindow(model_, *this, this);
}

QList<ToolWindow *> EditorWindow::toolWindows() const {
    return findChildren<ToolWindow *>(Qt::FindDirectChildrenOnly);
}

void EditorWindow::toggleToolWindow(ToolWindow *window, const std::function<void()> &prepare,
                                    const std::function<void()> &afterShow) {
    if (window->isVisible()) {
        window->close();
        return;
    }
    if (prepare)
        prepare();
    window->show();
    window->raise();
    if (afterShow)
        afterShow();
}

// The lister lists its pattern as it comes up.
void EditorWindow::toggleFileLister() {
    toggleToolWindow(fileListerWindow, [this] { fileListerWindow->search(); });
}

// The customise window's boxes show the main window's parts as they are now.
void EditorWindow::toggleCustomizeWindow() {
    toggleToolWindow(customizeWindow, [this] { customizeWindow->readParts(); });
}

void EditorWindow::toggleOptionsWindow() { toggleToolWindow(optionsWindow); }

void EditorWindow::toggleSoundDeviceWindow() { toggleToolWindow(soundDeviceWindow); }

// The player and the keyboard are looked for beside the editor's own program, then on PATH, never
// in the current folder; they start on their own and the editor does not wait for them.
void EditorWindow::startPlayer() {
    if (!Shell::startProgram(QStringLiteral("VexmoraPlayer"), {}, nullptr, desktop_))
        setStatus(QStringLiteral(" VexmoraPlayer を起動できません"));
}

void EditorWindow::startKeyboard() {
    if (!Shell::startProgram(QStringLiteral("VexmoraKeyboard"), {}, nullptr, desktop_))
        setStatus(QStringLiteral(" VexmoraKeyboard を起動できません"));
}

void EditorWindow::keepFocusOnAlt() { editor->setFocus(); }

} // namespace vexmora::editor
