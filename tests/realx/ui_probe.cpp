// A probe loaded into a running program (LD_PRELOAD) by the real-window tests: it writes what the
// user sees to the file named by VEXMORA_UI_PROBE whenever it changes: each visible window with
// its title, the texts of its labels, status bars, line edits and text panes, the values of its
// sliders, the entry count and selected entry of its lists, the screen places of its named buttons, combo
// boxes (with a combo's text), text panes (the line after the pane's) and tabs, and of its grips (by their
// accessible names), the texts and places of its buttons, the caret of its text panes (also of a pane that
// paints its text, through its accessibility) and whether a pane's selection is painted, which window is
// active and which widget has the focus, the menus that are open with each entry's key (and the place of each
// entry that takes a click), and the caret of the focused text pane as the screen shows it (the size of what
// stands out from the pane's background around the caret). With VEXMORA_UI_PROBE_SLOW_HIDE (milliseconds) it
// also makes the program slow over each window it hides.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

QString oneLine(QString text) {
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    text.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    text.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    return text;
}

QString place(const QWidget *w) {
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
}

// The text interface of a scroll area that draws its text itself (not a text edit of Qt's).
QAccessibleTextInterface *paintedText(QWidget *w) {
    if (!qobject_cast<QAbstractScrollArea *>(w))
        return nullptr;
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a && a->role() == QAccessible::EditableText ? a->textInterface() : nullptr;
}

// A handle the user drags something by, as assistive technology learns of it.
bool isGrip(QWidget *w) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a && a->role() == QAccessible::Grip;
}

// The caret of a text pane as the screen shows it, from a shot of the screen around the caret's
// place: the size of the pixels that differ from the pane's background ("0x0" while the blink hides
// it), then the pixel size of the pane's font and the height of the caret's line.
QString shownCaret(QPlainTextEdit *p) {
    const QRect line = p->cursorRect();
    const QRect around = line.adjusted(-4, -4, 6, 4) & p->viewport()->rect();
    const QPoint at = p->viewport()->mapToGlobal(around.topLeft()) - p->screen()->geometry().topLeft();
    const QImage shot = p->screen()->grabWindow(0, at.x(), at.y(), around.width(), around.height()).toImage();
    const QRgb background = p->viewport()->palette().color(QPalette::Base).rgb() & 0xffffff;
    QRect shown;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xffffff) != background)
                shown |= QRect(x, y, 1, 1);
    return QStringLiteral("caretshown\t%1\t%2x%3\t%4\t%5")
        .arg(p->objectName())
        .arg(shown.width())
        .arg(shown.height())
        .arg(QFontInfo(p->font()).pixelSize())
        .arg(line.height());
}

// Whether the selection of a text pane is painted as one, as the user sees it now: the selected
// text of its first line stands on a background other than the pane's own.
bool selectionPainted(QPlainTextEdit *p) {
    const QTextCursor c = p->textCursor();
    QTextCursor from(c), to(c);
    from.setPosition(c.selectionStart());
    to.setPosition(c.selectionEnd());
    const QRect start = p->cursorRect(from), end = p->cursorRect(to);
    const int right = end.top() == start.top() ? end.left() : p->viewport()->width();
    const QRect inside(start.right() + 1, start.top(), right - start.right() - 1, start.height());
    if (inside.width() <= 0 || inside.height() <= 0)
        return false;
    const QImage image = p->viewport()->grab(inside).toImage();
    const QRgb base = p->palette().color(QPalette::Base).rgb();
    qsizetype plain = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            plain += (image.pixel(x, y) & 0xffffff) == (base & 0xffffff);
    return plain * 2 < qsizetype(image.width()) * image.height();
}

QString snapshot() {
    QStringList lines;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto *menu = qobject_cast<QMenu *>(top)) {
            QStringList items;
            for (QAction *a : menu->actions())
                if (a->isVisible() && !a->isSeparator())
                    items << (a->shortcut().isEmpty()
                                  ? a->text()
                                  : a->text() + QStringLiteral(" [%1]").arg(a->shortcut().toString()));
            lines << QStringLiteral("menu\t%1\t%2").arg(menu->objectName(), oneLine(items.join(u'|')));
            // Where each entry that takes a click is, for a test that picks it with the mouse.
            for (QAction *a : menu->actions())
                if (a->isVisible() && !a->isSeparator() && a->isEnabled()) {
                    const QRect r = menu->actionGeometry(a);
                    const QPoint at = menu->mapToGlobal(r.topLeft());
                    lines << QStringLiteral("menuentry\t%1\t%2,%3,%4,%5")
                                 .arg(oneLine(a->text()))
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(r.width())
                                 .arg(r.height());
                }
            continue;
        }
        lines << QStringLiteral("window\t%1\t%2\t%3")
                     .arg(top->objectName(), oneLine(top->windowTitle()), place(top));
        if (auto *l = qobject_cast<QLabel *>(top)) // a tool tip
            lines << QStringLiteral("label\t%1\t%2").arg(top->objectName(), oneLine(l->text()));
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const QString name = w->objectName();
            if (auto *l = qobject_cast<QLabel *>(w))
                lines << QStringLiteral("label\t%1\t%2").arg(name, oneLine(l->text()));
            else if (auto *s = qobject_cast<QStatusBar *>(w))
                lines << QStringLiteral("status\t%1\t%2").arg(name, oneLine(s->currentMessage()));
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                lines << QStringLiteral("edit\t%1\t%2\t%3").arg(name, oneLine(e->text()), place(w));
            else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
                lines << QStringLiteral("pane\t%1\t%2").arg(name, oneLine(p->toPlainText().left(4000)));
                lines << QStringLiteral("panebox\t%1\t%2").arg(name, place(p->viewport()));
                const QTextCursor c = p->textCursor();
                lines << QStringLiteral("caret\t%1\t%2,%3")
                             .arg(name)
                             .arg(c.selectionStart())
                             .arg(c.selectionEnd() - c.selectionStart());
                if (c.hasSelection())
                    lines << QStringLiteral("selection\t%1\t%2")
                                 .arg(name, selectionPainted(p) ? "shown" : "hidden");
            } else if (QAccessibleTextInterface *t = paintedText(w)) {
                // A pane that paints its own text: what assistive technology learns of it, and
                // where it is.
                int from = 0, to = 0;
                t->selection(0, &from, &to);
                if (t->selectionCount() == 0)
                    from = to = t->cursorPosition();
                lines << QStringLiteral("pane\t%1\t%2\t%3")
                             .arg(name, oneLine(t->text(0, std::min(t->characterCount(), 4000))), place(w));
                lines << QStringLiteral("caret\t%1\t%2,%3\t%4")
                             .arg(name)
                             .arg(std::min(from, to))
                             .arg(std::abs(to - from))
                             .arg(t->cursorPosition());
            } else if (auto *t = qobject_cast<QTabBar *>(w)) {
                for (int i = 0; i < t->count(); ++i) {
                    const QRect r = t->tabRect(i);
                    const QPoint at = t->mapToGlobal(r.topLeft());
                    lines << QStringLiteral("tab\t%1:%2\t%3,%4,%5,%6")
                                 .arg(name)
                                 .arg(i)
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(r.width())
                                 .arg(r.height());
                }
            } else if (auto *list = qobject_cast<QListWidget *>(w)) {
                const QList<QListWidgetItem *> chosen = list->selectedItems();
                lines << QStringLiteral("list\t%1\t%2\t%3")
                             .arg(name)
                             .arg(list->count())
                             .arg(chosen.isEmpty() ? QString() : oneLine(chosen.first()->text()));
            } else if (auto *s = qobject_cast<QAbstractSlider *>(w))
                lines << QStringLiteral("slider\t%1\t%2").arg(name).arg(s->value());
            else if (auto *sb = qobject_cast<QAbstractSpinBox *>(w); sb && !name.isEmpty())
                lines << QStringLiteral("spin\t%1\t%2\t%3").arg(name, place(w), oneLine(sb->text()));
            else if (auto *c = qobject_cast<QComboBox *>(w); c && !name.isEmpty())
                lines << QStringLiteral("combo\t%1\t%2\t%3").arg(name, place(w), oneLine(c->currentText()));
            else if (isGrip(w))
                lines << QStringLiteral("grip\t%1\t%2").arg(w->accessibleName(), place(w));
            else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                if (!name.isEmpty())
                    lines << QStringLiteral("button\t%1\t%2").arg(name, place(w));
                if (!b->text().isEmpty())
                    lines << QStringLiteral("buttontext\t%1\t%2\t%3")
                                 .arg(oneLine(b->text()), oneLine(top->windowTitle()), place(w));
            }
        }
    }
    if (QWidget *a = QApplication::activeWindow())
        lines << QStringLiteral("active\t%1\t%2").arg(a->objectName(), oneLine(a->windowTitle()));
    if (auto *p = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()))
        lines << shownCaret(p);
    if (QWidget *f = QApplication::focusWidget())
        lines << QStringLiteral("focus\t%1\t%2\t%3")
                     .arg(f->objectName(), f->window()->windowTitle(),
                          QString::fromLatin1(f->metaObject()->className()));
    return lines.join(u'\n') + u'\n';
}

// Stands for a loaded machine: the program takes its time over each window it hides, so the
// window manager has let go of the window's frame before the program looks at it.
class SlowHide : public QObject {
  public:
    SlowHide(unsigned long ms, QObject *parent) : QObject(parent), ms_(ms) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
            const auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                QThread::msleep(ms_);
        }
        return false;
    }

  private:
    unsigned long ms_;
};

void startProbe() {
    if (const int ms = qEnvironmentVariableIntValue("VEXMORA_UI_PROBE_SLOW_HIDE"); ms > 0)
        QCoreApplication::instance()->installEventFilter(new SlowHide(ms, QCoreApplication::instance()));
    const QString path = qEnvironmentVariable("VEXMORA_UI_PROBE");
    if (path.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    auto *last = new QString;
    QObject::connect(timer, &QTimer::timeout, timer, [path, last] {
        const QString now = snapshot();
        if (now == *last)
            return;
        *last = now;
        QSaveFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(now.toUtf8());
            f.commit();
        }
    });
    timer->start(40);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
