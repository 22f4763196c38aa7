// Time per key in the real editor window, offscreen, on a page of the largest size a page may hold
// (1 MB of MML): a letter, Enter, Backspace, an undo and a redo, each with the layout and paint it
// causes; and select-all + delete of the whole page, and its undo.
//   build*/bin/editor_keys_bench
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include "editor_bench_support.h"
#include "rich_edit.h"

using vexmora::editor::EditorWindow;
using vexmora::editor::kMaxPageBytes;

namespace {

struct Session {
    EditorWindow *w = nullptr;
    ::RichEdit *e = nullptr;
    int middle = 0;
    Session() {
        w = new EditorWindow;
        w->commandLine = QStringList{QStringLiteral("VexmoraEditor")};
        w->show();
        (void)QTest::qWaitForWindowExposed(w);
        e = w->editor;
        // Room for the keys each round adds and takes back again.
        e->setText(editorbench::MmlPage(kMaxPageBytes - 8));
        w->undoRing.clear();
        middle = e->lineIndex(e->lineCount() / 2) + 10;
        e->setSelStart(middle);
        e->setFocus();
        settle();
    }
    static void settle() { QCoreApplication::processEvents(); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(e, Qt::Key(k), mods);
        settle();
    }
};

Session &session() {
    static Session s;
    return s;
}

void BM_Letter(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        s.key(Qt::Key_A);
        state.PauseTiming();
        s.key(Qt::Key_Backspace);
        state.ResumeTiming();
    }
}

// The key's own handling (record and text change), without the layout and paint that follow.
void BM_LetterWithoutPaint(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        QTest::keyClick(s.e, Qt::Key_A);
        state.PauseTiming();
        Session::settle();
        s.key(Qt::Key_Backspace);
        state.ResumeTiming();
    }
}

void BM_EnterWithoutPaint(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        QTest::keyClick(s.e, Qt::Key_Return);
        state.PauseTiming();
        Session::settle();
        s.key(Qt::Key_Backspace);
        state.ResumeTiming();
    }
}

// For comparison: one full repaint of the editor's view, as any change that moves the lines
// below it (Enter, a joined line) needs.
void BM_RepaintView(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        s.e->viewport()->update();
        Session::settle();
    }
}

void BM_Enter(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        s.key(Qt::Key_Return);
        state.PauseTiming();
        s.key(Qt::Key_Backspace);
        state.ResumeTiming();
    }
}

void BM_Backspace(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        state.PauseTiming();
        s.key(Qt::Key_A);
        state.ResumeTiming();
        s.key(Qt::Key_Backspace);
    }
}

void BM_BackspaceOverLineBreak(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        state.PauseTiming();
        s.key(Qt::Key_Return);
        state.ResumeTiming();
        s.key(Qt::Key_Backspace);
    }
}

void BM_Undo(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        state.PauseTiming();
        s.key(Qt::Key_A);
        state.ResumeTiming();
        s.w->undo();
        Session::settle();
    }
}

void BM_Redo(benchmark::State &state) {
    Session &s = session();
    s.key(Qt::Key_A);
    for (auto _ : state) {
        state.PauseTiming();
        s.w->undo();
        Session::settle();
        state.ResumeTiming();
        s.w->redo();
        Session::settle();
    }
    s.w->undo();
}

void BM_SelectAllDelete(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        state.PauseTiming();
        s.key(Qt::Key_A, Qt::ControlModifier);
        state.ResumeTiming();
        s.key(Qt::Key_Delete);
        state.PauseTiming();
        s.w->undo();
        Session::settle();
        state.ResumeTiming();
    }
    s.e->setSelStart(s.middle);
}

void BM_UndoOfSelectAllDelete(benchmark::State &state) {
    Session &s = session();
    for (auto _ : state) {
        state.PauseTiming();
        s.key(Qt::Key_A, Qt::ControlModifier);
        s.key(Qt::Key_Delete);
        state.ResumeTiming();
        s.w->undo();
        Session::settle();
    }
    s.e->setSelStart(s.middle);
}

BENCHMARK(BM_Letter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LetterWithoutPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterWithoutPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backspace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackspaceOverLineBreak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllDelete)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoOfSelectAllDelete)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return editorbench::RunWindowBenchmarks(argc, argv); }
