// Wildcard patterns of the file lists (the player's and the editor's file lister).
//
// Patterns keep the meaning they have on Windows: "*" and "?" are wildcards,
// case is ignored, and a final ".*" also matches names without any dot, so
// "*.*" lists everything. Paths use "/" as the separator.
#pragma once

#include <QString>
#include <QStringList>

namespace filepattern {

// True when the file name matches the wildcard pattern (last path element).
bool MatchesWildcard(const QString &name, const QString &pattern);

// The folder part of a pattern: everything up to and including its last "/";
// empty when the pattern has no separator (the current folder).
QString PatternFolder(const QString &pattern);

// The file-name part of a path (text after the last "/").
QString FileNamePart(const QString &path);

// The extension of the last path element, from its last "." on ("" if none).
QString ExtensionOf(const QString &path);

// Lists what the pattern matches: files as folder + name, and each sub-folder
// (whatever the filter) as folder + name + "/*" + findExt. Entries come in the
// order the file system returns them. A pattern without wildcards matches the
// one entry of that name.
QStringList ListPattern(const QString &pattern, const QString &findExt);

// The pattern one folder up: a pattern gives the folder above its folder, a
// file path gives its own folder; the root ("/*.*") and texts without a
// separator come back unchanged.
QString upSearchPattern(const QString &text, const QString &findExt);

// Replaces the extension of the last path element (from its last ".") with
// ext, or appends ext when that element has no ".".
QString ChangeExtension(const QString &pattern, const QString &ext);

// A list entry holding "*" stands for a folder, never for a file to play.
bool IsFolderPattern(const QString &entry);

// Playable: extension exactly ".mid" or ".wav" (case counts: ".MID" is not),
// and not a folder pattern.
bool IsPlayablePath(const QString &entry);

// The file named first on the command line (argv as left by the application object), as
// the bytes the system gives, so that a name that is not UTF-8 still reaches its file
// (see NativeName); "" when there is none.
QString CommandLineFile(int argc, const char *const *argv);

// The drop-down's root patterns: "/*.*" and one per mounted volume.
QStringList RootPatterns();

} // namespace filepattern
