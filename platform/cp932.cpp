#include "cp932.h"

#include <array>
#include <cstring>
#include <iconv.h>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t kNone = 0xFFFF;

// The code page as lookup tables, built once from glibc iconv. Only codes that come back
// unchanged through iconv in both directions are mapped; every other code is carried as
// escape characters by the decoder, which makes the round trip lossless.
struct Tables {
    std::array<char16_t, 256> single{}; // byte -> character, kNone when not mapped
    std::vector<char16_t> pair;         // (lead << 8 | trail) -> character, kNone when not mapped
    std::vector<quint16> encode;        // character -> byte (< 0x100) or two-byte code, 0xFFFF none
    bool asciiAsIs = false;             // every character below 0x80 is its own byte

    Tables() : pair(65536, kNone), encode(65536, 0xFFFF) {
        single.fill(kNone);
        iconv_t toUtf16 = iconv_open("UTF-16LE", "CP932");
        iconv_t fromUtf16 = iconv_open("CP932", "UTF-16LE");
        if (toUtf16 == iconv_t(-1) || fromUtf16 == iconv_t(-1)) {
            // Without the code page only ASCII is mapped; everything else is escaped and
            // still survives a round trip.
            for (int b = 0; b < 0x80; ++b)
                single[b] = char16_t(b);
        } else {
            for (int b = 0; b < 256; ++b) {
                if (Cp932::isLeadByte(uchar(b)))
                    continue;
                const char in[1] = {char(b)};
                single[b] = mapCode(toUtf16, fromUtf16, in, 1);
            }
            for (int lead = 0x81; lead <= 0xFC; ++lead) {
                if (!Cp932::isLeadByte(uchar(lead)))
                    continue;
                for (int trail = 0x40; trail <= 0xFC; ++trail) {
                    if (!Cp932::isTrailByte(uchar(trail)))
                        continue;
                    const char in[2] = {char(lead), char(trail)};
                    pair[(lead << 8) | trail] = mapCode(toUtf16, fromUtf16, in, 2);
                }
            }
        }
        if (toUtf16 != iconv_t(-1))
            iconv_close(toUtf16);
        if (fromUtf16 != iconv_t(-1))
            iconv_close(fromUtf16);
        for (int b = 0; b < 256; ++b) {
            if (single[b] != kNone)
                encode[single[b]] = quint16(b);
        }
        for (int code = 0; code < 65536; ++code) {
            if (pair[code] != kNone)
                encode[pair[code]] = quint16(code);
        }
        asciiAsIs = true;
        for (int u = 0; u < 0x80; ++u)
            asciiAsIs = asciiAsIs && encode[size_t(u)] == u;
    }

    // The character of one code, or kNone when iconv cannot map it or maps it to a
    // character that encodes differently (or into our escape range).
    static char16_t mapCode(iconv_t toUtf16, iconv_t fromUtf16, const char *code, size_t len) {
        char inBuf[2];
        std::memcpy(inBuf, code, len);
        char outBuf[8];
        char *in = inBuf;
        char *out = outBuf;
        size_t inLeft = len;
        size_t outLeft = sizeof outBuf;
        iconv(toUtf16, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toUtf16, &in, &inLeft, &out, &outLeft) == size_t(-1) || inLeft != 0)
            return kNone;
        if (sizeof outBuf - outLeft != 2)
            return kNone;
        const char16_t u = char16_t(uchar(outBuf[0]) | (uchar(outBuf[1]) << 8));
        if (u >= Cp932::EscapeBase && u <= Cp932::EscapeBase + 0xFF)
            return kNone;
        if (u >= 0xD800 && u <= 0xDFFF)
            return kNone;

        char back[8];
        char *bin = outBuf;
        char *bout = back;
        size_t binLeft = 2;
        size_t boutLeft = sizeof back;
        iconv(fromUtf16, nullptr, nullptr, nullptr, nullptr);
        if (iconv(fromUtf16, &bin, &binLeft, &bout, &boutLeft) == size_t(-1))
            return kNone;
        const size_t n = sizeof back - boutLeft;
        if (n != len || std::memcmp(back, code, len) != 0)
            return kNone;
        return u;
    }
};

const Tables &tables() {
    static const Tables t;
    return t;
}

bool isSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

QString Cp932::decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

QString Cp932::decode(const char *bytes, qsizetype length) {
    // An empty text needs no tables: the editor's empty first page does not pay for building them.
    QString out;
    if (!bytes || length <= 0)
        return out;
    out.resize(length);
    out.truncate(decode(bytes, length, reinterpret_cast<char16_t *>(out.data())));
    return out;
}

qsizetype Cp932::decode(const char *bytes, qsizetype length, char16_t *out) {
    if (!bytes || length <= 0)
        return 0;
    const Tables &t = tables();
    char16_t *o = out;
    const uchar *s = reinterpret_cast<const uchar *>(bytes);
    const uchar *const end = s + length;
    // A page is mostly ASCII, which (with the usual table) is its own character: eight bytes are
    // tested at once.
    const bool asciiAsIs = t.asciiAsIs;
    while (s < end) {
        if (asciiAsIs) {
            while (end - s >= 8) {
                quint64 eight;
                std::memcpy(&eight, s, 8);
                if (eight & 0x8080808080808080ull)
                    break;
#if defined(__SSE2__)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(o),
                                 _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s)),
                                                   _mm_setzero_si128()));
#else
                for (int j = 0; j < 8; ++j)
                    o[j] = s[j];
#endif
                o += 8;
                s += 8;
            }
            if (s == end)
                break;
        }
        const uchar b = *s;
        if (b < 0x80 && asciiAsIs) {
            *o++ = b;
            ++s;
            continue;
        }
        if (isLeadByte(b)) {
            if (s + 1 < end && isTrailByte(s[1])) {
                const char16_t u = t.pair[(b << 8) | s[1]];
                if (u != kNone) {
                    *o++ = u;
                } else {
                    *o++ = char16_t(EscapeBase + b);
                    *o++ = char16_t(EscapeBase + s[1]);
                }
                s += 2;
            } else {
                *o++ = char16_t(EscapeBase + b);
                ++s;
            }
            continue;
        }
        const char16_t u = t.single[b];
        *o++ = u != kNone ? u : char16_t(EscapeBase + b);
        ++s;
    }
    return o - out;
}

QByteArray Cp932::encode(const QString &text, int *replaced) {
    if (text.isEmpty()) {
        if (replaced)
            *replaced = 0;
        return QByteArray();
    }
    const Tables &t = tables();
    // Written through a pointer into room for the longest result: a whole page goes through
    // here whenever the editor's text is read.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char *o = out.data();
    int bad = 0;
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    // A page is mostly ASCII, which (with the usual table) is written as it is without a look-up.
    const char16_t asIs = t.asciiAsIs ? 0x80 : 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < asIs) {
            *o++ = char(u);
            continue;
        }
        if (u >= EscapeBase && u <= EscapeBase + 0xFF) {
            *o++ = char(u - EscapeBase);
            continue;
        }
        const quint16 e = isSurrogate(u) ? 0xFFFF : t.encode[u];
        if (e == 0xFFFF) {
            *o++ = '?';
            ++bad;
            // A surrogate pair is one character: one replacement.
            if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(s[i + 1]))
                ++i;
            continue;
        }
        if (e < 0x100) {
            *o++ = char(e);
        } else {
            *o++ = char(e >> 8);
            *o++ = char(e & 0xFF);
        }
    }
    out.truncate(o - out.data());
    if (replaced)
        *replaced = bad;
    return out;
}

bool Cp932::canEncode(QChar c) {
    const char16_t u = c.unicode();
    if (u >= EscapeBase && u <= EscapeBase + 0xFF)
        return true;
    if (isSurrogate(u))
        return false;
    return tables().encode[u] != 0xFFFF;
}

bool Cp932::canEncode(const QString &text) { return firstUnencodable(text) < 0; }

qsizetype Cp932::firstUnencodable(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!canEncode(text[i]))
            return i;
    }
    return -1;
}

QString Cp932::fitText(const QString &text, QChar replacement, int *replaced) {
    QString out;
    out.reserve(text.size());
    int bad = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (canEncode(c)) {
            out += c;
            continue;
        }
        out += replacement;
        ++bad;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    if (replaced)
        *replaced = bad;
    return out;
}

int Cp932::wideCharByteLength(QChar c) {
    const char16_t u = c.unicode();
    if (u >= EscapeBase && u <= EscapeBase + 0xFF)
        return 1;
    if (isSurrogate(u))
        return 1;
    const quint16 e = tables().encode[u];
    return (e == 0xFFFF || e < 0x100) ? 1 : 2;
}

qsizetype Cp932::byteLength(const QString &text) { return byteLength(text, text.size()); }

qsizetype Cp932::byteLength(const QString &text, qsizetype n) {
    n = qBound(qsizetype(0), n, text.size());
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype total = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // The line index counts every line of a page this way: four ASCII characters at once.
        while (n - i >= 4) {
            quint64 four;
            std::memcpy(&four, s + i, 8);
            if (four & 0xFF80FF80FF80FF80ull)
                break;
            total += 4;
            i += 4;
        }
        if (i == n)
            break;
        const char16_t u = s[i];
        if (u < 0x80) {
            ++total;
            continue;
        }
        // The low half of a pair adds nothing: the pair becomes one '?'.
        if (isLowSurrogate(u) && i > 0 && isHighSurrogate(s[i - 1]))
            continue;
        total += wideCharByteLength(QChar(u));
    }
    return total;
}

qsizetype Cp932::indexOfByte(const QString &text, qsizetype byteOffset) {
    if (byteOffset <= 0)
        return 0;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int len =
            (c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) ? 0 : charByteLength(c);
        if (bytes + len > byteOffset)
            return i;
        bytes += len;
        if (bytes == byteOffset) {
            // Skip the low half of a pair so the index never splits it.
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate() && c.isHighSurrogate())
                return i + 2;
            return i + 1;
        }
    }
    return text.size();
}
