#pragma once
// SingleInstance: the named-mutex guard against a second running copy of a program.
// The name becomes a lock file "vexmora-<name>.lock" (characters other than letters,
// digits, '-' and '_' written as '_') in the user's runtime folder:
//   the environment variable VEXMORA_RUNTIME_DIR (tests), else
//   QStandardPaths::RuntimeLocation ($XDG_RUNTIME_DIR), else the temporary folder.
// The lock is held from construction until destruction; a lock left by a process that
// no longer runs is taken over.
//
//   SingleInstance guard("My program");
//   if (guard.isAnotherRunning()) { ...refuse... }
#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    // Releases the lock when this object holds it.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another live process holds the name (this object then holds nothing).
    bool isAnotherRunning() const { return !held_; }
    // True when this object holds the name.
    bool isHeld() const { return held_; }
    // The lock file's full path.
    QString lockFilePath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};
