#pragma once
// Text search over a page in the editor's units: the page is CP932 bytes with CRLF line ends and
// every position is a byte offset, so a two-byte character and a line break each count 2.
//
// A match always starts and ends on a character boundary: the trail byte of a two-byte character
// (which may look like an ASCII letter or "\") and the LF of a line break never start or end one.
// Patterns may hold line breaks, so a search may span lines.
//
// Match case off folds the ASCII letters and the full-width Latin letters. Whole word accepts a
// match unless a word character (ASCII letter, digit or "_") on either side of it continues a
// word character at that end of the match; two-byte characters, kana and signs separate words.
//
// Nothing here copies the page: the searches read it in place, upward ones included.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vexmora::editor {

struct SearchOptions {
    bool matchCase = true;
    bool wholeWord = false;
};

enum class SearchDirection { Down, Up };

// Byte length of the character starting at pos: 2 for a lead byte followed by a trail byte and
// for CR LF, else 1 (a lone lead byte counts as one character).
int charLengthAt(QByteArrayView text, qsizetype pos);

// The first character boundary at or after pos (pos itself when it is one).
qsizetype alignToCharacter(QByteArrayView text, qsizetype pos);

// A pattern prepared once for many searches of one text.
class TextPattern {
  public:
    TextPattern(const QByteArray &pattern, SearchOptions options);

    bool isEmpty() const { return pattern_.isEmpty(); }
    int length() const { return int(pattern_.size()); }
    const QByteArray &bytes() const { return pattern_; }

    // The first match that starts at or after from and ends at or before to; -1 if none.
    qsizetype findFirst(QByteArrayView text, qsizetype from, qsizetype to) const;
    // The matches of one left-to-right walk through [from, to) in which every try after a match
    // starts at that match's end, so matches never overlap; at most `limit` are collected.
    std::vector<qsizetype> findAll(QByteArrayView text, qsizetype from, qsizetype to,
                                   qsizetype limit = -1) const;
    // The last match of that walk; -1 if none.
    qsizetype findLast(QByteArrayView text, qsizetype from, qsizetype to) const;

  private:
    // True when the pattern lies at pos (a character boundary) and ends on a boundary.
    bool matchesAt(QByteArrayView text, qsizetype pos) const;
    bool isWholeWord(QByteArrayView text, qsizetype pos, bool wordBefore) const;
    qsizetype scan(QByteArrayView text, qsizetype from, qsizetype to, bool wordBefore) const;

    QByteArray pattern_;
    SearchOptions options_;
    std::vector<unsigned char>
        charLength_; // per byte: length of the pattern's character starting there, 0 inside
    bool firstIsWord_ = false, lastIsWord_ = false;
    bool endsOpen_ = false; // the last character is a lone lead byte or a lone CR
};

// One search: Down answers the first match in [from, to); Up answers the last match of the
// left-to-right walk through [from, to) (for "aa" in "aaa" that is 0, not 1). -1 when there is
// none, and always for an empty pattern. from and to are clamped into the text.
qsizetype findText(QByteArrayView text, const QByteArray &pattern, qsizetype from, qsizetype to,
                   SearchDirection direction, SearchOptions options);

// ---- replace all ----------------------------------------------------------------------------

// What a replace-all is asked to do, fixed when it starts.
struct ReplaceAllRequest {
    QByteArray pattern;
    QByteArray replacement;
    SearchOptions options;
    SearchDirection direction = SearchDirection::Down;
    // Down: the matches from here to the end of the page; Up: the matches before it.
    qsizetype from = 0;
    // The page is never grown past this many bytes.
    qsizetype maxBytes = 1048576;
};

struct ReplaceAllResult {
    QByteArray text;           // the page afterwards (the page itself when nothing was replaced)
    int count = 0;             // replacements made
    bool found = false;        // at least one match was there
    bool limitReached = false; // stopped because the next replacement would grow the page too far
    bool stopped = false;      // stopped by the caller's check
    qsizetype caret = 0;       // Down: after the last inserted text; Up: at the start of the last one
    // The changed part: bytes [changeStart, oldChangeEnd) of the old page became
    // [changeStart, newChangeEnd) of the new one (empty when count is 0).
    qsizetype changeStart = 0, oldChangeEnd = 0, newChangeEnd = 0;
};

// Called for every replacement in the order the replacements are made, with the position of the
// replaced text in the page as it stands at that moment and the text it removes; an undo record
// is pushed from here.
using ReplacementRecorder = std::function<void(qsizetype start, const QByteArray &replaced)>;
// Called after every replacement; true stops the run (what was replaced stays replaced).
using StopCheck = std::function<bool()>;

// Replaces every match of the request in one pass over the page. Downwards the matches from
// `from` on are replaced first to last, upwards those before `from` last to first; in both the
// inserted texts are never searched again. Which texts match is judged on the page as it stood
// when the run began.
ReplaceAllResult replaceAll(const QByteArray &page, const ReplaceAllRequest &request,
                            const ReplacementRecorder &record = {}, const StopCheck &stop = {});

// ---- go to line -----------------------------------------------------------------------------

// The go-to-line field as a line number: empty counts as 0; blanks around it, a sign and decimal
// digits; a number too large for an int is saturated. nullopt for anything else.
std::optional<qint64> parseLineNumber(const QString &text);

// The line (from 0) that go to line `number` (from 1) lands on in a page of lineCount lines:
// 0 stays on the caret's line, a negative number goes to the first line and one past the end to
// the last.
int goToLineIndex(qint64 number, int caretLine, int lineCount);

} // namespace vexmora::editor
