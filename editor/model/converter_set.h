#pragma once
// The four converter libraries, bound when the editor starts. Each library exports the same seven
// functions under its own prefix; the editor picks one by the sound-source name.

#include <QString>

#include "converter/rendix.h"

namespace vexmora::editor {

struct ConverterLibrary : rendix::Functions {
    QString name; // "GM1", "GM2", "GS", "XG"
    void *handle = nullptr;
};

class ConverterSet {
  public:
    // Binds GS_Rendix, XG_Rendix, GM1_Rendix and GM2_Rendix from `libDir` (falling back to the
    // system's library search). Returns false with a message naming the library or export that is
    // missing; the editor then refuses to start.
    bool load(const QString &libDir, QString *error);

    // The library bound under `name` ("GM1", "GM2", "GS", "XG"), or null for any other text.
    ConverterLibrary *find(const QString &name);

    ConverterLibrary GM1, GM2, GS, XG;

    // The set the running program bound at start (tests bind it the same way).
    static ConverterSet &instance();
};

} // namespace vexmora::editor
