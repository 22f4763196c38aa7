// A probe loaded into a running program (LD_PRELOAD) by the real-window tests: it writes what the
// user sees to the file named by VEXMORA_UI_PROBE whenever it changes: each visible window with
// its title, the texts of its labels, status bars, line edits and text panes, the values of its
// sliders, the screen places of its named buttons and combo boxes (with a combo's text), the texts
// of its buttons, and which widget has the focus.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStatusBar>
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

QString snapshot() {
    QStringList lines;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->inherits("QMenu"))
            continue;
        lines << QStringLiteral("window\t%1\t%2\t%3")
                     .arg(top->objectName(), oneLine(top->windowTitle()), place(top));
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const QString name = w->objectName();
            if (auto *l = qobject_cast<QLabel *>(w))
                lines << QStringLiteral("label\t%1\t%2").arg(name, oneLine(l->text()));
            else if (auto *s = qobject_cast<QStatusBar *>(w))
                lines << QStringLiteral("status\t%1\t%2").arg(name, oneLine(s->currentMessage()));
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                lines << QStringLiteral("edit\t%1\t%2").arg(name, oneLine(e->text()));
            else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
                lines << QStringLiteral("pane\t%1\t%2").arg(name, oneLine(p->toPlainText().left(4000)));
            else if (auto *s = qobject_cast<QAbstractSlider *>(w))
                lines << QStringLiteral("slider\t%1\t%2").arg(name).arg(s->value());
            else if (auto *c = qobject_cast<QComboBox *>(w); c && !name.isEmpty())
                lines << QStringLiteral("combo\t%1\t%2\t%3").arg(name, place(w), oneLine(c->currentText()));
            else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                if (!name.isEmpty())
                    lines << QStringLiteral("button\t%1\t%2").arg(name, place(w));
                if (!b->text().isEmpty())
                    lines << QStringLiteral("buttontext\t%1\t%2")
                                 .arg(oneLine(b->text()), oneLine(top->windowTitle()));
            }
        }
    }
    if (QWidget *f = QApplication::focusWidget())
        lines << QStringLiteral("focus\t%1\t%2").arg(f->objectName(), f->window()->windowTitle());
    return lines.join(u'\n') + u'\n';
}

void startProbe() {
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
