// What the editor's benchmarks share: an offscreen, silent application around Google Benchmark,
// and the real editor window shown with its settings in a folder of the benchmark's own.
#pragma once
#include <QApplication>
#include <QByteArray>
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

// A full page of MML as users write it: channel blocks of note lines with a kana comment now and
// then, filled with blanks up to `bytes`. With `lastLine`, the page ends in a comment that holds it,
// the only place it occurs (the desktop benchmark's page, whose find goes to its last line).
inline QByteArray MmlPage(int bytes, const QByteArray &lastLine = {}) {
    QByteArray page = "<smf>\r\n<mthd>\r\n00 01 00 10 01 E0\r\n</mthd>\r\n<mtrk>\r\n";
    int channel = 0;
    while (page.size() < bytes - 200) {
        page += "<" + QByteArray::number(channel++ % 16) + ">=t120 @1 v100 o4 l8\r\n";
        for (int i = 0; i < 40 && page.size() < bytes - 200; ++i) {
            page += "c d e f v100 g a b >c< r4 c8.d16 e4 [f g a]2 // \x83\x81\x83\x8d\x83\x66\x83\x42\r\n";
            if (i % 8 == 0)
                page += "/* \x82\xb1\x82\xb1\x82\xcd\x82\xb3\x82\xd0 */ c1 \t\r\n";
        }
    }
    page += "</mtrk>\r\n</smf>\r\n";
    if (!lastLine.isEmpty())
        page += "// " + lastLine;
    if (page.size() < bytes)
        page += QByteArray(bytes - page.size(), ' ');
    return page;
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
