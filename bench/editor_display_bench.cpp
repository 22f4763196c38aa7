// The editor's display on a long MML page with highlighting on, measured through the real
// widgets offscreen. Every case ends with the repaint the user would see (editor and gutter), so
// the lazy parts of the highlighting and the gutter are paid inside the measurement.
//   QT_QPA_PLATFORM=offscreen editor_display_bench
// The page sizes (in KB) show whether a cost grows with the page; the 1024 KB page has the
// 16,839 lines of the slow page users reported.
#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <benchmark/benchmark.h>
#include <memory>

#include "editor_bench_support.h"
#include "mainwindow/line_number_gutter.h"
#include "mainwindow/tag_highlighter.h"
#include "rich_edit.h"
#include "settings_folder.h"

using namespace vexmora::editor;

namespace {

// A document of about kb kilobytes: the frame tags, then channel lines full of octave signs.
QByteArray mmlPage(int kb) {
    QByteArray page = "<smf>\r\n<mthd>\r\n00 00 00 01 00 01 01 E0\r\n</mthd>\r\n<mtrk>\r\n";
    const int lines = kb * 16839 / 1024;
    for (int i = 0; i < lines; ++i) {
        if (i % 40 == 0)
            page += "// phrase " + QByteArray::number(i / 40) + " <repeat> twice\r\n";
        else
            page += "<" + QByteArray::number(i % 16) + ">=o4 l8 cdefgab>c<bagfedc r4 v100 @" +
                    QByteArray::number(i % 128) + " q80\r\n";
    }
    return page + "</mtrk>\r\n</smf>\r\n";
}

// The editor window on one page file, with MML highlighting on.
struct Display {
    QTemporaryDir dir;
    SettingsFolder settingsFolder;
    std::unique_ptr<EditorWindow> window;
    RichEdit *editor;
    TagHighlighter *highlighter;

    explicit Display(int kb) {
        settingsFolder.use(dir.filePath("config"));
        QFile file(dir.filePath("bench.mml"));
        if (file.open(QIODevice::WriteOnly))
            file.write(mmlPage(kb));
        file.close();
        window = editorbench::ShownEditor({"VexmoraEditor", file.fileName()});
        window->options().highlightMml = true;
        window->refreshHighlighting();
        editor = window->editor;
        highlighter = window->highlighter;
        frame_();
        // The caret in the middle of the page, as the user edits there.
        const int middle = editor->document()->blockCount() / 2;
        editor->setSelStart(editor->lineIndex(middle) + 12);
        editor->ensureCursorVisible();
        frame_();
    }
    ~Display() {
        window.reset();
        settingsFolder.restore();
    }
    // What the user sees after one key: the event loop paints what the key changed, in the
    // editor and in the gutter.
    void frame_() { QApplication::processEvents(); }
    void key(Qt::Key k, const QString &text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &release);
    }
};

void wholeText(benchmark::State &state) {
    Display d(int(state.range(0)));
    for (auto _ : state) {
        d.window->refreshHighlighting();
        d.frame_();
    }
}

// A letter typed and taken back (the taking back untimed), with word wrap on or off.
void typeLetters(benchmark::State &state, bool wrapped) {
    Display d(int(state.range(0)));
    if (wrapped) {
        d.window->toggleWordWrap();
        d.editor->ensureCursorVisible();
        d.frame_();
    }
    for (auto _ : state) {
        d.key(Qt::Key_C, "c");
        d.frame_();
        state.PauseTiming();
        d.key(Qt::Key_Backspace);
        state.ResumeTiming();
    }
}

void letter(benchmark::State &state) { typeLetters(state, false); }

// The same with word wrap on: the status bar and the caret rules count the rows of the page.
void letterWrapped(benchmark::State &state) { typeLetters(state, true); }

// Word wrap turned on over the page and off again: the rows of the whole page are counted for
// the status bar once.
void wordWrapOnAndOff(benchmark::State &state) {
    Display d(int(state.range(0)));
    for (auto _ : state) {
        d.window->toggleWordWrap();
        d.frame_();
        d.window->toggleWordWrap();
        d.frame_();
    }
}

void letterNoPaint(benchmark::State &state) {
    Display d(int(state.range(0)));
    for (auto _ : state) {
        d.key(Qt::Key_C, "c");
        state.PauseTiming();
        d.frame_();
        d.key(Qt::Key_Backspace);
        d.frame_();
        state.ResumeTiming();
    }
}

void paintOnly(benchmark::State &state) {
    Display d(int(state.range(0)));
    for (auto _ : state) {
        d.editor->viewport()->update();
        d.frame_();
    }
}

void enterNoPaint(benchmark::State &state) {
    Display d(int(state.range(0)));
    for (auto _ : state) {
        d.key(Qt::Key_Return, "\r");
        state.PauseTiming();
        d.frame_();
        d.key(Qt::Key_Backspace);
        d.frame_();
        state.ResumeTiming();
    }
}

void gutterPaint(benchmark::State &state) {
    Display d(int(state.range(0)));
    for (auto _ : state)
        d.window->lineNumberGutter->repaint();
}

void enter(benchmark::State &state) {
    Display d(int(state.range(0)));
    for (auto _ : state) {
        d.key(Qt::Key_Return, "\r");
        d.frame_();
        state.PauseTiming();
        d.key(Qt::Key_Backspace);
        d.frame_();
        state.ResumeTiming();
    }
}

void backspace(benchmark::State &state) {
    Display d(int(state.range(0)));
    d.editor->setSelStart(d.editor->lineIndex(d.editor->lineFromChar(-1)));
    for (auto _ : state) {
        d.key(Qt::Key_Backspace);
        d.frame_();
        state.PauseTiming();
        d.key(Qt::Key_Return, "\r");
        d.frame_();
        state.ResumeTiming();
    }
}

void scrollStep(benchmark::State &state) {
    Display d(int(state.range(0)));
    QScrollBar *bar = d.editor->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    d.frame_();
    int step = 3; // one wheel notch
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        d.frame_();
    }
}

} // namespace

BENCHMARK(wholeText)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(letter)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(letterWrapped)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(wordWrapOnAndOff)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(letterNoPaint)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(paintOnly)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(enterNoPaint)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(gutterPaint)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(enter)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(backspace)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(scrollStep)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) { return editorbench::RunWindowBenchmarks(argc, argv); }
