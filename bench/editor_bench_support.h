// What the editor's benchmarks share: an offscreen, silent application around Google Benchmark,
// and the real editor window shown with its settings in a folder of the benchmark's own.
#pragma once
#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

#include "headless_session.h"
#include "mainwindow/editor_window.h"

namespace editorbench {

// The editor window as a user starts it on `commandLine` (program name first; none: no file),
// shown and exposed.
inline std::unique_ptr<vexmora::editor::EditorWindow> ShownEditor(const QStringList &commandLine = {}) {
    auto window = std::make_unique<vexmora::editor::EditorWindow>();
    if (!commandLine.isEmpty())
        window->commandLine = commandLine;
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    return window;
}

// main() of a benchmark of the windows: offscreen and silent unless the environment says
// otherwise, the program's settings and run files in a temporary folder.
inline int RunWindowBenchmarks(int argc, char **argv) {
    HeadlessSession session;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace editorbench
