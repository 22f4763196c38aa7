// The main window's tool windows: made when first used (or at start when stored as shown), then
// shown and hidden by their commands. Also the companion programs and the Alt key.
#include <QActionEvent>
#include <QCoreApplication>
#include <QMenuBar>

#include "editor_window.h"
#include "rich_edit.h"
#include "settings_store.h"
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
    const SettingsStore ini(kEditorSettingsKey);
    versionWindow.setUp(ini, "Form2", [this] { return new VersionWindow(model_, *this, this); });
    goToLineWindow.setUp(ini, "Form4", [this] { return new GoToLineWindow(model_, *this, this); });
    customizeWindow.setUp(ini, "Form5", [this] { return new CustomizeWindow(model_, *this, this); });
    fileListerWindow.setUp(ini, "Form6", [this] {
        auto *lister = new FileListerWindow(model_, *this, this);
        // The folder of a page loaded before the lister was made.
        if (!fileListerPattern.isEmpty())
            lister->setPattern(fileListerPattern);
        return lister;
    });
    midiDevices_ = SoundDeviceWindow::readDevices(this);
    soundDeviceWindow.setUp(ini, "Form7",
                            [this] { return new SoundDeviceWindow(model_, *this, midiDevices_, this); });
    conversionLogWindow.setUp(ini, "Form10", [this] { return new ConversionLogWindow(model_, *this, this); });
    returnValuesWindow.setUp(ini, "Form12", [this] { return new ReturnValuesWindow(model_, *this, this); });
    findWindow.setUp(ini, "Form15", [this] { return new FindWindow(model_, *this, this); });
    replaceWindow.setUp(ini, "Form16",
                        [this] { return new ReplaceWindow(model_, *this, *findWindow.get(), this); });
    printWindow.setUp(ini, "Form17", [this] { return new PrintWindow(model_, *this, this); });
    allPagesSearchWindow.setUp(
        ini, "Form23", [this] { return new AllPagesSearchWindow(model_, *this, *findWindow.get(), this); });
    optionsWindow = new OptionsWindow(model_, *this, this);
}

void EditorWindow::menuKeysBehindToolWindows() {
    if (!mainMenu || mainMenu->actions().isEmpty())
        return;
    // A changed entry has the menu bar take its keys anew when it next measures itself.
    QActionEvent changed(QEvent::ActionChanged, mainMenu->actions().constFirst());
    QCoreApplication::sendEvent(mainMenu, &changed);
    mainMenu->sizeHint();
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
