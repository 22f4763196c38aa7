#pragma once
// Cp932: the Shift-JIS code page (Windows code page 932) between the byte strings that
// pages, files and the converter use and the QString text that Qt widgets show.
//
// decode() then encode() gives back the very same bytes for EVERY byte string:
//  - characters are mapped with glibc iconv "CP932" (so 0x5C stays '\' and 0x7E '~');
//  - a byte or a two-byte code that iconv cannot map, or that maps to a character whose
//    encoding is a different code (the duplicate NEC / IBM codes such as ED40 and FA5C),
//    is carried as escape characters U+F700 + byte, one per byte, so it survives editing;
//  - a two-byte code whose trail byte is not a valid trail byte carries only its lead byte
//    as an escape; the next byte is read on its own.
// The tables are built once, on first use, so decoding and encoding run by table lookup.
//
// Text typed or pasted into a widget may hold characters CP932 cannot hold: check it with
// canEncode()/firstUnencodable(), or make it fit with fitText(), which replaces each such
// character by '?' (the usual stand-in for an unencodable character) and says how many it replaced. encode()
// applies the same replacement, and reports the count through its optional argument, so
// nothing is dropped without the caller knowing.
#include <QByteArray>
#include <QString>

class Cp932 {
  private:
    static int wideCharByteLength(QChar c);

  public:
    // The first escape code point: byte b is carried as QChar(EscapeBase + b).
    static constexpr char16_t EscapeBase = 0xF700;

    // Bytes -> text, lossless (see above).
    static QString decode(const QByteArray &bytes);
    static QString decode(const char *bytes, qsizetype length);
    // The same into room for `length` characters at out (never more are written); returns the
    // number written.
    static qsizetype decode(const char *bytes, qsizetype length, char16_t *out);
    // Text -> bytes. Characters CP932 cannot hold become '?'; *replaced (when given) gets
    // their number.
    static QByteArray encode(const QString &text, int *replaced = nullptr);

    // True when every character of the text can be encoded.
    static bool canEncode(const QString &text);
    // True when this one UTF-16 unit can be encoded (a surrogate never can).
    static bool canEncode(QChar c);
    // Index of the first character that cannot be encoded, or -1.
    static qsizetype firstUnencodable(const QString &text);
    // The text with every character that cannot be encoded replaced by replacement
    // ('?' by default); *replaced (when given) gets the number replaced.
    static QString fitText(const QString &text, QChar replacement = QChar(u'?'), int *replaced = nullptr);

    // Byte length of the text once encoded: a two-byte character counts 2, an ASCII or
    // half-width katakana character or an escaped byte counts 1, an unencodable
    // character counts 1 (it would become '?'). A surrogate pair counts 1 (one '?').
    static qsizetype byteLength(const QString &text);
    // Byte length of the first n UTF-16 units of the text.
    static qsizetype byteLength(const QString &text, qsizetype n);
    // Byte length of one character.
    static int charByteLength(QChar c) { return c.unicode() < 0x80 ? 1 : wideCharByteLength(c); }
    // The UTF-16 index at which byte offset byteOffset falls (a byte offset inside a
    // two-byte character gives that character's index; past the end gives text.size()).
    static qsizetype indexOfByte(const QString &text, qsizetype byteOffset);

    // The code page's lead-byte test: 0x81..0x9F and 0xE0..0xFC.
    static bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
    // A byte that may follow a lead byte: 0x40..0x7E and 0x80..0xFC.
    static bool isTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
    // True for the escape characters that carry raw bytes.
    static bool isEscape(QChar c) { return c.unicode() >= EscapeBase && c.unicode() <= EscapeBase + 0xFF; }
};
