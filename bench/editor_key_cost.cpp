// What one key costs in the real editor window on a full 1 MB page, split into the key's own
// handling and the work that runs after it until the program is idle (paints, posted events,
// timers), with the time of the last event that did any work after the key:
//   QT_QPA_PLATFORM=offscreen build*/bin/editor_key_cost
// Under callgrind (bench/editor_callgrind.sh) each phase is dumped on its own, so its
// instruction count repeats on a loaded machine; outside it the phases print CPU and wall times.
// The caret does not blink here: its timer runs forever in every editor and is not work a key
// left behind.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <valgrind/callgrind.h>
#include <vector>

#include "editor_bench_support.h"
#include "mainwindow/editor_window.h"
#include "rich_edit.h"
#include "toolwindows/find_window.h"

using vexmora::editor::EditorWindow;
using vexmora::editor::kMaxPageBytes;

namespace {

constexpr const char *kLast = "zzlast";

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Notes the time of every event delivered, so that the end of the work after a key is known.
class EventClock : public QObject {
  public:
    QElapsedTimer clock;
    qint64 lastNs = 0;
    int events = 0;
    // With VEXMORA_LATE_EVENTS set: the events delivered more than 50 ms after the key.
    bool tellLate = qEnvironmentVariableIsSet("VEXMORA_LATE_EVENTS");
    QObject *ignored = nullptr; // the waiting's own timer
    bool eventFilter(QObject *receiver, QEvent *event) override {
        if (receiver == ignored)
            return false;
        lastNs = clock.nsecsElapsed();
        ++events;
        if (tellLate && lastNs > 50'000'000)
            std::printf("  %7.1f ms: event %d to %s %s\n", double(lastNs) / 1e6, int(event->type()),
                        receiver->metaObject()->className(), qPrintable(receiver->objectName()));
        return false;
    }
};

struct Phase {
    const char *name;
    double keyCpu = 0, afterCpu = 0, busyMs = 0;
    int lateEvents = 0;
};

// Runs the events until none has been delivered for `quietMs` of wall time; waiting costs nothing.
void runUntilIdle(EventClock &clock, int quietMs) {
    QTimer quiet;
    quiet.setSingleShot(true);
    bool fired = false;
    QObject::connect(&quiet, &QTimer::timeout, [&] { fired = true; });
    clock.ignored = &quiet;
    for (;;) {
        const int seen = clock.events;
        fired = false;
        quiet.start(quietMs);
        while (!fired && clock.events == seen)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (clock.events == seen)
            break;
    }
    clock.ignored = nullptr;
}

Phase measure(const char *name, EventClock &clock, const std::function<void()> &key) {
    Phase p{name};
    runUntilIdle(clock, 300);
    std::printf("%s\n", name);
    CALLGRIND_ZERO_STATS;
    const double c0 = cpuMs();
    clock.clock.restart();
    clock.lastNs = 0;
    key();
    const double c1 = cpuMs();
    const qint64 keyEnd = clock.clock.nsecsElapsed();
    const std::string keyName = std::string(name) + " key", afterName = std::string(name) + " after";
    CALLGRIND_DUMP_STATS_AT(keyName.c_str());
    const int before = clock.events;
    runUntilIdle(clock, 300);
    CALLGRIND_DUMP_STATS_AT(afterName.c_str());
    p.keyCpu = c1 - c0;
    p.afterCpu = cpuMs() - c1;
    p.busyMs = double(std::max(clock.lastNs, keyEnd)) / 1e6;
    p.lateEvents = clock.events - before;
    return p;
}

} // namespace

int main(int argc, char **argv) {
    HeadlessSession session;
    QApplication app(argc, argv);
    QApplication::setCursorFlashTime(0);
    auto window = editorbench::ShownEditor({QStringLiteral("VexmoraEditor")});
    EditorWindow *w = window.get();
    ::RichEdit *e = w->editor;
    e->setText(editorbench::MmlPage(kMaxPageBytes - 4096, kLast));
    w->undoRing.clear();
    w->activateWindow();
    e->setFocus();
    EventClock clock;
    clock.clock.start();
    app.installEventFilter(&clock);
    // Some typing first, as a user's page has, so that nothing is left over from the opening.
    e->setSelStart(e->lineIndex(e->lineCount() / 2));
    QTest::keyClick(e, Qt::Key_X);
    QTest::keyClick(e, Qt::Key_Backspace);
    w->findWindow->setSearchText(QString::fromLatin1(kLast));
    runUntilIdle(clock, 300);

    CALLGRIND_START_INSTRUMENTATION;
    std::vector<Phase> phases;
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    phases.push_back(measure("delete-select-all", clock, [&] { QTest::keyClick(e, Qt::Key_Delete); }));
    phases.push_back(measure("undo-delete-select-all", clock,
                             [&] { QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier); }));
    QTest::keyClick(e, Qt::Key_Home, Qt::ControlModifier);
    phases.push_back(measure("find-next-last-line", clock, [&] { QTest::keyClick(e, Qt::Key_F3); }));
    CALLGRIND_STOP_INSTRUMENTATION;

    const bool correct = e->textLength() == kMaxPageBytes - 4096 && e->selLength() == int(strlen(kLast));
    std::printf("%-26s %10s %10s %10s %8s\n", "phase", "key CPU", "after CPU", "busy", "events");
    for (const Phase &p : phases)
        std::printf("%-26s %8.2fms %8.2fms %8.1fms %8d\n", p.name, p.keyCpu, p.afterCpu, p.busyMs,
                    p.lateEvents);
    if (!correct)
        std::printf("the page or the found text is not what it should be\n");
    return correct ? 0 : 1;
}
