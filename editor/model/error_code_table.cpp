#include "model/error_code_table.h"

#include "converter/stage_list.h"

namespace vexmora::editor {

namespace {

using rendix::StageCode;

struct StageHelp {
    StageCode code;
    const char *name; // UTF-8
    int tabs;         // tabs between the name and the symptom, so the symptoms line up
    const char *symptom;
};

// The line "〃" repeats the symptom of the line above it.
#define DITTO "　　　〃"

constexpr StageHelp kHelp[] = {
    {rendix::kStageRemoveComments, "コメント削除", 2, "コメント記述の誤り又は、演奏データが見つからない。"},
    {rendix::kStageLoadIncludes, "#include", 2, "インクルードの記述に誤りがあります。"},
    {rendix::kStageInitIncludeBuffer, "include･buff･init", 1,
     "インクルードファイル内の記述に誤りがあります。"},
    {rendix::kStageExpandDefines, "#define", 2, "マクロ命令（#define）の記述に誤りがあります。"},
    {rendix::kStageConvertEscapes, "エスケープ変換", 1, "エスケープコード変換時にエラーが発生。"},
    {rendix::kStageMarkChannelEnds, "mtrk終端作成", 2, "データの終端作成にエラーが発生。"},
    {rendix::kStageCountTracks, "track count", 2, "トラック数作成時にエラーが発生。"},
    {rendix::kStageChangeLabels, "label change", 2, "プリプロセス命令コードに誤りがあります。"},
    {rendix::kStageCopyPhrases, "copy ph/tr/ch", 1, "ﾁｬﾝﾈﾙ/ﾄﾗｯｸ/ﾌﾚｰｽﾞの作成時にエラーが発生。"},
    {rendix::kStageMergeTracks, "track marge", 2, "トラックデータの整列時にエラーが発生。"},
    {rendix::kStageMergeSpaces, "space marge", 2, "コードの整列時にエラーが発生。"},
    {rendix::kStageConvertMThd, "ＭＴｈｄ", 2, "<mthd>～</mthd>記述に誤りがあります。"},
    {rendix::kStageInitCodes, "初期化", 2, "コードの初期化作業時にエラーが発生。"},
    {rendix::kStageConvertWordCodes, "ワードコード変換", 1, "ワードコードのチェック時にエラーが発生。"},
    {rendix::kStageConvertKanaNotes, "ノート・カナ変換", 1, "カナコードに誤りがあります。"},
    {rendix::kStageExpandLoops, "ループ開放", 2, "ループ記述に誤りがあります。"},
    {rendix::kStageConvertLabels, "ラベル変換", 2, "ラベルコードに誤りがあります。"},
    {rendix::kStageOptimizeSigns, "符号の最適化", 2, "符号の最適化に誤りがあります。"},
    {rendix::kStageInitNotes, "ノート・初期化", 1, "ノートデータの整列時にエラーが発生。"},
    {rendix::kStageConvertNoteCodes, "ノート・コード", 1, "ノートコードデータのノート変換時にエラーが発生。"},
    {rendix::kStageConvertPortamento, "ポルタメント変換", 1, "ポルタメント変換時にエラーが発生。"},
    {rendix::kStageConvertNotes, "ノート変換", 2, "ノートデータの作成時にエラーが発生。"},
    {rendix::kStageConvertNoteData, "ノートデータ変換", 1, DITTO},
    {rendix::kStageConvertNoteOffTime, "note･off･time変換", 1, DITTO},
    {rendix::kStageOptimizeNotes, "ノート最適化変換", 1, DITTO},
    {rendix::kStageConvertNoteCommas, "ノートコンマ変換", 1, DITTO},
    {rendix::kStageConvertNumbers, "数値変換", 2, "数値データ変換時にエラー発生。"},
    {rendix::kStageConvertCodes, "コード変換", 2, "ＭＩＤＩコード変換時にエラー発生。"},
    {rendix::kStageMakeRunningStatus, "ﾗﾝﾆﾝｸﾞ･ｽﾃｰﾀｽ", 2, "ランニングステータス作成時にエラーが発生。"},
    {rendix::kStageWriteMTrk, "ＭＴｒｋ書き込み", 1, "ＭＴｒｋデータ長作成時にエラーが発生。"},
};
#undef DITTO

// The frame stages that only check the document's tags and channel blocks: their failures name
// the tag in the message itself, so the table has no line for them.
constexpr StageCode kWithoutLine[] = {rendix::kStageCheckTags, rendix::kStageSplitChannels};

constexpr const StageHelp *helpFor(StageCode code) {
    for (const StageHelp &h : kHelp)
        if (h.code == code)
            return &h;
    return nullptr;
}

constexpr bool withoutLine(StageCode code) {
    for (StageCode c : kWithoutLine)
        if (c == code)
            return true;
    return false;
}

constexpr bool inStageList(StageCode code) {
    for (const rendix::StageEntry &e : rendix::kStageList)
        if (e.code == code)
            return true;
    return false;
}

// Every stage of the converter has a line or is named above as having none, and every line
// belongs to a stage the converter has: a stage added to or dropped from the converter stops the
// build here until the table follows.
constexpr bool tableFollowsStages() {
    for (const rendix::StageEntry &e : rendix::kStageList)
        if ((helpFor(e.code) != nullptr) == withoutLine(e.code))
            return false;
    for (const StageHelp &h : kHelp)
        if (!inStageList(h.code))
            return false;
    for (StageCode c : kWithoutLine)
        if (!inStageList(c))
            return false;
    return true;
}
static_assert(tableFollowsStages(), "the error-code table and the converter's stage list differ");

} // namespace

QString errorCodeLine(int stageCode) {
    const StageHelp *h = helpFor(StageCode(stageCode));
    if (!h)
        return QString();
    return QStringLiteral("0x") + QString::number(stageCode, 16) + QStringLiteral("(") +
           QString::number(stageCode) + QStringLiteral("):") + QString::fromUtf8(h->name) +
           QString(h->tabs, u'\t') + QStringLiteral("・・・") + QString::fromUtf8(h->symptom);
}

QString errorCodeTableText() {
    QString text = QStringLiteral("- エラーコード表 -\n\n◎コンバーター・エラーコード表\n\n"
                                  "１６進数（１０進数）：エラー分類・・・症状\n");
    text += QString(83, u'-');
    for (const rendix::StageEntry &e : rendix::kStageList) {
        if (withoutLine(e.code))
            continue;
        text += u'\n';
        text += errorCodeLine(e.code);
    }
    return text;
}

} // namespace vexmora::editor
