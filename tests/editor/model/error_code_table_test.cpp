// The error-code table: its frame lines and one line per converter stage that has one.
#include <gtest/gtest.h>

#include <QStringList>

#include "converter/stage_list.h"
#include "model/error_code_table.h"

using namespace vexmora::editor;

namespace {

TEST(ErrorCodeTable, FrameLines) {
    const QStringList lines = errorCodeTableText().split(u'\n');
    ASSERT_GT(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("- エラーコード表 -"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("◎コンバーター・エラーコード表"));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QStringLiteral("１６進数（１０進数）：エラー分類・・・症状"));
    EXPECT_EQ(lines[5], QString(83, u'-'));
    EXPECT_EQ(lines[6], errorCodeLine(0x200));
    EXPECT_EQ(lines.last(), errorCodeLine(0x402));
    // One line for each stage but the two frame checks, in the order of the codes.
    EXPECT_EQ(lines.size(), 6 + int(std::size(rendix::kStageList)) - 2);
}

TEST(ErrorCodeTable, Lines) {
    struct Case {
        int code;
        const char *line;
    } cases[] = {
        {0x200, "0x200(512):コメント削除\t\t・・・コメント記述の誤り又は、演奏データが見つからない。"},
        {0x202, "0x202(514):include･buff･init\t・・・インクルードファイル内の記述に誤りがあります。"},
        {0x20a, "0x20a(522):space marge\t\t・・・コードの整列時にエラーが発生。"},
        {0x301, "0x301(769):初期化\t\t・・・コードの初期化作業時にエラーが発生。"},
        {0x30c, "0x30c(780):ノートデータ変換\t・・・　　　〃"},
        {0x30d, "0x30d(781):note･off･time変換\t・・・　　　〃"},
        {0x401, "0x401(1025):ﾗﾝﾆﾝｸﾞ･ｽﾃｰﾀｽ\t\t・・・ランニングステータス作成時にエラーが発生。"},
        {0x402, "0x402(1026):ＭＴｒｋ書き込み\t・・・ＭＴｒｋデータ長作成時にエラーが発生。"},
        // No line for the frame checks, for the unused 0x306 or for success.
        {0x100, ""},
        {0x101, ""},
        {0x306, ""},
        {0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCodeLine(c.code), QString::fromUtf8(c.line)) << std::hex << c.code;
    // The half-width middle dot is the one CP932 byte 0xa5.
    EXPECT_TRUE(errorCodeLine(0x202).contains(QChar(0xff65)));
}

} // namespace
