#pragma once
// The dump list's text: the bytes of a file as lines of 16, each with its offset, the bytes in
// hexadecimal and the bytes as characters. The character column is CP932: a two-byte character
// whose lead byte ends a line is shown again, whole, at the start of the next line's character
// column, so it stays readable when a line end splits it.

#include <QByteArray>
#include <QString>
#include <algorithm>

namespace vexmora::editor {

// Lead bytes of a two-byte character as the dump column reads them: 0x81..0x9F, 0xE0..0xEE,
// 0xFA..0xFC (0x80, 0xA0 and 0xEF..0xF9 are none).
bool isDumpLeadByte(unsigned char b);
// Bytes that end a two-byte character once a lead byte was seen: 0x40 and above.
bool isDumpTrailByte(unsigned char b);

// The dump text of `bytes` (single bytes; every line but a short last one ends with a blank and a
// line feed). An empty input gives an empty text.
QByteArray dumpText(const QByteArray &bytes);

// Builds the dump text a number of lines at a time; a slice ends on a line, so slices joined give
// the text dumpText() makes in one step.
class DumpTextBuilder {
  public:
    explicit DumpTextBuilder(QByteArray bytes);
    bool atEnd() const { return offset_ >= bytes_.size(); }
    // The lines of the whole dump, and those next() has given so far.
    qsizetype lineCount() const { return (bytes_.size() + 15) / 16; }
    qsizetype linesDone() const { return (std::min(offset_, bytes_.size()) + 15) / 16; }
    // The text of the next `lines` lines (fewer at the end; empty once at the end).
    QByteArray next(qsizetype lines);

  private:
    QByteArray bytes_;
    qsizetype offset_ = 0;
    bool inPair_ = false; // a lead byte was seen and its trail byte not yet
    char carry_ = 0;      // the character that opens the next line's character column, or 0
};

// The largest file the dump list reads: its text is about five times the file's size.
inline constexpr qint64 kMaxDumpFileBytes = 16 * 1024 * 1024;

enum class DumpFileResult { Dumped, CannotOpen, TooLarge };

// Reads the bytes of the file at `path` for a dump (a file that cannot be opened or is larger than
// kMaxDumpFileBytes leaves `bytes` as it was).
DumpFileResult readDumpFile(const QString &path, QByteArray &bytes);

} // namespace vexmora::editor
