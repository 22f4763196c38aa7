// Document frame: number and quote scanning, comments, tags, MThd, channels.
#include <gtest/gtest.h>

#include "stage_helpers.h"

using namespace rendix;
using stage_test::Bytes;
using stage_test::Holding;
using stage_test::RaisedBy;
using stage_test::WorkBuffer;

namespace {

// Views a string's bytes as the unsigned input the stage functions take. The pointer is valid only
// while the string lives.
const uint8_t *U(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(ScanNumber, ReadsDecimalHexAndNoNumber) {
    // value -1 means no number was read, base is 16 after "$" and 10 otherwise, and end is the
    // offset where scanning stopped.
    struct Case {
        std::string text;
        int32_t value;
        int base;
        size_t end;
    } cases[] = {
        {"$1F", 31, 16, 3},
        {",12", 12, 10, 3},
        {"0", 0, 10, 1},
        {"x", -1, 10, 0},
        {"$,5", 5, 10, 3},
        {"-1x", -1, 10, 2},
        {" $", -1, 16, 2},
        {"+0", -1, 10, 0},
        {"007", 7, 10, 3},
        {"99999999999", INT32_MAX, 10, 11},
        {"$0x10", 16, 16, 5},
        // A plain decimal number: its digits to the first other byte, the
        // clamp at 32 bits, and the base a "$" before a "," leaves behind.
        {",5,", 5, 10, 2},
        {"2147483647x", INT32_MAX, 10, 10},
        {"2147483648", INT32_MAX, 10, 10},
        {"$,$,90", 90, 10, 6},
        {"1a", 1, 10, 1},
    };
    // base starts at 0, so a case that expects 10 shows that ScanNumber wrote it.
    for (const Case &c : cases) {
        const uint8_t *end = nullptr;
        int base = 0;
        int32_t v = ScanNumber(U(c.text), U(c.text) + c.text.size(), end, base);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(base, c.base) << c.text;
        EXPECT_EQ(end - U(c.text), static_cast<long>(c.end)) << c.text;
    }
}

TEST(ScanNumber, StopsAtTheRealEnd) {
    std::string text = "123456";
    const uint8_t *end = nullptr;
    int base = 0;
    // The end argument is a hard bound: only "123" is read from "123456", and end stops at offset
    // 3.
    EXPECT_EQ(ScanNumber(U(text), U(text) + 3, end, base), 123);
    EXPECT_EQ(end, U(text) + 3);
}

// CopyNumbers copies a leading run of numbers, "$" numbers, separators and low code bytes, stops
// at the first other byte, advances o and returns the count. A leading blank or letter copies
// nothing, as " 12" and "abc" show.
TEST(CopyNumbers, CopiesNumbersCodesAndSeparators) {
    struct Case {
        std::string in;
        std::string copied;
    } cases[] = {
        {"12,$7F,-3c", "12,$7F,-3"},
        {Bytes({0x01, 0x02}) + "5x", Bytes({0x01, 0x02}) + "5"},
        {",x", ","},
        {" 12", ""},
        {"abc", ""},
        // Signs and "$" numbers between the common shapes.
        {"+8O,0,4,c", "+8"},
        {"-0,5c", ""},
        {"+08,1c", "+08,1"},
        {Bytes({0x0c}) + "$c000,0,5," + Bytes({0x0b}) + "$b007,0,81,O",
         Bytes({0x0c}) + "$c000,0,5," + Bytes({0x0b}) + "$b007,0,81,"},
        {"$0c,2x", "$0c,2"},
        {"$Fg", "$F"},
    };
    for (const Case &c : cases) {
        WorkBuffer out;
        const uint8_t *in = U(c.in);
        uint8_t *o = out.data();
        // The limit passed is the end of the work buffer, kBufferSize bytes past its start.
        int32_t n = CopyNumbers(in, U(c.in) + c.in.size(), o, out.data() + kBufferSize);
        EXPECT_EQ(n, static_cast<int32_t>(c.copied.size())) << c.in;
        EXPECT_EQ(out.Text(o - out.data()), c.copied) << c.in;
    }
}

TEST(CopyQuoted, CopiesQuotedTextsWholeAndRefusesOpenOnes) {
    const std::string katakanaTa = "\x83\x5e"; // its second byte is "^"
    struct Case {
        std::string in;
        std::string copied;
        bool fails;
    } cases[] = {
        {"\"abc\"d", "\"abc\"", false},
        {"'ab\"c", "'ab\"", false}, // either quote closes either
        {"\"" + katakanaTa + "\"x", "\"" + katakanaTa + "\"", false},
        {"abc", "", false},
        {"\"ab^c\"", "", true},
        {"\"abc", "", true},
    };
    for (const Case &c : cases) {
        WorkBuffer out;
        const uint8_t *in = U(c.in);
        uint8_t *o = out.data();
        // ErrorState is global, so it is reset before each call. CodeText then reflects only this
        // call's failure.
        ErrorState = {};
        std::string message =
            RaisedBy([&] { CopyQuoted(in, U(c.in) + c.in.size(), o, out.data() + kBufferSize); });
        if (c.fails) {
            // Both a caret inside the quotes and a quote left open fail with the same message and
            // code text. The katakanaTa case shows that a caret arriving as the second byte of a
            // two-byte character is not refused.
            EXPECT_EQ(message, " \",' not pair err\x81\x49") << c.in;
            EXPECT_STREQ(ErrorState.CodeText, "\" , '");
        } else {
            EXPECT_EQ(message, "") << c.in;
            EXPECT_EQ(out.Text(o - out.data()), c.copied) << c.in;
        }
    }
}

TEST(RemoveComments, DropsTheThreeKindsOfComment) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"abc // note\r\ndef</smf>", "abc \ndef</smf>"},
        {"a*b\r\nc</smf>", "a\nc</smf>"},
        {"x/* y */z</smf>", "xz</smf>"},
        {"\"a//b\r\nc\"</smf>tail", "\"a\nc\"</smf>"}, // also inside quotes
    };
    for (const Case &c : cases) {
        WorkBuffer out;
        long n = RemoveComments(U(c.in), out.data(), static_cast<long>(c.in.size()));
        EXPECT_EQ(out.Text(n), c.out) << c.in;
        // The output is zero-terminated at n, one byte past the copied text.
        EXPECT_EQ(out.data()[n], 0);
        EXPECT_EQ(ErrorState.Stage, 0x200);
    }
}

TEST(RemoveComments, FailsWithoutEndTagOrWithOpenComment) {
    // An empty text fails like one without the end tag, and so does an end tag that sits inside an
    // open comment.
    for (std::string text : {"<smf>abc", "abc /* </smf>", "abc // </smf>", ""}) {
        WorkBuffer out;
        EXPECT_EQ(RaisedBy([&] { RemoveComments(U(text), out.data(), static_cast<long>(text.size())); }),
                  "comment err!")
            << text;
    }
}

TEST(RemoveComments, RefusesTextLongerThanAPage) {
    // The text alone already fills a whole buffer, so adding the end tag pushes it past the limit.
    std::string text(kBufferSize, 'a');
    text += "</smf>";
    WorkBuffer out;
    EXPECT_EQ(RaisedBy([&] { RemoveComments(U(text), out.data(), static_cast<long>(text.size())); }),
              "comment err!");
}

// Copies the text into a work buffer and returns the message CheckTags raises, or "" when it
// passes.
std::string TagCheck(const std::string &text) {
    WorkBuffer source = Holding(text);
    return RaisedBy([&] { CheckTags(source.data(), static_cast<long>(text.size())); });
}

TEST(CheckTags, AcceptsTheFrameInAnyOrder) {
    // The midi pair is optional, mthd and mtrk may come in either order, and anything after the
    // first closing smf tag is ignored.
    for (std::string text : {
             "<smf><mthd>h</mthd><mtrk>t</mtrk></smf>",
             "<smf><midi></midi><mthd>h</mthd><mtrk>t</mtrk></smf>",
             "<smf><mtrk>t</mtrk><mthd>h</mthd></smf>",
             "lead<smf><mthd></mthd><mtrk></mtrk></smf><smf>after the end",
         }) {
        EXPECT_EQ(TagCheck(text), "") << text;
    }
}

TEST(CheckTags, RaisesTheFirstMessageThatApplies) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"<mthd></mthd><mtrk></mtrk></smf>", "<smf> tag search err!"},
        {"<smf></midi><mthd></mthd><mtrk></mtrk></smf>", " <midi> tag search err!"},
        {"<smf><midi><mthd></mthd><mtrk></mtrk></smf>", "</midi> tag search err!"},
        {"<smf></mthd><mtrk></mtrk></smf>", "<mthd> tag search err!"},
        {"<smf><mthd><mtrk></mtrk></smf>", "</mthd> tag search err!"},
        {"<smf><mthd></mthd></mtrk></smf>", "<mtrk> tag search err!"},
        {"<smf><mthd></mthd><mtrk></smf>", "</mtrk> tag search err!"},
        {"<smf><smf><mthd></mthd><mtrk></mtrk></smf>", "<smf> tag plural err!"},
        {"<smf><midi></midi><midi><mthd></mthd><mtrk></mtrk></smf>", "<midi> tag plural err!"},
        {"<smf><midi></midi></midi><mthd></mthd><mtrk></mtrk></smf>", "</midi> tag plural err!"},
        {"<smf><mthd></mthd><mthd><mtrk></mtrk></smf>", "<mthd> tag plural err!"},
        {"<smf><mthd></mthd></mthd><mtrk></mtrk></smf>", "</mthd> tag plural err!"},
        {"<smf><mthd></mthd><mtrk><mtrk></mtrk></smf>", "<mtrk> tag plural err!"},
        {"<smf><mthd></mthd><mtrk></mtrk></mtrk></smf>", "</mtrk> tag plural err!"},
        {"<mtrk><smf><mthd></mthd></mtrk></smf>", "<smf> tag line err!"},
        {"<smf><midi><mthd></mthd><mtrk></mtrk></midi></smf>", "<midi> tag line err!"},
        {"<smf><mthd><mtrk></mthd></mtrk></smf>", "<mthd> tag line err!"},
        {"<smf><mtrk><mthd></mthd></mtrk></smf>", "<mtrk> tag line err!"},
    };
    // The cases show the order of the checks: first the existence of each tag (smf, midi, mthd,
    // mtrk), then duplicates, then nesting. Only the first failing check's message is raised.
    for (const Case &c : cases)
        EXPECT_EQ(TagCheck(c.text), c.message) << c.text;
}

TEST(CheckTags, RecordsPositionsAfterTheTags) {
    std::string text = "<smf><mthd>h</mthd><mtrk>t</mtrk></smf>";
    WorkBuffer source = Holding(text);
    EXPECT_EQ(CheckTags(source.data(), static_cast<long>(text.size())), static_cast<long>(text.size()));
    // Found points just past each opening tag: "<smf><mthd>" is 5+6=11 bytes, and adding
    // "h</mthd><mtrk>" gives 11+1+7+6=25.
    EXPECT_EQ(TagTable[kTagMthd].Found, source.data() + 11);
    EXPECT_EQ(TagTable[kTagMtrk].Found, source.data() + 25);
    // On success CheckTags returns the whole length and leaves stage 0x100.
    EXPECT_EQ(ErrorState.Stage, 0x100);
}

struct MthdOutcome {
    std::string bytes;
    std::string message;
};

// Returns either the bytes ConvertMThd wrote or the message it raised. It checks that the cursor
// advanced by exactly the returned count.
MthdOutcome Mthd(const std::string &header) {
    WorkBuffer image;
    uint8_t *cursor = image.data();
    long n = -1;
    std::string message =
        RaisedBy([&] { n = ConvertMThd(U(header), cursor, static_cast<long>(header.size())); });
    if (!message.empty())
        return {{}, message};
    EXPECT_EQ(cursor - image.data(), n);
    return {image.Text(n), {}};
}

TEST(ConvertMThd, WritesTheHeaderBytes) {
    struct Case {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"\"MThd\" $00$00$00$06 $00$01 $00$03 $01$E0 </mthd>",
         "MThd" + Bytes({0, 0, 0, 6, 0, 1, 0, 3, 1, 0xe0})},
        {"480</mthd>", Bytes({0xe0})},
        {"0 5</mthd>", Bytes({5})}, // the conversion skips the blank after the zero
        {"0 0,5</mthd>", Bytes({0, 0, 5})},
        {"a\t$41</mthd>", Bytes({'a', '\t', 0x41})},
        {"\r\n$1\r\n2</mthd>", Bytes({'\r', '\n', 1, 2})},
        {"'x' </mthd>", "x"},
    };
    for (const Case &c : cases) {
        MthdOutcome r = Mthd(c.text);
        EXPECT_EQ(r.message, "") << c.text;
        EXPECT_EQ(r.bytes, c.bytes) << c.text;
    }
    // Converting the header leaves track and phrase at -1.
    EXPECT_EQ(ErrorState.Track, -1);
    EXPECT_EQ(ErrorState.Phrase, -1);
}

TEST(ConvertMThd, FailsAtTheEndOfTheText) {
    // Text after the closing mthd tag, no closing tag at all, and an unclosed quote all fail. The
    // unclosed quote gives the buffer error, not the header error.
    EXPECT_EQ(Mthd("\"MThd\"</mthd></smf>").message, "MThd err!");
    EXPECT_EQ(Mthd("$01 $02").message, "MThd err!");
    EXPECT_EQ(Mthd("\"MThd").message, "buff over err!");
}

long Split(const std::string &text, WorkBuffer &buffer) {
    buffer = Holding(text);
    return SplitChannels(buffer.data(), static_cast<long>(text.size()));
}

TEST(SplitChannels, RecordsTheFirstBlockOfEachTag) {
    ConversionResults.ConvertLog.clear();
    WorkBuffer b;
    // Start points at the "=" after each tag's first use. "<1>=" puts it at offset 3, "<1>=a//"
    // shifts "<16>" to 7 and its "=" to 11, and "<96>" begins at 22, so its "=" is at 26. Later
    // "<1>" and "<01>" blocks, "<97>", and "<2>" without "=" set nothing, leaving three channels.
    std::string text = "<1>=a//<16>=b//<1>=c//<96>=d//<01>=e//<97>=f//<2>x//</mtrk>";
    long n = Split(text, b);
    // The result is the length up to the closing mtrk tag, 7 bytes short of the text.
    EXPECT_EQ(n, static_cast<long>(text.size() - 7));
    EXPECT_EQ(ChannelTag[1].Start, b.data() + 3);
    EXPECT_EQ(ChannelTag[16].Start, b.data() + 11);
    EXPECT_EQ(ChannelTag[96].Start, b.data() + 26);
    EXPECT_EQ(ChannelTag[0].Start, nullptr);
    EXPECT_EQ(ChannelTag[2].Start, nullptr);
    EXPECT_EQ(ConversionResults.ConvertLog, " total channel = 3\n");
}

TEST(SplitChannels, FailsWithoutTrackBlockEnd) {
    WorkBuffer b;
    EXPECT_EQ(RaisedBy([&] { Split("<1>=abc//", b); }), "track search err!");
}

TEST(ChannelTagTable, MapsTagsToMidiChannels) {
    EXPECT_STREQ(ChannelTag[0].Text, "<0>");
    EXPECT_EQ(ChannelTag[0].MidiChannel, 0);
    EXPECT_EQ(ChannelTag[1].MidiChannel, 0);
    // Tags 1 to 16 map to MIDI channels 0 to 15 and the numbering then starts again, so 17 maps to
    // 0 and 96 to 15. Entry 97 has no text.
    EXPECT_EQ(ChannelTag[16].MidiChannel, 15);
    EXPECT_EQ(ChannelTag[17].MidiChannel, 0);
    EXPECT_EQ(ChannelTag[96].MidiChannel, 15);
    EXPECT_EQ(ChannelTag[96].Length, 4);
    EXPECT_EQ(ChannelTag[97].Text, nullptr);
}

} // namespace
