#pragma once
// The help search over the MIDI help and the MML help: which books it searches, how the command
// code is marked in each book, and one forward search in a book's text. The texts are CP932
// bytes with CRLF line ends and positions are byte offsets, as the viewers' text panes count them.

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace vexmora::editor {

enum class HelpBook { Midi, Mml };

// The option boxes of the help search window.
struct HelpSearchOptions {
    bool midi = false;       // search the MIDI help
    bool mml = true;         // search the MML help
    bool matchCase = true;   // letters must match in case
    bool wholeWord = false;  // a match may not continue a word on either side
    bool commandCode = true; // look for the command code only: "○" + text (MIDI), the text in
                             // double quotes (MML)

    // The boxes as bits: 1 MIDI, 2 MML, 4 match case, 8 whole word, 16 command code. A search
    // whose mode differs from the last one starts both books again at the top.
    int mode() const;
};

// What one book is searched for: the text itself, or with the command-code box the book's mark
// around it. offset is where the text itself starts in the pattern.
struct HelpPattern {
    QByteArray bytes;
    int offset = 0;
};
HelpPattern helpPattern(HelpBook book, const QByteArray &text, bool commandCode);

// One step of the search in a book: forward from the selection's start (after the selection
// when something is selected) to the end of the text, never round to the top. On a match the
// answer is the selection to make: the pattern, or with the command-code box the text alone
// without its mark or quotes.
struct HelpMatch {
    qsizetype start = 0;
    qsizetype length = 0;
};
std::optional<HelpMatch> findInHelp(QByteArrayView book, HelpBook which, const QByteArray &text,
                                    const HelpSearchOptions &options, qsizetype selStart,
                                    qsizetype selLength);

} // namespace vexmora::editor
