// Opening many small files at once in the real editor window, offscreen: a project whose track
// block includes `n` files, and a drop of `n` files. Each run starts from a window with one empty
// page.
//   QT_QPA_PLATFORM=offscreen file_open_bench
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

#include "editor_bench_support.h"
#include "prompter.h"
#include "scripted_prompter.h"
#include "settings_folder.h"

using namespace vexmora::editor;

namespace {

// Members initialise in declaration order, so dir must stay above settings, whose config folder
// lies inside it. Each of the n parts is a one-line MML file, part0.mml up to part(n-1).mml;
// song.mml holds a track block that includes them by name in that order, and paths keeps their
// full paths for the drop.
struct Files {
    QTemporaryDir dir;
    SettingsFolder settings{dir.filePath("config")};
    QStringList paths;
    QString project;

    explicit Files(int n) {
        QByteArray includes = "<smf>\r\n<mtrk>\r\n";
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("part%1.mml").arg(i);
            QFile f(dir.filePath(name));
            // A part that fails to open is still listed and included, so both lists always hold n
            // entries.
            if (f.open(QIODevice::WriteOnly))
                f.write("<1>=o4 l8 cdefgab>c<bagfedc r4 v100 @" + QByteArray::number(i % 128) + "\r\n");
            paths << f.fileName();
            includes += "#include \"" + name.toLatin1() + "\"\r\n";
        }
        project = dir.filePath(QStringLiteral("song.mml"));
        QFile p(project);
        if (p.open(QIODevice::WriteOnly))
            p.write(includes + "</mtrk>\r\n</smf>\r\n");
    }
};

std::unique_ptr<EditorWindow> freshWindow() { return editorbench::ShownEditor(); }

// Only the opening and the events it posts are timed; building the window and destroying it stay
// outside the measurement.
void openProject(benchmark::State &state) {
    Files files(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = freshWindow();
        state.ResumeTiming();
        {
            // The answerer lives only for this block, and it answers any request with the
            // project's path.
            PromptAnswerer answerer(
                [&](const Prompter::Request &) { return Prompter::Answer::file(files.project); });
            window->openProject();
        }
        QCoreApplication::processEvents();
        state.PauseTiming();
        // The page count shows how many pages the run opened, so a run that dropped includes is
        // visible.
        state.counters["pages"] = window->pageCount();
        window.reset();
        state.ResumeTiming();
    }
}

void dropFiles(benchmark::State &state) {
    Files files(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = freshWindow();
        state.ResumeTiming();
        window->dropFiles(files.paths);
        QCoreApplication::processEvents();
        state.PauseTiming();
        state.counters["pages"] = window->pageCount();
        window.reset();
        state.ResumeTiming();
    }
}

} // namespace

// Each size runs once, each time with a window holding one empty page.
BENCHMARK(openProject)->Arg(100)->Arg(2047)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(dropFiles)->Arg(100)->Arg(2048)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) { return editorbench::RunWindowBenchmarks(argc, argv); }
