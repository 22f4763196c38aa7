#pragma once
// The editor's text transformations on CP932 bytes with "\r\n" line ends: case, character
// width, kana, indent, comment blocks, trailing-blank removal, label selection and the spans of
// the line and character deletions. Pure functions over byte strings (or a TextTarget where
// only a few bytes around the caret are read), so the window and the tests share them.
//
// Two-byte characters are always kept whole: a trail byte is never mistaken for a letter, a
// digit or a mark (the trail of "ア" is the byte of 'A').

#include <QByteArray>
#include <optional>

namespace vexmora::editor {

class TextTarget;

// Byte length of the character that starts at `at` (1 or 2; a lead byte at the end counts 1).
int cp932CharLength(const QByteArray &bytes, int at);

// Case: ASCII, full-width Latin, Greek, Cyrillic and Roman numerals.
QByteArray toLowerCase(const QByteArray &bytes);
QByteArray toUpperCase(const QByteArray &bytes);
// Full width to half width: full-width ASCII and blank, katakana (voiced ones become two half-width
// characters) and the katakana punctuation. Half width to full width: the reverse, a half-width
// katakana with a following voiced mark becoming one character where one exists. The result may be
// longer or shorter than the input and is always kept whole.
QByteArray toHalfWidth(const QByteArray &bytes);
QByteArray toFullWidth(const QByteArray &bytes);
// Full-width katakana to hiragana and back (half-width katakana stay as they are).
QByteArray toHiragana(const QByteArray &bytes);
QByteArray toKatakana(const QByteArray &bytes);

// Line-wise block commands. A block's lines are split at its line breaks (CR LF, lone CR or LF),
// which stay as they are; the empty line after a final line break is not a line, so an empty block
// stays empty.
QByteArray indentBlock(const QByteArray &block, char indent); // ' ' or '\t' before every line
QByteArray unindentBlock(const QByteArray &block);            // one leading ' ' or '\t' off every line
QByteArray commentBlock(const QByteArray &block);
// nullopt when the block carries no comment marks to remove (nothing would change).
std::optional<QByteArray> uncommentBlock(const QByteArray &block);

// Every line loses its trailing bytes up to 0x20 (blanks, tabs, control characters); the
// full-width blank stays. Line breaks are kept.
QByteArray trimLineEnds(const QByteArray &text);

// A span of the text: [start, start + length).
struct TextSpan {
    int start = 0;
    int length = 0;
    bool operator==(const TextSpan &) const = default;
};

// Widens a double-click selection to a label: a selection that starts with a digit stays;
// otherwise trailing blanks and digits are dropped (one character always stays) and the
// selection grows over '.', '_' and ASCII letters up to 64 bytes, never past the text's end.
TextSpan labelSelection(const TextTarget &text, int start, int length);

// What Backspace removes: the selection; else the character before the caret (both bytes of a
// two-byte character, the whole line break at a line start); length 0 when the caret is at 0.
TextSpan backspaceSpan(const TextTarget &text);
// What Delete removes: the selection; else the character at the caret (both bytes of a two-byte
// character, the whole line break at a line end); length 0 at the end of the text.
TextSpan deleteSpan(const TextTarget &text);
// The caret's logical line with its line break (only what exists on the last line).
TextSpan lineWithBreakSpan(const TextTarget &text, int pos);

} // namespace vexmora::editor
