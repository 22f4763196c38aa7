#include "model/dump_text.h"

#include "model/page_files.h"

#include <algorithm>
#include <cstring>

namespace vexmora::editor {

bool isDumpLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEE) || (b >= 0xFA && b <= 0xFC);
}

bool isDumpTrailByte(unsigned char b) { return b >= 0x40; }

namespace {

// Hexadecimal digits of an offset: at least six.
int offsetDigits(qsizetype offset) {
    int digits = 6;
    while (digits < 16 && (quint64(offset) >> (4 * digits)) != 0)
        ++digits;
    return digits;
}

} // namespace

DumpTextBuilder::DumpTextBuilder(QByteArray bytes) : bytes_(std::move(bytes)) {}

QByteArray DumpTextBuilder::next(qsizetype lines) {
    static const char hex[] = "0123456789abcdef";
    const qsizetype n = bytes_.size();
    if (offset_ >= n || lines <= 0)
        return QByteArray();
    // The text is written once, into room measured in advance: no line makes a string of its own.
    const qsizetype allLines = (n - offset_ + 15) / 16;
    const qsizetype count = std::min(lines, allLines);
    const qsizetype lastOffset = offset_ + (count - 1) * 16;
    // A full line is "$", the offset, 2 blanks, 16 items of 4, 2 blanks, 17 characters, " \n".
    qsizetype size = 0;
    for (int digits = 6; digits <= 16; ++digits) {
        const qsizetype first = std::max(offset_, digits == 6 ? 0 : qsizetype(1) << (4 * (digits - 1)));
        const qsizetype last =
            digits == 16 ? lastOffset : std::min(lastOffset, (qsizetype(1) << (4 * digits)) - 16);
        if (first <= last)
            size += ((last - first) / 16 + 1) * (digits + 88);
    }
    const int rest = int(n % 16);
    if (rest != 0 && lastOffset + 16 > n)
        size -= (16 - rest) + 2; // the short last line: fewer characters, no blank and line feed
    QByteArray out(size, Qt::Uninitialized);
    char *o = out.data();
    const auto *in = reinterpret_cast<const unsigned char *>(bytes_.constData());
    const auto shown = [](unsigned char b) { return b < 0x20 ? '.' : char(b); };
    for (qsizetype k = 0; k < count; ++k, offset_ += 16) {
        const qsizetype offset = offset_;
        const int bytes = int(std::min<qsizetype>(16, n - offset));
        *o++ = '$';
        const int digits = offsetDigits(offset);
        for (int d = digits - 1; d >= 0; --d)
            *o++ = hex[(quint64(offset) >> (4 * d)) & 15];
        *o++ = ' ';
        *o++ = ' ';
        for (int i = 0; i < bytes; ++i) {
            const unsigned char b = in[offset + i];
            o[0] = '$';
            o[1] = hex[b >> 4];
            o[2] = hex[b & 15];
            o[3] = ' ';
            o += 4;
        }
        for (int i = bytes; i < 16; ++i) {
            std::memcpy(o, "    ", 4);
            o += 4;
        }
        *o++ = ' ';
        *o++ = ' ';
        *o++ = carry_ ? carry_ : ' ';
        for (int i = 0; i < bytes; ++i)
            *o++ = shown(in[offset + i]);
        if (bytes < 16) {
            offset_ = n; // the short last line ends without a blank and a line feed
            break;
        }
        for (int i = 0; i < 16; ++i) {
            const unsigned char c = static_cast<unsigned char>(shown(in[offset + i]));
            if (!inPair_)
                inPair_ = isDumpLeadByte(c);
            else if (isDumpTrailByte(c))
                inPair_ = false;
        }
        carry_ = inPair_ ? shown(in[offset + 15]) : 0;
        *o++ = ' ';
        *o++ = '\n';
    }
    Q_ASSERT(o == out.data() + out.size());
    return out;
}

QByteArray dumpText(const QByteArray &bytes) {
    DumpTextBuilder builder(bytes);
    return builder.next(bytes.size() / 16 + 1);
}

DumpFileResult readDumpFile(const QString &path, QByteArray &bytes) {
    // Read as a page file is: only a regular file, so that a FIFO or a device cannot hold the window.
    PageFileRead read = readPageFile(path, kMaxDumpFileBytes);
    if (read.status == PageFileRead::TooLarge)
        return DumpFileResult::TooLarge;
    if (!read.ok())
        return DumpFileResult::CannotOpen;
    bytes = std::move(read.bytes);
    return DumpFileResult::Dumped;
}

} // namespace vexmora::editor
