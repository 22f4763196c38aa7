// Speed of the editor's search on a full page (run on demand: build*/bin/search_bench):
//   - find next over a 1 MB page whose only match is at its end (the whole page is read), both
//     directions and with the options;
//   - replace-all of 50,000 matches downward and upward, each run producing the new page and
//     pushing one undo record per replacement into the undo ring.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "rich_edit.h"

#include "model/edit_stack.h"
#include "model/page_table.h"
#include "model/text_search.h"

using namespace vexmora::editor;

namespace {

constexpr int kMatches = 50000;

// An MML page just under 1 MB: lines of notes with kana comments (two-byte characters whose
// second bytes look like ASCII letters and "\"), with kMatches occurrences of "@12" among them,
// and room left for the replace-alls to grow it by one byte per match.
const QByteArray &bigPage() {
    static const QByteArray page = [] {
        const QByteArray matchLine("l8 c@12 \x83\x68\x83\x5c\r\n");
        const QByteArray plainLine("t120 v100 a4b4>c2< r8 // \x83\x41\x95\x5c\r\n");
        QByteArray p;
        p.reserve(kMaxPageBytes);
        p += "/* start of piece */\r\n";
        for (int i = 0; i < kMatches; ++i)
            p += matchLine;
        const QByteArray end("/* end of piece */\r\n");
        while (p.size() + plainLine.size() + end.size() <= kMaxPageBytes - kMatches)
            p += plainLine;
        p += end;
        return p;
    }();
    return page;
}

void FindNext(benchmark::State &state, SearchDirection direction, SearchOptions options, const char *what) {
    const QByteArray &page = bigPage();
    const QByteArray pattern(what);
    const qsizetype from = direction == SearchDirection::Down ? 0 : page.size();
    for (auto _ : state) {
        const qsizetype at = direction == SearchDirection::Down
                                 ? findText(page, pattern, from, page.size(), direction, options)
                                 : findText(page, pattern, 0, from, direction, options);
        benchmark::DoNotOptimize(at);
        if (at < 0)
            state.SkipWithError("not found");
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}

// The last line's words: one match, at the end of the page.
BENCHMARK_CAPTURE(FindNext, down, SearchDirection::Down, SearchOptions{true, false}, "end of piece")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindNext, down_ignore_case_whole_word, SearchDirection::Down, SearchOptions{false, true},
                  "END of PIECE")
    ->Unit(benchmark::kMillisecond);
// Upward from the end to the only match, on the first line: the walk reads the whole page.
BENCHMARK_CAPTURE(FindNext, up, SearchDirection::Up, SearchOptions{true, false}, "start of piece")
    ->Unit(benchmark::kMillisecond);

void ReplaceAll(benchmark::State &state, SearchDirection direction) {
    const QByteArray &page = bigPage();
    EditStack stack;
    const QByteArray replacement("@123");
    ReplaceAllRequest request;
    request.pattern = "@12";
    request.replacement = replacement;
    request.direction = direction;
    request.from = direction == SearchDirection::Down ? 0 : page.size();
    for (auto _ : state) {
        const ReplaceAllResult result =
            replaceAll(page, request, [&](qsizetype start, const QByteArray &replaced) {
                stack.push(EditKind::Pasted, 0, replaced, int(start), int(replacement.size()), replacement,
                           1);
            });
        if (result.count != kMatches || result.text.size() != page.size() + kMatches)
            state.SkipWithError(("wrong count " + std::to_string(result.count) + " " +
                                 std::to_string(result.text.size() - page.size()))
                                    .c_str());
        benchmark::DoNotOptimize(result.text.constData());
    }
    state.counters["replacements"] = kMatches;
}

BENCHMARK_CAPTURE(ReplaceAll, down, SearchDirection::Down)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReplaceAll, up, SearchDirection::Up)->Unit(benchmark::kMillisecond);

// The same through the editor control, as the windows run them: the text read from the control,
// the match selected; the replace-all's changed span written back into the control.
RichEdit &loadedEditor() {
    static RichEdit *editor = [] {
        auto *e = new RichEdit;
        e->resize(800, 600);
        e->show();
        return e;
    }();
    return *editor;
}

void EditorFindNext(benchmark::State &state) {
    RichEdit &editor = loadedEditor();
    editor.setText(bigPage());
    const QByteArray pattern("end of piece");
    for (auto _ : state) {
        editor.setSelStart(0);
        const QByteArray text = editor.text();
        const qsizetype at = findText(text, pattern, editor.selStart() + editor.selLength(), text.size(),
                                      SearchDirection::Down, {});
        if (at < 0)
            state.SkipWithError("not found");
        editor.select(int(at), int(pattern.size()));
    }
}
BENCHMARK(EditorFindNext)->Unit(benchmark::kMillisecond);

void EditorReplaceAll(benchmark::State &state, SearchDirection direction) {
    RichEdit &editor = loadedEditor();
    EditStack stack;
    const QByteArray replacement("@123");
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(bigPage());
        editor.setSelStart(direction == SearchDirection::Down ? 0 : editor.textLength());
        state.ResumeTiming();
        ReplaceAllRequest request;
        request.pattern = "@12";
        request.replacement = replacement;
        request.direction = direction;
        request.from = editor.selStart();
        const ReplaceAllResult result =
            replaceAll(editor.text(), request, [&](qsizetype start, const QByteArray &replaced) {
                stack.push(EditKind::Pasted, 0, replaced, int(start), int(replacement.size()), replacement,
                           1);
            });
        editor.lock();
        editor.replace(int(result.changeStart), int(result.oldChangeEnd - result.changeStart),
                       result.text.mid(result.changeStart, result.newChangeEnd - result.changeStart));
        editor.setSelStart(int(result.caret));
        editor.unlock();
        if (editor.textLength() != bigPage().size() + kMatches)
            state.SkipWithError("wrong length");
    }
}
BENCHMARK_CAPTURE(EditorReplaceAll, down, SearchDirection::Down)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EditorReplaceAll, up, SearchDirection::Up)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
