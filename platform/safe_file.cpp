/*
 * Saves a whole file for Qt callers through the shared wholefile writer. A QString path is turned
 * into the system's bytes by NativeName::encode and handed, with the content, to
 * wholefile::writeWholeFile, using the system's own calls unless another FileOperations set is
 * given. An Outcome whose error is 0 means success. Otherwise the failed step's description and
 * the errno text become one message naming the file.
 */
#include "safe_file.h"

#include "native_name.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace {

// Puts the strerror text before the failed step's name, as in: Cannot save "path": <system text>
// (<step>).
QString describe(const QString &path, const char *what, int err) {
    return QStringLiteral("Cannot save \"%1\": %2 (%3)")
        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(err)),
             QString::fromLatin1(what));
}

std::string bytesOf(const QByteArray &a) { return std::string(a.constData(), size_t(a.size())); }

} // namespace

QByteArray SafeFile::temporaryName(const QByteArray &folder, const QByteArray &name) {
    return QByteArray::fromStdString(wholefile::temporaryName(bytesOf(folder), bytesOf(name)));
}

QByteArray SafeFile::temporaryName(const QByteArray &folder, const QByteArray &name, quint32 number) {
    return QByteArray::fromStdString(wholefile::temporaryName(bytesOf(folder), bytesOf(name), number));
}

bool SafeFile::write(const QString &path, const QByteArray &bytes, QString *error, int *cause) {
    return write(FileOperations::system(), path, bytes, error, cause);
}

bool SafeFile::write(FileOperations &ops, const QString &path, const QByteArray &bytes, QString *error,
                     int *cause) {
    // Cleared first, so a successful save leaves 0 in *cause.
    if (cause)
        *cause = 0;
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot save: no file name");
        if (cause)
            *cause = ENOENT;
        return false;
    }
    // Names are taken as the bytes they stand for, so that any file the system has can be saved.
    const wholefile::Outcome out = wholefile::writeWholeFile(ops, bytesOf(NativeName::encode(path)),
                                                             bytes.constData(), size_t(bytes.size()));
    if (out.error == 0)
        return true;
    if (error)
        *error = describe(path, wholefile::describe(out.step), out.error);
    if (cause)
        *cause = out.error;
    return false;
}
