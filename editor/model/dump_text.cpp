#include "model/dump_text.h"

#include "model/page_files.h"

namespace vexmora::editor {

bool isDumpLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEE) || (b >= 0xFA && b <= 0xFC);
}

bool isDumpTrailByte(unsigned char b) { return b >= 0x40; }

QByteArray dumpText(const QByteArray &bytes) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    const qsizetype n = bytes.size();
    // A full line is 1 + 6 + 2 + 16 * 4 + 2 + 17 + 2 bytes; offsets past 0xffffff add digits.
    out.reserve((n / 16 + 1) * 96);
    bool inPair = false; // a lead byte was seen and its trail byte not yet
    char carry = 0;      // the character that opens the next line's character column, or 0
    char chars[16];
    for (qsizetype offset = 0; offset < n; offset += 16) {
        const int count = int(std::min<qsizetype>(16, n - offset));
        out += '$';
        out += QByteArray::number(offset, 16).rightJustified(6, '0');
        out += "  ";
        for (int i = 0; i < count; ++i) {
            const unsigned char b = static_cast<unsigned char>(bytes[offset + i]);
            out += '$';
            out += hex[b >> 4];
            out += hex[b & 15];
            out += ' ';
            chars[i] = b < 0x20 ? '.' : char(b);
        }
        if (count < 16)
            out += QByteArray((16 - count) * 4, ' ');
        out += "  ";
        out += carry ? carry : ' ';
        out.append(chars, count);
        if (count < 16)
            break; // the short last line ends without a blank and a line feed
        for (int i = 0; i < 16; ++i) {
            const unsigned char c = static_cast<unsigned char>(chars[i]);
            if (!inPair)
                inPair = isDumpLeadByte(c);
            else if (isDumpTrailByte(c))
                inPair = false;
        }
        carry = inPair ? chars[15] : 0;
        out += " \n";
    }
    return out;
}

DumpFileResult dumpFileToText(const QString &path, QByteArray &out) {
    // Read as a page file is: only a regular file, so that a FIFO or a device cannot hold the window.
    const PageFileRead read = readPageFile(path, kMaxDumpFileBytes);
    if (read.status == PageFileRead::TooLarge)
        return DumpFileResult::TooLarge;
    if (!read.ok())
        return DumpFileResult::CannotOpen;
    out += dumpText(read.bytes);
    return DumpFileResult::Dumped;
}

} // namespace vexmora::editor
