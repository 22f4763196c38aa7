// The player's command table: every command the user can give, declared once.
// The pop-up menus, the tool buttons and the keys are all built from it.
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "player_window.h"

namespace {

// Which pop-up menu an entry goes into: the window's, the file list's, or the pattern box's line
// edit's.
enum class Menu { Window, List, Pattern };
enum class Bar { None, File, Reload, Transport };

// One row of the table; a row without an id becomes a separator in its menu.
struct PlayerCommand {
    const char *id;      // ident of the command; nullptr marks a separator
    const char *caption; // menu text
    const char *key;     // shortcut in portable text ("Ctrl+O"), "" for none
    QStyle::StandardPixmap icon;
    void (PlayerWindow::*handler)();
    Menu menu;
    Bar bar;          // the tool bar that carries a button for it
    const char *hint; // the button's hint
    bool checkable;
    // When the command can be given; nullptr: always.
    bool (PlayerWindow::*enabled)() const;
};

// Marks commands without an icon; buildCommands reads icon only for commands with a tool bar.
constexpr QStyle::StandardPixmap kNoIcon = QStyle::SP_CustomBase;

// A separator carries only its menu; its null id makes buildCommands add a separator and skip the
// rest.
PlayerCommand Separator(Menu menu) {
    return {nullptr, nullptr, "", kNoIcon, nullptr, menu, Bar::None, nullptr, false, nullptr};
}

// A menu-only command with no icon, bar, hint or enabled test, so the menus' aboutToShow handler
// never changes its enabled state.
PlayerCommand Command(const char *id, const char *caption, const char *key, void (PlayerWindow::*handler)(),
                      Menu menu, bool checkable = false) {
    return {id, caption, key, kNoIcon, handler, menu, Bar::None, nullptr, checkable, nullptr};
}

// A command with a tool button; it always goes into the window menu and is never checkable.
PlayerCommand Button(const char *id, const char *caption, const char *key, QStyle::StandardPixmap icon,
                     void (PlayerWindow::*handler)(), Bar bar, const char *hint) {
    return {id, caption, key, icon, handler, Menu::Window, bar, hint, false, nullptr};
}

// Built on the first call and kept for the program's life; its order is the order of the menu
// entries and of the buttons on each bar.
const std::vector<PlayerCommand> &Commands() {
    using W = PlayerWindow;
    // The list entries' keys, such as Space, Ctrl+C and Ctrl+A, act only while the list has the
    // focus, as buildCommands sets, so they do not take those keys from the pattern box.
    static const std::vector<PlayerCommand> table = {
        Button("open", "ファイルを開く(&F)", "Ctrl+O", QStyle::SP_DialogOpenButton, &W::openFile, Bar::File,
               "ファイルを開きます"),
        Button("reload", "ロード再生(&L)", "Ctrl+L", QStyle::SP_BrowserReload, &W::reloadAndPlay, Bar::Reload,
               "ロード再生"),
        Button("play", "再生(&P)", "Ctrl+P", QStyle::SP_MediaPlay, &W::play, Bar::Transport, "再生"),
        Button("pause", "一時停止(&R)", "Ctrl+R", QStyle::SP_MediaPause, &W::pause, Bar::Transport,
               "一時停止"),
        Button("stop", "停止(&S)", "Ctrl+S", QStyle::SP_MediaStop, &W::stop, Bar::Transport, "停止"),
        Button("previous", "順戻し(&<<)", "Ctrl+Left", QStyle::SP_MediaSkipBackward, &W::previousFile,
               Bar::Transport, "順戻し"),
        Button("next", "順送り(&>>)", "Ctrl+Right", QStyle::SP_MediaSkipForward, &W::nextFile, Bar::Transport,
               "順送り"),
        Separator(Menu::Window),
        Command("options", "オプション(&O)", "", &W::showOptions, Menu::Window),
        Separator(Menu::Window),
        Command("exit", "終了(&X)", "", &W::quit, Menu::Window),
        Separator(Menu::Window),
        Command("about", "バージョン情報(&A)", "", &W::showAbout, Menu::Window),

        Command("listPlay", "リスト再生(&P)", "Space", &W::playSelected, Menu::List),
        Separator(Menu::List),
        Command("singleMode", "単一再生モード(&S)", "", &W::togglePlayMode, Menu::List, true),
        Command("continuousMode", "連続再生モード(&L)", "", &W::togglePlayMode, Menu::List, true),
        Separator(Menu::List),
        Command("midiFiles", "ＭＩＤＩファイル(&MID)", "Ctrl+M", &W::filterMidiFiles, Menu::List),
        Command("waveFiles", "ＷＡＶファイル(&WAV)", "Ctrl+W", &W::filterWaveFiles, Menu::List),
        Command("allFiles", "総てのファイル(&ALL)", "Ctrl+A", &W::filterAllFiles, Menu::List),
        Separator(Menu::List),
        Command("copyEntry", "リストコピー(&C)", "Ctrl+C", &W::copyListEntry, Menu::List),
        Command("sortList", "リストを整列する(&D)", "Ctrl+D", &W::toggleSorting, Menu::List, true),

        Command("cutPattern", "切り取り(&T)", "", &W::cutPattern, Menu::Pattern),
        Command("copyPattern", "コピー(&C)", "", &W::copyPattern, Menu::Pattern),
        Command("pastePattern", "貼り付け(&P)", "", &W::pastePattern, Menu::Pattern),
        Command("deletePattern", "削除(&D)", "", &W::deletePatternSelection, Menu::Pattern),
        Command("selectAllPattern", "総て選択(&A)", "", &W::selectAllPattern, Menu::Pattern),
    };
    return table;
}

} // namespace

// Makes one QAction per command, registers it by id, and adds tool buttons for commands with a
// bar; fileBar, reloadBar, transportBar, fileList and patternBox must exist before this runs.
void PlayerWindow::buildCommands() {
    windowMenu = new QMenu(this);
    listMenu = new QMenu(this);
    patternMenu = new QMenu(this);
    auto menuOf = [this](Menu menu) {
        return menu == Menu::Window ? windowMenu : menu == Menu::List ? listMenu : patternMenu;
    };
    auto barOf = [this](Bar bar) {
        // Any bar other than File or Reload maps to transportBar; this is called only for commands
        // whose bar is not None.
        return bar == Bar::File ? fileBar : bar == Bar::Reload ? reloadBar : transportBar;
    };
    for (const PlayerCommand &command : Commands()) {
        QMenu *menu = menuOf(command.menu);
        if (!command.id) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(command.caption));
        action->setObjectName(QString::fromLatin1(command.id));
        // Portable text is parsed the same on every platform, so "Ctrl+O" means Control+O
        // everywhere.
        if (*command.key)
            action->setShortcut(QKeySequence(QString::fromLatin1(command.key), QKeySequence::PortableText));
        action->setCheckable(command.checkable);
        // The member handler is connected with triggered's checked argument dropped.
        connect(action, &QAction::triggered, this, command.handler);
        // Ids must be unique: QHash::insert replaces an earlier action with the same id.
        actions_.insert(action->objectName(), action);
        if (command.bar != Bar::None) {
            // The bar carries the action itself, so that its chevron can offer the command when
            // the button does not fit. The hint is the button's; menus show no tooltips or icons.
            QToolBar *bar = barOf(command.bar);
            action->setIcon(bar->style()->standardIcon(command.icon));
            action->setIconVisibleInMenu(false);
            action->setToolTip(QString::fromUtf8(command.hint));
            bar->addAction(action);
            // A QToolBar makes a QToolButton for a plain action it carries, so the cast finds that
            // button.
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            button->setObjectName(action->objectName());
            buttons_.insert(action->objectName(), button);
        }
    }
    // Each menu brings its entries' enabled state up to date before it opens.
    for (QMenu *menu : {windowMenu, listMenu, patternMenu})
        connect(menu, &QMenu::aboutToShow, this, [this] {
            // Each enabled test is run through its member pointer on this window every time a menu
            // opens; commands without a test are left as they are.
            for (const PlayerCommand &command : Commands())
                if (command.id && command.enabled)
                    actions_.value(QString::fromLatin1(command.id))->setEnabled((this->*command.enabled)());
        });

    // Look-ups by id; each id must match the table, or the pointer is null.
    singleModeAction = commandAction(QStringLiteral("singleMode"));
    continuousModeAction = commandAction(QStringLiteral("continuousMode"));
    sortAction = commandAction(QStringLiteral("sortList"));
    singleModeAction->setChecked(true);

    // The window menu's keys work wherever the focus is in the window.
    addActions(windowMenu->actions());
    // A right-click anywhere on the window opens the window menu at the pointer, with pos mapped
    // from this widget's coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { windowMenu->popup(mapToGlobal(pos)); });

    // The list menu's keys act only while the list has the focus.
    for (QAction *a : listMenu->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
    // The list menu's actions are added to the list itself so that their widget-context keys
    // belong to it.
    fileList->addActions(listMenu->actions());
    fileList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fileList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { listMenu->popup(fileList->viewport()->mapToGlobal(pos)); });

    QLineEdit *line = patternBox->lineEdit();
    // The pattern menu replaces the line edit's built-in context menu, so its editing entries come
    // from the table.
    line->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(line, &QWidget::customContextMenuRequested, this,
            [this, line](const QPoint &pos) { patternMenu->popup(line->mapToGlobal(pos)); });
}

// Returns null for an unknown id, which is QHash::value's default.
QAction *PlayerWindow::commandAction(const QString &id) const { return actions_.value(id); }

// Only commands with a tool bar have a button, so other ids give null.
QToolButton *PlayerWindow::commandButton(const QString &id) const { return buttons_.value(id); }
