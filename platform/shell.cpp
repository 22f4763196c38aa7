#include "shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct ShellHooks {
    QString programDir;
    std::function<bool(const QString&, const QStringList&)> start;
    std::function<bool(const QUrl&)> open;
};

ShellHooks& hooks()
{
    static ShellHooks h;
    return h;
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

} // namespace

void Shell::setProgramDir(const QString& folder) { hooks().programDir = folder; }

void Shell::setStartHook(std::function<bool(const QString&, const QStringList&)> hook) { hooks().start = std::move(hook); }

void Shell::setOpenHook(std::function<bool(const QUrl&)> hook) { hooks().open = std::move(hook); }

QString Shell::findProgram(const QString& name)
{
    QString base = name.trimmed();
    if (base.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) base.chop(4);
    // Only a bare program name is looked up; a name with a folder part is refused so that
    // nothing is ever taken from the current folder by a relative path.
    if (base.isEmpty() || base.contains(u'/') || base.contains(u'\\') || base == QStringLiteral(".") ||
        base == QStringLiteral(".."))
        return QString();

    QString ownDir = hooks().programDir;
    if (ownDir.isEmpty() && QCoreApplication::instance()) ownDir = QCoreApplication::applicationDirPath();
    if (!ownDir.isEmpty()) {
        const QString beside = QDir(ownDir).filePath(base);
        if (isExecutableFile(beside)) return QFileInfo(beside).absoluteFilePath();
    }

    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    for (const QString& dir : path.split(u':', Qt::KeepEmptyParts)) {
        // An empty or relative PATH entry would mean the current folder: skip it.
        if (dir.isEmpty() || QDir::isRelativePath(dir)) continue;
        const QString candidate = QDir(dir).filePath(base);
        if (isExecutableFile(candidate)) return candidate;
    }
    return QString();
}

bool Shell::startProgram(const QString& name, const QStringList& arguments, QString* error)
{
    const QString path = findProgram(name);
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("program not found: %1").arg(name);
        return false;
    }
    if (hooks().start) {
        const bool ok = hooks().start(path, arguments);
        if (!ok && error) *error = QStringLiteral("cannot start %1").arg(path);
        return ok;
    }
    const bool ok = QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
    if (!ok && error) *error = QStringLiteral("cannot start %1").arg(path);
    return ok;
}

QUrl Shell::toUrl(const QString& pathOrAddress)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QString t = pathOrAddress.trimmed();
    if (scheme.match(t).hasMatch()) {
        const QUrl url(t);
        // "file:..\Help\help.html" and the like: a file address with a relative path.
        if (url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0 && !t.startsWith(QStringLiteral("file://"))) {
            QString rest = t.mid(5);
            rest.replace(u'\\', u'/');
            return QUrl::fromLocalFile(QFileInfo(rest).absoluteFilePath());
        }
        return url;
    }
    QString p = t;
    return QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath());
}

bool Shell::openDocument(const QString& pathOrAddress)
{
    if (pathOrAddress.trimmed().isEmpty()) return false;
    const QUrl url = toUrl(pathOrAddress);
    if (!url.isValid()) return false;
    if (hooks().open) return hooks().open(url);
    return QDesktopServices::openUrl(url);
}
