#include "single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace {

QString runtimeFolder()
{
    const QByteArray env = qgetenv("VEXMORA_RUNTIME_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}

QString lockName(const QString& name)
{
    QString safe;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                          u == '_';
        safe += keep ? c : QChar(u'_');
    }
    return QStringLiteral("vexmora-") + safe + QStringLiteral(".lock");
}

} // namespace

SingleInstance::SingleInstance(const QString& name)
{
    const QString folder = runtimeFolder();
    QDir().mkpath(folder);
    path_ = QDir(folder).filePath(lockName(name));
    lock_ = std::make_unique<QLockFile>(path_);
    // A lock whose owner died is stale at once; never time it out while the owner lives.
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance()
{
    if (held_) lock_->unlock();
}
