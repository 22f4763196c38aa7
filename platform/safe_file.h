#pragma once
// SafeFile: the one writer for every file the programs save (pages, backups, settings, layout
// files; the converter libraries, which use only the standard library, write their SMF files by
// the same rule in their own code). A save either puts the whole new content in place or leaves the old
// file exactly as it was and says why; it never leaves an empty or half-written file
// behind a report of success.
//
// The usual road: a temporary file beside the target, every write checked, fsync, close
// checked, rename over the target, fsync of the folder. When the folder does not let us
// make the temporary file but the target itself is writable, the file is written in place:
// its space is reserved first, the old bytes are kept in memory and put back when a write
// fails, and every step is still checked.
//
//   QString error;
//   if (!SafeFile::write(path, bytes, &error)) showError(error);
#include <QByteArray>
#include <QString>
#include <functional>

class SafeFile {
  public:
    // Writes bytes as the whole content of path. On failure returns false, leaves any old
    // file whole, removes what it made, and sets *error (when given) to a text naming the file.
    static bool write(const QString &path, const QByteArray &bytes, QString *error);

    // The low-level steps a save takes; a test can make any of them fail.
    enum class Step { CreateTemporary, Write, Sync, Close, Rename, OpenInPlace, Reserve, Truncate };
    // Called before each step (for Write with the number of bytes of the file written so far);
    // a non-zero return is taken as that step failing with this errno value.
    using FaultHook = std::function<int(Step step, qint64 written)>;
    // Test seam: installs a fault hook for every later save (an empty function removes it).
    static void setFaultHookForTests(FaultHook hook);
};
