#include "page_files.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexmora::editor {

QString fileNamePart(const QString &path) { return path.mid(path.lastIndexOf(QChar(u'/')) + 1); }

QString folderPart(const QString &path) { return path.left(path.lastIndexOf(QChar(u'/')) + 1); }

QString extensionOf(const QString &path) {
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QChar(u'.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString pageExtension(const QString &path) { return extensionOf(path.toLower()); }

QString withExtension(const QString &path, const QString &ext) {
    return path.left(path.size() - extensionOf(path).size()) + ext;
}

QString backupPathOf(const QString &path) { return path.isEmpty() ? QString() : withExtension(path, ".bak"); }

QString smfPathOf(const QString &path) { return withExtension(path, ".mid"); }

QString smfPathForPage(const QString &pagePath) {
    if (pagePath.isEmpty())
        return QString();
    const QString smf = smfPathOf(pagePath);
    if (smf == pagePath)
        return QString();
    // Another spelling of the same file (a link to it) is the same file too.
    const QFileInfo page(pagePath), target(smf);
    if (page.exists() && target.exists() && page.canonicalFilePath() == target.canonicalFilePath())
        return QString();
    return smf;
}

namespace {

int attributesOfMode(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) ? 0 : kReadOnlyAttribute; }

QString openFailure(const QString &path, int error) {
    return QStringLiteral("ファイルを開けません。\n%1\n%2")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

int fileAttributesOf(const QString &path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return attributesOfMode(st.st_mode);
}

PageFileRead readPageFile(const QString &path, qint64 maxBytes) {
    PageFileRead result;
    // Non-blocking, so that opening a FIFO returns at once; the type is then checked on what was opened,
    // not on a name that could change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = PageFileRead::CannotOpen;
        result.message = openFailure(path, errno);
        return result;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        result.status = PageFileRead::CannotOpen;
        result.message = openFailure(path, errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = PageFileRead::NotRegular;
        result.message = S_ISDIR(st.st_mode)
                             ? QStringLiteral("フォルダはページに読み込めません。\n%1").arg(path)
                             : QStringLiteral("通常のファイルではないので読み込めません。\n%1").arg(path);
        ::close(fd);
        return result;
    }
    const QString tooLarge =
        QStringLiteral("ファイルが大きすぎます（%1 バイトまで読み込めます）。\n%2").arg(maxBytes).arg(path);
    if (st.st_size > maxBytes) {
        result.status = PageFileRead::TooLarge;
        result.message = tooLarge;
        ::close(fd);
        return result;
    }
    // Read one byte more than allowed: a file that grew since fstat is refused, not cut. The buffer starts at
    // the size fstat gave, not at the limit, since every page keeps its buffer for as long as it is open; it
    // grows for a file that grew or tells no size (as files under /proc do).
    const qint64 limit = maxBytes + 1;
    QByteArray bytes(qsizetype(std::min<qint64>(qint64(st.st_size) + 1, limit)), Qt::Uninitialized);
    qint64 total = 0;
    while (total < limit) {
        if (total == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(total * 2, 4096), limit)));
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = PageFileRead::ReadFailed;
            result.message = QStringLiteral("ファイルを読み込めません。\n%1\n%2")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        total += n;
    }
    ::close(fd);
    if (total > maxBytes) {
        result.status = PageFileRead::TooLarge;
        result.message = tooLarge;
        return result;
    }
    bytes.truncate(qsizetype(total));
    result.status = PageFileRead::Ok;
    result.bytes = bytes;
    result.attributes = attributesOfMode(st.st_mode);
    return result;
}

std::vector<ProjectInclude> scanProjectIncludes(const QByteArray &text) {
    std::vector<ProjectInclude> includes;
    const qsizetype length = text.size();
    qsizetype i = text.indexOf("<mtrk>");
    if (i < 0)
        return includes;
    auto at = [&](qsizetype pos, const char *word) {
        const qsizetype n = qsizetype(std::strlen(word));
        return pos + n <= length && std::memcmp(text.constData() + pos, word, size_t(n)) == 0;
    };
    // Moves i to just after the next occurrence of end; false (the scan ends) when there is none.
    auto skipPast = [&](const char *end) {
        const qsizetype found = text.indexOf(end, i);
        if (found < 0)
            return false;
        i = found + qsizetype(std::strlen(end));
        return true;
    };
    while (i < length && !at(i, "</mtrk>")) {
        if (at(i, "/*")) {
            i += 2;
            if (!skipPast("*/"))
                break;
        } else if (at(i, "//") || text[i] == '*') {
            if (!skipPast("\r"))
                break;
        } else if (at(i, "#include")) {
            i += 8;
            while (i < length && (text[i] == ' ' || text[i] == '\t'))
                ++i;
            if (i >= length || (text[i] != '"' && text[i] != '<'))
                break;
            const bool quoted = text[i] == '"';
            const char close = quoted ? '"' : '>';
            qsizetype end = i + 1;
            while (end < length && text[end] != close && text[end] != ' ' && text[end] != '\t')
                ++end;
            if (end >= length || text[end] != close)
                break;
            includes.push_back({text.mid(i + 1, end - i - 1), quoted});
            i = end; // the scan goes on at the closing character
        } else {
            ++i;
        }
    }
    return includes;
}

} // namespace vexmora::editor
