#include "single_instance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString runtimeFolder() {
    const QByteArray env = qgetenv("VEXMORA_RUNTIME_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

QString lockName(const QString &name) {
    QString safe;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                          u == '-' || u == '_';
        safe += keep ? c : QChar(u'_');
    }
    return QStringLiteral("vexmora-") + safe + QStringLiteral(".lock");
}

} // namespace

SingleInstance::SingleInstance(const QString &name) {
    const QString folder = runtimeFolder();
    QDir().mkpath(folder);
    path_ = QDir(folder).filePath(lockName(name));
    const QByteArray file = QFile::encodeName(path_);
    // Never follow a link planted where the lock file goes.
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        problem_ = QStringLiteral("cannot make the single-instance lock %1: %2")
                       .arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
        qWarning().noquote() << problem_;
        return;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            anotherRunning_ = true;
            return;
        }
        problem_ =
            QStringLiteral("cannot lock %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(err)));
        qWarning().noquote() << problem_;
        return;
    }
    fd_ = fd;
    // The holder's process id, for a person looking; the lock itself is the flock.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.constData(), size_t(pid.size()), 0) < 0) {
        // Only informative; the lock is held either way.
    }
}

SingleInstance::~SingleInstance() {
    // The file stays: removing it could let two copies lock two different files.
    if (fd_ >= 0)
        ::close(fd_);
}
