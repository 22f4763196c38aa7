// The main window's commands: the table against the menus, pop-up menus and tool buttons the
// editor offers, the key lookup by focus, and the commands that show tool windows, search the
// help, start the companion programs and keep the focus in the editor.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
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

// One row of expected values for a command, matched to the row of commandTable() with the same id;
// every field is a C string and an empty string means the command has no key, runs nothing or
// shows no hint.
struct Entry {
    // place is a menu heading's id or a tool bar's object name; handler is the one command name
    // commandsRunBy() must report, or empty when the row must run nothing; hint is only set on
    // tool bar rows, with the tool tip before any "|".
    const char *id, *place, *caption, *key, *handler, *hint;
};

// Every entry the editor offers: where it sits, its caption, key, the command it runs, and a tool
// button's hint. The support-page entry of the Help menu is left out on purpose (the kit has no web page).
const Entry kEntries[] = {
    {"newText", "fileMenu", "新規作成", "", "newText", ""},
    {"newFantomText", "newMusicTextMenu", "Fantom/XV(GM2)", "", "newMusicText(MusicTemplate::FantomXv)", ""},
    {"newSdText", "newMusicTextMenu", "SD80/SD90(GM2)", "", "newMusicText(MusicTemplate::Sd)", ""},
    {"newGm1Text", "newMusicTextMenu", "GM Level1", "", "newMusicText(MusicTemplate::GmLevel1)", ""},
    {"newGm2Text", "newMusicTextMenu", "GM Level2", "", "newMusicText(MusicTemplate::GmLevel2)", ""},
    {"newGsText", "newMusicTextMenu", "ＧＳ (Roland)", "", "newMusicText(MusicTemplate::Gs)", ""},
    {"newXgText", "newMusicTextMenu", "ＸＧ (YAMAHA)", "", "newMusicText(MusicTemplate::Xg)", ""},
    {"open", "fileMenu", "開く...", "", "openFiles", ""},
    {"openProject", "fileMenu", "プロジェクトを開く", "", "openProject", ""},
    {"reopen", "fileMenu", "開き直す", "", "reopenFile", ""},
    {"save", "fileMenu", "上書き保存", "Ctrl+S", "savePage", ""},
    {"saveAs", "fileMenu", "名前を付けて保存...", "", "savePageAs", ""},
    {"saveAll", "fileMenu", "すべて保存", "", "saveAllPages", ""},
    {"close", "fileMenu", "閉じる", "", "closePage", ""},
    {"closeAll", "fileMenu", "すべて閉じる", "", "closeAllPages", ""},
    {"print", "fileMenu", "印刷...", "", "togglePrintWindow", ""},
    {"exit", "fileMenu", "終了", "", "exitProgram", ""},
    {"undo", "editMenu", "元に戻す", "Ctrl+Z", "undo", ""},
    {"redo", "editMenu", "やり直す", "Shift+Ctrl+Z", "redo", ""},
    {"cut", "editMenu", "切り取り", "Ctrl+X", "cut", ""},
    {"copy", "editMenu", "コピー", "Ctrl+C", "copy", ""},
    {"duplicateLine", "editMenu", "複製", "F10", "duplicateLine", ""},
    {"paste", "editMenu", "貼り付け", "Ctrl+V", "paste", ""},
    {"deleteSelection", "deleteMenu", "削除(&D)", "", "deleteSelection", ""},
    {"deleteLine", "deleteMenu", "行削除", "Ctrl+Y", "deleteLine", ""},
    {"deleteFromLineStart", "deleteMenu", "カーソル左削除(&L)", "Ctrl+Del", "deleteFromLineStart", ""},
    {"deleteToLineEnd", "deleteMenu", "カーソル右削除(&R)", "Shift+Ctrl+Del", "deleteToLineEnd", ""},
    {"selectAll", "editMenu", "すべて選択", "Ctrl+A", "selectAllText", ""},
    {"removeTrailingBlanks", "editMenu", "テキスト行末削除", "", "removeTrailingBlanks", ""},
    {"lineUp", "editMenu", "ラインアップ", "Ctrl+Up", "scrollLineUp", ""},
    {"lineDown", "editMenu", "ラインダウン", "Ctrl+Down", "scrollLineDown", ""},
    {"pageUp", "editMenu", "ページアップ", "Shift+Ctrl+Up", "scrollPageUp", ""},
    {"pageDown", "editMenu", "ページダウン", "Shift+Ctrl+Down", "scrollPageDown", ""},
    {"find", "findMenu", "検索", "Ctrl+F", "toggleFindWindow", ""},
    {"replace", "findMenu", "置換", "Ctrl+R", "toggleReplaceWindow", ""},
    {"findNext", "findMenu", "次を検索", "F3", "findNext", ""},
    {"goToLine", "findMenu", "指定行に移動", "Ctrl+G", "toggleGoToLineWindow", ""},
    {"searchAllPages", "findMenu", "全タブ検索／置換", "Ctrl+T", "toggleAllPagesSearch", ""},
    {"fileLister", "findMenu", "ファイルダイアログ", "", "toggleFileLister", ""},
    {"font", "viewMenu", "書体", "", "chooseFont", ""},
    {"wordWrap", "viewMenu", "右端で折り返す", "", "toggleWordWrap", ""},
    {"alignLeft", "viewMenu", "段落左揃え", "", "alignLeft", ""},
    {"alignCenter", "viewMenu", "段落中央揃え", "", "alignCenter", ""},
    {"alignRight", "viewMenu", "段落右揃え", "", "alignRight", ""},
    {"refresh", "viewMenu", "テキスト リフレッシュ", "", "refreshHighlighting", ""},
    {"customize", "viewMenu", "カスタマイズ", "", "toggleCustomizeWindow", ""},
    {"editorOptions", "optionsMenu", "エディタオプション", "", "toggleOptionsWindow", ""},
    {"bookmark", "optionsMenu", "しおり", "F12", "toggleBookmark", ""},
    {"bookmarkUp", "bookmarkJumpMenu", "上に移動", "Ctrl+Alt+Up", "previousBookmark", ""},
    {"bookmarkDown", "bookmarkJumpMenu", "下に移動", "Ctrl+Alt+Down", "nextBookmark", ""},
    {"indentWithBlank", "indentMenu", "インデント(SPC)", "", "indentWithBlank", ""},
    {"indentWithTab", "indentMenu", "インデント(TAB)", "", "indentWithTab", ""},
    {"unindent", "indentMenu", "インデント戻す", "", "unindent", ""},
    {"commentOut", "commentMenu", "コメントブロック", "", "commentOut", ""},
    {"uncomment", "commentMenu", "非コメントブロック", "", "uncomment", ""},
    {"toLowerCase", "textConversionMenu", "大文字⇒小文字", "Shift+Ctrl+F1", "toLowerCase", ""},
    {"toUpperCase", "textConversionMenu", "小文字⇒大文字", "Shift+Ctrl+F2", "toUpperCase", ""},
    {"toHalfWidth", "textConversionMenu", "全角⇒半角", "Shift+Ctrl+F3", "toHalfWidth", ""},
    {"toFullWidth", "textConversionMenu", "半角⇒全角", "Shift+Ctrl+F4", "toFullWidth", ""},
    {"toHiragana", "textConversionMenu", "カタカナ⇒ひらがな", "Shift+Ctrl+F5", "toHiragana", ""},
    {"toKatakana", "textConversionMenu", "ひらがな⇒カタカナ", "Shift+Ctrl+F6", "toKatakana", ""},
    {"insertDate", "optionsMenu", "日付と時計(&T)", "", "insertDateStamp", ""},
    {"convert", "runMenu", "コンバート", "F7", "convertPage", ""},
    {"convertAndPlay", "runMenu", "コンバート＆再生", "F8", "convertAndPlay", ""},
    {"playFromStart", "runMenu", "再生", "F9", "playFromStart", ""},
    {"play", "runMenu", "再生", "", "play", ""},
    {"stop", "runMenu", "停止", "", "stop", ""},
    {"pause", "runMenu", "一時停止", "", "pause", ""},
    {"rewind", "runMenu", "巻戻し", "", "rewind", ""},
    {"fastForward", "runMenu", "早送り", "", "fastForward", ""},
    {"soundDevice", "runMenu", "音源デバイス", "", "toggleSoundDeviceWindow", ""},
    {"trackCheck", "toolMenu", "”MThd” トラックチェック", "F5", "toggleTrackCheck", ""},
    {"phraseCheck", "toolMenu", "”MTrk” フレーズチェック", "F6", "togglePhraseCheck", ""},
    {"startPlayer", "toolMenu", "MIDI PLAYER", "", "startPlayer", ""},
    {"startKeyboard", "toolMenu", "MIDI KEYBOARD", "", "startKeyboard", ""},
    {"webBrowser", "toolMenu", "WebBrowser", "F11", "toggleWebPreview", ""},
    {"conversionLog", "debugMenu", "コンバートログ", "", "toggleConversionLog", ""},
    {"returnValues", "debugMenu", "コンバータ戻り値", "", "toggleReturnValues", ""},
    {"dumpList", "debugMenu", "ダンプリスト", "", "toggleDumpList", ""},
    {"midiHelp", "helpMenu", "MIDIヘルプ", "", "toggleMidiHelp", ""},
    {"mmlHelp", "helpMenu", "ＭＭＬヘルプ", "", "toggleMmlHelp", ""},
    {"codeSearch", "helpMenu", "コード検索", "F1", "searchCode", ""},
    {"helpSearch", "helpMenu", "ヘルプ検索", "F2", "toggleHelpSearch", ""},
    {"errorCodeTable", "helpMenu", "エラーコード表", "F4", "toggleErrorCodeTable", ""},
    {"helpPage", "helpMenu", "エディタのヘルプ", "", "showHelpPage", ""},
    {"version", "helpMenu", "バージョン情報", "", "toggleVersionWindow", ""},
    {"editorCut", "editorPopup", "切り取り", "Ctrl+X", "cut", ""},
    {"editorCopy", "editorPopup", "コピー", "Ctrl+C", "copy", ""},
    {"editorPaste", "editorPopup", "貼り付け", "Ctrl+V", "paste", ""},
    {"editorDelete", "editorPopup", "削除", "", "deleteSelection", ""},
    {"editorSelectAll", "editorPopup", "すべて選択", "Ctrl+A", "selectAllText", ""},
    {"editorUndo", "editorPopup", "元に戻す", "Ctrl+Z", "undo", ""},
    {"editorRedo", "editorPopup", "やり直す", "Shift+Ctrl+Z", "redo", ""},
    {"editorSearchAllPages", "editorPopup", "タブ置換", "Ctrl+T", "toggleAllPagesSearchKeepingPlace", ""},
    {"editorKeyBackspace", "editorPopup", "BS", "Backspace", "backspace", ""},
    {"editorKeyDelete", "editorPopup", "DEL", "Del", "deleteForward", ""},
    {"editorKeyDeleteRight", "editorPopup", "カーソル右削除", "Ctrl+D", "deleteToLineEnd", ""},
    {"editorKeyGoToLine", "editorPopup", "指定行に移動", "Alt+G", "toggleGoToLineWindow", ""},
    {"editorKeyTabLeft", "editorPopup", "SHIFT+TAB", "Shift+Tab", "caretLeftByTab", ""},
    {"editorKeyTabRight", "editorPopup", "CTRL+TAB", "Ctrl+Tab", "caretRightByTab", ""},
    {"editorKeySkipToLineEnd", "editorPopup", "ライン終端スキップ", "Ctrl+Right", "skipToLineEnd", ""},
    {"editorKeySkipToLineStart", "editorPopup", "ライン先頭方向にスキップ", "Ctrl+Left", "skipToLineStart",
     ""},
    {"editorKeyRemoveTrailingBlanks", "editorPopup", "テキスト行末削除", "Ctrl+T", "removeTrailingBlanks",
     ""},
    {"editorKeyWebBrowser", "editorPopup", "WebBrowser", "F11", "toggleWebPreview", ""},
    {"editorKeyFindPrevious", "editorPopup", "前を検索", "Shift+F3", "findNext", ""},
    {"editorKeyPauseOrDeselect", "editorPopup", "演奏一時停止", "Esc", "pauseOrClearSelection", ""},
    {"editorKeyAlt", "editorPopup", "ALT", "Alt", "keepFocusOnAlt", ""},
    {"editorKeyBookmark", "editorPopup", "しおり", "F12", "toggleBookmark", ""},
    {"editorKeyBookmarkUp", "editorPopup", "しおり上に移動", "Ctrl+Alt+Up", "previousBookmark", ""},
    {"editorKeyBookmarkDown", "editorPopup", "しおり下に移動", "Ctrl+Alt+Down", "nextBookmark", ""},
    {"editorKeySave", "editorPopup", "上書き保存", "Ctrl+S", "savePage", ""},
    {"editorKeyCut", "editorPopup", "切り取り", "Ctrl+X", "cut", ""},
    {"editorKeyCopy", "editorPopup", "コピー", "Ctrl+C", "copy", ""},
    {"editorKeyDuplicateLine", "editorPopup", "複製", "F10", "duplicateLine", ""},
    {"editorKeyPaste", "editorPopup", "貼り付け", "Ctrl+V", "paste", ""},
    {"editorKeyDeleteSelection", "editorPopup", "削除", "", "deleteSelection", ""},
    {"editorKeyDeleteLine", "editorPopup", "行削除", "Ctrl+Y", "deleteLine", ""},
    {"editorKeyDeleteFromLineStart", "editorPopup", "カーソル左削除", "Ctrl+Del", "deleteFromLineStart", ""},
    {"editorKeyDeleteToLineEnd", "editorPopup", "カーソル右削除", "Shift+Ctrl+Del", "deleteToLineEnd", ""},
    {"editorKeyLineUp", "editorPopup", "ラインアップ", "Ctrl+Up", "scrollLineUp", ""},
    {"editorKeyLineDown", "editorPopup", "ラインダウン", "Ctrl+Down", "scrollLineDown", ""},
    {"editorKeyPageUp", "editorPopup", "ページアップ", "Shift+Ctrl+Up", "scrollPageUp", ""},
    {"editorKeyPageDown", "editorPopup", "ページダウン", "Shift+Ctrl+Down", "scrollPageDown", ""},
    {"editorKeyFind", "editorPopup", "検索", "Ctrl+F", "toggleFindWindow", ""},
    {"editorKeyReplace", "editorPopup", "置換", "Ctrl+R", "toggleReplaceWindow", ""},
    {"editorKeyFindNext", "editorPopup", "次を検索", "F3", "findNext", ""},
    {"editorKeyConvert", "editorPopup", "コンバート", "F7", "convertPage", ""},
    {"editorKeyConvertAndPlay", "editorPopup", "コンバート＆再生", "F8", "convertAndPlay", ""},
    {"editorKeyPlayFromStart", "editorPopup", "再生", "F9", "playFromStart", ""},
    {"editorKeyTrackCheck", "editorPopup", "”MThd” トラックチェック", "F5", "toggleTrackCheck", ""},
    {"editorKeyPhraseCheck", "editorPopup", "”MTrk” フレーズチェック", "F6", "togglePhraseCheck", ""},
    {"editorKeyCodeSearch", "editorPopup", "コード検索", "F1", "searchCode", ""},
    {"editorKeyHelpSearch", "editorPopup", "ヘルプ検索", "F2", "toggleHelpSearch", ""},
    {"editorKeyErrorCodeTable", "editorPopup", "エラーコード表", "F4", "toggleErrorCodeTable", ""},
    {"editorKeyToLowerCase", "editorPopup", "大文字⇒小文字", "Shift+Ctrl+F1", "toLowerCase", ""},
    {"editorKeyToUpperCase", "editorPopup", "小文字⇒大文字", "Shift+Ctrl+F2", "toUpperCase", ""},
    {"editorKeyToHalfWidth", "editorPopup", "全角⇒半角", "Shift+Ctrl+F3", "toHalfWidth", ""},
    {"editorKeyToFullWidth", "editorPopup", "半角⇒全角", "Shift+Ctrl+F4", "toFullWidth", ""},
    {"editorKeyToHiragana", "editorPopup", "カタカナ⇒ひらがな", "Shift+Ctrl+F5", "toHiragana", ""},
    {"editorKeyToKatakana", "editorPopup", "ひらがな⇒カタカナ", "Shift+Ctrl+F6", "toKatakana", ""},
    {"editorKeySelectAll", "editorPopup", "すべて選択", "Ctrl+A", "", ""},
    {"playMenuConvert", "coolBarPopup", "コンバート", "F7", "convertPage", ""},
    {"playMenuConvertAndPlay", "coolBarPopup", "コンバート＆再生", "F8", "convertAndPlay", ""},
    {"playMenuPlayFromStart", "coolBarPopup", "再生", "F9", "playFromStart", ""},
    {"playMenuPlay", "coolBarPopup", "再生", "", "play", ""},
    {"playMenuStop", "coolBarPopup", "停止", "", "stop", ""},
    {"playMenuPause", "coolBarPopup", "一時停止", "", "pause", ""},
    {"playMenuRewind", "coolBarPopup", "巻戻し", "", "rewind", ""},
    {"playMenuFastForward", "coolBarPopup", "早送り", "", "fastForward", ""},
    {"pageTabsOpen", "pageTabsPopup", "開く", "", "openFiles", ""},
    {"pageTabsClose", "pageTabsPopup", "閉じる", "", "closePage", ""},
    {"createPage", "pageTabsPopup", "ページ作成", "Shift+Ctrl+Ins", "createPage", ""},
    {"deletePage", "pageTabsPopup", "ページ削除", "Shift+Ctrl+Del", "deletePage", ""},
    {"nextPage", "pageTabsPopup", "ページ進む", "Shift+Ctrl+Right", "nextPage", ""},
    {"previousPage", "pageTabsPopup", "ページ戻る", "Shift+Ctrl+Left", "previousPage", ""},
    {"barsCustomize", "windowPopup", "カスタマイズ", "", "toggleCustomizeWindow", ""},
    {"barsEditorOptions", "windowPopup", "エディタオプション", "", "toggleOptionsWindow", ""},
    {"newTextButton", "ToolBar1", "新規作成", "", "newText", "テキスト新規作成|"},
    {"openButton", "ToolBar1", "開く", "", "openFiles", "ファイル開く|"},
    {"saveButton", "ToolBar1", "上書き保存", "", "savePage", "上書き保存"},
    {"saveAllButton", "ToolBar1", "すべて保存", "", "saveAllPages", "総て保存"},
    {"pageUpButton", "ToolBar2", "ページアップ", "", "scrollPageUp", "ページアップ"},
    {"pageDownButton", "ToolBar2", "ページダウン", "", "scrollPageDown", "ページダウン|"},
    {"cutButton", "ToolBar2", "切り取り", "", "cut", "テキスト切り取り|"},
    {"copyButton", "ToolBar2", "コピー", "", "copy", "テキストコピー"},
    {"pasteButton", "ToolBar2", "貼り付け", "", "paste", "テキスト貼り付け"},
    {"fontButton", "ToolBar3", "書体", "", "chooseFont", "フォント|"},
    {"convertButton", "ToolBar4", "コンバート", "", "convertPage", "コンバート"},
    {"convertAndPlayButton", "ToolBar4", "コンバート＆再生", "", "convertAndPlay", "コンバート再生"},
    {"playFromStartButton", "ToolBar4", "再生", "", "playFromStart", "再生|"},
    {"playButton", "ToolBar5", "再生", "", "play", "再生|"},
    {"stopButton", "ToolBar5", "停止", "", "stop", "停止|"},
    {"pauseButton", "ToolBar5", "一時停止", "", "pause", "一時停止|"},
    {"rewindButton", "ToolBar5", "巻戻し", "", "rewind", "巻戻し|"},
    {"fastForwardButton", "ToolBar5", "早送り", "", "fastForward", "早送り|"},
    {"undoButton", "ToolBar7", "元に戻す", "", "undo", "元に戻す"},
    {"redoButton", "ToolBar7", "やり直す", "", "redo", "やり直し"},
    {"codeSearchButton", "ToolBar8", "コード検索", "", "searchCode", "コード検索"},
    {"indentButton", "ToolBar9", "インデント", "", "indentByOption", "インデ"},
    {"unindentButton", "ToolBar9", "インデント戻す", "", "unindent", "インデント戻す"},
    {"commentOutButton", "ToolBar10", "コメント", "", "commentOut", "コメントブロック"},
    {"uncommentButton", "ToolBar10", "非コメント", "", "uncomment", "非コメントブロック"},
    {"findButton", "ToolBar11", "検索", "", "toggleFindWindow", "検索"},
    {"replaceButton", "ToolBar11", "置換", "", "toggleReplaceWindow", "置換"},
    {"findNextButton", "ToolBar11", "次を検索", "", "findNext", "次を検索"},
    {"bookmarkUpButton", "ToolBar12", "しおり↑", "", "previousBookmark", "しおり移動↑"},
    {"bookmarkDownButton", "ToolBar12", "しおり↓", "", "nextBookmark", "しおり移動↓"},
    {"refreshButton", "ToolBar13", "リフレッシュ", "", "refreshHighlighting", "テキスト リフレッシュ"},
};

// Scans commandTable() in order and returns the first row whose id equals the given one, or
// nullptr when none does, so a duplicated id would always resolve to its first row.
const Command *row(const char *id) {
    for (const Command &c : commandTable())
        if (qstrcmp(c.id, id) == 0)
            return &c;
    return nullptr;
}

// Checks the table both ways: each expected entry exists with the same place, caption, key,
// handler and hint, and each table row other than a separator is an expected entry; it then checks
// what every menu heading runs as it opens.
TEST(CommandTable, EveryEntryWithItsCaptionKeyAndHandler) {
    // Collects the expected ids so the second loop can report table rows that no entry describes.
    std::set<std::string> expected;
    for (const Entry &e : kEntries) {
        expected.insert(e.id);
        const Command *c = row(e.id);
        // ASSERT rather than EXPECT, because the checks below dereference the row and must not run
        // when it is missing.
        ASSERT_NE(c, nullptr) << e.id;
        EXPECT_STREQ(c->place, e.place) << e.id;
        EXPECT_STREQ(c->caption, e.caption) << e.id;
        EXPECT_STREQ(c->key, e.key) << e.id;
        // Compared as a whole vector, so a handler that runs two commands, or none where one is
        // expected, fails just like one running the wrong command.
        const std::vector<std::string> ran = commandsRunBy(c->handler);
        // An entry with an empty handler, such as editorKeySelectAll, expects its handler to run
        // nothing at all.
        EXPECT_EQ(ran, *e.handler ? std::vector<std::string>{e.handler} : std::vector<std::string>{}) << e.id;
        EXPECT_STREQ(c->hint, e.hint) << e.id;
        // A lone "Alt" is left out of the parse check; its lookup is tested on its own through
        // Qt::Key_Alt at the end of KeyLookupFollowsTheFocus.
        if (*e.key && qstrcmp(e.key, "Alt") != 0) {
            // Every other key must give a non-empty sequence when read in the portable text form,
            // which catches a misspelt key name in the table.
            EXPECT_FALSE(QKeySequence::fromString(e.key, QKeySequence::PortableText).isEmpty()) << e.key;
        }
    }
    // Counts the rows whose place is no menu heading, that is the tool bar rows.
    int buttons = 0;
    for (const Command &c : commandTable()) {
        // Rows with the id "-" are separators rather than entries, and are skipped here and in the
        // later loops over the table.
        if (qstrcmp(c.id, "-") == 0)
            continue;
        // A row added to the table without a matching entry in kEntries fails here.
        EXPECT_TRUE(expected.count(c.id)) << "not an entry of the editor: " << c.id;
        // menuHeading() gives null for a place that names no menu or pop-up menu, which is how
        // tool bar rows are told apart.
        if (!menuHeading(c.place))
            ++buttons;
    }
    // 31 is the number of tool bar rows in kEntries: 4 on ToolBar1, 5 on ToolBar2, 1 on ToolBar3,
    // 3 on ToolBar4, 5 on ToolBar5, then 2, 1, 2, 2, 3, 2 and 1 on ToolBar7 to ToolBar13.
    EXPECT_EQ(buttons, 31);

    // Three menus and the editor's pop-up menu bring their entries up to date as they open; the
    // others run nothing.
    const std::map<std::string, std::string> openings = {{"fileMenu", "fileMenuOpening"},
                                                         {"editMenu", "updateEditCommands"},
                                                         {"viewMenu", "viewMenuOpening"},
                                                         {"editorPopup", "updateEditCommands"}};
    // Every heading not named in the openings map must run nothing as it opens; the four named
    // ones must each run exactly their one command.
    for (const MenuHeading &h : menuHeadings()) {
        // The map is keyed by heading id, so find() returns end() for every heading without an
        // opening command.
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
    // Maps a focus scope and a combined key to the first row that binds that key in that scope.
    std::map<std::pair<std::string, int>, const Command *> seen;
    for (const Command &c : commandTable()) {
        // Rows with an empty key take part in no key lookup and cannot clash.
        if (!*c.key)
            continue;
        // Each pop-up menu is its own scope, while the main menu's headings and the tool bar rows,
        // whose heading is null, share one scope.
        const MenuHeading *h = menuHeading(c.place);
        // This is why Shift+Ctrl+Del may delete to the line end in deleteMenu and delete the page
        // in pageTabsPopup without a clash: the two rows land in different scopes.
        const std::string place = h && h->popup ? c.place : "main menu";
        // toCombined() folds the key and its modifiers into one int, so Ctrl+T and Shift+Ctrl+T
        // count as different keys.
        const auto k = std::make_pair(place, commandKey(c).toCombined());
        // emplace() keeps the first row for a key; when fresh is false the key was seen before and
        // it->second is that earlier row.
        const auto [it, fresh] = seen.emplace(k, &c);
        // A later row whose handler has no run function cannot conflict with the earlier one and
        // is passed over.
        if (fresh || !c.handler.run)
            continue;
        // The allowed clash: in editorPopup editorSearchAllPages binds Ctrl+T ahead of
        // editorKeyRemoveTrailingBlanks, and the earlier row is the one the key lookup returns.
        const bool shadowedTrim = qstrcmp(c.id, "editorKeyRemoveTrailingBlanks") == 0 &&
                                  qstrcmp(it->second->id, "editorSearchAllPages") == 0;
        // Compares the commands run rather than the ids, so editorCut and editorKeyCut, both
        // Ctrl+X in editorPopup and both running cut, pass.
        EXPECT_TRUE(shadowedTrim || commandsRunBy(it->second->handler) == commandsRunBy(c.handler))
            << c.key << " runs " << it->second->id << " and " << c.id << " in " << place;
    }
}

// commandForKey() picks the row for one key combination from where the keys go; the cases pin down
// which scope wins when the same key is bound in several.
TEST(CommandTable, KeyLookupFollowsTheFocus) {
    struct Case {
        const char *key;
        KeyFocus focus;
        // A null id means the lookup must return nullptr, for example Esc, Ctrl+D and Backspace
        // when the focus is not in the editor.
        const char *id; // null: no command takes the key
    } cases[] = {
        {"Ctrl+T", KeyFocus::Editor, "editorSearchAllPages"}, // all pages, keeping the place
        {"Ctrl+T", KeyFocus::Elsewhere, "searchAllPages"},
        {"Shift+Ctrl+Del", KeyFocus::Editor, "editorKeyDeleteToLineEnd"}, // delete to the line end
        {"Shift+Ctrl+Del", KeyFocus::PageTabs, "deletePage"},             // delete the page
        {"Shift+Ctrl+Del", KeyFocus::Elsewhere, "deleteToLineEnd"},
        {"Shift+Ctrl+Ins", KeyFocus::Editor, "createPage"}, // the page keys reach the tab control's menu
        {"Shift+Ctrl+Right", KeyFocus::Editor, "nextPage"},
        {"Shift+Ctrl+Left", KeyFocus::PageTabs, "previousPage"},
        {"Esc", KeyFocus::Editor, "editorKeyPauseOrDeselect"},
        {"Esc", KeyFocus::Elsewhere, nullptr},
        {"F3", KeyFocus::Editor, "editorKeyFindNext"},
        {"Shift+F3", KeyFocus::Editor, "editorKeyFindPrevious"},
        {"F1", KeyFocus::Editor, "editorKeyCodeSearch"},
        {"F1", KeyFocus::Elsewhere, "codeSearch"},
        {"F7", KeyFocus::Editor, "editorKeyConvert"},
        {"Ctrl+A", KeyFocus::Editor, "editorSelectAll"},
        {"Alt+G", KeyFocus::Editor, "editorKeyGoToLine"},
        {"Ctrl+D", KeyFocus::Editor, "editorKeyDeleteRight"},
        {"Ctrl+D", KeyFocus::Elsewhere, nullptr},
        {"Backspace", KeyFocus::Editor, "editorKeyBackspace"},
        {"Backspace", KeyFocus::Elsewhere, nullptr},
        {"Shift+Tab", KeyFocus::Editor, "editorKeyTabLeft"},
        {"Ctrl+Alt+Up", KeyFocus::Editor, "editorKeyBookmarkUp"},
        {"Ctrl+Alt+Down", KeyFocus::Elsewhere, "bookmarkDown"},
        {"A", KeyFocus::Editor, nullptr},
    };
    // Each case's key is a single chord, so only the first combination of the parsed sequence is
    // looked up.
    for (const Case &c : cases) {
        const QKeySequence seq = QKeySequence::fromString(c.key, QKeySequence::PortableText);
        const Command *found = commandForKey(seq[0], c.focus);
        // EXPECT_STREQ treats two null pointers as equal, so an expected "no command" passes only
        // when nothing is found.
        EXPECT_STREQ(found ? found->id : nullptr, c.id) << c.key << " focus " << int(c.focus);
    }
    // Alt alone is built from Qt::Key_Alt directly rather than parsed from text, matching the Alt
    // row that the string checks skip.
    const Command *alt = commandForKey(QKeyCombination(Qt::Key_Alt), KeyFocus::Editor);
    ASSERT_NE(alt, nullptr);
    EXPECT_STREQ(alt->id, "editorKeyAlt");
}

// Fixture for tests that need a running main window; each test calls start() before it touches w,
// and the companion test sets desktop.programs before that call.
class Commands : public EditorSession {
  protected:
    // The user goes back to the main window after a command opened a tool window, which took the
    // keys once it became the active window.
    void backToTheEditor() {
        // Handles pending events first so the tool window's own show and activation are done
        // before the main window takes activation back.
        QCoreApplication::processEvents();
        w->activateWindow();
        w->editor->setFocus();
        // Handles events again so the focus change has arrived before the test sends the next key
        // to the editor.
        QCoreApplication::processEvents();
    }
};

// Builds the window and checks that its actions, menus, pop-up menus and tool buttons all come
// from commandTable(), then that the edit state switches menu, pop-up and button entries together.
TEST_F(Commands, MenusPopupsAndButtonsAreBuiltFromTheTable) {
    start();
    for (const Command &c : commandTable()) {
        if (qstrcmp(c.id, "-") == 0)
            continue;
        // Actions are looked up by row id, so each non-separator row must have produced its own
        // QAction.
        QAction *a = w->action(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.id;
        // As in the table test, the lone Alt key is not compared as a shortcut.
        if (*c.key && qstrcmp(c.key, "Alt") != 0) {
            EXPECT_EQ(a->shortcut(), QKeySequence::fromString(c.key, QKeySequence::PortableText)) << c.id;
        }
    }
    QStringList titles;
    // The main menu bar's actions are its top-level menus, checked by title and order.
    for (QAction *m : w->mainMenu->actions())
        titles << m->text();
    EXPECT_EQ(titles, QStringList({"ファイル(&F)", "編集(&E)", "検索(&S)", "表示(&V)", "オプション(&O)",
                                   "実行(&R)", "ツール(&T)", "デバッグ(&D)", "ヘルプ(&H)"}));
    // The template sub-menu: the two GM2 synthesizers, a separator, the four standards.
    auto *templates = w->findChild<QMenu *>("newMusicTextMenu");
    ASSERT_NE(templates, nullptr);
    QStringList entries;
    // Separators become "-" and other entries their object name, which is the row id.
    for (QAction *a : templates->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(entries, QStringList({"newFantomText", "newSdText", "-", "newGm1Text", "newGm2Text",
                                    "newGsText", "newXgText"}));
    auto *deletes = w->findChild<QMenu *>("deleteMenu");
    ASSERT_NE(deletes, nullptr);
    // deleteToLineEnd sits in the deleteMenu submenu rather than directly in the edit menu.
    EXPECT_TRUE(deletes->actions().contains(w->action("deleteToLineEnd")));
    // The editor's pop-up menu shows eight entries; its hidden ones only carry keys.
    QStringList shown;
    // Separators are skipped so the list holds only the eight entries the user sees.
    for (QAction *a : w->popupMenu("editorPopup")->actions())
        if (!a->isSeparator())
            shown << a->objectName();
    EXPECT_EQ(shown, QStringList({"editorCut", "editorCopy", "editorPaste", "editorDelete", "editorSelectAll",
                                  "editorUndo", "editorRedo", "editorSearchAllPages"}));
    // Every row sits where its place names it: in its menu or pop-up menu, unless hidden, or as a
    // button on the tool bar of that name; every submenu in its parent menu.
    for (const Command &c : commandTable()) {
        if (qstrcmp(c.id, "-") == 0)
            continue;
        QAction *a = w->action(c.id);
        // Pop-up headings are fetched through popupMenu(), main-menu headings found by object name
        // under the menu bar.
        if (const MenuHeading *h = menuHeading(c.place)) {
            QMenu *menu = h->popup ? w->popupMenu(h->id) : w->mainMenu->findChild<QMenu *>(h->id);
            ASSERT_NE(menu, nullptr) << c.id << " in " << c.place;
            // An action is in its menu exactly when its row is visible, so the hidden editorKey
            // rows carry keys without showing.
            EXPECT_EQ(menu->actions().contains(a), c.visible) << c.id << " in " << c.place;
        } else {
            // Tool buttons are found by the row id as object name, and must share the very QAction
            // the menus use.
            auto *button = w->findChild<QToolButton *>(c.id);
            ASSERT_NE(button, nullptr) << c.id << " on " << c.place;
            EXPECT_EQ(button->defaultAction(), a) << c.id;
            // The button's parent widget must be the tool bar whose object name the row's place
            // gives.
            EXPECT_EQ(button->parentWidget()->objectName(), QString::fromLatin1(c.place)) << c.id;
        }
    }
    for (const MenuHeading &h : menuHeadings()) {
        // Headings with an empty parent are top-level menus or pop-up menus and have no parent
        // menu to sit in.
        if (!*h.parent)
            continue;
        auto *parent = w->mainMenu->findChild<QMenu *>(h.parent);
        auto *menu = w->mainMenu->findChild<QMenu *>(h.id);
        ASSERT_TRUE(parent && menu) << h.id << " in " << h.parent;
        // A submenu sits in its parent through its menuAction().
        EXPECT_TRUE(parent->actions().contains(menu->menuAction())) << h.id << " in " << h.parent;
    }
    // Each menu shows its entries and submenus in the order of the table: a submenu stands where
    // its entries come, not ahead of the menu's own entries.
    const struct {
        const char *menu;
        QStringList entries;
    } orders[] = {
        {"fileMenu", {"newText", "newMusicTextMenu", "-", "open"}},
        {"editMenu",
         {"undo", "redo", "-", "cut", "copy", "duplicateLine", "paste", "deleteMenu", "-", "selectAll"}},
        {"optionsMenu",
         {"editorOptions", "-", "bookmark", "bookmarkJumpMenu", "indentMenu", "commentMenu",
          "textConversionMenu", "-", "insertDate"}},
    };
    for (const auto &o : orders) {
        QStringList shownOrder;
        // An action with a menu() stands for a submenu and is named by that submenu's object name.
        for (QAction *a : w->mainMenu->findChild<QMenu *>(o.menu)->actions())
            shownOrder << (a->isSeparator() ? QStringLiteral("-")
                           : a->menu()      ? a->menu()->objectName()
                                            : a->objectName());
        // Only the leading entries are compared, so entries that follow the listed ones may change
        // without breaking this check.
        EXPECT_EQ(shownOrder.mid(0, o.entries.size()), o.entries) << o.menu;
    }
    // The Help menu's support-page entry is left out: the kit has no web page, and nothing may need
    // the internet at run time.
    for (const QAction *a : w->findChildren<QAction *>())
        EXPECT_FALSE(a->text().contains(QString::fromUtf8("サポートページ")))
            << a->objectName().toStdString();
    auto *open = w->findChild<QToolButton *>("openButton");
    ASSERT_NE(open, nullptr);
    // The index into toolBars equals the number in the tool bar's name: openButton on ToolBar1 is
    // at 1, refreshButton on ToolBar13 at 13.
    EXPECT_EQ(open->parentWidget(), w->toolBars[1]);
    // The tool tip is the hint up to its "|", so "ファイル開く|" shows as "ファイル開く".
    EXPECT_EQ(open->toolTip(), QString::fromUtf8("ファイル開く"));
    EXPECT_FALSE(open->icon().isNull());
    auto *refresh = w->findChild<QToolButton *>("refreshButton");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->parentWidget(), w->toolBars[13]);
    // Undo and redo start disabled, as do the commands that need a selection.
    for (const char *id :
         {"undo", "redo", "editorUndo", "editorRedo", "undoButton", "redoButton", "cut", "editorCut"})
        EXPECT_FALSE(w->action(id)->isEnabled()) << id;
    // Left alignment starts as the checked one of the three alignment entries.
    EXPECT_TRUE(w->action("alignLeft")->isChecked());
    // The undo ring's steps switch the menu entries, the pop-up entries and the buttons together.
    auto offered = [&](std::initializer_list<const char *> ids) {
        std::string on;
        for (const char *id : ids)
            if (w->action(id)->isEnabled())
                on += std::string(on.empty() ? "" : " ") + id;
        return on;
    };
    w->editor->setFocus();
    // One typed character makes one undo step, which must switch on all three undo entries.
    type("a");
    EXPECT_EQ(offered({"undo", "editorUndo", "undoButton"}), "undo editorUndo undoButton");
    // Undoing that only step switches redo on and undo off everywhere at once.
    w->action("undo")->trigger();
    EXPECT_EQ(offered({"redo", "editorRedo", "redoButton"}), "redo editorRedo redoButton");
    EXPECT_EQ(offered({"undo", "editorUndo", "undoButton"}), "");
}

// A button's tool tip is the short part of its hint (before the "|"; the long part is empty on
// every button) and stays so when its command is switched on and off, which gives the button its
// action's state again.
TEST_F(Commands, EveryToolButtonShowsItsHintWhateverItsState) {
    // Walks the tool bar rows, checks each button's tool tip, then flips its action's enabled
    // state twice and checks again.
    start();
    int buttons = 0;
    for (const Command &c : commandTable()) {
        if (qstrcmp(c.id, "-") == 0 || menuHeading(c.place))
            continue;
        ++buttons;
        auto *button = w->findChild<QToolButton *>(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        // section('|', 0, 0) gives the text before the first "|", or the whole hint when there is
        // none: "再生|" gives "再生", "上書き保存" stays as it is.
        const QString hint = QString::fromUtf8(c.hint).section('|', 0, 0);
        // Every tool bar row must have a short hint to show.
        EXPECT_FALSE(hint.isEmpty()) << c.id;
        EXPECT_EQ(button->toolTip().toStdString(), hint.toStdString()) << c.id;
        QAction *a = button->defaultAction();
        // Setting the action's enabled state off and back on makes the button take its state from
        // the action again, after which its tool tip must still be the hint.
        const bool was = a->isEnabled();
        a->setEnabled(!was);
        a->setEnabled(was);
        EXPECT_EQ(button->toolTip().toStdString(), hint.toStdString()) << c.id;
    }
    // Same 31 tool bar rows as counted in the table test.
    EXPECT_EQ(buttons, 31);
    // The buttons the edit state switches show their hint after a real change of that state too.
    type("abc");
    w->editor->select(0, 2);
    // Updates the edit commands from this real state before the buttons are checked.
    w->updateEditCommands();
    // Precondition: the cut button really changed state, or the hint checks below would prove
    // nothing.
    ASSERT_TRUE(w->action("cutButton")->isEnabled());
    for (const auto &[id, hint] : {std::pair{"cutButton", "テキスト切り取り"},
                                   {"copyButton", "テキストコピー"},
                                   {"pasteButton", "テキスト貼り付け"},
                                   {"saveAllButton", "総て保存"},
                                   {"undoButton", "元に戻す"},
                                   {"redoButton", "やり直し"}})
        EXPECT_EQ(w->findChild<QToolButton *>(id)->toolTip().toStdString(), hint) << id;
}

// Drives keys into the editor to show that the focus decides which command a key runs, and that
// plain editing keys still reach the text.
TEST_F(Commands, KeysInTheEditorAndOnTheTabs) {
    start();
    w->editor->setFocus();
    type("abc def");
    // Puts the caret after "abc", so deleting to the line end removes " def".
    w->editor->setSelStart(3);
    // In the editor Shift+Ctrl+Del runs editorKeyDeleteToLineEnd; on the tabs it would delete the
    // page, which the page count check rules out.
    QTest::keyClick(w->editor, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(w->editor->text(), "abc"); // deleted to the line end, the page stays
    EXPECT_EQ(w->pageCount(), 1);

    // The same key after a click on a tab deletes the page: a real-X test clicks the tab.

    // Ctrl+T in the editor opens the search over all pages and leaves the text alone.
    w->editor->setFocus();
    // The caret goes back to the end of "abc" so the two typed blanks become trailing blanks.
    w->editor->setSelStart(3);
    type("  ");
    // Had Ctrl+T run the trailing-blank removal, the text would lose those blanks and differ from
    // this copy.
    const QByteArray before = w->editor->text();
    QTest::keyClick(w->editor, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(w->allPagesSearchWindow->isVisible());
    EXPECT_EQ(w->editor->text(), before);
    // The search window took the keys once it showed; this returns them to the editor before the
    // second Ctrl+T.
    backToTheEditor();
    // A second Ctrl+T from the editor toggles the window closed.
    QTest::keyClick(w->editor, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(w->allPagesSearchWindow->isVisible());

    // Plain editing keys still reach the editor.
    QTest::keyClick(w->editor, Qt::Key_Backspace);
    QTest::keyClick(w->editor, Qt::Key_Backspace);
    EXPECT_EQ(w->editor->text(), "abc");
    w->editor->setSelStart(0);
    // Delete at the start removes the "a", leaving "bc".
    QTest::keyClick(w->editor, Qt::Key_Delete);
    EXPECT_EQ(w->editor->text(), "bc");
    // The page keys of the tab control's menu act from the editor too.
    QTest::keyClick(w->editor, Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(w->pageCount(), 2);
    EXPECT_EQ(w->pageIndex(), 1);
    // Shift+Ctrl+Left steps back to the first page.
    QTest::keyClick(w->editor, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(w->pageIndex(), 0);
}

// Clipboard contents that count every read: what formats they hold and the data of any of them
// (text(), html(), data() and the rest all come through retrieveData()).
class CountingMimeData : public QMimeData {
  public:
    // Refers to a counter the test owns, since the clipboard holds this object once it is set and
    // the test reads the count from outside.
    int &asked;
    explicit CountingMimeData(int &counter) : asked(counter) {}
    // Counts format queries as reads.
    bool hasFormat(const QString &mimeType) const override {
        ++asked;
        return QMimeData::hasFormat(mimeType);
    }
    // Counts listing of formats as a read.
    QStringList formats() const override {
        ++asked;
        return QMimeData::formats();
    }

  protected:
    // Counts each fetch of data, which all the typed getters go through.
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override {
        ++asked;
        return QMimeData::retrieveData(mimeType, type);
    }
};

// Paste is offered while the clipboard holds text, as soon as the clipboard changes (no edit in
// between), and typing does not ask the clipboard again.
TEST_F(Commands, PasteFollowsTheClipboardWithoutReadingItPerKey) {
    // Checks that paste is offered from the clipboard's content and that ordinary typing does not
    // read the clipboard.
    start();
    w->editor->setFocus();
    const char *pastes[] = {"paste", "editorPaste", "pasteButton"};
    // Counts enabled paste entries and requires all three or none, returning true only when all
    // three are on.
    auto pasteOffered = [&] {
        int on = 0;
        for (const char *id : pastes)
            on += w->action(id)->isEnabled() ? 1 : 0;
        EXPECT_TRUE(on == 0 || on == 3) << on; // all three entries agree
        return on == 3;
    };
    // An empty clipboard offers no paste.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(pasteOffered());
    QApplication::clipboard()->setText("abc");
    EXPECT_TRUE(pasteOffered());
    // Clipboard data holding only an image format, with no text, must turn paste off.
    auto *image = new QMimeData;
    image->setData("image/png", "\x89PNG");
    QApplication::clipboard()->setMimeData(image);
    EXPECT_FALSE(pasteOffered());

    // From here on every read of the clipboard's data is counted.
    int asked = 0;
    auto *counted = new CountingMimeData(asked);
    counted->setText("xyz");
    QApplication::clipboard()->setMimeData(counted);
    EXPECT_TRUE(pasteOffered());
    // Records the reads caused by the clipboard change itself, so only reads after it are
    // compared.
    const int afterChange = asked;
    // Typing, Return, Backspace and Ctrl+Z must not read the clipboard at all.
    type("typed text");
    QTest::keyClick(w->editor, Qt::Key_Return);
    QTest::keyClick(w->editor, Qt::Key_Backspace);
    QTest::keyClick(w->editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(asked, afterChange);
    // Paste stays offered after the edits, without any new read.
    EXPECT_TRUE(pasteOffered());
    // Ctrl+V still pastes, putting "xyz" at the caret after the typed text.
    QTest::keyClick(w->editor, Qt::Key_V, Qt::ControlModifier); // the key still pastes
    EXPECT_TRUE(w->editor->text().endsWith("xyz")) << w->editor->text().constData();
    // Leaves an empty clipboard for the tests that follow.
    QApplication::clipboard()->clear();
}

// The search over all pages takes the selected text; from the main menu it also keeps where the
// editor stood, to return there; from the editor's Ctrl+T it does not.
TEST_F(Commands, SearchOverAllPagesFromTheEditorKeepsNoReturnPlace) {
    // Checks where the search over all pages takes its text and whether it keeps a place to return
    // to, then F3's hand-over to the find window.
    start();
    type("one two three");
    // select(4, 3) selects "two" in "one two three".
    w->editor->select(4, 3);
    w->editor->setFocus();
    QTest::keyClick(w->editor, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(w->allPagesSearchWindow->isVisible());
    EXPECT_EQ(w->allPagesSearchWindow->searchText(), "two");
    // A page of -1 means no return place was kept.
    EXPECT_EQ(w->allPagesSearchWindow->returnPlace().page, -1);
    // The selection is cleared once its text has gone to the search window.
    EXPECT_EQ(w->editor->selLength(), 0);
    // Called directly, the toggle closes the open window.
    w->toggleAllPagesSearch(); // closes
    // select(8, 5) selects "three".
    w->editor->select(8, 5);
    // Started from the main menu entry, the window keeps page 0 and the selection start 8 as its
    // return place.
    w->action("searchAllPages")->trigger();
    EXPECT_EQ(w->allPagesSearchWindow->searchText(), "three");
    EXPECT_EQ(w->allPagesSearchWindow->returnPlace().page, 0);
    EXPECT_EQ(w->allPagesSearchWindow->returnPlace().selStart, 8);
    // Gives the keys back to the editor so F3 below reaches it.
    backToTheEditor();

    // F3 hands a selection to the find window before it searches.
    w->editor->select(0, 3);
    // With "one" selected, F3 hands that text to the find window as its search text.
    QTest::keyClick(w->editor, Qt::Key_F3);
    EXPECT_EQ(w->findWindow->searchText(), "one");
}

// The command behind the Alt key; the key itself, and the menu bar navigation it must not start,
// are driven through a real X server (FocusKeys.AltAloneKeepsTheKeysInTheEditor).
TEST_F(Commands, AltAloneKeepsTheFocusInTheEditor) {
    // The main window is active and the editor focused, so the Alt key reaches the editor.
    start();
    w->activateWindow();
    w->editor->setFocus();
    QTest::keyClick(w->editor, Qt::Key_Alt, Qt::AltModifier);
    // After the Alt key the editor still has the focus.
    EXPECT_TRUE(w->editor->hasFocus());
    // With focus moved to the sound source box, calling the command directly must bring the focus
    // back to the editor.
    w->soundSourceBox->setFocus();
    w->keepFocusOnAlt();
    EXPECT_TRUE(w->editor->hasFocus());
}

// Each tool-window command shows its window, and a second press closes it.
TEST_F(Commands, EachToolWindowCommandTogglesItsWindow) {
    // Every tool-window command is triggered twice: the first shows its window, the second hides
    // it again.
    start();
    struct Case {
        const char *id;
        const char *title;
        const char *section;
    } cases[] = {
        {"find", "検索", "Form15"},
        {"replace", "置換", "Form16"},
        {"goToLine", "指定行に移動", "Form4"},
        {"searchAllPages", "全タブ検索／置換", "Form23"},
        {"editorSearchAllPages", "全タブ検索／置換", "Form23"},
        {"fileLister", "ファイルダイアログ", "Form6"},
        {"customize", "カスタマイズ", "Form5"},
        {"barsCustomize", "カスタマイズ", "Form5"},
        {"editorOptions", "エディタオプション", "Form24"},
        {"barsEditorOptions", "エディタオプション", "Form24"},
        {"print", "印刷", "Form17"},
        {"soundDevice", "音源デバイス", "Form7"},
        {"trackCheck", "\"MThd\" チェック", "Form8"},
        {"phraseCheck", "”MTｒｋ” チェック", "Form9"},
        {"dumpList", "ダンプリスト", "Form19"},
        {"conversionLog", "コンバートログ", "Form10"},
        {"returnValues", "コンバータ戻り値", "Form12"},
        {"errorCodeTable", "エラーコード表", "Form22"},
        {"version", "バージョン情報", "Form2"},
    };
    for (const Case &c : cases) {
        // Only one tool window is open at a time here, since each case closes its window before
        // the next case starts.
        w->action(c.id)->trigger();
        ToolWindow *shown = nullptr;
        // Takes the visible tool window; if several were visible, the last one in toolWindows()
        // order would be chosen.
        for (ToolWindow *t : w->toolWindows())
            if (t->isVisible())
                shown = t;
        ASSERT_NE(shown, nullptr) << c.id;
        EXPECT_EQ(shown->windowTitle(), QString::fromUtf8(c.title)) << c.id;
        // Each window also reports the section it belongs to; two commands may share a window and
        // section, as searchAllPages and editorSearchAllPages do.
        EXPECT_EQ(shown->section(), c.section) << c.id;
        w->action(c.id)->trigger();
        // The same action triggered again must hide the window it showed.
        EXPECT_FALSE(shown->isVisible()) << c.id;
    }
}

// Checks that the player and keyboard commands start the programs found in the configured program
// folder, and that when no program is found nothing starts and the status bar names the program.
TEST_F(Commands, CompanionProgramsStartFromBesideTheEditor) {
    QTemporaryDir programs;
    // Writes a minimal shell script for each companion program, made executable for the owner.
    for (const char *name : {"VexmoraPlayer", "VexmoraKeyboard"}) {
        QFile f(programs.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // Permissions are set after close(), once the file holds its content.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Must be set before start(), so the window is built with this program folder.
    desktop.programs = programs.path();
    start();
    w->action("startPlayer")->trigger();
    w->action("startKeyboard")->trigger();
    using Start = std::pair<QString, QStringList>;
    // Each start is recorded as program path and arguments; both start with no arguments.
    EXPECT_EQ(desktop.started, (std::vector<Start>{{programs.filePath("VexmoraPlayer"), {}},
                                                   {programs.filePath("VexmoraKeyboard"), {}}}));

    // Found nowhere (and never in the current folder): the status bar says so.
    QTemporaryDir empty;
    // The program folder and PATH now point at an empty folder, while the current folder holds the
    // scripts, so the player is found only if the current folder were searched.
    desktop.programs = empty.path();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(programs.path());
    w->action("startPlayer")->trigger();
    // The current folder and PATH are put back right after the one trigger, so later steps and
    // tests see the old values.
    QDir::setCurrent(cwd);
    qputenv("PATH", path);
    // The first status bar field must name the program that was not found.
    EXPECT_TRUE(status(0).contains("VexmoraPlayer"));
    // No third start was recorded.
    EXPECT_EQ(desktop.started.size(), 2u);
}

} // namespace
