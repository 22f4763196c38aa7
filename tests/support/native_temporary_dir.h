#pragma once
// A QTemporaryDir that removes everything in it at its end, also entries whose names are not
// UTF-8: Qt's own removal reaches files through their names as text, which cannot spell such a
// name, and would leave the folder behind. Used where a test makes files by their bytes.
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ftw.h>

class NativeTemporaryDir : public QTemporaryDir {
  public:
    using QTemporaryDir::QTemporaryDir;
    ~NativeTemporaryDir() {
        if (isValid() && autoRemove())
            ::nftw(QFile::encodeName(path()).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    NativeTemporaryDir(const NativeTemporaryDir &) = delete;
    NativeTemporaryDir &operator=(const NativeTemporaryDir &) = delete;

  private:
    static int removeEntry(const char *path, const struct stat *, int, struct FTW *) {
        std::remove(path);
        return 0; // go on: what cannot be removed is left, as Qt's removal leaves it
    }
};
