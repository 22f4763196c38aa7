#pragma once
// The editor's widget-free state: what the main window and its tool windows share. The main window
// owns one EditorModel and hands it to every tool window it creates.

#include "model/conversion_report.h"
#include "model/edit_stack.h"
#include "model/page_table.h"

namespace vexmora::editor {

struct EditorModel {
    PageTable pages;
    EditStack undo;
    ConversionReport conversion;
};

} // namespace vexmora::editor
