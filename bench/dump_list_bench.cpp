// The dump list on a file near its 16 MB limit, through the real window offscreen: building the
// text, the first lines shown (the time dumpFile holds the window), the whole dump in the pane,
// and the longest turn of the event loop while it fills (how long the window may not answer).
//   QT_QPA_PLATFORM=offscreen dump_list_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

#include "editor_bench_support.h"
#include "model/dump_text.h"
#include "settings_folder.h"
#include "toolwindows/dump_list_window.h"

using namespace vexmora::editor;

namespace {

QByteArray fileBytes(qint64 mb) {
    QByteArray bytes(mb * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

void buildText(benchmark::State &state) {
    const QByteArray bytes = fileBytes(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(dumpText(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void windowDump(benchmark::State &state) {
    QTemporaryDir dir;
    SettingsFolder settings(dir.filePath("config"));
    QFile file(dir.filePath("big.bin"));
    if (file.open(QIODevice::WriteOnly))
        file.write(fileBytes(state.range(0)));
    file.close();
    auto window = editorbench::ShownEditor();
    DumpListWindow *dump = window->dumpListWindow;
    dump->show();
    double firstMs = 0, longestTurnMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        dump->dumpFile(file.fileName());
        firstMs = double(clock.nsecsElapsed()) / 1e6;
        while (dump->filling()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longestTurnMs = std::max(longestTurnMs, double(turn.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["firstLinesMs"] = firstMs;
    state.counters["longestTurnMs"] = longestTurnMs;
}

} // namespace

BENCHMARK(buildText)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(windowDump)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) { return editorbench::RunWindowBenchmarks(argc, argv); }
