#pragma once

#include <QElapsedTimer>
#include <QString>
#include <utility>

#include "input_hold.h"
#include "main_commands.h"

namespace vexmora::editor {

// A command that works through many files or pages serves the window about every 30 ms: the status
// bar shows how far it is ("<what it does>… n / total（Esc で中止）") and Esc asks it to stop. The caller
// chooses how long input is held: for the whole command, or only while the window is served.
class ServedProgress {
  public:
    ServedProgress(QString doing, int total) : doing_(std::move(doing)), total_(total) { clock_.start(); }

    // Whether the window is due to be served before the next file.
    bool due() const { return clock_.elapsed() >= kServeIntervalMs; }

    // Shows `done` of the total in the window's status bar and reads the held input; true when Esc
    // asked to stop.
    bool serve(MainCommands &window, int done, InputHold &hold) {
        shown_ = true;
        window.setStatus(QStringLiteral("%1… %2 / %3（Esc で中止）").arg(doing_).arg(done).arg(total_));
        const bool stop = hold.pollEscape();
        clock_.restart();
        return stop;
    }

    // The same, with input held only while the window is served: a dialog that the work brings up
    // between two servings takes its keys and clicks.
    bool serve(MainCommands &window, int done) {
        InputHold hold(0);
        return serve(window, done, hold);
    }

    // Whether the status bar was ever given the count.
    bool shown() const { return shown_; }

  private:
    static constexpr int kServeIntervalMs = 30;
    QString doing_;
    int total_;
    QElapsedTimer clock_;
    bool shown_ = false;
};

} // namespace vexmora::editor
