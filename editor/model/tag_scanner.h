#pragma once
// The tag scanners behind the editor's highlighting. They read a page's CP932 bytes and say which
// byte ranges show as tags and which as plain text; the window paints the ranges.
//
// MML: every "<" to the next ">" is a tag, except on a track line: from a track's "=" to the
// line end everything is text, so the octave signs "<" and ">" of the MML data never count.
// HTML (also .js and .pl pages): tags, with a "<!--" comment that follows a tag skipped.
// A "<" with another "<" before its ">" is text. Every search steps over two-byte characters, so
// the second byte of a character is never taken for a sign.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace vexmora::editor {

enum class SpanKind : std::uint8_t { Text, Tag };

struct TagSpan {
    int start = 0; // byte offsets, end exclusive
    int end = 0;
    SpanKind kind = SpanKind::Text;
    bool operator==(const TagSpan &) const = default;
};

enum class Highlighter { None, Mml, Html };

// The highlighter of a page with extension ext (with its dot, in any case) under the two
// highlighting options.
Highlighter highlighterFor(const QString &ext, bool mmlOption, bool htmlOption);

// The whole text, front to back; spans ascend and never overlap.
std::vector<TagSpan> scanMmlText(const QByteArray &text);
std::vector<TagSpan> scanHtmlText(const QByteArray &text);

// The line that holds byte position pos, after an edit: the spans that re-colour it, clipped to
// the line (without its line break). Text after the line is only looked at to find the end of a
// tag that starts on the line.
std::vector<TagSpan> scanMmlLine(const QByteArray &text, int pos);
std::vector<TagSpan> scanHtmlLine(const QByteArray &text, int pos);

// Spans of a whole text cut into lines ("\r\n", "\r" or "\n" ends a line; the break itself is in
// no piece), each piece relative to its line's start, so that a line can be painted on its own.
struct LineSpans {
    std::vector<TagSpan> pieces;
    std::vector<int> first; // pieces of line i: [first[i], first[i + 1])
    int lineCount() const { return int(first.size()) - 1; }
};
LineSpans spansByLine(const QByteArray &text, const std::vector<TagSpan> &spans);

} // namespace vexmora::editor
