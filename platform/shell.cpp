/*
 * Locates one of the kit's programs by a bare name, first beside the running executable and then
 * in absolute PATH folders, and starts it detached through a Desktop object, which callers can
 * replace with their own. Desktop::system() is the shared default, and findProgram() and
 * startProgram() both take their program folder from it. A document path or address is turned into
 * a QUrl by toUrl() and handed to QDesktopServices.
 */
#include "shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// isFile() turns away a folder, even when its execute bit is set.
bool isExecutableFile(const QString &path) {
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

} // namespace

// Without an application object there is no executable folder; the empty result makes
// findProgram() skip the own-folder step.
QString Desktop::programDir() const {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

bool Desktop::startDetached(const QString &path, const QStringList &arguments) {
    return QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
}

void Desktop::beep() { QApplication::beep(); }

// A function-local static, built on first use and shared by every caller.
Desktop &Desktop::system() {
    static Desktop desktop;
    return desktop;
}

QString Shell::findProgram(const QString &name, const QString &ownDir) {
    QString base = name.trimmed();
    // The match ignores case, so "Player.EXE" is looked up as "Player".
    if (base.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    // Only a bare program name is looked up; a name with a folder part is refused so that
    // nothing is ever taken from the current folder by a relative path.
    if (base.isEmpty() || base.contains(u'/') || base.contains(u'\\') || base == QStringLiteral(".") ||
        base == QStringLiteral(".."))
        return QString();

    if (!ownDir.isEmpty()) {
        const QString beside = QDir(ownDir).filePath(base);
        if (isExecutableFile(beside))
            return QFileInfo(beside).absoluteFilePath();
    }

    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    // ':' is the PATH separator here. Empty parts are kept only so that the check below can skip
    // them.
    for (const QString &dir : path.split(u':', Qt::KeepEmptyParts)) {
        // An empty or relative PATH entry would mean the current folder: skip it.
        if (dir.isEmpty() || QDir::isRelativePath(dir))
            continue;
        const QString candidate = QDir(dir).filePath(base);
        if (isExecutableFile(candidate))
            return candidate;
    }
    return QString();
}

bool Shell::startProgram(const QString &name, const QStringList &arguments, QString *error,
                         Desktop &desktop) {
    const QString path = findProgram(name, desktop.programDir());
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("program not found: %1").arg(name);
        return false;
    }
    const bool ok = desktop.startDetached(path, arguments);
    if (!ok && error)
        *error = QStringLiteral("cannot start %1").arg(path);
    return ok;
}

QUrl Shell::toUrl(const QString &pathOrAddress) {
    // The scheme needs at least two characters, so a one-letter drive such as "C:\docs\a.html"
    // does not count as one and is treated as a local path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QString t = pathOrAddress.trimmed();
    if (scheme.match(t).hasMatch()) {
        const QUrl url(t);
        // "file:..\Help\help.html" and the like: a file address with a relative path.
        if (url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0 &&
            !t.startsWith(QStringLiteral("file://"))) {
            // mid(5) drops "file:", so "file:..\Help\help.html" becomes "../Help/help.html", which
            // is then resolved against the current folder.
            QString rest = t.mid(5);
            rest.replace(u'\\', u'/');
            return QUrl::fromLocalFile(QFileInfo(rest).absoluteFilePath());
        }
        return url;
    }
    QString p = t;
    // A relative path is resolved against the current folder.
    return QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath());
}

bool Shell::openDocument(const QString &pathOrAddress) {
    if (pathOrAddress.trimmed().isEmpty())
        return false;
    const QUrl url = toUrl(pathOrAddress);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}
