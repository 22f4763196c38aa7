#include "tool_window.h"

#include "model/editor_model.h"
#include "rich_edit.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

#include "keyboard_focus.h"
#include "main_commands.h"
#include "screen_placement.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {

// Hides tool tips in the tool windows whose hint switch is off. One filter on the application
// serves every tool window, since a tool tip goes to the child under the mouse.
class HintGate : public QObject {
  public:
    static void install() {
        static HintGate *gate = nullptr;
        if (!gate && qApp) {
            gate = new HintGate;
            gate->setParent(qApp);
            qApp->installEventFilter(gate);
        }
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *w = qobject_cast<ToolWindow *>(static_cast<QWidget *>(watched)->window());
        return w && !w->hintsShown();
    }
};

// Leaves the keys of a field's menu entries to their shortcuts: a key the field would take for
// itself (its own copy, cut, paste or delete) is not claimed for it.
class FieldKeys : public QObject {
  public:
    FieldKeys(QWidget *holder, const QList<QAction *> &actions) : QObject(holder), actions_(actions) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *a : actions_)
            if (a->shortcut() == pressed)
                return true; // not accepted: the entry's shortcut runs
        return false;
    }

  private:
    QList<QAction *> actions_;
};

// A key of the receiving window's own commands (Esc, the fields' menu keys, the editor's
// commands) runs the command, as it would had the window been active, unless the focus widget
// takes the key for itself.
bool runsOwnCommand(QWidget *target, QKeyEvent *e) {
    QKeyEvent over(QEvent::ShortcutOverride, e->key(), e->modifiers(), e->text(), e->isAutoRepeat(),
                   ushort(e->count()));
    over.ignore();
    QCoreApplication::sendEvent(target, &over);
    if (over.isAccepted())
        return false;
    const QKeySequence pressed(e->keyCombination());
    for (QWidget *w = target; w; w = w->isWindow() ? nullptr : w->parentWidget())
        for (QAction *a : w->actions())
            if (a->isEnabled() && a->shortcuts().contains(pressed) &&
                (w == target || a->shortcutContext() != Qt::WidgetShortcut)) {
                a->trigger();
                return true;
            }
    return false;
}

// Gives a key that reached one window to `target` in another, as had it been typed there.
void handKeyTo(QWidget *target, QEvent *e) {
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept(); // no key of the first window's commands runs; the key press comes here
        return;
    }
    if (e->type() == QEvent::KeyPress && runsOwnCommand(target, static_cast<QKeyEvent *>(e)))
        return;
    const std::unique_ptr<QEvent> copy(e->clone());
    QCoreApplication::sendEvent(target, copy.get());
}

// The keystrokes the program takes in, as far as handing the keys between windows needs them:
// which key is down, and which key made a window act or hide. That key has done its work: what
// is left of it (its press still on its way up through the window's widgets, its repeats while
// it is held down, its release) goes to no window, wherever the keys have gone meanwhile. So the
// Enter that ran a search and hid its window never reaches the page as a line break, and the Esc
// that closed a window does not act again in the window the keys went back to.
class KeyStrokes : public QObject {
  public:
    static KeyStrokes *instance() {
        static QPointer<KeyStrokes> strokes;
        if (!strokes && qApp) {
            strokes = new KeyStrokes;
            strokes->setParent(qApp);
            qApp->installEventFilter(strokes);
        }
        return strokes;
    }

    // The key that is down now (its press is being delivered, or it is held) made a window act:
    // the rest of it goes nowhere.
    void spendKeyDown() {
        if (!down_ || !down_->down)
            return;
        spent_ = down_;
        spentPress_ = current_;
    }

    // Puts this filter ahead of the other filters of the application, so that no filter
    // installed later (a handover) passes on what is left of a spent key.
    void goFirst() {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::MouseButtonPress) {
            down_.reset(); // a click, not the key held down, is what acts next
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(e);
        const Delivery delivery{e, type, key->timestamp()};
        if (delivery != current_) {
            current_ = delivery;
            spentPress_ = {}; // a new event: the spent press has gone as far as it goes
        }
        const bool press = type != QEvent::KeyRelease;
        if (spent_ && sameKey(*spent_, key)) {
            if (!press) {
                spent_->releasedAt = key->timestamp();
                return dropped(e);
            }
            if (delivery == spentPress_ || goesOn(*spent_, key))
                return dropped(e);
            spent_.reset(); // pressed anew
        }
        if (down_ && sameKey(*down_, key) && (!press || goesOn(*down_, key))) {
            down_->down = press;
            if (!press)
                down_->releasedAt = key->timestamp();
        } else if (press) {
            down_ = Stroke{key->nativeScanCode(), key->key(), key->timestamp()};
        }
        return handedOnFromHiddenWindow(watched, e);
    }

  private:
    // A key that reaches a tool window after it hid (or a menu of one, which had the keyboard while
    // it was open), once the handover of the keys has ended, goes to the window that has the keys.
    static bool handedOnFromHiddenWindow(QObject *watched, QEvent *e) {
        if (!e->spontaneous() || !watched->isWidgetType())
            return false;
        QWidget *window = keysWindowOf(static_cast<QWidget *>(watched));
        if (window->isVisible() || !qobject_cast<ToolWindow *>(window))
            return false;
        QWidget *active = QApplication::activeWindow();
        if (!active || !active->isVisible() || keysWindowOf(active) == window)
            return false;
        handKeyTo(keyTarget(active), e);
        return true;
    }

    // A key from its press on, through the repeats while it is held down.
    struct Stroke {
        quint32 scanCode; // the keyboard's own code where the window system gives it
        int key;
        quint64 pressedAt;
        std::optional<quint64> releasedAt = {}; // the last release, a repeat's included
        bool down = true;
    };
    // No keyboard repeats a key sooner than this after it went down.
    static constexpr quint64 kShortestRepeatDelayMs = 100;

    static bool sameKey(const Stroke &stroke, const QKeyEvent *key) {
        return stroke.scanCode || key->nativeScanCode() ? stroke.scanCode == key->nativeScanCode()
                                                        : stroke.key == key->key();
    }
    // Whether a press of the stroke's key is a repeat of the key held down: marked as one, or
    // sent as a release and a press of one moment (where the window system repeats a key so and
    // the press came apart from its release). The same key typed twice at once can look alike,
    // but never comes as long after the first press as a repeat does.
    static bool goesOn(const Stroke &stroke, const QKeyEvent *press) {
        const quint64 at = press->timestamp();
        return at >= stroke.pressedAt + kShortestRepeatDelayMs &&
               (press->isAutoRepeat() || (stroke.releasedAt && at == *stroke.releasedAt));
    }
    static bool dropped(QEvent *e) {
        e->accept(); // taken: a shortcut override runs no shortcut, a key goes no further up
        return true;
    }

    std::optional<Stroke> down_;  // the last key pressed
    std::optional<Stroke> spent_; // the key that made a window act, until it is pressed anew
    // A key event on its way through the widgets (an event made later may take its place in memory).
    struct Delivery {
        const QEvent *event = nullptr;
        QEvent::Type type = QEvent::None;
        quint64 at = 0;
        bool operator==(const Delivery &) const = default;
    };
    Delivery current_;    // the key event being delivered
    Delivery spentPress_; // the spent key's press while it is being delivered
};

// Hands the keys over from one window to another while the window manager has not yet moved them:
//  - to a tool window that a command opened: until the window manager has made it the active
//    window, the keys typed behind the command still reach the window the user was in. They belong
//    to the opened window, whose first field takes the typing, however fast it comes;
//  - back from a tool window that hid while it had the keys (its Esc, its close button, a search
//    that closes it): until the window behind it is active again, the keys typed behind still
//    reach the hidden window. They belong to the window the keys go back to, its editor as a rule.
// The handover ends once the receiving window is active or hidden, when the window the keys come
// from shows again or the user clicks in it, or after a while in case the window manager never
// activates the receiving window.
class KeyHandover : public QObject {
  public:
    static void start(QWidget *to, QWidget *from) {
        KeyHandover *handover = instance();
        if (!handover)
            return;
        handover->to_ = to;
        handover->from_ = from;
        handover->since_.start();
        qApp->removeEventFilter(handover);
        qApp->installEventFilter(handover);
        handover->running_ = true;
        // The key that opened the window or made it act is not handed over.
        if (KeyStrokes *strokes = KeyStrokes::instance()) {
            strokes->spendKeyDown();
            strokes->goFirst();
        }
    }

    // A tool window that has the keys is hiding: the keys still on their way to it go to `to`, unless
    // they are being handed on to a window it opened. Whether they go to `to`.
    static bool handBack(QWidget *hiding, QWidget *to) {
        KeyHandover *handover = instance();
        if (!handover || (handover->running_ && handover->from_ == hiding))
            return false;
        start(to, hiding);
        return true;
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        const QEvent::Type type = e->type();
        if (((type == QEvent::WindowActivate || type == QEvent::Hide) && watched == to_) ||
            (type == QEvent::Show && watched == from_)) {
            stop();
            return false;
        }
        const bool key = type == QEvent::ShortcutOverride || type == QEvent::KeyPress ||
                         type == QEvent::KeyRelease || type == QEvent::InputMethod;
        if (!key && type != QEvent::MouseButtonPress)
            return false;
        if (!to_ || !from_ || !to_->isVisible() || to_->isActiveWindow() ||
            since_.elapsed() > kLongestWaitMs) {
            stop();
            return false;
        }
        if (!watched->isWidgetType() || keysWindowOf(static_cast<QWidget *>(watched)) != from_)
            return false;
        if (type == QEvent::MouseButtonPress) {
            stop(); // the user went back to the other window
            return false;
        }
        handKeyTo(keyTarget(to_), e);
        return true;
    }

  private:
    static KeyHandover *instance() {
        static QPointer<KeyHandover> handover;
        if (!handover && qApp) {
            handover = new KeyHandover;
            handover->setParent(qApp);
        }
        return handover;
    }
    void stop() {
        qApp->removeEventFilter(this);
        running_ = false;
    }

    static constexpr qint64 kLongestWaitMs = 3000;
    // Held as widgets: a window is looked at also while it is being destroyed (its hiding then),
    // when it is no longer a tool window.
    QPointer<QWidget> to_;
    QPointer<QWidget> from_;
    QElapsedTimer since_;
    bool running_ = false;
};

QString escCaption(ToolWindow::EscItem item) {
    switch (item) {
    case ToolWindow::EscItem::VisibleClose:
        return QStringLiteral("閉じる(&X)");
    case ToolWindow::EscItem::VisibleExit:
    case ToolWindow::EscItem::ExitWithoutKey:
        return QStringLiteral("終了");
    default:
        return QStringLiteral("ESC");
    }
}

} // namespace

void giveFieldKeys(QLineEdit *field, const QList<QAction *> &actions) {
    QWidget *holder = field;
    if (auto *box = qobject_cast<QComboBox *>(field->parentWidget()); box && box->lineEdit() == field)
        holder = box;
    for (QAction *a : actions) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        holder->addAction(a);
    }
    holder->installEventFilter(new FieldKeys(holder, actions));
}

QString ToolWindow::settingsKey() { return kEditorSettingsKey; }

ToolWindow::ToolWindow(EditorModel &model, MainCommands &commands, const Style &style, QWidget *parent)
    : QWidget(parent, style.toolBorder ? Qt::Tool : Qt::Window), model(model), commands(commands) {
    setUp(style.section, style.esc, style.stayOnTop);
    setWindowTitle(style.title);
    fixedPlacement_ = style.fixedSize;
    if (style.designSize.isValid())
        resize(style.designSize);
    loadPlacement();
}

void ToolWindow::setUp(const QString &section, EscItem esc, bool stayOnTop) {
    setObjectName(section);
    if (stayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    HintGate::install();
    KeyStrokes::instance();
    // The window itself takes the focus when none of its controls does, so that its keys act.
    setFocusPolicy(Qt::ClickFocus);

    contextMenu_ = new QMenu(this);
    escAction_ = new QAction(escCaption(esc), this);
    escAction_->setObjectName(QStringLiteral("escapeItem"));
    if (esc != EscItem::ExitWithoutKey) {
        escAction_->setShortcut(QKeySequence(Qt::Key_Escape));
        escAction_->setShortcutContext(Qt::WindowShortcut);
        addAction(escAction_); // the key acts even when the item is not shown in the menu
    }
    if (esc != EscItem::Hidden)
        contextMenu_->addAction(escAction_);
    if (esc == EscItem::FocusEditorOnly)
        connect(escAction_, &QAction::triggered, this, [this] { focusEditorKeepingWindow(); });
    else if (esc == EscItem::ExitWithoutKey)
        connect(escAction_, &QAction::triggered, this, [this] { closeToEditor(); });
    else
        connect(escAction_, &QAction::triggered, this, &QWidget::hide);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!contextMenu_->isEmpty())
            contextMenu_->popup(mapToGlobal(at));
    });
}

void ToolWindow::loadPlacement() {
    SettingsStore ini(settingsKey());
    const QString s = section();
    initPos_ = ini.ReadInteger(s, QStringLiteral("InitPos"), initPos_);
    if (initPos_ < 2) {
        ++initPos_;
        centreOnShow_ = true;
    }
    // Taken when the window is first shown, when its layout and the main window's frame are known;
    // a value missing leaves the design value.
    stored_ = ReadPlace(ini, s, !fixedPlacement_);
    showsAtStart_ = ini.ReadBool(s, QStringLiteral("Visible"), false);
    if (showsAtStart_)
        QTimer::singleShot(0, this, &QWidget::show);
}

void ToolWindow::takePlacement() {
    placementTaken_ = true;
    QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    // A stored side of zero or less was never a size the window had: it counts as none stored, so the
    // window comes up at its design size. A side that is too small for the window's controls comes up
    // at the least size the window takes (its minimum size, which no placement goes below).
    const auto fitting = [](std::optional<int> side) { return side && *side > 0 ? side : std::nullopt; };
    const std::optional<int> storedWidth = fitting(stored_.width);
    const std::optional<int> storedHeight = fitting(stored_.height);
    QSize size(storedWidth.value_or(width()), storedHeight.value_or(height()));
    if (!storedWidth || !storedHeight) {
        // With no size of the user's, the window comes up large enough to use.
        const QSize usable = usableSize();
        if (!storedWidth)
            size.setWidth(std::max(size.width(), usable.width()));
        if (!storedHeight)
            size.setHeight(std::max(
                size.height(), hasHeightForWidth() ? std::max(usable.height(), heightForWidth(size.width()))
                                                   : usable.height()));
    }
    if (centreOnShow_ && main) {
        resize(size.expandedTo(minimumSize()).boundedTo(maximumSize()));
        CentreWindow(this, main->frameGeometry());
    } else {
        PlaceWindow(this, QPoint(stored_.left.value_or(x()), stored_.top.value_or(y())), size);
    }
    centreOnShow_ = false;
}

QSize ToolWindow::usableSize() const {
    // A window manager's title bar sets the title in a font often bold and larger than the
    // window's, beside an icon and up to four buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const QFontMetrics title(titleFont);
    const int titleWidth = title.horizontalAdvance(windowTitle()) + 6 * title.height();
    return minimumSizeHint().expandedTo(QSize(titleWidth, 0));
}

void ToolWindow::savePlacement(SettingsStore &ini) {
    ini.WriteInteger(section(), QStringLiteral("InitPos"), initPos_);
    WritePlace(ini, section(), this, !fixedPlacement_);
}

void ToolWindow::enableOnSelection(QPlainTextEdit *pane, const QList<QAction *> &actions) {
    enableOnSelection(
        contextMenu_, [pane] { return pane->textCursor().hasSelection(); }, actions);
}

void ToolWindow::enableOnSelection(QMenu *menu, std::function<bool()> selected,
                                   const QList<QAction *> &actions) {
    connect(menu, &QMenu::aboutToShow, this, [selected = std::move(selected), actions] {
        const bool enabled = selected();
        for (QAction *a : actions)
            a->setEnabled(enabled);
    });
    connect(menu, &QMenu::aboutToHide, this, [actions] {
        for (QAction *a : actions)
            a->setEnabled(true);
    });
}

void ToolWindow::closeToEditor() {
    hide();
    commands.focusEditor();
}

void ToolWindow::focusEditorKeepingWindow() {
    if (QApplication::activeWindow() == this)
        giveKeysBack(false);
    commands.focusEditor();
}

void ToolWindow::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // A window made after the main menu bar registered its keys: the first time it shows, its own
    // Alt keys go ahead of the bar's.
    if (!keysAheadOfMenuBar_) {
        keysAheadOfMenuBar_ = true;
        commands.menuKeysBehindToolWindows();
    }
    if (!focusWidget())
        setFocus();
    if (!placementTaken_ && !e->spontaneous())
        takePlacement();
    if (!e->spontaneous())
        takeFocusWhenOpened();
    if (showsEditorSelection_ && !e->spontaneous())
        showEditorSelection();
}

// A window the user opens is the one typed into next: it becomes the active window (on a desktop
// the window manager is asked to activate it), so its focus widget, the first box, takes the keys
// rather than the main window. While another program has the user, a window this one shows on its
// own stays in the background.
void ToolWindow::takeFocusWhenOpened() {
    QWidget *from = QApplication::activeWindow();
    if (!from)
        return;
    raise();
    activateWindow();
    if (from != this && !isActiveWindow())
        KeyHandover::start(this, from);
}

void ToolWindow::showEditorSelection() {
    showsEditorSelection_ = true;
    if (::RichEdit *editor = commands.editorControl())
        editor->setHideSelection(false);
}

void ToolWindow::closeWithApplication() {
    endingWithApplication_ = true;
    close();
}

bool ToolWindow::editorSelectionWanted() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget *w) {
        auto *tool = qobject_cast<ToolWindow *>(w);
        return tool && tool->showsEditorSelection_ && tool->isVisible();
    });
}

void ToolWindow::hideEvent(QHideEvent *e) {
    QWidget::hideEvent(e);
    if (showsEditorSelection_ && !e->spontaneous() && !editorSelectionWanted())
        if (::RichEdit *editor = commands.editorControl())
            editor->setHideSelection(true);
    if (e->spontaneous() || !placementTaken_ || endingWithApplication_)
        return; // minimised with the desktop or gone with the editor, not hidden by the user
    SettingsStore ini(settingsKey());
    savePlacement(ini);
    saveOwnValues(ini);
}

// A window hidden while it has the keys gives them back to the main window at once, so that the
// keys typed behind the hiding command reach the page: those the window system already queued for
// this window are handed over, the later ones go to the main window straight away.
void ToolWindow::setVisible(bool visible) {
    if (!visible && isVisible() && QApplication::activeWindow() == this && !endingWithApplication_)
        giveKeysBack(false);
    QWidget::setVisible(visible);
}

void ToolWindow::giveKeysBack(bool again) {
    QWidget *mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
    if (!mainWindow || !mainWindow->isVisible() || !KeyHandover::handBack(this, mainWindow))
        return;
    if (again)
        giveKeysAgain(mainWindow);
    else
        giveKeysNow(mainWindow);
}

bool ToolWindow::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) {
        hintsShown_ = commands.hintsShown(); // a switch made while hidden applies now
        // A window hidden before the window system got round to activating it (Esc typed right
        // behind the command that opened it) is activated after it went: the window system's late
        // word on it hands it the keys, and no other will come, so every later key would go into the
        // hidden window. It gives them back to the main window at once, as it does when it hides
        // with the keys; those already on their way reach the main window's editor.
        if (!isVisible() && !endingWithApplication_)
            giveKeysBack(true);
    }
    return QWidget::event(e);
}

QStringList ToolWindow::historyOf(const QComboBox *box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

bool ToolWindow::recordHistory(QComboBox *box, const QString &text, HistoryMode mode) {
    QStringList after = historyOf(box);
    if (!updateHistory(after, text, mode))
        return false;
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(after);
    box->setEditText(after.first());
    return true;
}

void ToolWindow::readHistory(SettingsStore &ini, QComboBox *box, const QString &itemsIdent,
                             const QString &textIdent) {
    box->clear();
    box->addItems(fromCommaText(ini.ReadString(section(), itemsIdent, QString())));
    box->setCurrentIndex(-1);
    box->setEditText(ini.ReadString(section(), textIdent, box->currentText()));
}

void ToolWindow::writeHistory(SettingsStore &ini, QComboBox *box, const QString &itemsIdent,
                              const QString &textIdent) {
    QStringList items = historyOf(box);
    trimHistory(items);
    while (box->count() > items.size())
        box->removeItem(box->count() - 1);
    ini.WriteString(section(), itemsIdent, toCommaText(items));
    ini.WriteString(section(), textIdent, box->currentText());
}

} // namespace vexmora::editor
