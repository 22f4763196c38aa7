#pragma once
// Finds and loads the browser library (lib/vexmora/ beside the program's bin/) when a window
// first asks for a browser. The engine it holds cannot run everywhere: where it would end the
// whole program instead of starting, it is not loaded at all, and the window is told why.

#include <QString>

#include "browser.h"

namespace vexmora::editor {

class BrowserLibrary {
  public:
    // A new browser, or nullptr with the reason (a text for the user) in `why`.
    static Browser *make(QWidget *parent, const BrowserSettings &settings, QString *why);
    // Why the engine cannot start in this process, or "" when nothing speaks against it. Checked
    // before the library is loaded, since the engine ends the process on these conditions.
    static QString engineRefusal();
    static QString libraryPath();
};

} // namespace vexmora::editor
