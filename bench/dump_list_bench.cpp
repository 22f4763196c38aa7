// The dump list on a file near its 16 MB limit, through the real window offscreen: building the
// text, the whole dump shown (the time dumpFile holds the window) with the peak memory of the
// process after it, and a user's turns with the shown dump: a page down with its repaint, Ctrl+End,
// and selecting and copying the whole dump.
//   QT_QPA_PLATFORM=offscreen dump_list_bench --benchmark_filter=windowDump/16
// The peak memory is the process's: run one window benchmark at a time to read it.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

#include "editor_bench_support.h"
#include "model/dump_text.h"
#include "settings_folder.h"
#include "toolwindows/dump_list_window.h"
#include "toolwindows/dump_pane.h"

using namespace vexmora::editor;

namespace {

QByteArray fileBytes(qint64 mb) {
    QByteArray bytes(mb * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024 / 1e6; // kilobytes on Linux
}

double msSince(const QElapsedTimer &clock) { return double(clock.nsecsElapsed()) / 1e6; }

void buildText(benchmark::State &state) {
    const QByteArray bytes = fileBytes(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(dumpText(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The dump list of a file of `mb` megabytes, shown.
struct ShownDump {
    explicit ShownDump(qint64 mb) : settings(dir.filePath("config")), file(dir.filePath("big.bin")) {
        if (file.open(QIODevice::WriteOnly))
            file.write(fileBytes(mb));
        file.close();
        window = editorbench::ShownEditor();
        dump = window->dumpListWindow;
        dump->show();
        (void)QTest::qWaitForWindowExposed(dump);
    }
    QTemporaryDir dir;
    SettingsFolder settings;
    QFile file;
    std::unique_ptr<EditorWindow> window;
    DumpListWindow *dump = nullptr;
};

void windowDump(benchmark::State &state) {
    ShownDump shown(state.range(0));
    for (auto _ : state) {
        shown.dump->dumpFile(shown.file.fileName());
        QCoreApplication::processEvents(); // the first repaint
    }
    state.counters["peakRssMB"] = peakRssMb();
}

void windowTurns(benchmark::State &state) {
    ShownDump shown(state.range(0));
    shown.dump->dumpFile(shown.file.fileName());
    DumpPane *pane = shown.dump->dumpPane;
    pane->setFocus();
    double pageMs = 0, endMs = 0, selectAllMs = 0, copyMs = 0;
    for (auto _ : state) {
        pane->setCaret(0);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 100; ++i) {
            QTest::keyClick(pane, Qt::Key_PageDown);
            pane->viewport()->repaint();
        }
        pageMs = msSince(clock) / 100;
        clock.restart();
        QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
        pane->viewport()->repaint();
        endMs = msSince(clock);
        clock.restart();
        QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
        pane->viewport()->repaint();
        selectAllMs = msSince(clock);
        clock.restart();
        QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
        copyMs = msSince(clock);
    }
    state.counters["pageDownMs"] = pageMs;
    state.counters["ctrlEndMs"] = endMs;
    state.counters["selectAllMs"] = selectAllMs;
    state.counters["copyAllMs"] = copyMs;
}

} // namespace

BENCHMARK(buildText)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(windowDump)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(windowTurns)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) { return editorbench::RunWindowBenchmarks(argc, argv); }
