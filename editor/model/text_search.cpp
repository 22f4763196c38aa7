#include "text_search.h"
#include "platform/cp932.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vexmora::editor {

namespace {

inline unsigned char byteAt(QByteArrayView text, qsizetype pos) {
    return static_cast<unsigned char>(text[pos]);
}

// The code page's lead bytes, and the bytes that may follow one.

inline bool isWordByte(unsigned char b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}

inline unsigned char foldAscii(unsigned char b) { return (b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b; }

// Full-width Latin letters: lead 0x82, upper case 0x60..0x79, lower case 0x81..0x9A.
inline unsigned char foldWideTrail(unsigned char lead, unsigned char trail) {
    return (lead == 0x82 && trail >= 0x60 && trail <= 0x79) ? trail + (0x81 - 0x60) : trail;
}

inline int charLength(const unsigned char *p, qsizetype left) {
    if (left >= 2 &&
        ((Cp932::isLeadByte(p[0]) && Cp932::isTrailByte(p[1])) || (p[0] == '\r' && p[1] == '\n')))
        return 2;
    return 1;
}

// Whether the character that ends just before pos (a boundary) is a one-byte word character.
bool wordCharacterBefore(QByteArrayView text, qsizetype pos) {
    if (pos <= 0 || !isWordByte(byteAt(text, pos - 1)))
        return false;
    // Letters and "_" are also trail bytes: the byte is one only when a lead byte on a boundary
    // stands before it. The lead bytes in a row before it pair up from the first of them.
    qsizetype q = pos - 1;
    while (q > 0 && Cp932::isLeadByte(byteAt(text, q - 1)))
        --q;
    return ((pos - 1 - q) % 2) == 0;
}

} // namespace

int charLengthAt(QByteArrayView text, qsizetype pos) {
    if (pos < 0 || pos >= text.size())
        return 1;
    return charLength(reinterpret_cast<const unsigned char *>(text.data()) + pos, text.size() - pos);
}

qsizetype alignToCharacter(QByteArrayView text, qsizetype pos) {
    const qsizetype n = text.size();
    pos = std::clamp<qsizetype>(pos, 0, n);
    if (pos == 0 || pos == n)
        return pos;
    if (byteAt(text, pos) == '\n' && byteAt(text, pos - 1) == '\r')
        return pos + 1;
    // A run of lead-range bytes starts on a boundary (the byte before it cannot begin a
    // two-byte character) and pairs up from there.
    qsizetype q = pos;
    while (q > 0 && Cp932::isLeadByte(byteAt(text, q - 1)))
        --q;
    if ((pos - q) % 2 == 1 && Cp932::isTrailByte(byteAt(text, pos)))
        return pos + 1;
    return pos;
}

TextPattern::TextPattern(const QByteArray &pattern, SearchOptions options)
    : pattern_(pattern), options_(options), charLength_(size_t(pattern.size()), 0) {
    const auto *p = reinterpret_cast<const unsigned char *>(pattern_.constData());
    const qsizetype m = pattern_.size();
    qsizetype last = 0;
    for (qsizetype i = 0; i < m;) {
        const int len = charLength(p + i, m - i);
        charLength_[size_t(i)] = static_cast<unsigned char>(len);
        last = i;
        i += len;
    }
    if (m > 0) {
        firstIsWord_ = isWordByte(p[0]);
        lastIsWord_ = charLength_[size_t(last)] == 1 && isWordByte(p[last]);
        endsOpen_ = charLength_[size_t(last)] == 1 && (Cp932::isLeadByte(p[last]) || p[last] == '\r');
    }
}

bool TextPattern::matchesAt(QByteArrayView text, qsizetype pos) const {
    const qsizetype m = pattern_.size();
    const auto *t = reinterpret_cast<const unsigned char *>(text.data()) + pos;
    const auto *p = reinterpret_cast<const unsigned char *>(pattern_.constData());
    if (options_.matchCase) {
        if (std::memcmp(t, p, size_t(m)) != 0)
            return false;
    } else {
        // The text agrees with the pattern byte for byte up to letter case, and folding never
        // touches a lead byte, so its characters fall where the pattern's do.
        for (qsizetype i = 0; i < m;) {
            if (charLength_[size_t(i)] == 2) {
                if (t[i] != p[i] || foldWideTrail(t[i], t[i + 1]) != foldWideTrail(p[i], p[i + 1]))
                    return false;
                i += 2;
            } else {
                if (foldAscii(t[i]) != foldAscii(p[i]))
                    return false;
                ++i;
            }
        }
    }
    if (endsOpen_ && pos + m < text.size()) {
        // A pattern ending in a lone lead byte or CR would cut the text's character in two.
        const unsigned char last = p[m - 1], next = t[m];
        if ((last == '\r' && next == '\n') || (last != '\r' && Cp932::isTrailByte(next)))
            return false;
    }
    return true;
}

bool TextPattern::isWholeWord(QByteArrayView text, qsizetype pos, bool wordBefore) const {
    if (!options_.wholeWord)
        return true;
    if (firstIsWord_ && wordBefore)
        return false;
    const qsizetype end = pos + pattern_.size();
    // The match ends on a boundary, so an ASCII byte there is a character of its own.
    return !(lastIsWord_ && end < text.size() && isWordByte(byteAt(text, end)));
}

qsizetype TextPattern::scan(QByteArrayView text, qsizetype from, qsizetype to, bool wordBefore) const {
    const qsizetype m = pattern_.size();
    const qsizetype last = to - m;
    if (m == 0 || last < from)
        return -1;
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype n = text.size();
    const unsigned char first = static_cast<unsigned char>(pattern_[0]);
    const unsigned char firstFolded = foldAscii(first);
    const bool folds = !options_.matchCase;
    for (qsizetype i = from; i <= last;) {
        const unsigned char b = t[i];
        if ((b == first || (folds && foldAscii(b) == firstFolded)) && matchesAt(text, i) &&
            isWholeWord(text, i, wordBefore))
            return i;
        const int len = charLength(t + i, n - i);
        wordBefore = len == 1 && isWordByte(b);
        i += len;
    }
    return -1;
}

qsizetype TextPattern::findFirst(QByteArrayView text, qsizetype from, qsizetype to) const {
    if (pattern_.isEmpty())
        return -1;
    to = std::clamp<qsizetype>(to, 0, text.size());
    from = alignToCharacter(text, from);
    return scan(text, from, to, options_.wholeWord && wordCharacterBefore(text, from));
}

std::vector<qsizetype> TextPattern::findAll(QByteArrayView text, qsizetype from, qsizetype to,
                                            qsizetype limit) const {
    std::vector<qsizetype> found;
    if (pattern_.isEmpty())
        return found;
    to = std::clamp<qsizetype>(to, 0, text.size());
    from = alignToCharacter(text, from);
    bool wordBefore = options_.wholeWord && wordCharacterBefore(text, from);
    while (limit < 0 || qsizetype(found.size()) < limit) {
        const qsizetype at = scan(text, from, to, wordBefore);
        if (at < 0)
            break;
        found.push_back(at);
        from = at + pattern_.size();
        wordBefore = lastIsWord_;
    }
    return found;
}

qsizetype TextPattern::findLast(QByteArrayView text, qsizetype from, qsizetype to) const {
    if (pattern_.isEmpty())
        return -1;
    to = std::clamp<qsizetype>(to, 0, text.size());
    from = alignToCharacter(text, from);
    qsizetype answer = -1;
    for (qsizetype at = scan(text, from, to, options_.wholeWord && wordCharacterBefore(text, from)); at >= 0;
         at = scan(text, at + pattern_.size(), to, lastIsWord_))
        answer = at;
    return answer;
}

qsizetype findText(QByteArrayView text, const QByteArray &pattern, qsizetype from, qsizetype to,
                   SearchDirection direction, SearchOptions options) {
    const TextPattern p(pattern, options);
    return direction == SearchDirection::Down ? p.findFirst(text, from, to) : p.findLast(text, from, to);
}

ReplaceAllResult replaceAll(const QByteArray &page, const ReplaceAllRequest &request,
                            const ReplacementRecorder &record, const StopCheck &stop) {
    ReplaceAllResult result;
    result.text = page;
    const qsizetype n = page.size();
    const qsizetype from = std::clamp<qsizetype>(request.from, 0, n);
    result.caret = from;
    const TextPattern pattern(request.pattern, request.options);
    if (pattern.isEmpty())
        return result;
    const bool down = request.direction == SearchDirection::Down;
    const std::vector<qsizetype> matches =
        down ? pattern.findAll(page, from, n) : pattern.findAll(page, 0, from);
    if (matches.empty())
        return result;
    result.found = true;

    const qsizetype m = pattern.length();
    const QByteArray &replacement = request.replacement;
    const qsizetype delta = replacement.size() - m;
    qsizetype allowed = qsizetype(matches.size());
    if (delta > 0) {
        const qsizetype room = std::max<qsizetype>(request.maxBytes - n, 0);
        if (room / delta < allowed) {
            allowed = room / delta;
            result.limitReached = true;
        }
    }
    // With match case on the replaced text is the pattern itself, shared instead of copied.
    auto replacedAt = [&](qsizetype at) {
        return request.options.matchCase ? pattern.bytes() : page.mid(at, m);
    };

    // The matches replaced are matches[firstIndex .. lastIndex]; which ones depends on the
    // direction, the page limit and the caller's stop.
    // Downward each record stands where the earlier replacements moved its match; upward the text
    // before a replacement never changes, so each record's position is the match's own.
    const size_t total = matches.size();
    int count = 0;
    for (qsizetype k = 0; k < allowed; ++k) {
        const qsizetype at = matches[down ? size_t(k) : total - 1 - size_t(k)];
        if (record)
            record(down ? at + k * delta : at, replacedAt(at));
        ++count;
        if (stop && stop()) {
            result.stopped = k + 1 < qsizetype(total);
            break;
        }
    }
    const size_t firstIndex = down ? 0 : total - size_t(count);
    const size_t lastIndex = down ? size_t(count) - 1 : total - 1;
    result.count = count;
    if (count == 0)
        return result;

    QByteArray out;
    out.reserve(n + std::max<qsizetype>(0, count * delta));
    qsizetype copied = 0;
    for (size_t k = firstIndex; k <= lastIndex; ++k) {
        const qsizetype at = matches[k];
        out.append(page.constData() + copied, at - copied);
        out.append(replacement);
        copied = at + m;
    }
    out.append(page.constData() + copied, n - copied);
    result.text = std::move(out);

    result.changeStart = matches[firstIndex];
    result.oldChangeEnd = matches[lastIndex] + m;
    result.newChangeEnd = result.oldChangeEnd + count * delta;
    result.caret = down ? result.newChangeEnd : result.changeStart;
    return result;
}

std::optional<qint64> parseLineNumber(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'+' || t[0] == u'-') {
        negative = t[0] == u'-';
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = std::min<qint64>(value * 10 + (c - u'0'), qint64(INT_MAX) + 1);
    }
    return negative ? -value : std::min<qint64>(value, INT_MAX);
}

int goToLineIndex(qint64 number, int caretLine, int lineCount) {
    const int lines = std::max(lineCount, 1);
    if (number == 0)
        return std::clamp(caretLine, 0, lines - 1);
    if (number < 0)
        return 0;
    return int(std::min<qint64>(number, lines) - 1);
}

} // namespace vexmora::editor
