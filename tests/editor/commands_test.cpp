// The main window's commands: the table against the menus, pop-up menus and tool buttons the
// editor offers, the key lookup by focus, and the commands that show tool windows, search the
// help, start the companion programs and keep the focus in the editor.
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>

#include "editor_fixture.h"
#include "mainwindow/commands.h"
#include "recording_command_target.h"
#include "shell.h"
#include "toolwindows/all_pages_search_window.h"
#include "toolwindows/find_window.h"

using namespace vexmora::editor;

namespace {

struct Entry {
    const char *id, *place, *caption, *key, *handler, *hint;
};

// Every entry the editor offers: where it sits, its caption, key, the command it runs, and a tool
// button's hint. The support-page entry of the Help menu is left out on purpose (the kit has no web page).
const Entry kEntries[] = {
    {"NewText", "File1", "新規作成", "", "newText", ""},
    {"Fantom", "NewMusicText", "Fantom/XV(GM2)", "", "newMusicText(MusicTemplate::FantomXv)", ""},
    {"SD", "NewMusicText", "SD80/SD90(GM2)", "", "newMusicText(MusicTemplate::Sd)", ""},
    {"GM1", "NewMusicText", "GM Level1", "", "newMusicText(MusicTemplate::GmLevel1)", ""},
    {"GM2", "NewMusicText", "GM Level2", "", "newMusicText(MusicTemplate::GmLevel2)", ""},
    {"GS", "NewMusicText", "ＧＳ (Roland)", "", "newMusicText(MusicTemplate::Gs)", ""},
    {"XG", "NewMusicText", "ＸＧ (YAMAHA)", "", "newMusicText(MusicTemplate::Xg)", ""},
    {"Open1", "File1", "開く...", "", "openFiles", ""},
    {"ProjectOpen", "File1", "プロジェクトを開く", "", "openProject", ""},
    {"ReOpen", "File1", "開き直す", "", "reopenFile", ""},
    {"Save1", "File1", "上書き保存", "Ctrl+S", "savePage", ""},
    {"SaveName", "File1", "名前を付けて保存...", "", "savePageAs", ""},
    {"AllSave", "File1", "すべて保存", "", "saveAllPages", ""},
    {"Close1", "File1", "閉じる", "", "closePage", ""},
    {"AllClose", "File1", "すべて閉じる", "", "closeAllPages", ""},
    {"Print", "File1", "印刷...", "", "togglePrintWindow", ""},
    {"Exit", "File1", "終了", "", "exitProgram", ""},
    {"Undo", "Edit1", "元に戻す", "Ctrl+Z", "undo", ""},
    {"RePlace", "Edit1", "やり直す", "Shift+Ctrl+Z", "redo", ""},
    {"Cut1", "Edit1", "切り取り", "Ctrl+X", "cut", ""},
    {"Copy1", "Edit1", "コピー", "Ctrl+C", "copy", ""},
    {"CopyPaste", "Edit1", "複製", "F10", "duplicateLine", ""},
    {"Paste1", "Edit1", "貼り付け", "Ctrl+V", "paste", ""},
    {"Del1", "Delete1", "削除(&D)", "", "deleteSelection", ""},
    {"gyousakuzyo1", "Delete1", "行削除", "Ctrl+Y", "deleteLine", ""},
    {"Del3", "Delete1", "カーソル左削除(&L)", "Ctrl+Del", "deleteFromLineStart", ""},
    {"Del2", "Delete1", "カーソル右削除(&R)", "Shift+Ctrl+Del", "deleteToLineEnd", ""},
    {"TextAll", "Edit1", "すべて選択", "Ctrl+A", "selectAllText", ""},
    {"N99", "Edit1", "テキスト行末削除", "", "removeTrailingBlanks", ""},
    {"N7", "Edit1", "ラインアップ", "Ctrl+Up", "scrollLineUp", ""},
    {"N8", "Edit1", "ラインダウン", "Ctrl+Down", "scrollLineDown", ""},
    {"TextHeard", "Edit1", "ページアップ", "Shift+Ctrl+Up", "scrollPageUp", ""},
    {"TextTail", "Edit1", "ページダウン", "Shift+Ctrl+Down", "scrollPageDown", ""},
    {"Find2", "Find1", "検索", "Ctrl+F", "toggleFindWindow", ""},
    {"Replace1", "Find1", "置換", "Ctrl+R", "toggleReplaceWindow", ""},
    {"FindNext1", "Find1", "次を検索", "F3", "findNext", ""},
    {"address1", "Find1", "指定行に移動", "Ctrl+G", "toggleGoToLineWindow", ""},
    {"N115", "Find1", "全タブ検索／置換", "Ctrl+T", "toggleAllPagesSearch", ""},
    {"FileFind", "Find1", "ファイルダイアログ", "", "toggleFileLister", ""},
    {"Pen1", "Show1", "書体", "", "chooseFont", ""},
    {"TextRet", "Show1", "右端で折り返す", "", "toggleWordWrap", ""},
    {"para1", "Show1", "段落左揃え", "", "alignLeft", ""},
    {"para2", "Show1", "段落中央揃え", "", "alignCenter", ""},
    {"para3", "Show1", "段落右揃え", "", "alignRight", ""},
    {"Repaint", "Show1", "テキスト リフレッシュ", "", "refreshHighlighting", ""},
    {"option1", "Show1", "カスタマイズ", "", "toggleCustomizeWindow", ""},
    {"Option", "O1", "エディタオプション", "", "toggleOptionsWindow", ""},
    {"N104", "O1", "しおり", "F12", "toggleBookmark", ""},
    {"N106", "N105", "上に移動", "Ctrl+Alt+Up", "previousBookmark", ""},
    {"N107", "N105", "下に移動", "Ctrl+Alt+Down", "nextBookmark", ""},
    {"Indent_up", "Indent", "インデント(SPC)", "", "indentWithBlank", ""},
    {"Tab1", "Indent", "インデント(TAB)", "", "indentWithTab", ""},
    {"Indent_down", "Indent", "インデント戻す", "", "unindent", ""},
    {"Comment_up", "Comment", "コメントブロック", "", "commentOut", ""},
    {"Comment_down", "Comment", "非コメントブロック", "", "uncomment", ""},
    {"TextS", "TextChg", "大文字⇒小文字", "Shift+Ctrl+F1", "toLowerCase", ""},
    {"TextL", "TextChg", "小文字⇒大文字", "Shift+Ctrl+F2", "toUpperCase", ""},
    {"N77", "TextChg", "全角⇒半角", "Shift+Ctrl+F3", "toHalfWidth", ""},
    {"N86", "TextChg", "半角⇒全角", "Shift+Ctrl+F4", "toFullWidth", ""},
    {"N91", "TextChg", "カタカナ⇒ひらがな", "Shift+Ctrl+F5", "toHiragana", ""},
    {"N92", "TextChg", "ひらがな⇒カタカナ", "Shift+Ctrl+F6", "toKatakana", ""},
    {"T1", "O1", "日付と時計(&T)", "", "insertDateStamp", ""},
    {"N15", "N2", "コンバート", "F7", "convertPage", ""},
    {"N54", "N2", "コンバート＆再生", "F8", "convertAndPlay", ""},
    {"N16", "N2", "再生", "F9", "playFromStart", ""},
    {"N13", "N2", "再生", "", "play", ""},
    {"N39", "N2", "停止", "", "stop", ""},
    {"N14", "N2", "一時停止", "", "pause", ""},
    {"N35", "N2", "巻戻し", "", "rewind", ""},
    {"N46", "N2", "早送り", "", "fastForward", ""},
    {"N12", "N2", "音源デバイス", "", "toggleSoundDeviceWindow", ""},
    {"N10", "Tool1", "”MThd” トラックチェック", "F5", "toggleTrackCheck", ""},
    {"N11", "Tool1", "”MTrk” フレーズチェック", "F6", "togglePhraseCheck", ""},
    {"MIDIPLAYER1", "Tool1", "MIDI PLAYER", "", "startPlayer", ""},
    {"MIDIKEYBOARD1", "Tool1", "MIDI KEYBOARD", "", "startKeyboard", ""},
    {"N69", "Tool1", "WebBrowser", "F11", "toggleWebPreview", ""},
    {"N19", "N1", "コンバートログ", "", "toggleConversionLog", ""},
    {"N21", "N1", "コンバータ戻り値", "", "toggleReturnValues", ""},
    {"N65", "N1", "ダンプリスト", "", "toggleDumpList", ""},
    {"Help2", "Help1", "MIDIヘルプ", "", "toggleMidiHelp", ""},
    {"N18", "Help1", "ＭＭＬヘルプ", "", "toggleMmlHelp", ""},
    {"C1", "Help1", "コード検索", "F1", "searchCode", ""},
    {"N20", "Help1", "ヘルプ検索", "F2", "toggleHelpSearch", ""},
    {"E1", "Help1", "エラーコード表", "F4", "toggleErrorCodeTable", ""},
    {"HelpPage", "Help1", "エディタのヘルプ", "", "showHelpPage", ""},
    {"About1", "Help1", "バージョン情報", "", "toggleVersionWindow", ""},
    {"Cut2", "PopupMenu1", "切り取り", "Ctrl+X", "cut", ""},
    {"Copy2", "PopupMenu1", "コピー", "Ctrl+C", "copy", ""},
    {"Paste2", "PopupMenu1", "貼り付け", "Ctrl+V", "paste", ""},
    {"Delete2", "PopupMenu1", "削除", "", "deleteSelection", ""},
    {"N56", "PopupMenu1", "すべて選択", "Ctrl+A", "selectAllText", ""},
    {"Undo2", "PopupMenu1", "元に戻す", "Ctrl+Z", "undo", ""},
    {"Replace2", "PopupMenu1", "やり直す", "Shift+Ctrl+Z", "redo", ""},
    {"N116", "PopupMenu1", "タブ置換", "Ctrl+T", "toggleAllPagesSearchKeepingPlace", ""},
    {"BS1", "PopupMenu1", "BS", "Backspace", "backspace", ""},
    {"Del4", "PopupMenu1", "DEL", "Del", "deleteForward", ""},
    {"N50", "PopupMenu1", "カーソル右削除", "Ctrl+D", "deleteToLineEnd", ""},
    {"N74", "PopupMenu1", "指定行に移動", "Alt+G", "toggleGoToLineWindow", ""},
    {"SHIFTTAB1", "PopupMenu1", "SHIFT+TAB", "Shift+Tab", "caretLeftByTab", ""},
    {"CTRLTAB1", "PopupMenu1", "CTRL+TAB", "Ctrl+Tab", "caretRightByTab", ""},
    {"N5", "PopupMenu1", "ライン終端スキップ", "Ctrl+Right", "skipToLineEnd", ""},
    {"N98", "PopupMenu1", "ライン先頭方向にスキップ", "Ctrl+Left", "skipToLineStart", ""},
    {"N78", "PopupMenu1", "テキスト行末削除", "Ctrl+T", "removeTrailingBlanks", ""},
    {"N100", "PopupMenu1", "WebBrowser", "F11", "toggleWebPreview", ""},
    {"shift1", "PopupMenu1", "前を検索", "Shift+F3", "findNext", ""},
    {"ESC", "PopupMenu1", "演奏一時停止", "Esc", "pauseOrClearSelection", ""},
    {"Alt1", "PopupMenu1", "ALT", "Alt", "keepFocusOnAlt", ""},
    {"N108", "PopupMenu1", "しおり", "F12", "toggleBookmark", ""},
    {"N109", "PopupMenu1", "しおり上に移動", "Ctrl+Alt+Up", "previousBookmark", ""},
    {"N110", "PopupMenu1", "しおり下に移動", "Ctrl+Alt+Down", "nextBookmark", ""},
    {"N30", "PopupMenu1", "上書き保存", "Ctrl+S", "savePage", ""},
    {"N42", "PopupMenu1", "切り取り", "Ctrl+X", "cut", ""},
    {"N43", "PopupMenu1", "コピー", "Ctrl+C", "copy", ""},
    {"N44", "PopupMenu1", "複製", "F10", "duplicateLine", ""},
    {"N45", "PopupMenu1", "貼り付け", "Ctrl+V", "paste", ""},
    {"N49", "PopupMenu1", "削除", "", "deleteSelection", ""},
    {"N55", "PopupMenu1", "行削除", "Ctrl+Y", "deleteLine", ""},
    {"N51", "PopupMenu1", "カーソル左削除", "Ctrl+Del", "deleteFromLineStart", ""},
    {"N79", "PopupMenu1", "カーソル右削除", "Shift+Ctrl+Del", "deleteToLineEnd", ""},
    {"N63", "PopupMenu1", "ラインアップ", "Ctrl+Up", "scrollLineUp", ""},
    {"N66", "PopupMenu1", "ラインダウン", "Ctrl+Down", "scrollLineDown", ""},
    {"N29", "PopupMenu1", "ページアップ", "Shift+Ctrl+Up", "scrollPageUp", ""},
    {"N60", "PopupMenu1", "ページダウン", "Shift+Ctrl+Down", "scrollPageDown", ""},
    {"N70", "PopupMenu1", "検索", "Ctrl+F", "toggleFindWindow", ""},
    {"N71", "PopupMenu1", "置換", "Ctrl+R", "toggleReplaceWindow", ""},
    {"N72", "PopupMenu1", "次を検索", "F3", "findNext", ""},
    {"N80", "PopupMenu1", "コンバート", "F7", "convertPage", ""},
    {"N81", "PopupMenu1", "コンバート＆再生", "F8", "convertAndPlay", ""},
    {"N82", "PopupMenu1", "再生", "F9", "playFromStart", ""},
    {"MThd1", "PopupMenu1", "”MThd” トラックチェック", "F5", "toggleTrackCheck", ""},
    {"MT1", "PopupMenu1", "”MTrk” フレーズチェック", "F6", "togglePhraseCheck", ""},
    {"kodo1", "PopupMenu1", "コード検索", "F1", "searchCode", ""},
    {"N87", "PopupMenu1", "ヘルプ検索", "F2", "toggleHelpSearch", ""},
    {"N88", "PopupMenu1", "エラーコード表", "F4", "toggleErrorCodeTable", ""},
    {"N89", "PopupMenu1", "大文字⇒小文字", "Shift+Ctrl+F1", "toLowerCase", ""},
    {"N93", "PopupMenu1", "小文字⇒大文字", "Shift+Ctrl+F2", "toUpperCase", ""},
    {"N94", "PopupMenu1", "全角⇒半角", "Shift+Ctrl+F3", "toHalfWidth", ""},
    {"N95", "PopupMenu1", "半角⇒全角", "Shift+Ctrl+F4", "toFullWidth", ""},
    {"N96", "PopupMenu1", "カタカナ⇒ひらがな", "Shift+Ctrl+F5", "toHiragana", ""},
    {"N97", "PopupMenu1", "ひらがな⇒カタカナ", "Shift+Ctrl+F6", "toKatakana", ""},
    {"N58", "PopupMenu1", "すべて選択", "Ctrl+A", "", ""},
    {"N31", "PopupMenu2", "コンバート", "F7", "convertPage", ""},
    {"N53", "PopupMenu2", "コンバート＆再生", "F8", "convertAndPlay", ""},
    {"N32", "PopupMenu2", "再生", "F9", "playFromStart", ""},
    {"N36", "PopupMenu2", "再生", "", "play", ""},
    {"N38", "PopupMenu2", "停止", "", "stop", ""},
    {"N37", "PopupMenu2", "一時停止", "", "pause", ""},
    {"N47", "PopupMenu2", "巻戻し", "", "rewind", ""},
    {"N52", "PopupMenu2", "早送り", "", "fastForward", ""},
    {"Open3", "PopupMenu3", "開く", "", "openFiles", ""},
    {"Close2", "PopupMenu3", "閉じる", "", "closePage", ""},
    {"A1", "PopupMenu3", "ページ作成", "Shift+Ctrl+Ins", "createPage", ""},
    {"D2", "PopupMenu3", "ページ削除", "Shift+Ctrl+Del", "deletePage", ""},
    {"R1", "PopupMenu3", "ページ進む", "Shift+Ctrl+Right", "nextPage", ""},
    {"L1", "PopupMenu3", "ページ戻る", "Shift+Ctrl+Left", "previousPage", ""},
    {"N112", "PopupMenu4", "カスタマイズ", "", "toggleCustomizeWindow", ""},
    {"N113", "PopupMenu4", "エディタオプション", "", "toggleOptionsWindow", ""},
    {"ToolButton1", "ToolBar1", "新規作成", "", "newText", "テキスト新規作成|"},
    {"ToolButton2", "ToolBar1", "開く", "", "openFiles", "ファイル開く|"},
    {"ToolButton3", "ToolBar1", "上書き保存", "", "savePage", "上書き保存"},
    {"ToolButton9", "ToolBar1", "すべて保存", "", "saveAllPages", "総て保存"},
    {"ToolButton4", "ToolBar2", "ページアップ", "", "scrollPageUp", "ページアップ"},
    {"ToolButton5", "ToolBar2", "ページダウン", "", "scrollPageDown", "ページダウン|"},
    {"ToolButton6", "ToolBar2", "切り取り", "", "cut", "テキスト切り取り|"},
    {"ToolButton7", "ToolBar2", "コピー", "", "copy", "テキストコピー"},
    {"ToolButton8", "ToolBar2", "貼り付け", "", "paste", "テキスト貼り付け"},
    {"ToolButton12", "ToolBar3", "書体", "", "chooseFont", "フォント|"},
    {"ToolButton13", "ToolBar4", "コンバート", "", "convertPage", "コンバート"},
    {"ToolButton14", "ToolBar4", "コンバート＆再生", "", "convertAndPlay", "コンバート再生"},
    {"ToolButton10", "ToolBar4", "再生", "", "playFromStart", "再生|"},
    {"ToolButton15", "ToolBar5", "再生", "", "play", "再生|"},
    {"ToolButton17", "ToolBar5", "停止", "", "stop", "停止|"},
    {"ToolButton16", "ToolBar5", "一時停止", "", "pause", "一時停止|"},
    {"ToolButton18", "ToolBar5", "巻戻し", "", "rewind", "巻戻し|"},
    {"ToolButton19", "ToolBar5", "早送り", "", "fastForward", "早送り|"},
    {"ToolButton11", "ToolBar7", "元に戻す", "", "undo", "元に戻す"},
    {"ToolButton20", "ToolBar7", "やり直す", "", "redo", "やり直し"},
    {"ToolButton21", "ToolBar8", "コード検索", "", "searchCode", "コード検索"},
    {"ToolButton22", "ToolBar9", "インデント", "", "indentByOption", "インデ"},
    {"ToolButton23", "ToolBar9", "インデント戻す", "", "unindent", "インデント戻す"},
    {"ToolButton24", "ToolBar10", "コメント", "", "commentOut", "コメントブロック"},
    {"ToolButton25", "ToolBar10", "非コメント", "", "uncomment", "非コメントブロック"},
    {"ToolButton26", "ToolBar11", "検索", "", "toggleFindWindow", "検索"},
    {"ToolButton27", "ToolBar11", "置換", "", "toggleReplaceWindow", "置換"},
    {"ToolButton28", "ToolBar11", "次を検索", "", "findNext", "次を検索"},
    {"ToolButton29", "ToolBar12", "しおり↑", "", "previousBookmark", "しおり移動↑"},
    {"ToolButton30", "ToolBar12", "しおり↓", "", "nextBookmark", "しおり移動↓"},
    {"ToolButton31", "ToolBar13", "リフレッシュ", "", "refreshHighlighting", "テキスト リフレッシュ"},
};

const Command *row(const char *id) {
    for (const Command &c : commandTable())
        if (qstrcmp(c.id, id) == 0)
            return &c;
    return nullptr;
}

TEST(CommandTable, EveryEntryWithItsCaptionKeyAndHandler) {
    std::set<std::string> expected;
    for (const Entry &e : kEntries) {
        expected.insert(e.id);
        const Command *c = row(e.id);
        ASSERT_NE(c, nullptr) << e.id;
        EXPECT_STREQ(c->place, e.place) << e.id;
        EXPECT_STREQ(c->caption, e.caption) << e.id;
        EXPECT_STREQ(c->key, e.key) << e.id;
        const std::vector<std::string> ran = commandsRunBy(c->handler);
        EXPECT_EQ(ran, *e.handler ? std::vector<std::string>{e.handler} : std::vector<std::string>{}) << e.id;
        EXPECT_STREQ(c->hint, e.hint) << e.id;
        if (*e.key && qstrcmp(e.key, "Alt") != 0) {
            EXPECT_FALSE(QKeySequence::fromString(e.key, QKeySequence::PortableText).isEmpty()) << e.key;
        }
    }
    int buttons = 0;
    for (const Command &c : commandTable()) {
        if (qstrcmp(c.id, "-") == 0)
            continue;
        EXPECT_TRUE(expected.count(c.id)) << "not an entry of the editor: " << c.id;
        if (QByteArray(c.place).startsWith("ToolBar"))
            ++buttons;
    }
    EXPECT_EQ(buttons, 31);
    EXPECT_EQ(row("N101"), nullptr);

    // Three menus bring their entries up to date as they open; the others run nothing.
    const std::map<std::string, std::string> openings = {
        {"File1", "fileMenuOpening"}, {"Edit1", "updateEditCommands"}, {"Show1", "viewMenuOpening"}};
    for (const MenuHeading &h : menuHeadings()) {
        const auto it = openings.find(h.id);
        EXPECT_EQ(commandsRunBy(h.opening),
                  it == openings.end() ? std::vector<std::string>{} : std::vector<std::string>{it->second})
            << h.id;
    }
}

// Within one menu a key that appears twice runs the same command both times, so the order of the
// entries never decides what a key does; the one exception is Ctrl+T in the editor's menu, where
// the search over all pages comes before the trailing-blank removal.
TEST(CommandTable, NoKeyBoundTwiceInOneFocusScope) {
    std::map<std::pair<std::string, int>, const Command *> seen;
    for (const Command &c : commandTable()) {
        if (!*c.key)
            continue;
        const std::string place = QByteArray(c.place).startsWith("PopupMenu") ? c.place : "main menu";
        const auto k = std::make_pair(place, commandKey(c).toCombined());
        const auto [it, fresh] = seen.emplace(k, &c);
        if (fresh || !c.handler.run)
            continue;
        const bool shadowedTrim = qstrcmp(c.id, "N78") == 0 && qstrcmp(it->second->id, "N116") == 0;
        EXPECT_TRUE(shadowedTrim || commandsRunBy(it->second->handler) == commandsRunBy(c.handler))
            << c.key << " runs " << it->second->id << " and " << c.id << " in " << place;
    }
}

TEST(CommandTable, KeyLookupFollowsTheFocus) {
    struct Case {
        const char *key;
        KeyFocus focus;
        const char *id; // null: no command takes the key
    } cases[] = {
        {"Ctrl+T", KeyFocus::Editor, "N116"}, // all pages, keeping the place
        {"Ctrl+T", KeyFocus::Elsewhere, "N115"},
        {"Shift+Ctrl+Del", KeyFocus::Editor, "N79"},  // delete to the line end
        {"Shift+Ctrl+Del", KeyFocus::PageTabs, "D2"}, // delete the page
        {"Shift+Ctrl+Del", KeyFocus::Elsewhere, "Del2"},
        {"Shift+Ctrl+Ins", KeyFocus::Editor, "A1"}, // the page keys reach the tab control's menu
        {"Shift+Ctrl+Right", KeyFocus::Editor, "R1"},
        {"Shift+Ctrl+Left", KeyFocus::PageTabs, "L1"},
        {"Esc", KeyFocus::Editor, "ESC"},
        {"Esc", KeyFocus::Elsewhere, nullptr},
        {"F3", KeyFocus::Editor, "N72"},
        {"Shift+F3", KeyFocus::Editor, "shift1"},
        {"F1", KeyFocus::Editor, "kodo1"},
        {"F1", KeyFocus::Elsewhere, "C1"},
        {"F7", KeyFocus::Editor, "N80"},
        {"Ctrl+A", KeyFocus::Editor, "N56"},
        {"Alt+G", KeyFocus::Editor, "N74"},
        {"Ctrl+D", KeyFocus::Editor, "N50"},
        {"Ctrl+D", KeyFocus::Elsewhere, nullptr},
        {"Backspace", KeyFocus::Editor, "BS1"},
        {"Backspace", KeyFocus::Elsewhere, nullptr},
        {"Shift+Tab", KeyFocus::Editor, "SHIFTTAB1"},
        {"Ctrl+Alt+Up", KeyFocus::Editor, "N109"},
        {"Ctrl+Alt+Down", KeyFocus::Elsewhere, "N107"},
        {"A", KeyFocus::Editor, nullptr},
    };
    for (const Case &c : cases) {
        const QKeySequence seq = QKeySequence::fromString(c.key, QKeySequence::PortableText);
        const Command *found = commandForKey(seq[0], c.focus);
        EXPECT_STREQ(found ? found->id : nullptr, c.id) << c.key << " focus " << int(c.focus);
    }
    const Command *alt = commandForKey(QKeyCombination(Qt::Key_Alt), KeyFocus::Editor);
    ASSERT_NE(alt, nullptr);
    EXPECT_STREQ(alt->id, "Alt1");
}

class Commands : public EditorSession {};

TEST_F(Commands, MenusPopupsAndButtonsAreBuiltFromTheTable) {
    start();
    for (const Command &c : commandTable()) {
        if (qstrcmp(c.id, "-") == 0)
            continue;
        QAction *a = w->action(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.id;
        if (*c.key && qstrcmp(c.key, "Alt") != 0) {
            EXPECT_EQ(a->shortcut(), QKeySequence::fromString(c.key, QKeySequence::PortableText)) << c.id;
        }
    }
    QStringList titles;
    for (QAction *m : w->mainMenu->actions())
        titles << m->text();
    EXPECT_EQ(titles, QStringList({"ファイル(&F)", "編集(&E)", "検索(&S)", "表示(&V)", "オプション(&O)",
                                   "実行(&R)", "ツール(&T)", "デバッグ(&D)", "ヘルプ(&H)"}));
    auto *deletes = w->findChild<QMenu *>("Delete1");
    ASSERT_NE(deletes, nullptr);
    EXPECT_TRUE(deletes->actions().contains(w->action("Del2")));
    // The editor's pop-up menu shows eight entries; its hidden ones only carry keys.
    QStringList shown;
    for (QAction *a : w->popupMenu("PopupMenu1")->actions())
        if (!a->isSeparator())
            shown << a->objectName();
    EXPECT_EQ(shown, QStringList({"Cut2", "Copy2", "Paste2", "Delete2", "N56", "Undo2", "Replace2", "N116"}));
    auto *open = w->findChild<QToolButton *>("ToolButton2");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->parentWidget(), w->toolBars[1]);
    EXPECT_EQ(open->toolTip(), QString::fromUtf8("ファイル開く"));
    EXPECT_FALSE(open->icon().isNull());
    auto *refresh = w->findChild<QToolButton *>("ToolButton31");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->parentWidget(), w->toolBars[13]);
    // Undo and redo start disabled, as do the commands that need a selection.
    for (const char *id :
         {"Undo", "RePlace", "Undo2", "Replace2", "ToolButton11", "ToolButton20", "Cut1", "Cut2"})
        EXPECT_FALSE(w->action(id)->isEnabled()) << id;
    EXPECT_TRUE(w->action("para1")->isChecked());
}

TEST_F(Commands, KeysInTheEditorAndOnTheTabs) {
    start();
    w->editor->setFocus();
    type("abc def");
    w->editor->setSelStart(3);
    QTest::keyClick(w->editor, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(w->editor->text(), "abc"); // deleted to the line end, the page stays
    EXPECT_EQ(w->pageCount(), 1);

    ASSERT_TRUE(w->createPage());
    ASSERT_EQ(w->pageCount(), 2);
    w->pageTabs->setFocus();
    QTest::keyClick(w->pageTabs, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(w->pageCount(), 1); // the empty page is deleted
    EXPECT_EQ(w->editor->text(), "abc");

    // Ctrl+T in the editor opens the search over all pages and leaves the text alone.
    w->editor->setFocus();
    w->editor->setSelStart(3);
    type("  ");
    const QByteArray before = w->editor->text();
    QTest::keyClick(w->editor, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(w->allPagesSearchWindow->isVisible());
    EXPECT_EQ(w->editor->text(), before);
    QTest::keyClick(w->editor, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(w->allPagesSearchWindow->isVisible());

    // Plain editing keys still reach the editor.
    QTest::keyClick(w->editor, Qt::Key_Backspace);
    QTest::keyClick(w->editor, Qt::Key_Backspace);
    EXPECT_EQ(w->editor->text(), "abc");
    w->editor->setSelStart(0);
    QTest::keyClick(w->editor, Qt::Key_Delete);
    EXPECT_EQ(w->editor->text(), "bc");
    // The page keys of the tab control's menu act from the editor too.
    QTest::keyClick(w->editor, Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(w->pageCount(), 2);
    EXPECT_EQ(w->pageIndex(), 1);
    QTest::keyClick(w->editor, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(w->pageIndex(), 0);
}

// The search over all pages takes the selected text; from the main menu it also keeps where the
// editor stood, to return there; from the editor's Ctrl+T it does not.
TEST_F(Commands, SearchOverAllPagesFromTheEditorKeepsNoReturnPlace) {
    start();
    type("one two three");
    w->editor->select(4, 3);
    w->editor->setFocus();
    QTest::keyClick(w->editor, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(w->allPagesSearchWindow->isVisible());
    EXPECT_EQ(w->allPagesSearchWindow->searchText(), "two");
    EXPECT_EQ(w->allPagesSearchWindow->returnPlace().page, -1);
    EXPECT_EQ(w->editor->selLength(), 0);
    w->toggleAllPagesSearch(); // closes
    w->editor->select(8, 5);
    w->action("N115")->trigger();
    EXPECT_EQ(w->allPagesSearchWindow->searchText(), "three");
    EXPECT_EQ(w->allPagesSearchWindow->returnPlace().page, 0);
    EXPECT_EQ(w->allPagesSearchWindow->returnPlace().selStart, 8);

    // F3 hands a selection to the find window before it searches.
    w->editor->select(0, 3);
    QTest::keyClick(w->editor, Qt::Key_F3);
    EXPECT_EQ(w->findWindow->searchText(), "one");
}

TEST_F(Commands, AltAloneKeepsTheFocusInTheEditor) {
    start();
    w->activateWindow();
    w->editor->setFocus();
    QTest::keyClick(w->editor, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(w->editor->hasFocus());
    w->soundSourceBox->setFocus();
    w->keepFocusOnAlt();
    EXPECT_TRUE(w->editor->hasFocus());
}

// Each tool-window command shows its window, and a second press closes it.
TEST_F(Commands, EachToolWindowCommandTogglesItsWindow) {
    start();
    struct Case {
        const char *id;
        const char *title;
        const char *section;
    } cases[] = {
        {"Find2", "検索", "Form15"},
        {"Replace1", "置換", "Form16"},
        {"address1", "指定行に移動", "Form4"},
        {"N115", "全タブ検索／置換", "Form23"},
        {"N116", "全タブ検索／置換", "Form23"},
        {"FileFind", "ファイルダイアログ", "Form6"},
        {"option1", "カスタマイズ", "Form5"},
        {"N112", "カスタマイズ", "Form5"},
        {"Option", "エディタオプション", "Form24"},
        {"N113", "エディタオプション", "Form24"},
        {"Print", "印刷", "Form17"},
        {"N12", "音源デバイス", "Form7"},
        {"N10", "\"MThd\" チェック", "Form8"},
        {"N11", "”MTｒｋ” チェック", "Form9"},
        {"N65", "ダンプリスト", "Form19"},
        {"N19", "コンバートログ", "Form10"},
        {"N21", "コンバータ戻り値", "Form12"},
        {"E1", "エラーコード表", "Form22"},
        {"About1", "バージョン情報", "Form2"},
    };
    for (const Case &c : cases) {
        w->action(c.id)->trigger();
        ToolWindow *shown = nullptr;
        for (ToolWindow *t : w->toolWindows())
            if (t->isVisible())
                shown = t;
        ASSERT_NE(shown, nullptr) << c.id;
        EXPECT_EQ(shown->windowTitle(), QString::fromUtf8(c.title)) << c.id;
        EXPECT_EQ(shown->section(), c.section) << c.id;
        w->action(c.id)->trigger();
        EXPECT_FALSE(shown->isVisible()) << c.id;
    }
}

TEST_F(Commands, CompanionProgramsStartFromBesideTheEditor) {
    QTemporaryDir programs;
    for (const char *name : {"VexmoraPlayer", "VexmoraKeyboard"}) {
        QFile f(programs.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    desktop.programs = programs.path();
    start();
    w->action("MIDIPLAYER1")->trigger();
    w->action("MIDIKEYBOARD1")->trigger();
    using Start = std::pair<QString, QStringList>;
    EXPECT_EQ(desktop.started, (std::vector<Start>{{programs.filePath("VexmoraPlayer"), {}},
                                                   {programs.filePath("VexmoraKeyboard"), {}}}));

    // Found nowhere (and never in the current folder): the status bar says so.
    QTemporaryDir empty;
    desktop.programs = empty.path();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(programs.path());
    w->action("MIDIPLAYER1")->trigger();
    QDir::setCurrent(cwd);
    qputenv("PATH", path);
    EXPECT_TRUE(status(0).contains("VexmoraPlayer"));
    EXPECT_EQ(desktop.started.size(), 2u);
}

} // namespace
