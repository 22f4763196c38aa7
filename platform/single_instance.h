#pragma once
// SingleInstance: the named-mutex guard against a second running copy of a program.
// The name becomes a lock file "vexmora-<name>.lock" (characters other than letters,
// digits, '-' and '_' written as '_') in the user's runtime folder:
//   the environment variable VEXMORA_RUNTIME_DIR (tests), else
//   QStandardPaths::RuntimeLocation ($XDG_RUNTIME_DIR), else the temporary folder.
// The guard is an flock() on that file, held from construction until destruction. The
// kernel drops it when the holder ends in any way, so a file left behind (empty, damaged,
// naming a process that is gone) never blocks a start. When no lock can be made at all (a
// folder that cannot be written, a file system without locks) the program may still run:
// isAnotherRunning() is false and problem() says why, for the log.
//
//   SingleInstance guard("My program");
//   if (guard.isAnotherRunning()) { ...refuse... }
#include <QString>

class SingleInstance {
  public:
    explicit SingleInstance(const QString &name);
    // Releases the lock when this object holds it.
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True only when another live holder has the name.
    bool isAnotherRunning() const { return anotherRunning_; }
    // True when this object holds the lock.
    bool isHeld() const { return fd_ >= 0; }
    // Why no lock could be made (empty when held or when another copy runs).
    QString problem() const { return problem_; }
    // The lock file's full path.
    QString lockFilePath() const { return path_; }

  private:
    QString path_;
    QString problem_;
    int fd_ = -1;
    bool anotherRunning_ = false;
};
