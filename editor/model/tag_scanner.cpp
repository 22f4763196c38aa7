#include "tag_scanner.h"
#include "platform/cp932.h"

#include <algorithm>
#include <cstring>

namespace vexmora::editor {

namespace {

// The bytes with the code page's character steps. A lead byte takes the next byte with it, except
// a line break: a broken character at a line end never swallows the break.
class Bytes {
  public:
    explicit Bytes(const QByteArray &text)
        : b_(reinterpret_cast<const unsigned char *>(text.constData())), n_(int(text.size())) {}
    int size() const { return n_; }
    int step(int i) const {
        if (Cp932::isLeadByte(b_[i]) && i + 1 < n_ && b_[i + 1] != '\r' && b_[i + 1] != '\n')
            return i + 2;
        return i + 1;
    }
    // First character c at or after from (a character start), or -1.
    int find(char c, int from) const {
        for (int i = from; i < n_; i = step(i))
            if (b_[i] == static_cast<unsigned char>(c))
                return i;
        return -1;
    }
    int findText(const char *s, int from) const {
        const int len = int(std::strlen(s));
        for (int i = from; i + len <= n_; i = step(i))
            if (std::memcmp(b_ + i, s, size_t(len)) == 0)
                return i;
        return -1;
    }
    bool startsWith(int at, const char *s) const {
        const int len = int(std::strlen(s));
        return at + len <= n_ && std::memcmp(b_ + at, s, size_t(len)) == 0;
    }
    // A line break byte is never part of a two-byte character, so lines are found byte by byte.
    bool isBreak(int i) const { return b_[i] == '\r' || b_[i] == '\n'; }
    int lineEnd(int i) const {
        while (i < n_ && !isBreak(i))
            ++i;
        return i;
    }
    int lineStart(int i) const {
        while (i > 0 && !isBreak(i - 1))
            --i;
        return i;
    }
    // Start of the line after the one holding i; -1 on the last line.
    int nextLineStart(int i) const {
        const int e = lineEnd(i);
        if (e >= n_)
            return -1;
        return e + (b_[e] == '\r' && e + 1 < n_ && b_[e + 1] == '\n' ? 2 : 1);
    }
    // Whether a and b lie on one line (a position at a line break belongs to the line it ends).
    bool sameLine(int a, int b) const { return a <= b ? lineEnd(a) >= b : lineEnd(b) >= a; }

  private:
    const unsigned char *b_;
    int n_;
};

// The next occurrence of one sign, remembered: the scans ask with ever larger starts, so each
// byte is looked at about once however often the same far sign is asked for.
class NextOf {
  public:
    NextOf(const Bytes &bytes, char c) : bytes_(bytes), c_(c) {}
    int at(int from) {
        if (known_ && from >= from_ && (found_ < 0 || from <= found_))
            return found_;
        known_ = true;
        from_ = from;
        found_ = bytes_.find(c_, from);
        return found_;
    }

  private:
    const Bytes &bytes_;
    char c_;
    bool known_ = false;
    int from_ = 0;
    int found_ = -1;
};

struct Spans {
    std::vector<TagSpan> out;
    int clipFrom = 0;
    int clipTo = 1 << 30;
    void add(int a, int b, SpanKind kind) {
        a = std::max(a, clipFrom);
        b = std::min(b, clipTo);
        if (a < b)
            out.push_back({a, b, kind});
    }
};

} // namespace

Highlighter highlighterFor(const QString &ext, bool mmlOption, bool htmlOption) {
    const auto is = [&ext](const char *e) { return ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0; };
    if (is(".mml"))
        return mmlOption ? Highlighter::Mml : Highlighter::None;
    if (is(".html") || is(".htm") || is(".js") || is(".pl"))
        return htmlOption ? Highlighter::Html : Highlighter::None;
    return Highlighter::None;
}

std::vector<TagSpan> scanMmlText(const QByteArray &text) {
    const Bytes t(text);
    NextOf lt(t, '<'), gt(t, '>'), eq(t, '=');
    Spans s;
    int pos = 0;
    for (;;) {
        const int p = lt.at(pos);
        if (p < 0)
            break;
        const int close = gt.at(p + 1);
        if (close < 0)
            break;
        const int r = close + 1;
        const int n = lt.at(p + 1);
        const int e = eq.at(p + 1);
        if (e >= 0 && t.sameLine(e, r)) {
            // A track line: the tag before the "=" (a tag holding the "=" is none), then text.
            if (close < e)
                s.add(p, r, SpanKind::Tag);
            s.add(e, t.lineEnd(e), SpanKind::Text);
            pos = t.nextLineStart(r);
            if (pos < 0)
                break;
            continue;
        }
        if (n >= 0 && n < r) { // a lone "<"
            s.add(p, n, SpanKind::Text);
            pos = n;
            continue;
        }
        s.add(p, r, SpanKind::Tag);
        pos = r;
    }
    return std::move(s.out);
}

std::vector<TagSpan> scanHtmlText(const QByteArray &text) {
    const Bytes t(text);
    NextOf lt(t, '<'), gt(t, '>');
    Spans s;
    int pos = 0;
    for (;;) {
        const int p = lt.at(pos);
        if (p < 0)
            break;
        const int close = gt.at(p + 1);
        if (close < 0)
            break;
        const int r = close + 1;
        const int n = lt.at(p + 1);
        if (n >= 0 && t.startsWith(n, "<!--")) {
            // The tag, then past the comment that follows it, which keeps its look.
            const int k = t.findText("-->", p + 1);
            if (k < 0)
                break;
            s.add(p, r, SpanKind::Tag);
            pos = k + 3;
            continue;
        }
        if (n >= 0 && n < r) { // a lone "<" gets nothing
            pos = n;
            continue;
        }
        s.add(p, r, SpanKind::Tag);
        pos = r;
    }
    return std::move(s.out);
}

namespace {

// The edited-line scan of both highlighters; MML also ends a line's tags at a track's "=".
std::vector<TagSpan> scanLine(const QByteArray &text, int pos, bool mml) {
    const Bytes t(text);
    pos = std::clamp(pos, 0, t.size());
    Spans s;
    s.clipFrom = t.lineStart(pos);
    s.clipTo = t.lineEnd(pos);
    NextOf lt(t, '<'), gt(t, '>'), eq(t, '=');
    pos = s.clipFrom;
    for (;;) {
        const int p = lt.at(pos);
        if (p < 0)
            break;
        s.add(pos, p, SpanKind::Text);
        pos = p;
        if (p >= s.clipTo)
            break;
        const int close = gt.at(p + 1);
        if (close < 0)
            break;
        const int r = close + 1;
        const int n = lt.at(p + 1);
        const int e = mml ? eq.at(p + 1) : -1;
        if (e >= 0 && e < s.clipTo) {
            if (close < e)
                s.add(p, r, SpanKind::Tag);
            s.add(e, s.clipTo, SpanKind::Text);
            break;
        }
        if (n >= 0 && n < r) {
            s.add(p, n, SpanKind::Text);
            pos = n;
            continue;
        }
        if (close >= s.clipTo) // the tag ends on a later line
            break;
        s.add(p, r, SpanKind::Tag);
        pos = r;
    }
    return std::move(s.out);
}

} // namespace

std::vector<TagSpan> scanMmlLine(const QByteArray &text, int pos) { return scanLine(text, pos, true); }

std::vector<TagSpan> scanHtmlLine(const QByteArray &text, int pos) { return scanLine(text, pos, false); }

LineSpans spansByLine(const QByteArray &text, const std::vector<TagSpan> &spans) {
    const Bytes t(text);
    // Line starts and ends (an end is where the line's break begins).
    std::vector<int> starts{0}, ends;
    for (int i = 0;;) {
        const int e = t.lineEnd(i);
        ends.push_back(e);
        const int next = t.nextLineStart(i);
        if (next < 0)
            break;
        starts.push_back(next);
        i = next;
    }
    const int lines = int(starts.size());
    LineSpans out;
    out.first.assign(size_t(lines) + 1, 0);
    std::vector<int> lineOf;
    int line = 0;
    for (const TagSpan &sp : spans) {
        int a = sp.start;
        while (a < sp.end) {
            while (line + 1 < lines && starts[size_t(line) + 1] <= a)
                ++line;
            const int b = std::min(sp.end, ends[size_t(line)]);
            if (a < b) {
                out.pieces.push_back({a - starts[size_t(line)], b - starts[size_t(line)], sp.kind});
                lineOf.push_back(line);
            }
            if (line + 1 >= lines)
                break;
            a = std::max(a, starts[size_t(line) + 1]);
        }
    }
    // first[i] = index of the first piece on line i or later.
    size_t k = 0;
    for (int i = 0; i <= lines; ++i) {
        while (k < lineOf.size() && lineOf[k] < i)
            ++k;
        out.first[size_t(i)] = int(k);
    }
    return out;
}

} // namespace vexmora::editor
