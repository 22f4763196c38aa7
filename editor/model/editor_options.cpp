/*
 * Holds the options window's controls as data and reads stored option texts back. Each check-box
 * and colour-box entry ties a stored ident and caption to an EditorOptions member (through a
 * member pointer) and to the EditorOption that reports its change. The readers share one decimal
 * parser. When a stored text is unusable they fall back to the value a default-built EditorOptions
 * holds, so a damaged settings entry still gives a usable option. colorToText and colorFromText
 * round-trip colours, including palette roles.
 */
#include "editor_options.h"

#include <algorithm>
#include <cstdint>

namespace vexmora::editor {

using O = EditorOptions;
using E = EditorOption;

// Entries follow EditorOption's order, so entry i names enum value i.
const std::array<CheckOption, 15> kCheckOptions{{
    {"Checked1", "タブ幅を変更する", &O::changeTabWidth, E::ChangeTabWidth},
    {"Checked2", "タブをスペースに置き換える", &O::tabToSpaces, E::TabToSpaces},
    {"Checked3", "行番号を表示する", &O::showLineNumbers, E::ShowLineNumbers},
    {"Checked4", "カーソル位置行番号にマーク", &O::caretLineMark, E::CaretLineMark},
    {"Checked5", "ダブルクリックでラベルを選択する", &O::labelSelection, E::LabelSelection},
    {"Checked6", "MMLを強調表示する(.mml)", &O::highlightMml, E::HighlightMml},
    {"Checked7", "HTMLを強調表示する(.html .htm)", &O::highlightHtml, E::HighlightHtml},
    {"Checked8", "編集ファイルのバックアップを作成する(bak)", &O::backupCopy, E::BackupCopy},
    {"Checked9", "カーソルがライン先頭時の行移動を許可しない", &O::leftStopsAtLineStart, E::LeftStops},
    {"Checked10", "カーソルがライン終端時の行移動を許可しない", &O::rightStopsAtLineEnd, E::RightStops},
    {"Checked11", "カーソル移動時Ｈ座標を維持する", &O::keepColumn, E::KeepColumn},
    {"Checked12", "インデントを自動で挿入する", &O::autoIndent, E::AutoIndent},
    {"Checked13", "編集中の警告音（BEEP）を抑制する", &O::silenceBeeps, E::SilenceBeeps},
    {"Checked14", "カーソルデザインを変更する", &O::caretDesign, E::CaretDesign},
    {"Checked15", "テキストセーブ時に行末尾の空白を削除する", &O::trimOnSave, E::TrimOnSave},
}};

const std::array<ColorOption, 6> kColorOptions{{
    {"ColorBox1", "テキスト文字", &O::textColor, E::TextColor},
    {"ColorBox2", "バックグラウンド", &O::backgroundColor, E::BackgroundColor},
    {"ColorBox3", "行番号", &O::lineNumberColor, E::LineNumberColor},
    {"ColorBox4", "行番号にマーク", &O::caretLineMarkColor, E::CaretLineMarkColor},
    {"ColorBox5", "タグ", &O::tagColor, E::TagColor},
    {"ColorBox6", "しおり", &O::bookmarkColor, E::BookmarkColor},
}};

// The roles of the desktop palette a colour box offers; the numbers are Qt's palette roles.
const std::array<SystemColor, 20> kSystemColors{{
    {"WindowText", kSystemColorFlag | 0},     {"Button", kSystemColorFlag | 1},
    {"Light", kSystemColorFlag | 2},          {"Midlight", kSystemColorFlag | 3},
    {"Dark", kSystemColorFlag | 4},           {"Mid", kSystemColorFlag | 5},
    {"Text", kSystemColorFlag | 6},           {"BrightText", kSystemColorFlag | 7},
    {"ButtonText", kSystemColorFlag | 8},     {"Base", kSystemColorFlag | 9},
    {"Window", kSystemColorFlag | 10},        {"Shadow", kSystemColorFlag | 11},
    {"Highlight", kSystemColorFlag | 12},     {"HighlightedText", kSystemColorFlag | 13},
    {"Link", kSystemColorFlag | 14},          {"LinkVisited", kSystemColorFlag | 15},
    {"AlternateBase", kSystemColorFlag | 16}, {"ToolTipBase", kSystemColorFlag | 18},
    {"ToolTipText", kSystemColorFlag | 19},   {"PlaceholderText", kSystemColorFlag | 20},
}};

bool isSystemColor(quint32 color) {
    return std::any_of(kSystemColors.begin(), kSystemColors.end(),
                       [color](const SystemColor &c) { return c.value == color; });
}

// The 0xFFFFFF bound requires a zero top byte. A flagged value whose role is not listed, such as
// kSystemColorFlag | 17, is refused.
bool isKnownColor(quint32 color) { return color <= 0xFFFFFF || isSystemColor(color); }

QStringList tagStyleItems() { return {QStringLiteral("標準"), QStringLiteral("太字")}; }

namespace {
bool decimal(const QString &text, qlonglong &value) {
    bool ok = false;
    // Base 10 only, after trimming blanks. "0x10" fails, while a leading sign is accepted.
    value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}
} // namespace

int tabWidthFromText(const QString &text) {
    qlonglong v = 0;
    if (!decimal(text, v))
        return EditorOptions{}.tabWidth;
    // For example, "0" gives 1, "99" gives 24, and "abc" gives the first-start 8.
    return int(std::clamp<qlonglong>(v, 1, 24));
}

quint32 colorFromText(const QString &text, quint32 firstStart) {
    qlonglong v = 0;
    // A palette role is stored negative (the number taken as signed); its unsigned decimal is
    // the same number and is read as well.
    if (!decimal(text, v) || v < qlonglong(INT32_MIN) || v > qlonglong(UINT32_MAX))
        return firstStart;
    // A negative number is taken as a signed 32-bit value. For example, "-2147483646" and
    // "2147483650" both give 0x80000002, the Light role.
    const quint32 color = v < 0 ? quint32(qint32(v)) : quint32(v);
    return isKnownColor(color) ? color : firstStart;
}

QString colorToText(quint32 color) { return QString::number(qint32(color)); }

bool boldTagsFromStored(const QString &text, const QString &itemIndex) {
    // The stored caption wins: "標準" gives false and "太字" gives true. Only when the caption matches
    // neither is the stored index "0" or "1" tried.
    const int known = int(tagStyleItems().indexOf(text));
    if (known >= 0)
        return known != 0;
    qlonglong v = 0;
    if (decimal(itemIndex, v) && (v == 0 || v == 1))
        return v != 0;
    return EditorOptions{}.boldTags;
}

} // namespace vexmora::editor
