/*
 * Answers accessibility queries for the text at, before and after an offset, for a text reached
 * only through characterCount() and text(from, to). paragraphAt finds the paragraph holding an
 * offset by reading ever wider stretches around it. unitAt cuts lines, paragraphs, characters,
 * words and sentences from that paragraph with QTextBoundaryFinder and clamps the result around
 * the offset. unitAround adds the caret past the last character. The last two functions format a
 * font and colours as an attribute string.
 */
#include "accessible_text.h"

#include <QColor>
#include <QFont>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// A lone CR also counts as a break; paragraphAt joins a CR to an LF that follows it.
bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

// The boundaries around `at` (0 <= at < text.size()) of the given kind. For words only the starts
// and ends of words count, so a word and the blanks or signs after it are units of their own.
// Each step moves the finder on or ends the walk: a finder past either end answers -1.
std::pair<int, int> unitOfKind(const QString &text, int at, QTextBoundaryFinder::BoundaryType kind) {
    const int length = int(text.size());
    QTextBoundaryFinder finder(kind, text);
    // For graphemes and sentences every boundary counts; for words only one the finder marks as a
    // start or end of an item.
    const auto edge = [&] {
        return kind != QTextBoundaryFinder::Word ||
               (finder.boundaryReasons() &
                (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
    };
    // Example: in "ab cd" at 1, the boundary before is 0, which ends the backward walk with from
    // 0. The next boundary is 2, the word's end, so the unit is "ab" (0, 2).
    int from = 0;
    finder.setPosition(at);
    // The start is the offset itself if it is an accepted boundary, else the nearest accepted one
    // before it; reaching 0 or -1 leaves from at 0.
    if (finder.isAtBoundary() && edge()) {
        from = at;
    } else {
        for (qsizetype p = finder.toPreviousBoundary(); p > 0; p = finder.toPreviousBoundary())
            if (edge()) {
                from = int(p);
                break;
            }
    }
    int to = length;
    finder.setPosition(at);
    // The end is the first accepted boundary after the offset; reaching the length, or -1, leaves
    // it at the length.
    for (qsizetype p = finder.toNextBoundary(); p > at && p < length; p = finder.toNextBoundary())
        if (edge()) {
            to = int(p);
            break;
        }
    return {from, to};
}

} // namespace

AccessibleTextUnits::Paragraph AccessibleTextUnits::paragraphAt(int offset) const {
    const int count = characterCount();
    if (offset < 0 || offset >= count)
        return {offset, QString()};
    // Reads a stretch around the offset, twice as wide each time, until it holds the paragraph's
    // start and its whole line break (a CR at the stretch's end may have its LF after it).
    for (int reach = 256;; reach *= 2) {
        // The loop ends at the latest once reach covers count: from is then 0 and to is count, so
        // the test below holds.
        const int from = std::max(0, offset - reach);
        const int to = reach >= count ? count : std::min(count, offset + reach + 1);
        const QString part = text(from, to);
        const int length = int(part.size());
        const int at = offset - from;
        // The text came back shorter than characterCount() said: an empty paragraph at the offset.
        if (at >= length)
            return {offset, QString()};
        // A CR before an LF belongs to the same break.
        const auto endsParagraph = [&](int i) {
            return isLineBreak(part[i]) && !(part[i] == u'\r' && i + 1 < length && part[i + 1] == u'\n');
        };
        // start walks back to just after the previous break; end walks forward onto the break that
        // ends this paragraph, or to the stretch's end.
        int start = at;
        while (start > 0 && !endsParagraph(start - 1))
            --start;
        int end = at;
        while (end < length && !endsParagraph(end))
            ++end;
        // The paragraph is taken only if its start is a found break or the text's start, and its
        // break has a character after it or the stretch reaches the text's end; otherwise the
        // reach doubles. Example: "a\r\nb" at 0: the CR is followed by an LF, so end stops on the
        // LF at 2 and the paragraph is "a\r\n" (0..3).
        if ((start > 0 || from == 0) && (end + 1 < length || to == count)) {
            end = std::min(end + 1, length);
            return {from + start, part.mid(start, end - start)};
        }
    }
}

AccessibleTextUnits::Span AccessibleTextUnits::rowAt(int offset) const {
    // A line is the whole paragraph with its break.
    const Paragraph p = paragraphAt(offset);
    return {p.start, p.start + int(p.text.size())};
}

AccessibleTextUnits::Span AccessibleTextUnits::unitAt(int offset, QAccessible::TextBoundaryType type) const {
    const int count = characterCount();
    Span unit{offset, offset + 1};
    switch (type) {
    case QAccessible::NoBoundary:
        unit = {0, count};
        break;
    case QAccessible::LineBoundary:
        unit = rowAt(offset);
        break;
    case QAccessible::ParagraphBoundary:
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        const Paragraph p = paragraphAt(offset);
        const int at = offset - p.start;
        if (at < 0 || at >= p.text.size())
            break; // a paragraph that does not hold the offset: the character alone
        if (type == QAccessible::ParagraphBoundary) {
            unit = {p.start, p.start + int(p.text.size())};
            break;
        }
        const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                          : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                              : QTextBoundaryFinder::Sentence;
        const auto [from, to] = unitOfKind(p.text, at, kind);
        unit = {p.start + from, p.start + to};
        break;
    }
    }
    // Whatever the text's state, the unit holds the offset and stays inside the text.
    unit.start = std::clamp(unit.start, 0, offset);
    unit.end = std::clamp(unit.end, offset + 1, std::max(count, offset + 1));
    return unit;
}

AccessibleTextUnits::Span AccessibleTextUnits::unitAround(int offset,
                                                          QAccessible::TextBoundaryType type) const {
    const int count = characterCount();
    if (offset < count)
        return unitAt(offset, type);
    // An empty text, or a character past the end, gives an empty span at the end.
    if (count == 0 || type == QAccessible::CharBoundary)
        return {count, count};
    if (type == QAccessible::NoBoundary)
        return {0, count};
    // The caret after the last word of the text reads that word; after a final line break it
    // stands on an empty line.
    const QString last = text(count - 1, count);
    if (last.isEmpty() || isLineBreak(last.back()))
        return {count, count};
    return unitAt(count - 1, type);
}

// An empty or reversed span, such as {-1, -1} for an offset out of range, gives an empty string.
QString AccessibleTextUnits::answer(Span span, int *startOffset, int *endOffset) const {
    *startOffset = span.start;
    *endOffset = span.end;
    return span.end > span.start ? text(span.start, span.end) : QString();
}

QString AccessibleTextUnits::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const {
    if (offset < 0 || offset > characterCount())
        return answer({-1, -1}, startOffset, endOffset);
    return answer(unitAround(offset, boundaryType), startOffset, endOffset);
}

QString AccessibleTextUnits::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const {
    if (offset < 0 || offset > characterCount())
        return answer({-1, -1}, startOffset, endOffset);
    const Span around = unitAround(offset, boundaryType);
    // Nothing lies before a unit that starts at 0; otherwise the answer is the unit holding the
    // character just before this unit's start.
    if (around.start <= 0)
        return answer({0, 0}, startOffset, endOffset);
    return answer(unitAt(around.start - 1, boundaryType), startOffset, endOffset);
}

QString AccessibleTextUnits::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const {
    const int count = characterCount();
    if (offset < 0 || offset > count)
        return answer({-1, -1}, startOffset, endOffset);
    const Span around = unitAround(offset, boundaryType);
    // Nothing lies after a unit that reaches the end; otherwise the answer is the unit starting
    // where this one ends.
    if (around.end >= count)
        return answer({count, count}, startOffset, endOffset);
    return answer(unitAt(around.end, boundaryType), startOffset, endOffset);
}

QString accessibleColor(const QColor &color) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString accessibleTextAttributes(const QFont &font, bool underline, const QColor &foreground,
                                 const QColor &background) {
    QString family = font.families().value(0, font.family());
    // Backslash and the signs that separate or quote attribute values are escaped with a backslash
    // in the family name.
    for (const QChar c : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(c, QString(u'\\') + c);
    QString a = QStringLiteral("font-family:\"%1\";").arg(family);
    // A point size is preferred to a pixel size; a font with neither gives no size entry.
    if (font.pointSizeF() > 0)
        a += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
    else if (font.pixelSize() > 0)
        a += QStringLiteral("font-size:%1px;").arg(font.pixelSize());
    a += QStringLiteral("font-weight:%1;").arg(font.bold() ? u"bold" : u"normal");
    a += QStringLiteral("font-style:%1;")
             .arg(font.style() == QFont::StyleItalic    ? u"italic"
                  : font.style() == QFont::StyleOblique ? u"oblique"
                                                        : u"normal");
    a += underline || font.underline()
             ? QStringLiteral("text-underline-style:solid;text-underline-type:single;")
             : QStringLiteral("text-underline-style:none;text-underline-type:none;");
    a += font.strikeOut() ? QStringLiteral("text-line-through-style:solid;text-line-through-type:single;")
                          : QStringLiteral("text-line-through-style:none;text-line-through-type:none;");
    a += QStringLiteral("color:%1;background-color:%2;")
             .arg(accessibleColor(foreground), accessibleColor(background));
    return a;
}
