// The command table and the building of menus, pop-up menus, tool buttons and keys from it.
#include "commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <array>

#include "editor_window.h"
#include "line_number_gutter.h"
#include "rich_edit.h"

namespace vexmora::editor {

// Builds a CommandHandler whose lambda calls the named member of CommandTarget. The member name is
// pasted into the lambda body, so a misspelt or removed method fails to compile instead of failing
// when the command runs. The lambda captures nothing, so every row of the table can be a constant.
#define RUN(method)                                                                                          \
    CommandHandler {                                                                                         \
        [](CommandTarget &t) { t.method(); }                                                                 \
    }
// Like RUN, but also passes one argument. The argument is written into the lambda body, and the
// lambda captures nothing, so it must be a constant or a name visible without capture, such as
// MusicTemplate::FantomXv.
#define RUN_WITH(method, argument)                                                                           \
    CommandHandler {                                                                                         \
        [](CommandTarget &t) { t.method(argument); }                                                         \
    }

// Returns the menu headings, built once on first call as a function-local static. buildCommands
// creates the menus in this order. A submenu's parent must therefore come before it, because the
// parent is fetched with map::at, which throws std::out_of_range for an id not yet created. Main
// menus reach the menu bar in this order.
const std::vector<MenuHeading> &menuHeadings() {
    // A heading with a parent is a submenu. One marked popup is kept apart for pop-up use and
    // never joins the bar. The opening handler, when set, runs each time that menu is about to
    // show.
    static const std::vector<MenuHeading> headings = {
        {.id = "fileMenu", .caption = "ファイル(&F)", .opening = RUN(fileMenuOpening)},
        {.id = "newMusicTextMenu", .caption = "新規ﾐｭｰｼﾞｯｸ作成", .parent = "fileMenu"},
        {.id = "editMenu", .caption = "編集(&E)", .opening = RUN(updateEditCommands)},
        {.id = "deleteMenu", .caption = "削除", .parent = "editMenu"},
        {.id = "findMenu", .caption = "検索(&S)"},
        {.id = "viewMenu", .caption = "表示(&V)", .opening = RUN(viewMenuOpening)},
        {.id = "optionsMenu", .caption = "オプション(&O)"},
        {.id = "bookmarkJumpMenu", .caption = "しおりの移動", .parent = "optionsMenu"},
        {.id = "indentMenu", .caption = "テキストインデント", .parent = "optionsMenu"},
        {.id = "commentMenu", .caption = "テキストコメント", .parent = "optionsMenu"},
        {.id = "textConversionMenu", .caption = "テキスト変換", .parent = "optionsMenu"},
        {.id = "runMenu", .caption = "実行(&R)"},
        {.id = "toolMenu", .caption = "ツール(&T)"},
        {.id = "debugMenu", .caption = "デバッグ(&D)"},
        {.id = "helpMenu", .caption = "ヘルプ(&H)"},
        // The editor's pop-up menu also serves the line-number gutter.
        {.id = "editorPopup", .opening = RUN(updateEditCommands), .popup = true},
        // The cool bar's, also over the sound-source and position panels on it.
        {.id = "coolBarPopup", .popup = true},
        {.id = "pageTabsPopup", .popup = true},
        {.id = "windowPopup", .popup = true},
    };
    // The vector is static, so the pointers that menuHeading hands out stay valid for the life of
    // the program.
    return headings;
}

// Finds a heading by its id with a linear scan. The list is short and the lookup runs only while
// building menus and when matching a key against main-menu places.
const MenuHeading *menuHeading(const char *id) {
    for (const MenuHeading &h : menuHeadings())
        if (qstrcmp(h.id, id) == 0)
            return &h;
    // Places that are not headings end here, for example the tool bar names "ToolBar1" to
    // "ToolBar13". That is how isMainMenu and placeSubmenu tell tool-bar rows from menu rows.
    return nullptr;
}

// Each row is one command. Its place is either a heading id or a tool bar's object name. A row
// with id "-" is a separator in the menu its place names. Table order decides three things: the
// order of entries in each menu, the order of buttons on each tool bar, and which row wins when
// two rows in one place share a key, because findInPlace returns the first match.
const std::vector<Command> &commandTable() {
    using enum EnableRule;
    // Duplicate keys are settled by place and then by order. For example, Ctrl+T in editorPopup
    // belongs to both editorSearchAllPages and the later editorKeyRemoveTrailingBlanks, so the
    // first one wins. Shift+Ctrl+Del also has three meanings: with the editor focused it finds
    // editorKeyDeleteToLineEnd, with the tabs focused it finds deletePage, and elsewhere it falls
    // through to deleteToLineEnd in the main-menu submenu deleteMenu.
    static const std::vector<Command> table = {
        // ---- File ---------------------------------------------------------------------------
        {.id = "newText", .caption = "新規作成", .handler = RUN(newText), .place = "fileMenu"},
        {.id = "newFantomText",
         .caption = "Fantom/XV(GM2)",
         .handler = RUN_WITH(newMusicText, MusicTemplate::FantomXv),
         .place = "newMusicTextMenu"},
        {.id = "newSdText",
         .caption = "SD80/SD90(GM2)",
         .handler = RUN_WITH(newMusicText, MusicTemplate::Sd),
         .place = "newMusicTextMenu"},
        {.id = "-", .place = "newMusicTextMenu"},
        {.id = "newGm1Text",
         .caption = "GM Level1",
         .handler = RUN_WITH(newMusicText, MusicTemplate::GmLevel1),
         .place = "newMusicTextMenu"},
        {.id = "newGm2Text",
         .caption = "GM Level2",
         .handler = RUN_WITH(newMusicText, MusicTemplate::GmLevel2),
         .place = "newMusicTextMenu"},
        {.id = "newGsText",
         .caption = "ＧＳ (Roland)",
         .handler = RUN_WITH(newMusicText, MusicTemplate::Gs),
         .place = "newMusicTextMenu"},
        {.id = "newXgText",
         .caption = "ＸＧ (YAMAHA)",
         .handler = RUN_WITH(newMusicText, MusicTemplate::Xg),
         .place = "newMusicTextMenu"},
        {.id = "-", .place = "fileMenu"},
        {.id = "open", .caption = "開く...", .handler = RUN(openFiles), .place = "fileMenu"},
        {.id = "openProject",
         .caption = "プロジェクトを開く",
         .handler = RUN(openProject),
         .place = "fileMenu"},
        {.id = "reopen", .caption = "開き直す", .handler = RUN(reopenFile), .place = "fileMenu"},
        {.id = "-", .place = "fileMenu"},
        {.id = "save",
         .caption = "上書き保存",
         .key = "Ctrl+S",
         .handler = RUN(savePage),
         .place = "fileMenu",
         .enable = ShownPageModified},
        {.id = "saveAs", .caption = "名前を付けて保存...", .handler = RUN(savePageAs), .place = "fileMenu"},
        {.id = "saveAll",
         .caption = "すべて保存",
         .handler = RUN(saveAllPages),
         .place = "fileMenu",
         .enable = AnyPageModified},
        {.id = "-", .place = "fileMenu"},
        {.id = "close", .caption = "閉じる", .handler = RUN(closePage), .place = "fileMenu"},
        {.id = "closeAll", .caption = "すべて閉じる", .handler = RUN(closeAllPages), .place = "fileMenu"},
        {.id = "-", .place = "fileMenu"},
        {.id = "print", .caption = "印刷...", .handler = RUN(togglePrintWindow), .place = "fileMenu"},
        {.id = "-", .place = "fileMenu"},
        {.id = "exit", .caption = "終了", .handler = RUN(exitProgram), .place = "fileMenu"},

        // ---- Edit ---------------------------------------------------------------------------
        {.id = "undo",
         .caption = "元に戻す",
         .key = "Ctrl+Z",
         .handler = RUN(undo),
         .place = "editMenu",
         .enable = UndoRing},
        {.id = "redo",
         .caption = "やり直す",
         .key = "Shift+Ctrl+Z",
         .handler = RUN(redo),
         .place = "editMenu",
         .enable = UndoRing},
        {.id = "-", .place = "editMenu"},
        {.id = "cut",
         .caption = "切り取り",
         .key = "Ctrl+X",
         .handler = RUN(cut),
         .place = "editMenu",
         .enable = Selection},
        {.id = "copy",
         .caption = "コピー",
         .key = "Ctrl+C",
         .handler = RUN(copy),
         .place = "editMenu",
         .enable = Selection},
        {.id = "duplicateLine",
         .caption = "複製",
         .key = "F10",
         .handler = RUN(duplicateLine),
         .place = "editMenu"},
        {.id = "paste",
         .caption = "貼り付け",
         .key = "Ctrl+V",
         .handler = RUN(paste),
         .place = "editMenu",
         .enable = ClipboardText},
        {.id = "deleteSelection",
         .caption = "削除(&D)",
         .handler = RUN(deleteSelection),
         .place = "deleteMenu",
         .enable = Selection},
        {.id = "deleteLine",
         .caption = "行削除",
         .key = "Ctrl+Y",
         .handler = RUN(deleteLine),
         .place = "deleteMenu"},
        {.id = "deleteFromLineStart",
         .caption = "カーソル左削除(&L)",
         .key = "Ctrl+Del",
         .handler = RUN(deleteFromLineStart),
         .place = "deleteMenu"},
        {.id = "deleteToLineEnd",
         .caption = "カーソル右削除(&R)",
         .key = "Shift+Ctrl+Del",
         .handler = RUN(deleteToLineEnd),
         .place = "deleteMenu"},
        {.id = "-", .place = "editMenu"},
        {.id = "selectAll",
         .caption = "すべて選択",
         .key = "Ctrl+A",
         .handler = RUN(selectAllText),
         .place = "editMenu"},
        {.id = "removeTrailingBlanks",
         .caption = "テキスト行末削除",
         .handler = RUN(removeTrailingBlanks),
         .place = "editMenu"},
        {.id = "-", .place = "editMenu"},
        {.id = "lineUp",
         .caption = "ラインアップ",
         .key = "Ctrl+Up",
         .handler = RUN(scrollLineUp),
         .place = "editMenu"},
        {.id = "lineDown",
         .caption = "ラインダウン",
         .key = "Ctrl+Down",
         .handler = RUN(scrollLineDown),
         .place = "editMenu"},
        {.id = "pageUp",
         .caption = "ページアップ",
         .key = "Shift+Ctrl+Up",
         .handler = RUN(scrollPageUp),
         .place = "editMenu"},
        {.id = "pageDown",
         .caption = "ページダウン",
         .key = "Shift+Ctrl+Down",
         .handler = RUN(scrollPageDown),
         .place = "editMenu"},

        // ---- Search -------------------------------------------------------------------------
        {.id = "find",
         .caption = "検索",
         .key = "Ctrl+F",
         .handler = RUN(toggleFindWindow),
         .place = "findMenu"},
        {.id = "replace",
         .caption = "置換",
         .key = "Ctrl+R",
         .handler = RUN(toggleReplaceWindow),
         .place = "findMenu"},
        {.id = "findNext", .caption = "次を検索", .key = "F3", .handler = RUN(findNext), .place = "findMenu"},
        {.id = "goToLine",
         .caption = "指定行に移動",
         .key = "Ctrl+G",
         .handler = RUN(toggleGoToLineWindow),
         .place = "findMenu"},
        {.id = "searchAllPages",
         .caption = "全タブ検索／置換",
         .key = "Ctrl+T",
         .handler = RUN(toggleAllPagesSearch),
         .place = "findMenu"},
        {.id = "fileLister",
         .caption = "ファイルダイアログ",
         .handler = RUN(toggleFileLister),
         .place = "findMenu"},

        // ---- View ---------------------------------------------------------------------------
        {.id = "font", .caption = "書体", .handler = RUN(chooseFont), .place = "viewMenu"},
        {.id = "wordWrap",
         .caption = "右端で折り返す",
         .handler = RUN(toggleWordWrap),
         .place = "viewMenu",
         .checkable = true},
        {.id = "-", .place = "viewMenu"},
        {.id = "alignLeft",
         .caption = "段落左揃え",
         .handler = RUN(alignLeft),
         .place = "viewMenu",
         .checkable = true,
         .checked = true},
        {.id = "alignCenter",
         .caption = "段落中央揃え",
         .handler = RUN(alignCenter),
         .place = "viewMenu",
         .checkable = true},
        {.id = "alignRight",
         .caption = "段落右揃え",
         .handler = RUN(alignRight),
         .place = "viewMenu",
         .checkable = true},
        {.id = "-", .place = "viewMenu"},
        {.id = "refresh",
         .caption = "テキスト リフレッシュ",
         .handler = RUN(refreshHighlighting),
         .place = "viewMenu"},
        {.id = "customize",
         .caption = "カスタマイズ",
         .handler = RUN(toggleCustomizeWindow),
         .place = "viewMenu"},

        // ---- Options ------------------------------------------------------------------------
        {.id = "editorOptions",
         .caption = "エディタオプション",
         .handler = RUN(toggleOptionsWindow),
         .place = "optionsMenu"},
        {.id = "-", .place = "optionsMenu"},
        {.id = "bookmark",
         .caption = "しおり",
         .key = "F12",
         .handler = RUN(toggleBookmark),
         .place = "optionsMenu"},
        {.id = "bookmarkUp",
         .caption = "上に移動",
         .key = "Ctrl+Alt+Up",
         .handler = RUN(previousBookmark),
         .place = "bookmarkJumpMenu"},
        {.id = "bookmarkDown",
         .caption = "下に移動",
         .key = "Ctrl+Alt+Down",
         .handler = RUN(nextBookmark),
         .place = "bookmarkJumpMenu"},
        {.id = "indentWithBlank",
         .caption = "インデント(SPC)",
         .handler = RUN(indentWithBlank),
         .place = "indentMenu"},
        {.id = "indentWithTab",
         .caption = "インデント(TAB)",
         .handler = RUN(indentWithTab),
         .place = "indentMenu"},
        {.id = "unindent", .caption = "インデント戻す", .handler = RUN(unindent), .place = "indentMenu"},
        {.id = "commentOut",
         .caption = "コメントブロック",
         .handler = RUN(commentOut),
         .place = "commentMenu"},
        {.id = "uncomment",
         .caption = "非コメントブロック",
         .handler = RUN(uncomment),
         .place = "commentMenu"},
        {.id = "toLowerCase",
         .caption = "大文字⇒小文字",
         .key = "Shift+Ctrl+F1",
         .handler = RUN(toLowerCase),
         .place = "textConversionMenu"},
        {.id = "toUpperCase",
         .caption = "小文字⇒大文字",
         .key = "Shift+Ctrl+F2",
         .handler = RUN(toUpperCase),
         .place = "textConversionMenu"},
        {.id = "toHalfWidth",
         .caption = "全角⇒半角",
         .key = "Shift+Ctrl+F3",
         .handler = RUN(toHalfWidth),
         .place = "textConversionMenu"},
        {.id = "toFullWidth",
         .caption = "半角⇒全角",
         .key = "Shift+Ctrl+F4",
         .handler = RUN(toFullWidth),
         .place = "textConversionMenu"},
        {.id = "toHiragana",
         .caption = "カタカナ⇒ひらがな",
         .key = "Shift+Ctrl+F5",
         .handler = RUN(toHiragana),
         .place = "textConversionMenu"},
        {.id = "toKatakana",
         .caption = "ひらがな⇒カタカナ",
         .key = "Shift+Ctrl+F6",
         .handler = RUN(toKatakana),
         .place = "textConversionMenu"},
        {.id = "-", .place = "optionsMenu"},
        {.id = "insertDate",
         .caption = "日付と時計(&T)",
         .handler = RUN(insertDateStamp),
         .place = "optionsMenu"},

        // ---- Run ----------------------------------------------------------------------------
        {.id = "convert",
         .caption = "コンバート",
         .key = "F7",
         .handler = RUN(convertPage),
         .place = "runMenu"},
        {.id = "convertAndPlay",
         .caption = "コンバート＆再生",
         .key = "F8",
         .handler = RUN(convertAndPlay),
         .place = "runMenu"},
        {.id = "playFromStart",
         .caption = "再生",
         .key = "F9",
         .handler = RUN(playFromStart),
         .place = "runMenu"},
        {.id = "-", .place = "runMenu"},
        {.id = "play", .caption = "再生", .handler = RUN(play), .place = "runMenu"},
        {.id = "stop", .caption = "停止", .handler = RUN(stop), .place = "runMenu"},
        {.id = "pause", .caption = "一時停止", .handler = RUN(pause), .place = "runMenu"},
        {.id = "rewind", .caption = "巻戻し", .handler = RUN(rewind), .place = "runMenu"},
        {.id = "fastForward", .caption = "早送り", .handler = RUN(fastForward), .place = "runMenu"},
        {.id = "-", .place = "runMenu"},
        {.id = "soundDevice",
         .caption = "音源デバイス",
         .handler = RUN(toggleSoundDeviceWindow),
         .place = "runMenu"},

        // ---- Tools --------------------------------------------------------------------------
        {.id = "trackCheck",
         .caption = "”MThd” トラックチェック",
         .key = "F5",
         .handler = RUN(toggleTrackCheck),
         .place = "toolMenu"},
        {.id = "phraseCheck",
         .caption = "”MTrk” フレーズチェック",
         .key = "F6",
         .handler = RUN(togglePhraseCheck),
         .place = "toolMenu"},
        {.id = "-", .place = "toolMenu"},
        {.id = "startPlayer", .caption = "MIDI PLAYER", .handler = RUN(startPlayer), .place = "toolMenu"},
        {.id = "startKeyboard",
         .caption = "MIDI KEYBOARD",
         .handler = RUN(startKeyboard),
         .place = "toolMenu"},
        {.id = "-", .place = "toolMenu"},
        {.id = "webBrowser",
         .caption = "WebBrowser",
         .key = "F11",
         .handler = RUN(toggleWebPreview),
         .place = "toolMenu"},

        // ---- Debug --------------------------------------------------------------------------
        {.id = "conversionLog",
         .caption = "コンバートログ",
         .handler = RUN(toggleConversionLog),
         .place = "debugMenu"},
        {.id = "returnValues",
         .caption = "コンバータ戻り値",
         .handler = RUN(toggleReturnValues),
         .place = "debugMenu"},
        {.id = "dumpList", .caption = "ダンプリスト", .handler = RUN(toggleDumpList), .place = "debugMenu"},

        // ---- Help ---------------------------------------------------------------------------
        // The support-page entry is left out: the kit has no web page, and nothing may need the
        // internet at run time.
        {.id = "midiHelp", .caption = "MIDIヘルプ", .handler = RUN(toggleMidiHelp), .place = "helpMenu"},
        {.id = "mmlHelp", .caption = "ＭＭＬヘルプ", .handler = RUN(toggleMmlHelp), .place = "helpMenu"},
        {.id = "-", .place = "helpMenu"},
        {.id = "codeSearch",
         .caption = "コード検索",
         .key = "F1",
         .handler = RUN(searchCode),
         .place = "helpMenu"},
        {.id = "helpSearch",
         .caption = "ヘルプ検索",
         .key = "F2",
         .handler = RUN(toggleHelpSearch),
         .place = "helpMenu"},
        {.id = "errorCodeTable",
         .caption = "エラーコード表",
         .key = "F4",
         .handler = RUN(toggleErrorCodeTable),
         .place = "helpMenu"},
        {.id = "helpPage", .caption = "エディタのヘルプ", .handler = RUN(showHelpPage), .place = "helpMenu"},
        {.id = "-", .place = "helpMenu"},
        {.id = "version",
         .caption = "バージョン情報",
         .handler = RUN(toggleVersionWindow),
         .place = "helpMenu"},

        // ---- the editor's and the gutter's pop-up menu ---------------------------------------
        {.id = "editorCut",
         .caption = "切り取り",
         .key = "Ctrl+X",
         .handler = RUN(cut),
         .place = "editorPopup",
         .enable = Selection},
        {.id = "editorCopy",
         .caption = "コピー",
         .key = "Ctrl+C",
         .handler = RUN(copy),
         .place = "editorPopup",
         .enable = Selection},
        {.id = "editorPaste",
         .caption = "貼り付け",
         .key = "Ctrl+V",
         .handler = RUN(paste),
         .place = "editorPopup",
         .enable = ClipboardText},
        {.id = "editorDelete",
         .caption = "削除",
         .handler = RUN(deleteSelection),
         .place = "editorPopup",
         .enable = Selection},
        {.id = "-", .place = "editorPopup"},
        {.id = "editorSelectAll",
         .caption = "すべて選択",
         .key = "Ctrl+A",
         .handler = RUN(selectAllText),
         .place = "editorPopup"},
        {.id = "-", .place = "editorPopup"},
        {.id = "editorUndo",
         .caption = "元に戻す",
         .key = "Ctrl+Z",
         .handler = RUN(undo),
         .place = "editorPopup",
         .enable = UndoRing},
        {.id = "editorRedo",
         .caption = "やり直す",
         .key = "Shift+Ctrl+Z",
         .handler = RUN(redo),
         .place = "editorPopup",
         .enable = UndoRing},
        {.id = "-", .place = "editorPopup"},
        {.id = "editorSearchAllPages",
         .caption = "タブ置換",
         .key = "Ctrl+T",
         .handler = RUN(toggleAllPagesSearchKeepingPlace),
         .place = "editorPopup"},
        // Hidden entries: they carry the editor's keys.
        {.id = "editorKeyBackspace",
         .caption = "BS",
         .key = "Backspace",
         .handler = RUN(backspace),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyDelete",
         .caption = "DEL",
         .key = "Del",
         .handler = RUN(deleteForward),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyDeleteRight",
         .caption = "カーソル右削除",
         .key = "Ctrl+D",
         .handler = RUN(deleteToLineEnd),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyGoToLine",
         .caption = "指定行に移動",
         .key = "Alt+G",
         .handler = RUN(toggleGoToLineWindow),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyTabLeft",
         .caption = "SHIFT+TAB",
         .key = "Shift+Tab",
         .handler = RUN(caretLeftByTab),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyTabRight",
         .caption = "CTRL+TAB",
         .key = "Ctrl+Tab",
         .handler = RUN(caretRightByTab),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeySkipToLineEnd",
         .caption = "ライン終端スキップ",
         .key = "Ctrl+Right",
         .handler = RUN(skipToLineEnd),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeySkipToLineStart",
         .caption = "ライン先頭方向にスキップ",
         .key = "Ctrl+Left",
         .handler = RUN(skipToLineStart),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyRemoveTrailingBlanks",
         .caption = "テキスト行末削除",
         .key = "Ctrl+T",
         .handler = RUN(removeTrailingBlanks),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyWebBrowser",
         .caption = "WebBrowser",
         .key = "F11",
         .handler = RUN(toggleWebPreview),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyFindPrevious",
         .caption = "前を検索",
         .key = "Shift+F3",
         .handler = RUN(findNext),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyPauseOrDeselect",
         .caption = "演奏一時停止",
         .key = "Esc",
         .handler = RUN(pauseOrClearSelection),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyAlt",
         .caption = "ALT",
         .key = "Alt",
         .handler = RUN(keepFocusOnAlt),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyBookmark",
         .caption = "しおり",
         .key = "F12",
         .handler = RUN(toggleBookmark),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyBookmarkUp",
         .caption = "しおり上に移動",
         .key = "Ctrl+Alt+Up",
         .handler = RUN(previousBookmark),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyBookmarkDown",
         .caption = "しおり下に移動",
         .key = "Ctrl+Alt+Down",
         .handler = RUN(nextBookmark),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeySave",
         .caption = "上書き保存",
         .key = "Ctrl+S",
         .handler = RUN(savePage),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyCut",
         .caption = "切り取り",
         .key = "Ctrl+X",
         .handler = RUN(cut),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyCopy",
         .caption = "コピー",
         .key = "Ctrl+C",
         .handler = RUN(copy),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyDuplicateLine",
         .caption = "複製",
         .key = "F10",
         .handler = RUN(duplicateLine),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyPaste",
         .caption = "貼り付け",
         .key = "Ctrl+V",
         .handler = RUN(paste),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyDeleteSelection",
         .caption = "削除",
         .handler = RUN(deleteSelection),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyDeleteLine",
         .caption = "行削除",
         .key = "Ctrl+Y",
         .handler = RUN(deleteLine),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyDeleteFromLineStart",
         .caption = "カーソル左削除",
         .key = "Ctrl+Del",
         .handler = RUN(deleteFromLineStart),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyDeleteToLineEnd",
         .caption = "カーソル右削除",
         .key = "Shift+Ctrl+Del",
         .handler = RUN(deleteToLineEnd),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyLineUp",
         .caption = "ラインアップ",
         .key = "Ctrl+Up",
         .handler = RUN(scrollLineUp),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyLineDown",
         .caption = "ラインダウン",
         .key = "Ctrl+Down",
         .handler = RUN(scrollLineDown),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyPageUp",
         .caption = "ページアップ",
         .key = "Shift+Ctrl+Up",
         .handler = RUN(scrollPageUp),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyPageDown",
         .caption = "ページダウン",
         .key = "Shift+Ctrl+Down",
         .handler = RUN(scrollPageDown),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyFind",
         .caption = "検索",
         .key = "Ctrl+F",
         .handler = RUN(toggleFindWindow),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyReplace",
         .caption = "置換",
         .key = "Ctrl+R",
         .handler = RUN(toggleReplaceWindow),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyFindNext",
         .caption = "次を検索",
         .key = "F3",
         .handler = RUN(findNext),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyConvert",
         .caption = "コンバート",
         .key = "F7",
         .handler = RUN(convertPage),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyConvertAndPlay",
         .caption = "コンバート＆再生",
         .key = "F8",
         .handler = RUN(convertAndPlay),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyPlayFromStart",
         .caption = "再生",
         .key = "F9",
         .handler = RUN(playFromStart),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyTrackCheck",
         .caption = "”MThd” トラックチェック",
         .key = "F5",
         .handler = RUN(toggleTrackCheck),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyPhraseCheck",
         .caption = "”MTrk” フレーズチェック",
         .key = "F6",
         .handler = RUN(togglePhraseCheck),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyCodeSearch",
         .caption = "コード検索",
         .key = "F1",
         .handler = RUN(searchCode),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyHelpSearch",
         .caption = "ヘルプ検索",
         .key = "F2",
         .handler = RUN(toggleHelpSearch),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyErrorCodeTable",
         .caption = "エラーコード表",
         .key = "F4",
         .handler = RUN(toggleErrorCodeTable),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyToLowerCase",
         .caption = "大文字⇒小文字",
         .key = "Shift+Ctrl+F1",
         .handler = RUN(toLowerCase),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyToUpperCase",
         .caption = "小文字⇒大文字",
         .key = "Shift+Ctrl+F2",
         .handler = RUN(toUpperCase),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyToHalfWidth",
         .caption = "全角⇒半角",
         .key = "Shift+Ctrl+F3",
         .handler = RUN(toHalfWidth),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyToFullWidth",
         .caption = "半角⇒全角",
         .key = "Shift+Ctrl+F4",
         .handler = RUN(toFullWidth),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyToHiragana",
         .caption = "カタカナ⇒ひらがな",
         .key = "Shift+Ctrl+F5",
         .handler = RUN(toHiragana),
         .place = "editorPopup",
         .visible = false},
        {.id = "editorKeyToKatakana",
         .caption = "ひらがな⇒カタカナ",
         .key = "Shift+Ctrl+F6",
         .handler = RUN(toKatakana),
         .place = "editorPopup",
         .visible = false},
        // Select-all comes from editorSelectAll above; this entry only repeats its key.
        {.id = "editorKeySelectAll",
         .caption = "すべて選択",
         .key = "Ctrl+A",
         .place = "editorPopup",
         .visible = false},

        // ---- the cool bar's pop-up menu: the build and transport commands ---------------------
        {.id = "playMenuConvert",
         .caption = "コンバート",
         .key = "F7",
         .handler = RUN(convertPage),
         .place = "coolBarPopup"},
        {.id = "playMenuConvertAndPlay",
         .caption = "コンバート＆再生",
         .key = "F8",
         .handler = RUN(convertAndPlay),
         .place = "coolBarPopup"},
        {.id = "playMenuPlayFromStart",
         .caption = "再生",
         .key = "F9",
         .handler = RUN(playFromStart),
         .place = "coolBarPopup"},
        {.id = "playMenuPlay", .caption = "再生", .handler = RUN(play), .place = "coolBarPopup"},
        {.id = "playMenuStop", .caption = "停止", .handler = RUN(stop), .place = "coolBarPopup"},
        {.id = "playMenuPause", .caption = "一時停止", .handler = RUN(pause), .place = "coolBarPopup"},
        {.id = "playMenuRewind", .caption = "巻戻し", .handler = RUN(rewind), .place = "coolBarPopup"},
        {.id = "playMenuFastForward",
         .caption = "早送り",
         .handler = RUN(fastForward),
         .place = "coolBarPopup"},

        // ---- the tab control's pop-up menu: the page commands ---------------------------------
        {.id = "pageTabsOpen", .caption = "開く", .handler = RUN(openFiles), .place = "pageTabsPopup"},
        {.id = "pageTabsClose", .caption = "閉じる", .handler = RUN(closePage), .place = "pageTabsPopup"},
        {.id = "-", .place = "pageTabsPopup"},
        {.id = "createPage",
         .caption = "ページ作成",
         .key = "Shift+Ctrl+Ins",
         .handler = RUN(createPage),
         .place = "pageTabsPopup"},
        {.id = "deletePage",
         .caption = "ページ削除",
         .key = "Shift+Ctrl+Del",
         .handler = RUN(deletePage),
         .place = "pageTabsPopup"},
        {.id = "nextPage",
         .caption = "ページ進む",
         .key = "Shift+Ctrl+Right",
         .handler = RUN(nextPage),
         .place = "pageTabsPopup"},
        {.id = "previousPage",
         .caption = "ページ戻る",
         .key = "Shift+Ctrl+Left",
         .handler = RUN(previousPage),
         .place = "pageTabsPopup"},

        // ---- the window's pop-up menu ---------------------------------------------------------
        {.id = "barsCustomize",
         .caption = "カスタマイズ",
         .handler = RUN(toggleCustomizeWindow),
         .place = "windowPopup"},
        {.id = "barsEditorOptions",
         .caption = "エディタオプション",
         .handler = RUN(toggleOptionsWindow),
         .place = "windowPopup"},

        // ---- tool buttons ---------------------------------------------------------------------
        {.id = "newTextButton",
         .caption = "新規作成",
         .handler = RUN(newText),
         .place = "ToolBar1",
         .hint = "テキスト新規作成|",
         .icon = "新"},
        {.id = "openButton",
         .caption = "開く",
         .handler = RUN(openFiles),
         .place = "ToolBar1",
         .hint = "ファイル開く|",
         .icon = "開"},
        {.id = "saveButton",
         .caption = "上書き保存",
         .handler = RUN(savePage),
         .place = "ToolBar1",
         .enable = ShownPageModified,
         .hint = "上書き保存",
         .icon = "保"},
        {.id = "saveAllButton",
         .caption = "すべて保存",
         .handler = RUN(saveAllPages),
         .place = "ToolBar1",
         .enable = AnyPageModified,
         .hint = "総て保存",
         .icon = "全"},
        {.id = "pageUpButton",
         .caption = "ページアップ",
         .handler = RUN(scrollPageUp),
         .place = "ToolBar2",
         .hint = "ページアップ",
         .icon = "⇞"},
        {.id = "pageDownButton",
         .caption = "ページダウン",
         .handler = RUN(scrollPageDown),
         .place = "ToolBar2",
         .hint = "ページダウン|",
         .icon = "⇟"},
        {.id = "cutButton",
         .caption = "切り取り",
         .handler = RUN(cut),
         .place = "ToolBar2",
         .enable = Selection,
         .hint = "テキスト切り取り|",
         .icon = "切"},
        {.id = "copyButton",
         .caption = "コピー",
         .handler = RUN(copy),
         .place = "ToolBar2",
         .enable = Selection,
         .hint = "テキストコピー",
         .icon = "写"},
        {.id = "pasteButton",
         .caption = "貼り付け",
         .handler = RUN(paste),
         .place = "ToolBar2",
         .enable = ClipboardText,
         .hint = "テキスト貼り付け",
         .icon = "貼"},
        {.id = "fontButton",
         .caption = "書体",
         .handler = RUN(chooseFont),
         .place = "ToolBar3",
         .hint = "フォント|",
         .icon = "Ａ"},
        {.id = "convertButton",
         .caption = "コンバート",
         .handler = RUN(convertPage),
         .place = "ToolBar4",
         .hint = "コンバート",
         .icon = "変"},
        {.id = "convertAndPlayButton",
         .caption = "コンバート＆再生",
         .handler = RUN(convertAndPlay),
         .place = "ToolBar4",
         .hint = "コンバート再生",
         .icon = "変▸"},
        {.id = "playFromStartButton",
         .caption = "再生",
         .handler = RUN(playFromStart),
         .place = "ToolBar4",
         .hint = "再生|",
         .icon = "▸"},
        {.id = "playButton",
         .caption = "再生",
         .handler = RUN(play),
         .place = "ToolBar5",
         .hint = "再生|",
         .icon = "▶"},
        {.id = "stopButton",
         .caption = "停止",
         .handler = RUN(stop),
         .place = "ToolBar5",
         .hint = "停止|",
         .icon = "■"},
        {.id = "pauseButton",
         .caption = "一時停止",
         .handler = RUN(pause),
         .place = "ToolBar5",
         .hint = "一時停止|",
         .icon = "‖"},
        {.id = "rewindButton",
         .caption = "巻戻し",
         .handler = RUN(rewind),
         .place = "ToolBar5",
         .hint = "巻戻し|",
         .icon = "◂◂"},
        {.id = "fastForwardButton",
         .caption = "早送り",
         .handler = RUN(fastForward),
         .place = "ToolBar5",
         .hint = "早送り|",
         .icon = "▸▸"},
        {.id = "undoButton",
         .caption = "元に戻す",
         .handler = RUN(undo),
         .place = "ToolBar7",
         .enable = UndoRing,
         .hint = "元に戻す",
         .icon = "↶"},
        {.id = "redoButton",
         .caption = "やり直す",
         .handler = RUN(redo),
         .place = "ToolBar7",
         .enable = UndoRing,
         .hint = "やり直し",
         .icon = "↷"},
        {.id = "codeSearchButton",
         .caption = "コード検索",
         .handler = RUN(searchCode),
         .place = "ToolBar8",
         .hint = "コード検索",
         .icon = "？"},
        {.id = "indentButton",
         .caption = "インデント",
         .handler = RUN(indentByOption),
         .place = "ToolBar9",
         .hint = "インデ",
         .icon = "→|"},
        {.id = "unindentButton",
         .caption = "インデント戻す",
         .handler = RUN(unindent),
         .place = "ToolBar9",
         .hint = "インデント戻す",
         .icon = "|←"},
        {.id = "commentOutButton",
         .caption = "コメント",
         .handler = RUN(commentOut),
         .place = "ToolBar10",
         .hint = "コメントブロック",
         .icon = "//"},
        {.id = "uncommentButton",
         .caption = "非コメント",
         .handler = RUN(uncomment),
         .place = "ToolBar10",
         .hint = "非コメントブロック",
         .icon = "/×"},
        {.id = "findButton",
         .caption = "検索",
         .handler = RUN(toggleFindWindow),
         .place = "ToolBar11",
         .hint = "検索",
         .icon = "検"},
        {.id = "replaceButton",
         .caption = "置換",
         .handler = RUN(toggleReplaceWindow),
         .place = "ToolBar11",
         .hint = "置換",
         .icon = "置"},
        {.id = "findNextButton",
         .caption = "次を検索",
         .handler = RUN(findNext),
         .place = "ToolBar11",
         .hint = "次を検索",
         .icon = "次"},
        {.id = "bookmarkUpButton",
         .caption = "しおり↑",
         .handler = RUN(previousBookmark),
         .place = "ToolBar12",
         .hint = "しおり移動↑",
         .icon = "栞↑"},
        {.id = "bookmarkDownButton",
         .caption = "しおり↓",
         .handler = RUN(nextBookmark),
         .place = "ToolBar12",
         .hint = "しおり移動↓",
         .icon = "栞↓"},
        {.id = "refreshButton",
         .caption = "リフレッシュ",
         .handler = RUN(refreshHighlighting),
         .place = "ToolBar13",
         .hint = "テキスト リフレッシュ",
         .icon = "↻"},
    };
    // tableKeys relies on this vector's indices, so the rows and their order are fixed after the
    // first call.
    return table;
}

#undef RUN_WITH
#undef RUN

// Turns a row's key text into one QKeyCombination. PortableText reads the English names the table
// uses ("Ctrl", "Del", "Backspace") whatever the locale. An empty key, or text QKeySequence cannot
// parse, yields Key_unknown. Only the first chord of a sequence is kept.
QKeyCombination commandKey(const Command &c) {
    // Key texts in the table are plain ASCII, so Latin-1 conversion is exact.
    const QString text = QString::fromLatin1(c.key);
    if (text.isEmpty())
        return QKeyCombination(Qt::Key_unknown);
    // The lone "Alt" row is handled before parsing. This makes it the bare Alt key, which is
    // exactly what keyOfEvent produces for a press of Alt on its own.
    if (text == QLatin1String("Alt"))
        return QKeyCombination(Qt::Key_Alt); // the Alt key alone
    const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
    // For example, "Shift+Ctrl+F3" gives Shift|Ctrl with Key_F3 as the single combination compared
    // against key events.
    return seq.isEmpty() ? QKeyCombination(Qt::Key_unknown) : seq[0];
}

namespace {

// True for any heading reached from the menu bar, submenus such as deleteMenu or bookmarkJumpMenu
// included. False for pop-up menus and for tool bar names, which have no heading.
bool isMainMenu(const char *place) {
    const MenuHeading *h = menuHeading(place);
    return h && !h->popup;
}

// The table's keys, parsed once, in the table's order: a key event compares numbers only.
const std::vector<QKeyCombination> &tableKeys() {
    // Parsed once by an immediately invoked lambda. keys[i] always belongs to commandTable()[i],
    // and rows without a key hold Key_unknown.
    static const std::vector<QKeyCombination> keys = [] {
        std::vector<QKeyCombination> k;
        for (const Command &c : commandTable())
            k.push_back(commandKey(c));
        return k;
    }();
    return keys;
}

// Returns the first row, in table order, that has the given key and sits in the given place. A
// null place stands for "any main-menu place", submenus included. Returns null when nothing
// matches.
const Command *findInPlace(QKeyCombination key, const char *place) {
    const std::vector<Command> &table = commandTable();
    const std::vector<QKeyCombination> &keys = tableKeys();
    for (size_t i = 0; i < table.size(); ++i) {
        const Command &c = table[i];
        // Keyless rows are skipped outright. Otherwise an event whose key also comes out as
        // Key_unknown would match the Key_unknown stored for every keyless row.
        if (!*c.key || keys[i] != key)
            continue;
        // For example, findInPlace(F7, "editorPopup") returns editorKeyConvert. findInPlace(F7,
        // nullptr) returns convert from runMenu, even though playMenuConvert in coolBarPopup also
        // carries F7.
        if (place ? qstrcmp(c.place, place) == 0 : isMainMenu(c.place))
            return &c;
    }
    return nullptr;
}

// The key of a key press as the table writes keys: Shift+Tab arrives as Backtab, and a modifier
// key pressed alone is looked up without modifiers.
QKeyCombination keyOfEvent(const QKeyEvent *e) {
    // Builds the same value commandKey builds for the matching row.
    int key = e->key();
    // Only Shift, Ctrl, Alt and Meta are kept. Dropping KeypadModifier lets the keypad's arrows
    // with Ctrl still match "Ctrl+Up".
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A lone modifier press usually arrives with its own modifier bit set (Alt comes with
    // AltModifier). Returning the bare key lets it match the "Alt" row. Ctrl or Shift alone
    // matches no row and passes on.
    if (key == Qt::Key_Alt || key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Meta)
        return QKeyCombination(Qt::Key(key));
    // Shift+Tab comes in as Key_Backtab with Shift held. Turning it into Tab while keeping Shift
    // gives Shift+Tab, the key of editorKeyTabLeft.
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    return QKeyCombination(mods, Qt::Key(key));
}

// A tool button's icon: its sign drawn in the window's text colour, so that the buttons stay
// small and need no image files.
QIcon glyphIcon(const QString &sign) {
    // Every icon is drawn on a 20 by 20 pixel pixmap. It starts transparent, so only the sign
    // shows over the button.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = QApplication::font();
    // Signs longer than one UTF-16 unit, such as "◂◂", "変▸" or "//", use 10 pixels so that both
    // characters fit. A single sign uses 14.
    font.setPixelSize(sign.size() > 1 ? 10 : 14);
    font.setBold(true);
    painter.setFont(font);
    // The colour is read once, when the icon is made. The pixmap is fixed after that and does not
    // follow a later palette change.
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

} // namespace

// Whether an object that an application-wide filter is shown is a widget. The filter sees the
// objects of every library, the browser engine's items among them, whose classes are built without
// type information; the widget flag is QObject's own data, so reading it needs no dynamic type and
// the sanitizer's type check is left out of this one read.
__attribute__((no_sanitize("vptr"))) static bool isWidgetObject(const QObject *object) {
    // Must be checked before any key event's receiver is cast to QWidget, because the filter also
    // receives events for objects that are not widgets.
    return object->isWidgetType();
}

// Hands every key of the main window to its key lookup before any widget or shortcut sees it.
class KeyRouter : public QObject {
  public:
    // Parented to the window, so it is deleted together with the window. buildCommands installs it
    // on the whole application.
    explicit KeyRouter(EditorWindow *window) : QObject(window), window_(window) {}

  protected:
    // Returning true swallows the event before its receiver sees it. Returning false lets it go on
    // as usual.
    bool eventFilter(QObject *watched, QEvent *event) override { return window_->keyEvent(watched, event); }

  private:
    EditorWindow *window_;
};

// Chooses the row for a key from where the key arrived. The editor tries its pop-up, then the tab
// and window pop-ups, then the main menus, so Shift+Ctrl+Right (nextPage) also works inside the
// editor. Keys from other widgets try only windowPopup and the main menus, so hidden editor keys
// like Backspace or Del stay with whatever widget has them. coolBarPopup is in no list, and its
// rows are reached only by mouse.
const Command *commandForKey(QKeyCombination key, KeyFocus focus) {
    static const char *const editorOrder[] = {"editorPopup", "pageTabsPopup", "windowPopup", nullptr};
    static const char *const tabsOrder[] = {"pageTabsPopup", "windowPopup", nullptr};
    static const char *const elsewhereOrder[] = {"windowPopup", nullptr};
    const char *const *order = focus == KeyFocus::Editor     ? editorOrder
                               : focus == KeyFocus::PageTabs ? tabsOrder
                                                             : elsewhereOrder;
    // The last entry of each list is null. findInPlace treats null as "main menus", so that pass
    // runs too, and the loop stops only after it.
    for (;; ++order) {
        // The list ends with the main menu (null place).
        if (const Command *c = findInPlace(key, *order))
            return c;
        if (!*order)
            return nullptr;
    }
}

// Looks up an action by table id. Returns null for ids that made no action, such as the "-"
// separators, or for unknown ids.
QAction *EditorWindow::action(const QString &id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// Returns null for any id that is not a pop-up heading. The offer lambda in buildCommands calls
// popup() on the result without a check, so it must only be given pop-up ids.
QMenu *EditorWindow::popupMenu(const QString &id) const {
    const auto it = popups_.find(id);
    return it == popups_.end() ? nullptr : it->second;
}

namespace {
// Rules the command updates leave alone: always on, or kept by the undo ring's own steps.
bool ruleIsKeptElsewhere(EnableRule rule) {
    // Actions under these two rules never enter ruledActions_. applyEnableRule does not touch them
    // either, so their enabled state stays whatever it was last set to.
    return rule == EnableRule::Always || rule == EnableRule::UndoRing;
}
} // namespace

// Builds every menu, pop-up menu, tool button and action from the two tables, then takes over key
// handling for the window. It dereferences toolBars[6], the named tool bars, lineNumberGutter,
// pageTabs, coolBar, soundSourcePanel, positionPanel and editor, so all of these must exist before
// it is called. Each call installs another application-wide filter and another full set of
// actions.
void EditorWindow::buildCommands() {
    // A non-native menu bar draws inside the window as an ordinary widget. That is needed because
    // it is placed in a tool bar below, not at the window's top edge.
    mainMenu = new QMenuBar;
    mainMenu->setNativeMenuBar(false);
    // Maps every heading id to its QMenu: main menus, submenus and pop-ups alike. The command loop
    // uses it to find a row's menu.
    std::map<QString, QMenu *> menus;
    for (const MenuHeading &h : menuHeadings()) {
        const QString id = QString::fromLatin1(h.id);
        QMenu *m = nullptr;
        // Pop-up menus are parented to the window and are reachable later only through popupMenu.
        if (h.popup) {
            m = new QMenu(this);
            popups_[id] = m;
        } else if (*h.parent) {
            // Shown in its parent menu where the table first reaches it (below).
            m = new QMenu(QString::fromUtf8(h.caption), menus.at(QString::fromLatin1(h.parent)));
        } else {
            // Main menus go straight onto the bar, in heading order. A submenu is created with its
            // parent menu as owner but gets no entry yet; placeSubmenu adds that entry later.
            m = mainMenu->addMenu(QString::fromUtf8(h.caption));
        }
        m->setObjectName(id);
        // For example, editMenu and editorPopup both run updateEditCommands as they open, so Cut,
        // Copy and Paste show the current selection and clipboard state.
        if (h.opening.run)
            connect(m, &QMenu::aboutToShow, this, [this, run = h.opening.run] { run(*this); });
        menus[id] = m;
    }
    // The menu bar becomes a widget inside toolBars[6], so it moves and hides with that bar.
    toolBars[6]->addWidget(mainMenu);

    // A row outside the menus names its tool bar by the bar's stored name.
    auto toolBarNamed = [this](const QString &name) -> QToolBar * {
        // Empty slots in toolBars are skipped. If no bar carries the name, the row gets an action
        // but no button, and it can still be reached by key or by action().
        for (QToolBar *bar : toolBars)
            if (bar && bar->objectName() == name)
                return bar;
        return nullptr;
    };

    // A submenu takes its place among its parent's entries at its own first row, so each menu
    // shows its entries and submenus in the order of the table.
    auto placeSubmenu = [&menus](const char *id) {
        // Only pop-up and top-level headings are filtered out here, so nesting is one level deep:
        // a submenu's own entry goes into its parent, but the parent's entry is not placed by this
        // call. A submenu with no rows of its own never appears.
        const MenuHeading *h = menuHeading(id);
        if (!h || !*h->parent || h->popup)
            return;
        QMenu *parent = menus.at(QString::fromLatin1(h->parent));
        QAction *entry = menus.at(QString::fromLatin1(id))->menuAction();
        // Every row of a submenu calls this. The check means only the first call adds the entry.
        // For example, the submenu 新規ﾐｭｰｼﾞｯｸ作成 lands in File just after 新規作成, because
        // newFantomText is the next row.
        if (!parent->actions().contains(entry))
            parent->addAction(entry);
    };
    for (const Command &c : commandTable()) {
        const QString place = QString::fromLatin1(c.place);
        const auto placed = menus.find(place);
        // Rows placed on a tool bar find no menu and take the button branch below.
        QMenu *menu = placed == menus.end() ? nullptr : placed->second;
        if (menu)
            placeSubmenu(c.place);
        // Separators only draw a line in their menu. They create no action and never enter
        // actions_.
        if (qstrcmp(c.id, "-") == 0) {
            if (menu)
                menu->addSeparator();
            continue;
        }
        // All actions are parented to the window, including hidden rows and tool-button rows. This
        // keeps each one alive for action() and for keyEvent.
        auto *a = new QAction(QString::fromUtf8(c.caption), this);
        a->setObjectName(QString::fromLatin1(c.id));
        a->setCheckable(c.checkable);
        a->setChecked(c.checked);
        // The shortcut is set so that menus show the key. WidgetShortcut confines it to the widget
        // the action sits in. Together with keyEvent claiming every table key at ShortcutOverride,
        // this means a command runs once, through keyEvent. The lone Alt row gets no shortcut at
        // all.
        if (*c.key && commandKey(c).key() != Qt::Key_Alt) {
            // The menus show the key; the window's key lookup runs the command (see keyEvent).
            a->setShortcut(QKeySequence(commandKey(c)));
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        // A row without a handler, such as editorKeySelectAll, still gets an action, but
        // triggering it does nothing.
        if (c.handler.run)
            connect(a, &QAction::triggered, this, [this, run = c.handler.run] { run(*this); });
        // Hidden rows still get their action created above. keyEvent runs a handler only when it
        // finds an enabled action for the row, so a hidden key with no action would never run.
        if (menu) {
            if (c.visible)
                menu->addAction(a);
        } else if (QToolBar *bar = toolBarNamed(place)) {
            // The icon is set on the action, not the button, so any other user of the action shows
            // the same glyph.
            a->setIcon(glyphIcon(QString::fromUtf8(c.icon)));
            auto *b = new QToolButton(bar);
            b->setObjectName(a->objectName());
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // The button takes its tool tip from the action again on every change of the action's
            // state, so the hint belongs to the action. The part after "|" would be the long
            // hint; no button has one.
            a->setToolTip(QString::fromUtf8(c.hint).section('|', 0, 0));
            // With a default action, the button copies the action's icon, tool tip and enabled
            // state and triggers the action when clicked. Enable rules applied to the action
            // therefore grey out the button too. For example, the hint "テキスト新規作成|" becomes the
            // tool tip "テキスト新規作成".
            b->setDefaultAction(a);
            bar->addWidget(b);
        }
        // Keyed by table id. A repeated id would replace the earlier action in this map.
        actions_[a->objectName()] = a;
    }
    // These ids must name real rows. fileMenuOpening uses saveAction and saveAllAction without a
    // null check.
    saveAction = action("save");
    saveAllAction = action("saveAll");
    wordWrapAction = action("wordWrap");

    // The editor and the gutter offer the editing commands; the tab control the page commands;
    // the cool bar and its panels the build and transport commands; the window the customising.
    auto offer = [this](QWidget *target, const char *menu) {
        // With CustomContextMenu, the widget emits customContextMenuRequested with the click point
        // in its own coordinates instead of showing a menu of its own. That point is mapped to
        // screen coordinates for popup().
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this,
                [this, target, menu](const QPoint &at) { popupMenu(menu)->popup(target->mapToGlobal(at)); });
    };
    // The editor shows its menu itself (input.cpp); the gutter shares it.
    offer(lineNumberGutter, "editorPopup");
    // Right-clicking the tabs offers the open, close and page commands.
    offer(pageTabs, "pageTabsPopup");
    // The cool bar and the two panels on it share one menu instance.
    for (QWidget *target : {static_cast<QWidget *>(coolBar), soundSourcePanel, positionPanel})
        offer(target, "coolBarPopup");
    // Any widget in the window that leaves its context menu to its parent ends up showing
    // windowPopup.
    offer(this, "windowPopup");

    // Keys are looked up by the window itself, wherever in the window they arrive.
    keyRouter_ = new KeyRouter(this);
    // An application-wide filter sees events for every object in the program, other windows
    // included. keyEvent itself drops any event not meant for this window.
    qApp->installEventFilter(keyRouter_);
    // Collects the actions whose state depends on the page, the selection or the clipboard.
    // updateEditCommands and clipboardChanged then walk only this list instead of the whole table.
    for (const Command &c : commandTable())
        if (!ruleIsKeptElsewhere(c.enable))
            if (QAction *a = action(QString::fromLatin1(c.id)))
                ruledActions_.emplace_back(c.enable, a);
    // dataChanged fires only on later changes, so the current clipboard is read once straight
    // away.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditorWindow::clipboardChanged);
    clipboardChanged();
    updateEditCommands();
    // The undo ring's commands start disabled. From then on only the undo code changes them.
    disableUndoCommands();
}

// The handler behind KeyRouter. It returns true to swallow a key that maps to a command and false
// for every other event.
bool EditorWindow::keyEvent(QObject *watched, QEvent *event) {
    // Qt sends ShortcutOverride to the focus widget before it tries shortcuts. Handling both types
    // lets the key be claimed first and run on the KeyPress that follows.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    // Keys for other top-level windows, such as separate tool windows, pass through untouched. The
    // widget check comes first because the cast is valid only for widgets.
    if (!isWidgetObject(watched) || static_cast<QWidget *>(watched)->window() != this)
        return false;
    // The gutter counts as the editor, so its keys follow the editor's lookup order. Any other
    // receiver in the window counts as Elsewhere.
    const KeyFocus focus = watched == editor || watched == lineNumberGutter ? KeyFocus::Editor
                           : watched == pageTabs                            ? KeyFocus::PageTabs
                                                                            : KeyFocus::Elsewhere;
    const Command *c = commandForKey(keyOfEvent(static_cast<QKeyEvent *>(event)), focus);
    if (!c)
        return false;
    // Accepting the override makes Qt skip its shortcut matching and deliver the key as a
    // KeyPress.
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key, so that no shortcut runs; the key press itself comes here next.
        event->accept();
        return true;
    }
    QAction *a = action(QString::fromLatin1(c->id));
    // A key can arrive without any menu having opened, so the row's rule is refreshed right here.
    // UndoRing and Always rows are left as they are.
    if (a)
        applyEnableRule(*c, a); // the clipboard or the selection may have changed since
    // For example, Ctrl+Z in the editor finds editorUndo. Nothing happens until the undo code
    // enables that action, yet the key is still consumed.
    if (a && a->isEnabled() && c->handler.run)
        c->handler.run(*this);
    return true; // a disabled entry still takes its key, as a menu does
}

// Evaluates one rule against the current state. Always and UndoRing fall through to true, but
// callers filter both out first.
bool EditorWindow::enableRuleHolds(EnableRule rule) const {
    switch (rule) {
    case EnableRule::ShownPageModified:
        // "Shown page" means the page in the editor, read from the editor's own modified flag.
        return editor->modified();
    case EnableRule::AnyPageModified:
        // Reads the stored per-page flags. updateEditCommands copies the editor's flag into the
        // shown page's slot before the rules are read.
        for (int k = 0; k < pageCount(); ++k)
            if (pages.pageModified[size_t(k)] != 0)
                return true;
        return false;
    case EnableRule::Selection:
        // An empty selection, with the caret only, counts as no selection.
        return editor->textCursor().hasSelection();
    case EnableRule::ClipboardText:
        // A cached value, kept by clipboardChanged, so no clipboard read is needed here.
        return clipboardHoldsText_;
    case EnableRule::Always:
    case EnableRule::UndoRing:
        break;
    }
    return true;
}

void EditorWindow::applyEnableRule(const Command &c, QAction *a) {
    if (!ruleIsKeptElsewhere(c.enable))
        a->setEnabled(enableRuleHolds(c.enable));
}

// Runs on every clipboard change and once from buildCommands. A null mimeData counts as no text.
// Only ClipboardText actions are touched, for example paste, editorPaste and pasteButton.
void EditorWindow::clipboardChanged() {
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    clipboardHoldsText_ = clip && clip->hasText();
    for (const auto &[rule, a] : ruledActions_)
        if (rule == EnableRule::ClipboardText)
            a->setEnabled(clipboardHoldsText_);
}

void EditorWindow::updateEditCommands() {
    // A negative index means no page is shown, so no flag is written.
    const int p = pageIndex();
    if (p >= 0)
        pages.pageModified[size_t(p)] = editor->modified() ? 1 : 0;
    // Each rule is read once (a walk over the pages, the clipboard) and given to all its entries.
    std::array<int, 6> holds;
    // -1 marks a rule not yet evaluated. Slots are indexed by the enum's value, so the array must
    // have a slot for every EnableRule value.
    holds.fill(-1);
    for (const auto &[rule, a] : ruledActions_) {
        // For example, the eight Selection rows (cut, copy, deleteSelection, editorCut,
        // editorCopy, editorDelete, cutButton, copyButton) share one call to hasSelection.
        // Likewise, the walk over pages for AnyPageModified runs at most once.
        int &h = holds[size_t(rule)];
        if (h < 0)
            h = enableRuleHolds(rule) ? 1 : 0;
        a->setEnabled(h != 0);
    }
}

// Touches the six UndoRing rows in the menus, the editor pop-up and the tool bar. It disables them
// only, and enabling them again is left to the undo code.
void EditorWindow::disableUndoCommands() {
    for (const Command &c : commandTable())
        if (c.enable == EnableRule::UndoRing)
            if (QAction *a = action(QString::fromLatin1(c.id)))
                a->setEnabled(false);
}

void EditorWindow::fileMenuOpening() {
    // Opening the File menu offers the saves for the shown page's state.
    saveAction->setEnabled(editor->modified());
    saveAllAction->setEnabled(editor->modified());
    refreshStatusBar();
}

// Closes the window. Whatever its close handling does, such as asking about unsaved pages, happens
// there.
void EditorWindow::exitProgram() { close(); }

} // namespace vexmora::editor
