#pragma once
// The four converter libraries, bound when the editor starts. Each library exports the same seven
// functions under its own prefix; the editor picks one by the sound-source name.

#include <QString>
#include <string>

namespace vexmora::editor {

struct ConverterLibrary {
    using VersionFn = int (*)(char *, char *);
    using DllCheckFn = int (*)(char *);
    using ConvertFn = int (*)(char *, char *, long, std::string &);
    using MmlTimeFn = int (*)(char *, std::string &);
    using TotalTimeFn = int (*)(std::string &);
    using ErrHandleFn = int (*)(int &, int &, char *&, int &, int &, int &, char *&);
    using MaxTrackFn = int (*)(char *, char *, long, std::string &);

    QString name; // "GM1", "GM2", "GS", "XG"
    void *handle = nullptr;
    VersionFn Version = nullptr;
    DllCheckFn DllCheck = nullptr;
    ConvertFn Convert = nullptr;
    MmlTimeFn MMLTime = nullptr;
    TotalTimeFn TotalTime = nullptr;
    ErrHandleFn ErrHandle = nullptr;
    MaxTrackFn MaxTrack = nullptr;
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
