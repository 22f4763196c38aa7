#include "help_search.h"
#include "platform/cp932.h"

namespace vexmora::editor {

namespace {

// "○" in CP932: the mark before a code's name in the MIDI help.
constexpr char kCodeMark[] = "\x81\x9b";

bool isWordByte(unsigned char b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}
unsigned char folded(unsigned char b) {
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32) : b;
}

// The bytes of the pattern lie at pos; inside a two-byte character of the text only the exact
// bytes match, so that a trail byte never takes part in case folding.
bool matchesAt(QByteArrayView text, qsizetype pos, QByteArrayView pattern, bool matchCase) {
    bool trail = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const auto t = static_cast<unsigned char>(text[pos + i]);
        const auto p = static_cast<unsigned char>(pattern[i]);
        if (t != p && (matchCase || trail || folded(t) != folded(p)))
            return false;
        trail = !trail && Cp932::isLeadByte(t);
    }
    return true;
}

// Byte length of the character at pos (a lead byte with a byte after it counts 2).
qsizetype charLength(QByteArrayView text, qsizetype pos) {
    return Cp932::isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

} // namespace

int HelpSearchOptions::mode() const {
    return (midi ? 1 : 0) + (mml ? 2 : 0) + (matchCase ? 4 : 0) + (wholeWord ? 8 : 0) +
           (commandCode ? 16 : 0);
}

HelpPattern helpPattern(HelpBook book, const QByteArray &text, bool commandCode) {
    if (!commandCode)
        return {text, 0};
    if (book == HelpBook::Midi)
        return {QByteArray(kCodeMark) + text, 2};
    return {'"' + text + '"', 1};
}

std::optional<HelpMatch> findInHelp(QByteArrayView book, HelpBook which, const QByteArray &text,
                                    const HelpSearchOptions &options, qsizetype selStart,
                                    qsizetype selLength) {
    if (text.isEmpty())
        return std::nullopt;
    const HelpPattern pattern = helpPattern(which, text, options.commandCode);
    const qsizetype from = selStart + (selLength > 0 ? selLength : 0);
    const qsizetype last = book.size() - pattern.bytes.size();
    const bool wordFirst = isWordByte(static_cast<unsigned char>(pattern.bytes.front()));
    const bool wordLast = isWordByte(static_cast<unsigned char>(pattern.bytes.back()));
    // Walk the characters from the top, so that a match starts only where a character does.
    qsizetype previous = -1;
    for (qsizetype pos = 0; pos <= last; previous = pos, pos += charLength(book, pos)) {
        if (pos < from || !matchesAt(book, pos, pattern.bytes, options.matchCase))
            continue;
        const qsizetype end = pos + pattern.bytes.size();
        // A match that ends in the middle of a two-byte character of the text is none.
        if (end < book.size()) {
            qsizetype q = pos;
            while (q < end)
                q += charLength(book, q);
            if (q != end)
                continue;
        }
        if (options.wholeWord) {
            const bool before = previous >= 0 && pos - previous == 1 &&
                                isWordByte(static_cast<unsigned char>(book[previous]));
            const bool after = end < book.size() && isWordByte(static_cast<unsigned char>(book[end]));
            if ((wordFirst && before) || (wordLast && after))
                continue;
        }
        if (options.commandCode)
            return HelpMatch{pos + pattern.offset, text.size()};
        return HelpMatch{pos, pattern.bytes.size()};
    }
    return std::nullopt;
}

} // namespace vexmora::editor
