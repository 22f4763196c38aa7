// The dump list's text: offset, hexadecimal and character columns, and two-byte characters that a
// line end splits.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "model/dump_text.h"

using namespace vexmora::editor;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// The file at path read as the dump list reads it, its dump text appended to out.
DumpFileResult dumpFileToText(const QString &path, QByteArray &out) {
    QByteArray read;
    const DumpFileResult result = readDumpFile(path, read);
    if (result == DumpFileResult::Dumped)
        out += dumpText(read);
    return result;
}

// The bytes 0x41, 0x42 ... as characters, n of them.
QByteArray letters(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char('A' + i);
    return b;
}

QByteArray hexItems(const QByteArray &b) {
    QByteArray out;
    for (char c : b)
        out += '$' + QByteArray::number(uchar(c), 16).rightJustified(2, '0') + ' ';
    return out;
}

struct DumpCase {
    const char *name;
    QByteArray input;
    QByteArray expected;
};

class DumpTextTable : public ::testing::TestWithParam<DumpCase> {};

TEST_P(DumpTextTable, MatchesTheLineFormat) {
    EXPECT_EQ(dumpText(GetParam().input), GetParam().expected) << GetParam().name;
}

const QByteArray kFull = letters(16);
const QByteArray kFullLine = "$000000  " + hexItems(kFull) + "  " + " " + kFull + " \n";

INSTANTIATE_TEST_SUITE_P(
    Lengths, DumpTextTable,
    ::testing::Values(
        DumpCase{"empty", QByteArray(), QByteArray()},
        DumpCase{"one byte", "A", "$000000  $41 " + QByteArray(15 * 4, ' ') + "  " + " A"},
        DumpCase{"fifteen", letters(15),
                 "$000000  " + hexItems(letters(15)) + QByteArray(4, ' ') + "  " + " " + letters(15)},
        DumpCase{"sixteen", kFull, kFullLine},
        DumpCase{"seventeen", kFull + "Q", kFullLine + "$000010  $51 " + QByteArray(60, ' ') + "  " + " Q"},
        DumpCase{"control bytes show as dots, 0x7f as it is", bytes({0x00, 0x09, 0x0a, 0x1f, 0x20, 0x7f}),
                 "$000000  $00 $09 $0a $1f $20 $7f " + QByteArray(40, ' ') + "   .... \x7f"}),
    [](const auto &info) { return std::to_string(info.index); });

// Where a two-byte character's lead byte ends a line, it opens the next line's character column.
struct CarryCase {
    const char *name;
    QByteArray line; // the sixteen bytes of the first line
    QByteArray next; // the bytes of the second line
    char carry;      // what opens the second line's character column (' ' for none)
};

class DumpCarryTable : public ::testing::TestWithParam<CarryCase> {};

TEST_P(DumpCarryTable, SecondLineOpensWith) {
    const CarryCase &c = GetParam();
    ASSERT_EQ(c.line.size(), 16);
    const QByteArray text = dumpText(c.line + c.next);
    const qsizetype lineEnd = text.indexOf('\n');
    ASSERT_GT(lineEnd, 0);
    QByteArray shown = c.line;
    for (char &ch : shown)
        if (uchar(ch) < 0x20)
            ch = '.';
    EXPECT_TRUE(text.left(lineEnd).endsWith("   " + shown + ' ')) << c.name;
    // The second line: offset, hex items and blanks (9 + 64 bytes), two blanks, then the carry
    // character or a blank, then its own bytes.
    const QByteArray second = text.mid(lineEnd + 1);
    EXPECT_EQ(second.mid(75, 1), QByteArray(1, c.carry)) << c.name;
    EXPECT_EQ(second.mid(76, c.next.size()), c.next) << c.name;
}

QByteArray withLast(int b) { return letters(15) + char(b); }

INSTANTIATE_TEST_SUITE_P(
    TwoByteCharacters, DumpCarryTable,
    ::testing::Values(
        // "あ" (0x82 0xa0) split by the line end: shown whole on the second line.
        CarryCase{"lead byte 0x82, trail 0xa0", withLast(0x82), bytes({0xa0}), '\x82'},
        CarryCase{"lead byte 0x9f", withLast(0x9f), bytes({0x40, 0x41}), '\x9f'},
        CarryCase{"lead byte 0xe0", withLast(0xe0), bytes({0x9f}), '\xe0'},
        CarryCase{"lead byte 0xfc", withLast(0xfc), bytes({0x40}), '\xfc'},
        // Bytes that are not lead bytes never carry.
        CarryCase{"0x80", withLast(0x80), bytes({0x40}), ' '},
        CarryCase{"0xa0", withLast(0xa0), bytes({0x40}), ' '},
        CarryCase{"0xef", withLast(0xef), bytes({0x40}), ' '},
        CarryCase{"0xfd", withLast(0xfd), bytes({0x40}), ' '},
        CarryCase{"0xfe", withLast(0xfe), bytes({0x40}), ' '},
        CarryCase{"0xff", withLast(0xff), bytes({0x40}), ' '},
        // A pair that ends inside the line leaves nothing to carry.
        CarryCase{"whole pair at the line end", letters(14) + bytes({0x82, 0xa0}), bytes({0x41}), ' '},
        // A lead byte whose trail byte is inside the line does not carry the line's last byte.
        CarryCase{"pair ending on the last byte", letters(13) + bytes({0x41, 0x88, 0x9f}), bytes({0x41}),
                  ' '},
        // A lone lead byte followed by bytes below 0x40 stays open until a byte of 0x40 or above:
        // here until the end of the line, so the line's last byte opens the next column.
        CarryCase{"lone lead byte left open", letters(10) + bytes({0x82, 0x31, 0x32, 0x33, 0x34, 0x35}),
                  bytes({0x41}), '5'},
        CarryCase{"lone lead byte then a line of low bytes", letters(15) + bytes({0x82}), bytes({0x31}),
                  '\x82'}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(DumpText, AlwaysOpenLeadByteCarriesOverTwoLines) {
    // A lead byte at the end of the first line, then a whole line of bytes below 0x40: the flag
    // stays set, so the second line's last byte opens the third line's character column.
    QByteArray input = withLast(0x82) + QByteArray(16, '1') + "A";
    const QList<QByteArray> lines = dumpText(input).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].mid(9 + 64 + 2, 1), "\x82");
    EXPECT_EQ(lines[2].mid(9 + 64 + 2, 2), "1A");
}

TEST(DumpText, OffsetsGrowPastSixDigits) {
    QByteArray input(0x1000010, 'A');
    const QByteArray text = dumpText(input);
    EXPECT_TRUE(text.contains("\n$fffff0  "));
    EXPECT_TRUE(text.contains("\n$1000000  "));
}

TEST(DumpText, LeadAndTrailBytes) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xee) || (b >= 0xfa && b <= 0xfc);
        EXPECT_EQ(isDumpLeadByte(uchar(b)), lead) << b;
        EXPECT_EQ(isDumpTrailByte(uchar(b)), b >= 0x40) << b;
    }
}

TEST(DumpFile, ReadsRefusesAndLeavesTheTextAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString small = dir.filePath("a.mid");
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("MThd");
    }
    QByteArray out;
    EXPECT_EQ(dumpFileToText(small, out), DumpFileResult::Dumped);
    EXPECT_EQ(out, dumpText("MThd"));

    QByteArray untouched;
    EXPECT_EQ(dumpFileToText(dir.filePath("missing.mid"), untouched), DumpFileResult::CannotOpen);
    EXPECT_EQ(dumpFileToText(QString(), untouched), DumpFileResult::CannotOpen);
    // A FIFO with no writer would block a plain read for ever.
    const QString fifo = dir.filePath("pipe.mid");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(dumpFileToText(fifo, untouched), DumpFileResult::CannotOpen);
    EXPECT_TRUE(untouched.isEmpty());

    // One byte over the limit is refused; a file of exactly the limit is read.
    const QString big = dir.filePath("big.bin");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxDumpFileBytes + 1));
    }
    EXPECT_EQ(dumpFileToText(big, untouched), DumpFileResult::TooLarge);
    EXPECT_TRUE(untouched.isEmpty());
    {
        QFile f(big);
        ASSERT_TRUE(f.resize(kMaxDumpFileBytes));
    }
    EXPECT_EQ(dumpFileToText(big, untouched), DumpFileResult::Dumped);
    EXPECT_TRUE(untouched.endsWith(" \n"));

    // A path far longer than the old 254-character limit.
    QString deep = dir.path();
    for (int i = 0; i < 12; ++i)
        deep += QStringLiteral("/folder-with-a-rather-long-name-%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longPath = deep + QStringLiteral("/song.mid");
    ASSERT_GT(longPath.size(), 300);
    QFile::copy(small, longPath);
    QByteArray viaLong;
    EXPECT_EQ(dumpFileToText(longPath, viaLong), DumpFileResult::Dumped);
    EXPECT_EQ(viaLong, out);
}

} // namespace

namespace vexmora::editor {
namespace {

// Built a few lines at a time, the text is the same as built at once, carries across slices
// included, and so is a text whose offsets pass six digits.
TEST(DumpTextBuilder, SlicesMakeTheSameText) {
    QByteArray kana;
    for (int i = 0; i < 40 * 16 + 7; ++i)
        kana += char(i % 3 == 0 ? 0x82 : (i % 5 == 0 ? 0x10 : 0xa0 + i % 30));
    for (const QByteArray &bytes : {QByteArray(), QByteArray("abc"), QByteArray(32, 'x'), kana}) {
        for (int lines : {1, 2, 7, 1000}) {
            DumpTextBuilder builder(bytes);
            QByteArray text;
            while (!builder.atEnd())
                text += builder.next(lines);
            EXPECT_EQ(text, dumpText(bytes)) << lines << " " << bytes.size();
            EXPECT_TRUE(builder.next(lines).isEmpty());
        }
    }
    QByteArray big(0x1000000 + 40, 'A');
    DumpTextBuilder builder(big);
    QByteArray text;
    while (!builder.atEnd())
        text += builder.next(300000);
    EXPECT_EQ(text, dumpText(big));
}

} // namespace
} // namespace vexmora::editor
