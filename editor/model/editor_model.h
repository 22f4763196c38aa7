#pragma once
// The editor's widget-free state: what the main window and its tool windows share. The main window
// owns one EditorModel and hands it to every tool window it creates.

#include "model/book_marker.h"
#include "model/conversion_report.h"
#include "model/edit_stack.h"
#include "model/editor_options.h"
#include "model/page_table.h"
#include "model/text_attribute.h"

namespace vexmora::editor {

// The key of the editor's settings store: the main window's and every tool window's sections.
inline const QString kEditorSettingsKey = QStringLiteral("Software\\VexmoraEditor\\Editor");

struct EditorModel {
    PageTable pages;
    EditStack undo;
    ConversionReport conversion;
    // Bookmarks travel with their pages when pages are inserted, closed or moved.
    BookMarker bookmarks;
    TextAttribute textAttribute;
    // The options window's values, read wherever an option acts.
    EditorOptions options;

    EditorModel() { pages.listener = &bookmarks; }
    EditorModel(const EditorModel &) = delete;
    EditorModel &operator=(const EditorModel &) = delete;
};

} // namespace vexmora::editor
