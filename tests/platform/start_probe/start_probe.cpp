// Preloaded into a program under test (LD_PRELOAD): once the program's first window is shown,
// writes "started <peak resident kilobytes>" to the file named by VEXMORA_START_PROBE and ends
// the program at once, without its closing work. A program that never gets its window up
// writes nothing; the test that started it decides how long to wait.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

QByteArray peakResidentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "0";
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0);
    }
    return "0";
}

bool aWindowIsShown() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isWindow() && w->parentWidget() == nullptr)
            return true;
    }
    return false;
}

void watchForTheFirstWindow() {
    const QByteArray out = qgetenv("VEXMORA_START_PROBE");
    if (out.isEmpty() || !QCoreApplication::instance()->inherits("QApplication"))
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [out] {
        if (!aWindowIsShown())
            return;
        QFile report(QString::fromLocal8Bit(out));
        if (report.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            report.write("started " + peakResidentKilobytes() + '\n');
            report.close();
        }
        std::_Exit(0);
    });
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheFirstWindow)
