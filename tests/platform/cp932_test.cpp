#include "cp932.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> list) {
    QByteArray b;
    for (int v : list)
        b += char(v);
    return b;
}

} // namespace

TEST(Cp932, DecodesCommonCharacters) {
    struct Case {
        QByteArray in;
        QString out;
    };
    const Case cases[] = {
        {QByteArray("abc\r\n"), QStringLiteral("abc\r\n")},
        {bytes({0x5C, 0x7E}), QStringLiteral("\\~")},  // 0x5C stays a backslash
        {bytes({0x81, 0x40}), QString(QChar(0x3000))}, // full-width blank
        {bytes({0x82, 0xA0}), QString(QChar(0x3042))}, // hiragana a
        {bytes({0xB1}), QString(QChar(0xFF71))},       // half-width katakana a
        {bytes({0x81, 0xF4}), QString(QChar(0x266A))}, // eighth note
        {bytes({0x87, 0x40}), QString(QChar(0x2460))}, // circled one (NEC row 13)
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Cp932::decode(c.in), c.out) << c.in.toHex().constData();
        EXPECT_EQ(Cp932::encode(c.out), c.in) << c.in.toHex().constData();
    }
}

TEST(Cp932, CarriesUnmappableAndDuplicateCodesAsEscapes) {
    // ED40 is the NEC-selected duplicate of FA5C: iconv gives the same character for both,
    // so the duplicate is carried byte by byte and comes back unchanged.
    const QByteArray dup = bytes({0xED, 0x40, 0xFA, 0x5C});
    const QString text = Cp932::decode(dup);
    EXPECT_TRUE(Cp932::isEscape(text[0]));
    EXPECT_TRUE(Cp932::isEscape(text[1]));
    EXPECT_EQ(text.mid(2), QString(QChar(0x7E8A)));
    EXPECT_EQ(Cp932::encode(text), dup);

    // Stray single bytes, an unassigned pair, a lead byte before a non-trail byte and a
    // lead byte at the very end.
    const QByteArray odd = bytes({0x80, 0xA0, 0xFD, 0xFE, 0xFF, 0x85, 0x40, 0x82, 0x0D, 0x0A, 0x81});
    const QString t2 = Cp932::decode(odd);
    EXPECT_EQ(Cp932::encode(t2), odd);
    EXPECT_EQ(t2[8], QChar(u'\r')); // the CR after the lone lead byte is read on its own
    EXPECT_EQ(Cp932::byteLength(t2), odd.size());
}

TEST(Cp932, EveryTwoByteSequenceRoundTrips) {
    int failures = 0;
    for (int code = 0; code < 65536; ++code) {
        const QByteArray in = bytes({code >> 8, code & 0xFF});
        const QString text = Cp932::decode(in);
        if (Cp932::encode(text) != in || Cp932::byteLength(text) != 2) {
            if (++failures < 10)
                ADD_FAILURE() << "code " << std::hex << code;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(Cp932, RandomByteStringsRoundTrip) {
    // Half of the strings are mostly ASCII, as pages are, so that runs of plain bytes long enough
    // to be read several at a time meet the other bytes at every offset.
    QRandomGenerator rng(932);
    for (int round = 0; round < 4000; ++round) {
        QByteArray in(int(rng.bounded(1, 64)), '\0');
        for (char &c : in)
            c = char(round % 2 && rng.bounded(10) ? rng.bounded(0x80) : rng.bounded(256));
        const QString text = Cp932::decode(in);
        ASSERT_EQ(Cp932::encode(text), in) << in.toHex().constData();
        ASSERT_EQ(Cp932::byteLength(text), in.size());
    }
}

TEST(Cp932, ByteLengthAndByteIndex) {
    const QString text =
        QStringLiteral("a") + QChar(0x3042) + QStringLiteral("\r\n") + QChar(0xFF71) + QChar(0x6F22);
    // a(1) あ(2) CR LF(2) ｱ(1) 漢(2)
    EXPECT_EQ(Cp932::byteLength(text), 8);
    EXPECT_EQ(Cp932::byteLength(text, 2), 3);
    struct Case {
        qsizetype byte;
        qsizetype index;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 4}, {6, 5}, {7, 5}, {8, 6}, {100, 6}};
    for (const Case &c : cases)
        EXPECT_EQ(Cp932::indexOfByte(text, c.byte), c.index) << c.byte;
}

TEST(Cp932, CharactersOutsideTheCodePageAreReplacedAndCounted) {
    const QString euro = QString(QChar(0x20AC));             // not in CP932
    const QString emoji = QString::fromUtf16(u"\U0001F600"); // a surrogate pair
    const QString typed = QStringLiteral("x") + euro + emoji + QStringLiteral("y");
    EXPECT_FALSE(Cp932::canEncode(typed));
    EXPECT_EQ(Cp932::firstUnencodable(typed), 1);
    int replaced = -1;
    EXPECT_EQ(Cp932::fitText(typed, QChar(u'?'), &replaced), QStringLiteral("x??y"));
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(Cp932::encode(typed, &replaced), QByteArray("x??y"));
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(Cp932::byteLength(typed), 4);
    EXPECT_TRUE(Cp932::canEncode(QStringLiteral("MML ") + QChar(0x3000)));
}
