// The main window's help commands: the MIDI and MML help viewers (made on first use), the help
// search (F2) and the code search (F1) over them, the web preview (F11) with its refresh after a
// page switch or a save, and the editor's help page.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "cp932.h"
#include "editor_window.h"
#include "rich_edit.h"
#include "settings_store.h"
#include "toolwindows/help_page_window.h"
#include "toolwindows/help_search_window.h"
#include "toolwindows/help_viewer_window.h"
#include "toolwindows/web_preview_window.h"

namespace vexmora::editor {

namespace {
// True only for the exact, case-sensitive extensions .js, .pl and .css; pages with these
// extensions are not sent to the web preview.
bool isScriptOrStyle(const QString &ext) {
    return ext == QLatin1String(".js") || ext == QLatin1String(".pl") || ext == QLatin1String(".css");
}
} // namespace

// Each holder gets the open store, its settings section and a factory that builds its window with
// this window as parent. The preview's made() is checked before followInBrowser and
// refreshBrowserAfterSave touch it.
void EditorWindow::createHelpWindows() {
    const SettingsStore ini(kEditorSettingsKey);
    helpSearchWindow.setUp(ini, "Form11", [this] { return new HelpSearchWindow(model_, *this, this); });
    helpPageWindow.setUp(ini, "Form20", [this] { return new HelpPageWindow(model_, *this, this); });
    webPreviewWindow.setUp(ini, "Form21", [this] { return new WebPreviewWindow(model_, *this, this); });
}

// Unlike helpViewer, this never builds a viewer, so it returns null for a book whose viewer was
// never opened.
HelpViewerWindow *EditorWindow::existingHelpViewer(HelpBook book) {
    return book == HelpBook::Midi ? midiHelpWindow : mmlHelpWindow;
}

HelpViewerWindow *EditorWindow::helpViewer(HelpBook book) {
    // A reference to the member pointer, so that the viewer built here is stored in midiHelpWindow
    // or mmlHelpWindow and reused on later calls.
    HelpViewerWindow *&viewer = book == HelpBook::Midi ? midiHelpWindow : mmlHelpWindow;
    if (!viewer)
        viewer = new HelpViewerWindow(model_, *this, book, this);
    return viewer;
}

void EditorWindow::showHelpSearch() {
    helpSearchWindow->show();
    helpSearchWindow->raise();
    helpSearchWindow->activateWindow();
}

void EditorWindow::runHelpSearch() { helpSearchWindow->search(); }

void EditorWindow::toggleMidiHelp() { toggleToolWindow(helpViewer(HelpBook::Midi)); }

void EditorWindow::toggleMmlHelp() { toggleToolWindow(helpViewer(HelpBook::Mml)); }

// Calling helpViewer builds any viewer not yet made. The selection is in the page's CP932 bytes
// and is decoded before it goes into the search box.
void EditorWindow::takeSelectionForHelpSearch() {
    // Both books start at the top, with the editor's selection as the search text.
    for (HelpBook book : {HelpBook::Midi, HelpBook::Mml})
        helpViewer(book)->pane->setSelStart(0);
    helpSearchWindow->searchBox->setEditText(Cp932::decode(editor->selText()));
    helpSearchWindow->searchBox->lineEdit()->selectAll();
}

void EditorWindow::toggleHelpSearch() {
    if (helpSearchWindow->isVisible()) {
        helpSearchWindow->close();
        return;
    }
    takeSelectionForHelpSearch();
    showHelpSearch();
    helpSearchWindow->search();
}

// The code search runs with its own fixed options and then restores the user's, so only this
// search uses them.
void EditorWindow::searchCode() {
    if (editor->selLength() == 0) {
        setStatus(QStringLiteral("テキストを選択してください"));
        return;
    }
    const HelpSearchOptions saved = helpSearchWindow->options();
    const bool wasVisible = helpSearchWindow->isVisible();
    helpSearchWindow->setOptions(HelpSearchOptions{false, true, true, false, true});
    takeSelectionForHelpSearch();
    helpSearchWindow->search();
    helpSearchWindow->setOptions(saved);
    // The code search leaves the search window as it found it.
    if (wasVisible && !helpSearchWindow->isVisible())
        helpSearchWindow->show();
}

void EditorWindow::toggleWebPreview() {
    toggleToolWindow(webPreviewWindow, {}, [this] { webPreviewWindow->previewShownPage(); });
}

// Does nothing when there is no shown page, when the preview was never made or is hidden, or when
// the page is a script or style sheet.
void EditorWindow::followInBrowser() {
    const int page = shownPage();
    if (page < 0 || !webPreviewWindow.made() || !webPreviewWindow->isVisible() ||
        isScriptOrStyle(pages.pageExtension[size_t(page)]))
        return;
    webPreviewWindow->showPageFile();
}

void EditorWindow::previewShownPageFile() {
    const int page = shownPage();
    if (page >= 0 && !isScriptOrStyle(pages.pageExtension[size_t(page)]))
        webPreviewWindow->showPageFile();
}

// Only reloads for .html and .htm pages, and only while a visible preview has a browser.
void EditorWindow::refreshBrowserAfterSave() {
    const int page = shownPage();
    if (page < 0 || !webPreviewWindow.made() || !webPreviewWindow->isVisible() ||
        !webPreviewWindow->hasBrowser())
        return;
    const QString ext = pages.pageExtension[size_t(page)];
    if (ext != QLatin1String(".html") && ext != QLatin1String(".htm"))
        return;
    webPreviewWindow->reloadPage();
    // The reload leaves the preview active, so this window is activated again to keep the keys in
    // the editor.
    activateWindow();
}

void EditorWindow::showHelpPage() {
    helpPageWindow->show();
    helpPageWindow->showHelpPage();
}

} // namespace vexmora::editor
