/*
 * Converts raw file-name bytes to QString and back without loss, and runs file operations on those
 * exact bytes through POSIX calls. decode() keeps the runs that validSequence() accepts as UTF-8
 * and maps every other byte b to the code unit U+DC00 + b. encode() turns such lone code units
 * back into their bytes and encodes the rest as UTF-8. The stat helpers, openForReading() and
 * list() all pass paths through encode(), and they treat an empty encoded path as missing.
 */
#include "native_name.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NativeName {

namespace {

// The length of the valid UTF-8 sequence at s[i], or 0 when there is none.
int validSequence(const QByteArray &s, qsizetype i) {
    // Reading past the end gives 0, which is not a continuation byte, so a sequence cut off at the
    // end of the name is invalid.
    const auto b = [&](qsizetype k) { return k < s.size() ? uchar(s[k]) : 0; };
    const uchar c = b(i);
    const auto cont = [&](qsizetype k) { return (b(k) & 0xC0) == 0x80; };
    if (c < 0x80)
        return 1;
    // Lead bytes 0x80..0xC1 fall through to 0: they are continuation bytes or would start an
    // overlong two-byte form.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const uchar c1 = b(i + 1);
        if (!cont(i + 1) || !cont(i + 2))
            return 0;
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) // overlong, or a surrogate
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const uchar c1 = b(i + 1);
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3))
            return 0;
        // F0 with a second byte below 0x90 is overlong, and F4 followed by 0x90 or higher lies
        // above U+10FFFF.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

bool statOf(const QString &path, struct stat &st) {
    const QByteArray p = encode(path);
    // An empty encoded path counts as a failure, and stat is not called.
    return !p.isEmpty() && ::stat(p.constData(), &st) == 0;
}

} // namespace

QString decode(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        // Runs of valid UTF-8 are decoded as a whole; each byte outside them is kept alone.
        qsizetype j = i;
        while (j < bytes.size()) {
            const int n = validSequence(bytes, j);
            if (n == 0)
                break;
            j += n;
        }
        out += QString::fromUtf8(bytes.constData() + i, j - i);
        if (j < bytes.size()) {
            // The stray byte is always 0x80 or above, because every ASCII byte is valid. The code
            // unit therefore lies in U+DC80..U+DCFF, and 0xFF becomes U+DCFF.
            out += QChar(char16_t(0xDC00 + uchar(bytes[j])));
            ++j;
        }
        i = j;
    }
    return out;
}

QByteArray encode(const QString &name) {
    QByteArray out;
    out.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // A lone U+DC80..U+DCFF stands for the byte it came from.
        const bool escaped = u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !name[i - 1].isHighSurrogate());
        if (!escaped)
            continue;
        // The text since the last escape is encoded as UTF-8 before the escaped byte is added, and
        // start then moves past that byte. For example "a", U+DC81, "b" gives 61 81 62.
        out += QStringView(name).mid(start, i - start).toUtf8();
        out += char(u - 0xDC00);
        start = i + 1;
    }
    out += QStringView(name).mid(start).toUtf8();
    return out;
}

bool isFile(const QString &path) {
    struct stat st {};
    return statOf(path, st) && S_ISREG(st.st_mode);
}

bool exists(const QString &path) {
    struct stat st {};
    return statOf(path, st);
}

bool isFolder(const QString &path) {
    struct stat st {};
    return statOf(path, st) && S_ISDIR(st.st_mode);
}

bool openForReading(QFile &file, const QString &path, QString *error) {
    const QByteArray p = encode(path);
    // An empty encoded path is reported as ENOENT, because open() is never called for it.
    const int fd = p.isEmpty() ? -1 : ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(p.isEmpty() ? ENOENT : errno));
        return false;
    }
    // With AutoCloseHandle, QFile takes ownership of the descriptor and closes it later. Only when
    // QFile refuses is the descriptor closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::vector<Entry> list(const QString &folder) {
    std::vector<Entry> out;
    QByteArray base = encode(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR *d = ::opendir(base.constData());
    if (!d)
        return out;
    // The trailing separator lets base + n name each entry for the stat call below.
    if (!base.endsWith('/'))
        base += '/';
    while (const dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0)
            continue;
        bool isDir = e->d_type == DT_DIR;
        // When the file system gives no type or the entry is a link, stat follows it, so a link to
        // a folder counts as a folder. A broken link counts as not a folder.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            isDir = ::stat((base + n).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        out.push_back({decode(QByteArray(n)), isDir});
    }
    ::closedir(d);
    return out;
}

} // namespace NativeName
