// The keyboard's command table: every command of its two pop-up menus,
// declared once; the menus are built from it.
#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <vector>

#include "keyboard_window.h"

namespace {

// Chooses which of the two pop-up menus a command row goes into.
enum class Menu { Text, Window };

// One table row. Separator rows still need menu set and key set to "", because buildCommands reads
// both.
struct KeyboardCommand {
    const char *id;      // ident of the command; nullptr marks a separator
    const char *caption; // menu text
    const char *key;     // shortcut in portable text, "" for none
    QStyle::StandardPixmap icon;
    void (KeyboardWindow::*handler)();
    Menu menu;
    // When the command can be given; nullptr: always.
    bool (KeyboardWindow::*enabled)() const;
};

// A marker compared against before asking the style for an icon; rows holding it get no icon.
constexpr QStyle::StandardPixmap kNoIcon = QStyle::SP_CustomBase;

// Built once on the first call. Row order is menu order, and the aboutToShow handlers walk the
// same table again later.
const std::vector<KeyboardCommand> &Commands() {
    using W = KeyboardWindow;
    static const std::vector<KeyboardCommand> table = {
        {"cut", "切り取り", "", kNoIcon, &W::cutText, Menu::Text, nullptr},
        {"copy", "コピー", "", kNoIcon, &W::copyText, Menu::Text, nullptr},
        {"paste", "貼り付け", "", kNoIcon, &W::pasteText, Menu::Text, nullptr},
        {"delete", "削除", "", kNoIcon, &W::deleteText, Menu::Text, nullptr},
        {nullptr, nullptr, "", kNoIcon, nullptr, Menu::Text, nullptr},
        {"clear", "クリア", "", kNoIcon, &W::clearText, Menu::Text, nullptr},
        {"exit", "終了(&X)", "", QStyle::SP_DialogCloseButton, &W::quit, Menu::Window, nullptr},
        {"about", "バージョン情報(&A)", "", QStyle::SP_MessageBoxInformation, &W::showAbout, Menu::Window,
         nullptr},
    };
    return table;
}

} // namespace

// textField must already exist, since its context menu is wired here. Each action is stored in
// actions_ under its id, which commandAction and the enabled refresh both look up.
void KeyboardWindow::buildCommands() {
    textMenu = new QMenu(this);
    windowMenu = new QMenu(this);
    for (const KeyboardCommand &command : Commands()) {
        QMenu *menu = command.menu == Menu::Text ? textMenu : windowMenu;
        if (!command.id) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(command.caption));
        action->setObjectName(QString::fromLatin1(command.id));
        if (command.icon != kNoIcon)
            action->setIcon(style()->standardIcon(command.icon));
        // An empty key string means no shortcut; the text is parsed in portable form, not the
        // system's native form.
        if (*command.key)
            action->setShortcut(QKeySequence(QString::fromLatin1(command.key), QKeySequence::PortableText));
        connect(action, &QAction::triggered, this, command.handler);
        actions_.insert(action->objectName(), action);
    }
    // Each menu brings its entries' enabled state up to date before it opens.
    for (QMenu *menu : {textMenu, windowMenu})
        connect(menu, &QMenu::aboutToShow, this, [this] {
            // Only rows with both an id and a predicate are touched, and each relies on the action
            // stored under that id above.
            for (const KeyboardCommand &command : Commands())
                if (command.id && command.enabled)
                    actions_.value(QString::fromLatin1(command.id))->setEnabled((this->*command.enabled)());
        });

    // The custom policy replaces the line edit's own menu with textMenu, popped up at the click's
    // global position.
    textField->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(textField, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { textMenu->popup(textField->mapToGlobal(pos)); });
    // Right-clicks on the window itself open windowMenu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { windowMenu->popup(mapToGlobal(pos)); });
}

// Looks up the action buildCommands stored under a command's id.
QAction *KeyboardWindow::commandAction(const QString &id) const { return actions_.value(id); }
