// Replace over all pages in the real editor window, offscreen, on pages of 1 MB each, and the
// parts it is made of: the walk through the pages alone (a text found nowhere) and one page's
// replace-all. The page counts show what grows with the number of pages.
//   QT_QPA_PLATFORM=offscreen all_pages_replace_bench
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

#include "editor_bench_support.h"
#include "rich_edit.h"
#include "settings_folder.h"
#include "toolwindows/all_pages_search_window.h"

using namespace vexmora::editor;

namespace {

// About 1 MB of MML, one match of "o4" per line.
QByteArray mmlPage() {
    QByteArray page;
    for (int i = 0; i < 16000; ++i)
        page += "<" + QByteArray::number(i % 16) + ">=o4 l8 cdefgab>c<bagfedc r4 v100 @" +
                QByteArray::number(i % 128) + " q80\r\n";
    return page;
}

struct Pages {
    QTemporaryDir dir;
    SettingsFolder settingsFolder;
    std::unique_ptr<EditorWindow> window;

    explicit Pages(int count) {
        settingsFolder.use(dir.filePath("config"));
        QStringList args{"VexmoraEditor"};
        const QByteArray page = mmlPage();
        for (int i = 0; i < count; ++i) {
            QFile file(dir.filePath(QStringLiteral("p%1.mml").arg(i)));
            if (file.open(QIODevice::WriteOnly))
                file.write(page);
            args << file.fileName();
        }
        window = editorbench::ShownEditor(args);
        QApplication::processEvents();
    }
    ~Pages() {
        window.reset();
        settingsFolder.restore();
    }
    void replaceAllPages(const QString &from, const QString &to) {
        window->selectPage(0);
        window->editor->setSelStart(0);
        AllPagesSearchWindow &all = *window->allPagesSearchWindow;
        all.searchMemo->setPlainText(from);
        all.replacementMemo->setPlainText(to);
        all.replaceAllPages();
        QApplication::processEvents();
    }
    void replaceAllInPage(const QString &from, const QString &to) {
        window->editor->setSelStart(0);
        AllPagesSearchWindow &all = *window->allPagesSearchWindow;
        all.searchMemo->setPlainText(from);
        all.replacementMemo->setPlainText(to);
        all.replaceAllInPage();
        QApplication::processEvents();
    }
};

void replaceOverAllPages(benchmark::State &state) {
    Pages p(int(state.range(0)));
    for (auto _ : state) {
        p.replaceAllPages("o4", "o5");
        state.PauseTiming();
        p.replaceAllPages("o5", "o4");
        state.ResumeTiming();
    }
}

void walkOverAllPages(benchmark::State &state) {
    Pages p(int(state.range(0)));
    for (auto _ : state)
        p.replaceAllPages("nowhere", "x");
}

void replaceInOnePage(benchmark::State &state) {
    Pages p(1);
    for (auto _ : state) {
        p.replaceAllInPage("o4", "o5");
        state.PauseTiming();
        p.replaceAllInPage("o5", "o4");
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(replaceOverAllPages)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(walkOverAllPages)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(replaceInOnePage)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return editorbench::RunWindowBenchmarks(argc, argv); }
