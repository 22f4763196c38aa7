#pragma once
// The editor options that editing, typing and showing pages read at the moment they act, with
// their values at first start. The options window keeps them in step with its controls and stores
// them under "Form24"; the tables below are that window's controls as data: caption, stored ident,
// first-start value.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

namespace vexmora::editor {

struct EditorOptions {
    int tabWidth = 8;                 // "ComboBox1": caret moves by tab width, tab blanks
    bool changeTabWidth = true;       // "Checked1": tab stops every tabWidth characters
    bool tabToSpaces = false;         // "Checked2": Tab inserts tabWidth blanks
    bool showLineNumbers = true;      // "Checked3": the line-number gutter is shown
    bool caretLineMark = true;        // "Checked4": mark the caret line's number
    bool labelSelection = true;       // "Checked5": a double click selects a label
    bool highlightMml = false;        // "Checked6": tags of .mml pages highlighted
    bool highlightHtml = false;       // "Checked7": tags of .html, .htm, .js and .pl pages
    bool leftStopsAtLineStart = true; // "Checked9": Left at a line start stays on the line
    bool rightStopsAtLineEnd = true;  // "Checked10": Right at a line end stays on the line
    bool keepColumn = true;           // "Checked11": Up and Down keep the caret's column
    bool autoIndent = true;           // "Checked12": Enter keeps the line's indentation
    bool silenceBeeps = false;        // "Checked13": the editor's own warning beeps are silent
    bool caretDesign = true;          // "Checked14": the caret's own shape
    bool backupCopy = false;          // "Checked8": a save also writes the text under the ".bak" path
    bool trimOnSave = false;          // "Checked15": trailing blanks removed before a save
    bool boldTags = true;             // "ComboBox2": tags "太字" (bold) or "標準"
    // Colours are 0x00BBGGRR numbers, as "ColorBox1" .. "ColorBox6" store them.
    quint32 textColor = 0x000000;          // "テキスト文字"
    quint32 backgroundColor = 0xFFFFFF;    // "バックグラウンド"
    quint32 lineNumberColor = 0x000000;    // "行番号"
    quint32 caretLineMarkColor = 0xA4A0A0; // "行番号にマーク"
    quint32 tagColor = 0x808000;           // "タグ"
    quint32 bookmarkColor = 0x000080;      // "しおり"

    // The blanks a Tab inserts while tabToSpaces is on.
    QByteArray tabSpaces() const { return QByteArray(tabWidth > 0 ? tabWidth : 0, ' '); }
    bool operator==(const EditorOptions &) const = default;
};

// What changed, for the main window to apply its effect at once.
enum class EditorOption {
    ChangeTabWidth,
    TabToSpaces,
    ShowLineNumbers,
    CaretLineMark,
    LabelSelection,
    HighlightMml,
    HighlightHtml,
    BackupCopy,
    LeftStops,
    RightStops,
    KeepColumn,
    AutoIndent,
    SilenceBeeps,
    CaretDesign,
    TrimOnSave,
    TabWidth,
    TagStyle,
    TextColor,
    BackgroundColor,
    LineNumberColor,
    CaretLineMarkColor,
    TagColor,
    BookmarkColor,
};

struct CheckOption {
    const char *ident; // "Checked1" ...
    const char *caption;
    bool EditorOptions::*field;
    EditorOption option;
};
struct ColorOption {
    const char *ident; // "ColorBox1" ...
    const char *caption;
    quint32 EditorOptions::*field;
    EditorOption option;
};

extern const std::array<CheckOption, 15> kCheckOptions;
extern const std::array<ColorOption, 6> kColorOptions;

// The two items of the tag style box; item 1 is bold.
QStringList tagStyleItems();

// Besides a 0x00BBGGRR colour, a colour option may name a role of the desktop's palette, so that
// it follows the user's theme: kSystemColorFlag plus the role's number (the number Qt gives the
// role in its palette).
inline constexpr quint32 kSystemColorFlag = 0x80000000;
struct SystemColor {
    const char *name; // the role's name, as the colour box lists it
    quint32 value;
};
extern const std::array<SystemColor, 20> kSystemColors;
// True for a 0x00BBGGRR colour and for a palette role of kSystemColors.
bool isKnownColor(quint32 color);
bool isSystemColor(quint32 color);

// Stored texts read back. A value that is not a decimal number, a colour that is neither
// 0..0xFFFFFF nor a palette role and a tag style that is neither item fall back to the first-start
// value; a tab width outside 1-24 is brought into that range.
int tabWidthFromText(const QString &text);
quint32 colorFromText(const QString &text, quint32 firstStart);
// A colour as it is stored: the decimal of its 32-bit number taken as signed, so a palette role
// (its top bit set) is stored as a negative number. colorFromText reads it back unchanged.
QString colorToText(quint32 color);
// The tag style from its stored text, else from its stored item index, else bold.
bool boldTagsFromStored(const QString &text, const QString &itemIndex);

} // namespace vexmora::editor
