#pragma once
// SafeFile: the programs' door to the one writer of the kit (common/whole_file.h), for every file
// they save (pages, backups, settings, layout files, PDF prints; the converter libraries compile
// the same writer into themselves for their SMF files). A save either puts the whole new content in
// place or leaves the old file exactly as it was and says why; it never leaves an empty or
// half-written file behind a report of success.
//
// The usual road: a new file in the target's folder, every write checked, fsync, rename over the
// target, fsync of the folder. The new file has no name while it is written where the file system
// allows that (O_TMPFILE), so a save that is killed leaves nothing behind; it takes a temporary name
// beside the target only for the rename. A save touches no file but the target and the one it made:
// a name never tells who made a file. When the folder does not let us make the temporary file but
// the target itself is writable, the file is written in place: its space is reserved first, the old
// bytes are kept in memory and put back when a write fails, and every step is still checked.
//
//   QString error;
//   if (!SafeFile::write(path, bytes, &error)) showError(error);
#include <QByteArray>
#include <QString>

#include "whole_file.h"

// The system calls a save makes (see common/whole_file.h); a test hands another set to
// SafeFile::write.
using FileOperations = wholefile::FileOperations;

class SafeFile {
  public:
    // Writes bytes as the whole content of path. On failure returns false, leaves any old
    // file whole, removes what it made, and sets *error (when given) to a text naming the file
    // and *cause (when given) to the system's error number.
    static bool write(const QString &path, const QByteArray &bytes, QString *error, int *cause = nullptr);
    // The same through the given system calls.
    static bool write(FileOperations &calls, const QString &path, const QByteArray &bytes, QString *error,
                      int *cause = nullptr);
    // A name for a temporary file beside the file `name` in `folder` (both as the system's bytes):
    // "." + name + "." + a random base-36 number (or `number`) + ".tmp", the name cut so that the
    // whole fits the longest name the folder takes.
    static QByteArray temporaryName(const QByteArray &folder, const QByteArray &name);
    static QByteArray temporaryName(const QByteArray &folder, const QByteArray &name, quint32 number);
};
