#pragma once
// NativeName: file names as the system gives them, which are bytes. Names that are valid
// UTF-8 become the text they spell, as everywhere in Qt; every byte that is not part of valid
// UTF-8 becomes one code unit U+DC80..U+DCFF (a lone low surrogate no real text holds), so
// that encode(decode(bytes)) == bytes for any name and such a file can still be listed,
// shown, opened and played. Qt's own file classes cannot reach these names (they drop them
// from listings and turn them into U+FFFD), so whatever takes a name from the outside world
// (command line, folder list) and opens it goes through here.
#include <QByteArray>
#include <QString>
#include <vector>

class QFile;

namespace NativeName {

// The name's bytes as text, losslessly (see above).
QString decode(const QByteArray &bytes);
// The bytes of a name made by decode() (and of any ordinary text).
QByteArray encode(const QString &name);

// True when path names an existing regular file (links followed).
bool isFile(const QString &path);
// True when path names anything that exists (links followed).
bool exists(const QString &path);
// True when path names an existing folder (links followed).
bool isFolder(const QString &path);

// Opens the file for reading into file (which must not be open), by its exact bytes.
// False, with file.errorString() or the system's text in *error, when it cannot.
bool openForReading(QFile &file, const QString &path, QString *error = nullptr);

struct Entry {
    QString name; // as decode() gives it
    bool folder;  // a folder, or a link to one
};
// The entries of a folder in the order the file system gives them, without "." and "..";
// hidden ones included. Empty when the folder cannot be read.
std::vector<Entry> list(const QString &folder);

} // namespace NativeName
