// The command table and the building of menus, pop-up menus, tool buttons and keys from it.
#include "commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include "editor_window.h"
#include "rich_edit.h"

namespace vexmora::editor {

#define RUN(method)                                                                                          \
    CommandHandler {                                                                                         \
#method, [](EditorWindow & w) { w.method(); }                                                        \
    }

const std::vector<MenuHeading> &menuHeadings() {
    static const std::vector<MenuHeading> headings = {
        {.id = "File1", .caption = "ファイル(&F)", .opening = RUN(fileMenuOpening)},
        {.id = "NewMusicText", .caption = "新規ﾐｭｰｼﾞｯｸ作成", .parent = "File1"},
        {.id = "Edit1", .caption = "編集(&E)", .opening = RUN(updateEditCommands)},
        {.id = "Show1", .caption = "表示(&V)", .opening = RUN(viewMenuOpening)},
        {.id = "N2", .caption = "実行(&R)"},
        {.id = "N1", .caption = "デバッグ(&D)"},
        {.id = "Help1", .caption = "ヘルプ(&H)"},
    };
    return headings;
}

const std::vector<Command> &commandTable() {
    using enum EnableRule;
    static const std::vector<Command> table = {
        // ---- main menu ----------------------------------------------------------------------
        {.id = "NewText", .caption = "新規作成", .handler = RUN(newText), .place = "File1"},
        {.id = "Fantom", .caption = "Fantom/XV(GM2)", .handler = RUN(newFantomText), .place = "NewMusicText"},
        {.id = "SD", .caption = "SD80/SD90(GM2)", .handler = RUN(newSdText), .place = "NewMusicText"},
        {.id = "-", .place = "NewMusicText"},
        {.id = "GM1", .caption = "GM Level1", .handler = RUN(newGm1Text), .place = "NewMusicText"},
        {.id = "GM2", .caption = "GM Level2", .handler = RUN(newGm2Text), .place = "NewMusicText"},
        {.id = "GS", .caption = "ＧＳ (Roland)", .handler = RUN(newGsText), .place = "NewMusicText"},
        {.id = "XG", .caption = "ＸＧ (YAMAHA)", .handler = RUN(newXgText), .place = "NewMusicText"},
        {.id = "Open1", .caption = "開く...", .handler = RUN(openFiles), .place = "File1"},
        {.id = "ProjectOpen", .caption = "プロジェクトを開く", .handler = RUN(openProject), .place = "File1"},
        {.id = "ReOpen", .caption = "開き直す", .handler = RUN(reopenFile), .place = "File1"},
        {.id = "Save1",
         .caption = "上書き保存",
         .key = "Ctrl+S",
         .handler = RUN(savePage),
         .place = "File1",
         .enable = ShownPageModified},
        {.id = "SaveName", .caption = "名前を付けて保存...", .handler = RUN(savePageAs), .place = "File1"},
        {.id = "AllSave",
         .caption = "すべて保存",
         .handler = RUN(saveAllPages),
         .place = "File1",
         .enable = AnyPageModified},
        {.id = "Close1", .caption = "閉じる", .handler = RUN(closePage), .place = "File1"},
        {.id = "AllClose", .caption = "すべて閉じる", .handler = RUN(closeAllPages), .place = "File1"},
        {.id = "-", .place = "File1"},
        {.id = "Print", .caption = "印刷...", .handler = RUN(togglePrintWindow), .place = "File1"},
        {.id = "-", .place = "File1"},
        {.id = "Exit", .caption = "終了", .handler = RUN(exitProgram), .place = "File1"},

        {.id = "Undo",
         .caption = "元に戻す",
         .key = "Ctrl+Z",
         .handler = RUN(undo),
         .place = "Edit1",
         .enable = UndoRing},
        {.id = "RePlace",
         .caption = "やり直す",
         .key = "Shift+Ctrl+Z",
         .handler = RUN(redo),
         .place = "Edit1",
         .enable = UndoRing},
        {.id = "Cut1", .caption = "切り取り", .handler = RUN(cut), .place = "Edit1", .enable = Selection},
        {.id = "Copy1", .caption = "コピー", .handler = RUN(copy), .place = "Edit1", .enable = Selection},
        {.id = "Paste1",
         .caption = "貼り付け",
         .handler = RUN(paste),
         .place = "Edit1",
         .enable = ClipboardText},
        {.id = "Del1",
         .caption = "削除(&D)",
         .handler = RUN(deleteSelection),
         .place = "Edit1",
         .enable = Selection},

        {.id = "Pen1", .caption = "書体", .handler = RUN(chooseFont), .place = "Show1"},
        {.id = "TextRet",
         .caption = "右端で折り返す",
         .handler = RUN(toggleWordWrap),
         .place = "Show1",
         .checkable = true},
        {.id = "para1",
         .caption = "段落左揃え",
         .handler = RUN(alignLeft),
         .place = "Show1",
         .checkable = true},
        {.id = "para2",
         .caption = "段落中央揃え",
         .handler = RUN(alignCenter),
         .place = "Show1",
         .checkable = true},
        {.id = "para3",
         .caption = "段落右揃え",
         .handler = RUN(alignRight),
         .place = "Show1",
         .checkable = true},
        {.id = "Repaint",
         .caption = "テキスト リフレッシュ",
         .handler = RUN(refreshHighlighting),
         .place = "Show1"},

        {.id = "N15", .caption = "コンバート", .key = "F7", .handler = RUN(convertPage), .place = "N2"},
        {.id = "N54",
         .caption = "コンバート＆再生",
         .key = "F8",
         .handler = RUN(convertAndPlay),
         .place = "N2"},
        {.id = "N16", .caption = "再生", .key = "F9", .handler = RUN(playFromStart), .place = "N2"},
        {.id = "N13", .caption = "再生", .handler = RUN(play), .place = "N2"},
        {.id = "N39", .caption = "停止", .handler = RUN(stop), .place = "N2"},
        {.id = "N14", .caption = "一時停止", .handler = RUN(pause), .place = "N2"},
        {.id = "N35", .caption = "巻戻し", .handler = RUN(rewind), .place = "N2"},
        {.id = "N46", .caption = "早送り", .handler = RUN(fastForward), .place = "N2"},

        {.id = "N19", .caption = "コンバートログ", .handler = RUN(toggleConversionLog), .place = "N1"},
        {.id = "N21", .caption = "コンバータ戻り値", .handler = RUN(toggleReturnValues), .place = "N1"},
        {.id = "N65", .caption = "ダンプリスト", .handler = RUN(toggleDumpList), .place = "N1"},

        {.id = "N10",
         .caption = "”MThd” トラックチェック",
         .key = "F5",
         .handler = RUN(toggleTrackCheck),
         .place = "N1"},
        {.id = "N11",
         .caption = "”MTrk” フレーズチェック",
         .key = "F6",
         .handler = RUN(togglePhraseCheck),
         .place = "N1"},

        {.id = "E1",
         .caption = "エラーコード表",
         .key = "F4",
         .handler = RUN(toggleErrorCodeTable),
         .place = "Help1"},

        {.id = "Help2", .caption = "MIDIヘルプ", .handler = RUN(toggleMidiHelp), .place = "Help1"},
        {.id = "N18", .caption = "ＭＭＬヘルプ", .handler = RUN(toggleMmlHelp), .place = "Help1"},
        {.id = "C1", .caption = "コード検索", .key = "F1", .handler = RUN(searchCode), .place = "Help1"},
        {.id = "N20",
         .caption = "ヘルプ検索",
         .key = "F2",
         .handler = RUN(toggleHelpSearch),
         .place = "Help1"},
        {.id = "HelpPage", .caption = "エディタのヘルプ", .handler = RUN(showHelpPage), .place = "Help1"},
        {.id = "About1", .caption = "バージョン情報", .handler = RUN(toggleVersionWindow), .place = "Help1"},

        // ---- the editor's pop-up menu: its hidden entries carry keys for the editor ----------
        {.id = "ESC",
         .caption = "演奏一時停止",
         .key = "Esc",
         .handler = RUN(pauseOrClearSelection),
         .place = "PopupMenu1",
         .scope = KeyScope::Editor,
         .visible = false},

        {.id = "N100",
         .caption = "WebBrowser",
         .key = "F11",
         .handler = RUN(toggleWebPreview),
         .place = "PopupMenu1",
         .scope = KeyScope::Editor,
         .visible = false},

        // The bookmark keys; the Options menu that lists them comes with the rest of its entries.
        {.id = "N104",
         .caption = "しおり",
         .key = "F12",
         .handler = RUN(toggleBookmark),
         .place = "PopupMenu1",
         .visible = false},
        {.id = "N106",
         .caption = "上に移動",
         .key = "Ctrl+Alt+Up",
         .handler = RUN(previousBookmark),
         .place = "PopupMenu1",
         .visible = false},
        {.id = "N107",
         .caption = "下に移動",
         .key = "Ctrl+Alt+Down",
         .handler = RUN(nextBookmark),
         .place = "PopupMenu1",
         .visible = false},

        // ---- the cool bar's pop-up menu: the build and transport commands ---------------------
        {.id = "N31", .caption = "コンバート", .handler = RUN(convertPage), .place = "PopupMenu2"},
        {.id = "N53", .caption = "コンバート＆再生", .handler = RUN(convertAndPlay), .place = "PopupMenu2"},
        {.id = "N32", .caption = "再生", .handler = RUN(playFromStart), .place = "PopupMenu2"},
        {.id = "N36", .caption = "再生", .handler = RUN(play), .place = "PopupMenu2"},
        {.id = "N38", .caption = "停止", .handler = RUN(stop), .place = "PopupMenu2"},
        {.id = "N37", .caption = "一時停止", .handler = RUN(pause), .place = "PopupMenu2"},
        {.id = "N47", .caption = "巻戻し", .handler = RUN(rewind), .place = "PopupMenu2"},
        {.id = "N52", .caption = "早送り", .handler = RUN(fastForward), .place = "PopupMenu2"},

        // ---- the tab control's pop-up menu: the page commands ---------------------------------
        {.id = "Open3", .caption = "開く", .handler = RUN(openFiles), .place = "PopupMenu3"},
        {.id = "Close2", .caption = "閉じる", .handler = RUN(closePage), .place = "PopupMenu3"},
        {.id = "A1",
         .caption = "ページ作成",
         .key = "Shift+Ctrl+Ins",
         .handler = RUN(createPage),
         .place = "PopupMenu3"},
        {.id = "D2",
         .caption = "ページ削除",
         .key = "Shift+Ctrl+Del",
         .handler = RUN(deletePage),
         .place = "PopupMenu3",
         .scope = KeyScope::PageTabs},
        {.id = "R1",
         .caption = "ページ進む",
         .key = "Shift+Ctrl+Right",
         .handler = RUN(nextPage),
         .place = "PopupMenu3"},
        {.id = "L1",
         .caption = "ページ戻る",
         .key = "Shift+Ctrl+Left",
         .handler = RUN(previousPage),
         .place = "PopupMenu3"},

        // ---- tool buttons ---------------------------------------------------------------------
        {.id = "ToolButton1",
         .caption = "新規作成",
         .handler = RUN(newText),
         .place = "ToolBar1",
         .hint = "テキスト新規作成|"},
        {.id = "ToolButton3",
         .caption = "上書き保存",
         .handler = RUN(savePage),
         .place = "ToolBar1",
         .enable = ShownPageModified,
         .hint = "上書き保存"},
        {.id = "ToolButton9",
         .caption = "すべて保存",
         .handler = RUN(saveAllPages),
         .place = "ToolBar1",
         .enable = AnyPageModified,
         .hint = "総て保存"},
        {.id = "ToolButton6",
         .caption = "切り取り",
         .handler = RUN(cut),
         .place = "ToolBar2",
         .enable = Selection,
         .hint = "テキスト切り取り|"},
        {.id = "ToolButton7",
         .caption = "コピー",
         .handler = RUN(copy),
         .place = "ToolBar2",
         .enable = Selection,
         .hint = "テキストコピー"},
        {.id = "ToolButton8",
         .caption = "貼り付け",
         .handler = RUN(paste),
         .place = "ToolBar2",
         .enable = ClipboardText,
         .hint = "テキスト貼り付け"},
        {.id = "ToolButton13",
         .caption = "コンバート",
         .handler = RUN(convertPage),
         .place = "ToolBar4",
         .hint = "コンバート"},
        {.id = "ToolButton14",
         .caption = "コンバート＆再生",
         .handler = RUN(convertAndPlay),
         .place = "ToolBar4",
         .hint = "コンバート再生"},
        {.id = "ToolButton10",
         .caption = "再生",
         .handler = RUN(playFromStart),
         .place = "ToolBar4",
         .hint = "再生|"},
        {.id = "ToolButton15", .caption = "再生", .handler = RUN(play), .place = "ToolBar5", .hint = "再生|"},
        {.id = "ToolButton17", .caption = "停止", .handler = RUN(stop), .place = "ToolBar5", .hint = "停止|"},
        {.id = "ToolButton16",
         .caption = "一時停止",
         .handler = RUN(pause),
         .place = "ToolBar5",
         .hint = "一時停止|"},
        {.id = "ToolButton18",
         .caption = "巻戻し",
         .handler = RUN(rewind),
         .place = "ToolBar5",
         .hint = "巻戻し|"},
        {.id = "ToolButton19",
         .caption = "早送り",
         .handler = RUN(fastForward),
         .place = "ToolBar5",
         .hint = "早送り|"},
        {.id = "ToolButton11",
         .caption = "元に戻す",
         .handler = RUN(undo),
         .place = "ToolBar7",
         .enable = UndoRing,
         .hint = "元に戻す"},
        {.id = "ToolButton20",
         .caption = "やり直す",
         .handler = RUN(redo),
         .place = "ToolBar7",
         .enable = UndoRing,
         .hint = "やり直し"},
    };
    return table;
}

#undef RUN

QAction *EditorWindow::action(const QString &id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu *EditorWindow::popupMenu(const QString &id) const {
    const auto it = popups_.find(id);
    return it == popups_.end() ? nullptr : it->second;
}

void EditorWindow::buildCommands() {
    mainMenu = new QMenuBar;
    mainMenu->setNativeMenuBar(false);
    std::map<QString, QMenu *> menus;
    for (const MenuHeading &h : menuHeadings()) {
        QMenu *parent = *h.parent ? menus.at(QString::fromLatin1(h.parent)) : nullptr;
        QMenu *m = parent ? parent->addMenu(QString::fromUtf8(h.caption))
                          : mainMenu->addMenu(QString::fromUtf8(h.caption));
        m->setObjectName(QString::fromLatin1(h.id));
        if (h.opening.run)
            connect(m, &QMenu::aboutToShow, this, [this, run = h.opening.run] { run(*this); });
        menus[QString::fromLatin1(h.id)] = m;
    }
    toolBars[6]->addWidget(mainMenu);

    for (const char *id : {"PopupMenu1", "PopupMenu2", "PopupMenu3", "PopupMenu4"}) {
        auto *m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(id));
        popups_[QString::fromLatin1(id)] = m;
    }

    for (const Command &c : commandTable()) {
        const QString place = QString::fromLatin1(c.place);
        QMenu *menu = menus.count(place) ? menus[place] : popupMenu(place);
        if (QString::fromLatin1(c.id) == "-") {
            if (menu)
                menu->addSeparator();
            continue;
        }
        QWidget *keyOwner = c.scope == KeyScope::Editor     ? static_cast<QWidget *>(editor)
                            : c.scope == KeyScope::PageTabs ? static_cast<QWidget *>(pageTabs)
                                                            : static_cast<QWidget *>(this);
        auto *a = new QAction(QString::fromUtf8(c.caption), keyOwner);
        a->setObjectName(QString::fromLatin1(c.id));
        a->setCheckable(c.checkable);
        if (*c.key) {
            a->setShortcut(QKeySequence::fromString(QString::fromLatin1(c.key), QKeySequence::PortableText));
            a->setShortcutContext(c.scope == KeyScope::Window ? Qt::WindowShortcut : Qt::WidgetShortcut);
            keyOwner->addAction(a);
        }
        if (c.handler.run)
            connect(a, &QAction::triggered, this, [this, run = c.handler.run] { run(*this); });
        if (menu) {
            // A hidden entry stays out of its menu: it only carries its key (a hidden action's
            // shortcut would not act).
            if (c.visible)
                menu->addAction(a);
        } else if (place.startsWith(QLatin1String("ToolBar"))) {
            QToolBar *bar = toolBars[place.mid(7).toInt()];
            auto *b = new QToolButton(bar);
            b->setObjectName(a->objectName());
            b->setDefaultAction(a);
            b->setToolTip(QString::fromUtf8(c.hint).section('|', 0, 0));
            bar->addWidget(b);
        }
        actions_[a->objectName()] = a;
    }
    saveAction = action("Save1");
    saveAllAction = action("AllSave");
    wordWrapAction = action("TextRet");

    // The tab control offers the page commands; the cool bar and its panels the build and
    // transport commands.
    pageTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pageTabs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popupMenu("PopupMenu3")->popup(pageTabs->mapToGlobal(at)); });
    for (QWidget *target : {static_cast<QWidget *>(coolBar), soundSourcePanel, positionPanel}) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this, [this, target](const QPoint &at) {
            popupMenu("PopupMenu2")->popup(target->mapToGlobal(at));
        });
    }
    updateEditCommands();
    disableUndoCommands();
}

void EditorWindow::applyEnableRule(const Command &c, QAction *a) {
    switch (c.enable) {
    case EnableRule::Always:
    case EnableRule::UndoRing:
        return;
    case EnableRule::ShownPageModified:
        a->setEnabled(editor->modified());
        return;
    case EnableRule::AnyPageModified: {
        bool any = false;
        for (int k = 0; k < pageCount(); ++k)
            any = any || pages.pageModified[size_t(k)] != 0;
        a->setEnabled(any);
        return;
    }
    case EnableRule::Selection:
        a->setEnabled(editor->textCursor().hasSelection());
        return;
    case EnableRule::ClipboardText: {
        const QMimeData *clip = QApplication::clipboard()->mimeData();
        a->setEnabled(clip && clip->hasText());
        return;
    }
    }
}

void EditorWindow::updateEditCommands() {
    const int p = pageIndex();
    if (p >= 0)
        pages.pageModified[size_t(p)] = editor->modified() ? 1 : 0;
    for (const Command &c : commandTable())
        if (QAction *a = action(QString::fromLatin1(c.id)))
            applyEnableRule(c, a);
}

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

void EditorWindow::exitProgram() { close(); }

} // namespace vexmora::editor
