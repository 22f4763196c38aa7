#pragma once
// A desktop that starts nothing and sounds nothing but keeps what it was asked, for windows
// that take a Desktop.
#include "shell.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class RecordingDesktop : public Desktop {
  public:
    // The folder the kit's programs are looked for in first.
    QString programs;
    // What startDetached answers.
    bool startSucceeds = true;
    // Every program started: its path and arguments.
    std::vector<std::pair<QString, QStringList>> started;
    int beeps = 0;

    QString programDir() const override { return programs; }
    bool startDetached(const QString &path, const QStringList &arguments) override {
        started.emplace_back(path, arguments);
        return startSucceeds;
    }
    void beep() override { ++beeps; }
};
