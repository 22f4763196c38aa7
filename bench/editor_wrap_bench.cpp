// What word wrap costs on a full 1 MB page, in the real editor window offscreen, each case with
// wrap on (argument 1) and off (argument 0): the first key on a page just opened and the first
// after paging far down, a letter typed there, the undo of a select-all Delete, a replace-all of
// 50,000 matches and its undo. The window is 400 pixels wide,
// so that the page's lines wrap. Every case ends with the repaint the user would see.
//   QT_QPA_PLATFORM=offscreen build*/bin/editor_wrap_bench
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

#include "editor_bench_support.h"
#include "rich_edit.h"
#include "settings_folder.h"
#include "toolwindows/replace_window.h"

using namespace vexmora::editor;

namespace {

constexpr int kMatches = 50000;

// The desktop benchmark's page: ASCII MML of just under 1 MB whose note lines hold "v100" four
// times each, 50,000 in all, then plain note lines up to the size.
QByteArray wrapPage() {
    const int bytes = 1048576 - 4096;
    QByteArray page = "#title bench\r\n<smf>\r\n<mthd>\r\n00 01 00 10 01 E0\r\n</mthd>\r\n<mtrk>\r\n";
    int count = 0, lines = 0, channel = 0;
    for (;; ++lines) {
        QByteArray line;
        if (lines % 41 == 0) {
            line = "<" + QByteArray::number(channel % 16) + ">=t120 @" + QByteArray::number(channel % 128) +
                   " o4 l8";
            ++channel;
        } else if (count < kMatches) {
            line = "c d e f v100 g a b >c< r4 v100 c8.d16 e4 [f g a]2 v100 v100 // tag";
            count += 4;
        } else {
            line = "c d e f g a b >c< r4 c8.d16 e4 [f g a]2 // plain line";
        }
        if (page.size() + line.size() + 2 > bytes - 200)
            break;
        page += line + "\r\n";
    }
    page += "</mtrk>\r\n</smf>\r\n// zzlast";
    return page + QByteArray(bytes - page.size(), ' ');
}

struct WrapSession {
    QTemporaryDir dir;
    SettingsFolder settingsFolder;
    std::unique_ptr<EditorWindow> window;
    RichEdit *editor = nullptr;
    QByteArray page = wrapPage();

    explicit WrapSession(bool wrap) {
        settingsFolder.use(dir.filePath("config"));
        window = editorbench::ShownEditor();
        if ((window->wordWrapImageIndex == 0) != wrap)
            window->toggleWordWrap();
        editor = window->editor;
        settle();
        // A size given while the window is being shown is lost to its first placement; the narrow
        // one goes on once that has settled.
        window->resize(400, 700);
        QTest::qWait(200);
        if (editor->viewport()->width() > 400)
            qFatal("the editor did not narrow to 400 pixels");
    }
    ~WrapSession() {
        window.reset();
        settingsFolder.restore();
    }
    static void settle() { QApplication::processEvents(); }
    // Until the editor is idle again: counting the rows left to count while idle is part of a
    // change's cost. Only the CPU time counts; the wait itself costs none.
    static void settleUntilIdle() { QTest::qWait(150); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(editor, k, mods);
        settle();
    }
    // The page as freshly opened: nothing of it laid out beyond the first screen.
    void freshPage() {
        editor->setText(page);
        window->undoRing.clear();
        editor->setFocus();
        settle();
    }
    void replaceAll(const QString &from, const QString &to) {
        editor->setSelStart(0);
        ReplaceWindow &replace = *window->replaceWindow;
        replace.searchBox->setCurrentText(from);
        replace.replacementBox->setCurrentText(to);
        replace.replaceAll();
        settle();
    }
};

// One window for each wrap setting, closed before the application ends.
std::map<bool, std::unique_ptr<WrapSession>> sessions;

WrapSession &session(bool wrap) {
    auto &s = sessions[wrap];
    if (!s)
        s = std::make_unique<WrapSession>(wrap);
    return *s;
}

// The first key on a page just opened: a PageDown from its top.
void BM_FirstKeyOnNewPage(benchmark::State &state) {
    WrapSession &s = session(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        s.freshPage();
        state.ResumeTiming();
        s.key(Qt::Key_PageDown);
    }
}

// 160 PageDowns from the top of a freshly opened page, then one Right.
void BM_FirstKeyAfterPaging(benchmark::State &state) {
    WrapSession &s = session(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        s.freshPage();
        s.key(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 160; ++i)
            s.key(Qt::Key_PageDown);
        state.ResumeTiming();
        s.key(Qt::Key_Right);
    }
}

// A letter typed far down the page (and taken back by Backspace outside the measurement).
void BM_LetterAfterPaging(benchmark::State &state) {
    WrapSession &s = session(state.range(0) != 0);
    s.freshPage();
    s.key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 160; ++i)
        s.key(Qt::Key_PageDown);
    s.key(Qt::Key_End);
    for (auto _ : state) {
        s.key(Qt::Key_A);
        state.PauseTiming();
        s.key(Qt::Key_Backspace);
        state.ResumeTiming();
    }
}

void BM_UndoOfSelectAllDelete(benchmark::State &state) {
    WrapSession &s = session(state.range(0) != 0);
    s.freshPage();
    s.settleUntilIdle();
    for (auto _ : state) {
        state.PauseTiming();
        s.key(Qt::Key_A, Qt::ControlModifier);
        s.key(Qt::Key_Delete);
        s.settleUntilIdle();
        state.ResumeTiming();
        s.key(Qt::Key_Z, Qt::ControlModifier);
        s.settleUntilIdle();
    }
}

// Each run puts in a text not seen before, as the first replace-all of a session does: the rows of
// lines once laid out are known again without a layout.
QString newReplacement() {
    static int runs = 0;
    return QStringLiteral("w%1").arg(++runs, 3, 10, QLatin1Char('0'));
}

void BM_ReplaceAll(benchmark::State &state) {
    WrapSession &s = session(state.range(0) != 0);
    s.freshPage();
    s.settleUntilIdle();
    for (auto _ : state) {
        s.replaceAll(QStringLiteral("v100"), newReplacement());
        s.settleUntilIdle();
        state.PauseTiming();
        s.key(Qt::Key_Z, Qt::ControlModifier);
        s.settleUntilIdle();
        state.ResumeTiming();
    }
}

void BM_UndoOfReplaceAll(benchmark::State &state) {
    WrapSession &s = session(state.range(0) != 0);
    s.freshPage();
    s.settleUntilIdle();
    for (auto _ : state) {
        state.PauseTiming();
        s.replaceAll(QStringLiteral("v100"), newReplacement());
        s.settleUntilIdle();
        state.ResumeTiming();
        s.key(Qt::Key_Z, Qt::ControlModifier);
        s.settleUntilIdle();
    }
}

} // namespace

BENCHMARK(BM_FirstKeyOnNewPage)
    ->ArgName("wrap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_FirstKeyAfterPaging)
    ->ArgName("wrap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_LetterAfterPaging)
    ->ArgName("wrap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(BM_UndoOfSelectAllDelete)
    ->ArgName("wrap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ReplaceAll)->ArgName("wrap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoOfReplaceAll)->ArgName("wrap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) {
    HeadlessSession headless;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessions.clear();
    return 0;
}
