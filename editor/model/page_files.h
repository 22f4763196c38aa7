#pragma once
// Page files without a window: the name rules that give a page its backup path, SMF path and extension,
// the checked reading of a file into a page, the read-only attribute, and the scan of a project text for
// the files its track block includes.

#include <QByteArray>
#include <QString>
#include <vector>

namespace vexmora::editor {

// Name parts, one rule throughout: the file-name part of a path is what follows its last '/'; the folder
// part is everything up to and including that '/'; the extension is the file-name part from its last '.'
// on (empty when the name has no dot).
QString fileNamePart(const QString &path);
QString folderPart(const QString &path);
QString extensionOf(const QString &path);
// The extension that chooses a page's highlighting: taken from the lower-cased path.
QString pageExtension(const QString &path);
// The path with its extension replaced by ext (appended when there is none).
QString withExtension(const QString &path, const QString &ext);
// The second copy written at a save, and the SMF file that a conversion writes and play opens.
QString backupPathOf(const QString &path);
QString smfPathOf(const QString &path);
// The SMF path a page converts to: empty (the conversion checks the text and writes no file) for an
// untitled page, which would otherwise write a hidden ".mid" into whatever folder is current, and for a page
// whose own file is that SMF file (a ".mid" opened as text), which the conversion would overwrite.
QString smfPathForPage(const QString &pagePath);

// The attribute word of a page: bit 0 set means read-only.
inline constexpr int kReadOnlyAttribute = 1;
// -1 (every bit set, so read-only) when the file's state cannot be read; otherwise read-only exactly when
// its mode has no write bit. The mode is asked rather than access(): a program running as root may write
// everywhere, yet a file that nobody may write is still meant to stay unchanged.
int fileAttributesOf(const QString &path);

// One file read into a page, checked before any page is touched.
struct PageFileRead {
    enum Status { Ok, CannotOpen, NotRegular, TooLarge, ReadFailed };
    Status status = CannotOpen;
    QByteArray bytes;   // the whole file, as it is (Ok only)
    int attributes = 0; // as fileAttributesOf() (Ok only)
    QString message;    // the text of the box that reports a failure, naming the file
    bool ok() const { return status == Ok; }
};
// Reads a regular file of at most maxBytes bytes. A folder, a FIFO or a device is refused without being
// read (so nothing blocks and nothing endless is read), and a longer file is refused instead of being cut.
PageFileRead readPageFile(const QString &path, qint64 maxBytes);

// An include found in a project's track block: the name as written (CP932 bytes) and whether it was
// written in double quotes (read from the project file's folder) or in angle brackets (read from the
// current folder).
struct ProjectInclude {
    QByteArray name;
    bool quoted = false;
    bool operator==(const ProjectInclude &) const = default;
};
// The includes of the first "<mtrk>" section of a project text, in order. Comments are skipped ("/*" to
// "*/", "//" and "*" to the next carriage return); a malformed include (no quote or bracket, a blank or tab
// in the name, the text ending inside it) or a comment without its end ends the scan. Names have no length
// limit.
std::vector<ProjectInclude> scanProjectIncludes(const QByteArray &text);

} // namespace vexmora::editor
