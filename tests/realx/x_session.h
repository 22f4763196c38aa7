// The real-window test session: each test starts its own Xvfb on a free display (and, when it
// asks, the openbox window manager, so that windows get frames and activation works as on a
// desktop), runs the built programs on it with the UI probe loaded, and drives them with real key
// and mouse events through xdotool. Shared by every real-X test file.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace realx {

inline const QString kBinDir = QStringLiteral(VEXMORA_BIN_DIR);
inline const QString kProbe = QStringLiteral(VEXMORA_UI_PROBE_LIB);
// Two clicks further apart than this are two clicks to the programs (Qt's interval is 400 ms).
inline constexpr unsigned long kDoubleClickMs = 500;

inline bool waitFor(const std::function<bool()> &done, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(40);
    }
    return true;
}

// A probe place "x,y,width,height" as a rectangle (null when it is not one).
inline QRect rectOf(const QString &place) {
    const QStringList p = place.split(u',');
    return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
}

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first line a started program prints (a display number, a bus address), without its line
// end; empty where the program ends or says nothing in time.
inline QByteArray firstLineOf(QProcess &program) {
    QByteArray out;
    waitFor([&] {
        program.waitForReadyRead(50);
        out += program.readAllStandardOutput();
        return out.contains('\n') || program.state() != QProcess::Running;
    });
    return out.contains('\n') ? out.left(out.indexOf('\n')).trimmed() : QByteArray();
}

class RealX : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char *sub : {"config", "run", "xdg", "home"})
            QDir(dir.path()).mkpath(sub);
        QFile::setPermissions(dir.filePath("xdg"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Xvfb picks a free display and writes its number to the given descriptor.
        xvfb.setProgram(QStringLiteral("Xvfb"));
        xvfb.setArguments({"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        xvfb.start();
        if (!xvfb.waitForStarted(5000))
            FAIL() << "No X server could start: Xvfb cannot be run (" << xvfb.errorString().toStdString()
                   << "). Install the xvfb package.";
        const QByteArray number = firstLineOf(xvfb);
        if (number.isEmpty())
            FAIL() << "No X server could start: Xvfb gave no display ("
                   << xvfb.readAllStandardError().toStdString() << ")";
        display = QStringLiteral(":") + QString::fromLatin1(number);
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            FAIL() << "xdotool is not installed; install the xdotool package.";
        if (withWindowManager())
            startWindowManager();
    }

    // A test that needs frames, placement by a window manager or window activation says so.
    virtual bool withWindowManager() const { return false; }

    void startWindowManager() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("HOME", dir.path());
        wm.setProcessEnvironment(env);
        wm.setProgram(QStringLiteral("openbox"));
        // openbox names itself on the root window before it reads its first events: a window mapped
        // in between is never managed (it stays unmapped, without a frame). Its start-up command runs
        // once it is ready for them.
        const QString ready = dir.filePath("wm-ready");
        wm.setArguments({"--sm-disable", "--startup", "touch '" + ready + "'"});
        wm.start();
        if (!wm.waitForStarted(5000))
            FAIL() << "openbox cannot be run (" << wm.errorString().toStdString()
                   << "). Install the openbox package.";
        if (!waitFor([&] { return QFile::exists(ready); }, 20000))
            FAIL() << "openbox did not take over the display";
    }

    QString xprop(const QStringList &args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start("xprop", args);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

    void TearDown() override {
        for (auto &p : programs) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
        programs.clear();
        if (wm.state() != QProcess::NotRunning) {
            wm.terminate();
            if (!wm.waitForFinished(3000))
                wm.kill();
        }
        xvfb.terminate();
        if (!xvfb.waitForFinished(3000))
            xvfb.kill();
        xvfb.waitForFinished(2000);
    }

    QProcessEnvironment environment(const QString &probeFile) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("HOME", dir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("home"));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("VEXMORA_AUDIO", "none");
        env.insert("VEXMORA_CONFIG_DIR", dir.filePath("config"));
        env.insert("VEXMORA_RUNTIME_DIR", dir.filePath("run"));
        env.insert("XDG_RUNTIME_DIR", dir.filePath("xdg"));
        env.insert("VEXMORA_MIDI_OUT", "record:" + dir.filePath("midi.log"));
        env.insert("VEXMORA_UI_PROBE", probeFile);
        env.insert("LD_PRELOAD", kProbe);
        env.insert("QT_ACCESSIBILITY", "0");
        env.remove("QT_IM_MODULE");
        env.remove("XMODIFIERS");
        env.remove("SESSION_MANAGER");
        for (const auto &[name, value] : extraEnvironment)
            env.insert(name, value);
        return env;
    }

    // Starts a built program in `workDir` (the test's folder when empty); returns the X window id
    // of its window titled `title` (a regular expression), or "" when it did not come up. The
    // window is then given the keyboard as a user's click would (through the window manager
    // where there is one). The wait for the window (ms) ends early when the program has ended.
    QString launch(const QString &program, const QStringList &args, const QString &title,
                   const QString &workDir = QString(), int waitMs = 30000) {
        probeFile = dir.filePath(program + ".probe");
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment(probeFile));
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setWorkingDirectory(workDir.isEmpty() ? dir.path() : workDir);
        p->start(QDir(kBinDir).filePath(program), args);
        if (!p->waitForStarted(5000))
            return {};
        const QString pid = QString::number(p->processId());
        const QProcess *running = p.get();
        programs.push_back(std::move(p));
        QString id;
        waitFor(
            [&] {
                id = xdo({"search", "--all", "--onlyvisible", "--pid", pid, "--name", title})
                         .section('\n', 0, 0);
                return !id.isEmpty() || running->state() != QProcess::Running;
            },
            waitMs); // generous: a loaded machine starts programs slowly
        if (!id.isEmpty())
            focus(id);
        return id;
    }

    // Runs xdotool on this display; its standard output.
    QString xdo(QStringList args) const {
        // "mousemove --sync" waits for the pointer to move: where it is at the place already, it
        // would wait until its time runs out. The pointer steps aside first, as a hand does, and
        // comes back once a click there can no longer make a double click with the last one.
        if (args.size() >= 4 && args[0] == "mousemove" && args[1] == "--sync" &&
            xdo({"getmouselocation"}).startsWith("x:" + args[2] + " y:" + args[3] + " ")) {
            xdo({"mousemove", QString::number(args[2].toInt() + 1), args[3]});
            QThread::msleep(kDoubleClickMs);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    void focus(const QString &window) {
        if (withWindowManager()) {
            xdo({"windowactivate", "--sync", window});
            waitFor([&] { return !focusWindow().isEmpty(); }, 3000);
        } else {
            xdo({"windowfocus", "--sync", window});
            QThread::msleep(150); // the program sees its window become active
        }
    }
    void key(const QString &keys) { xdo({"key", "--clearmodifiers", keys}); }
    void type(const QString &text) { xdo({"type", "--delay", "20", text}); }
    void click(const QPoint &at, int button = 1) {
        xdo({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        xdo({"click", QString::number(button)});
    }
    // A click in the middle of a probe place ("x,y,width,height").
    void click(const QString &place) {
        const QRect r = rectOf(place);
        ASSERT_FALSE(r.isNull()) << place.toStdString();
        click(r.center());
    }

    // The probe's report: one line per visible thing ("window", "label", "status", "pane"...).
    QStringList probe() const {
        return QString::fromUtf8(readFile(probeFile)).split(u'\n', Qt::SkipEmptyParts);
    }
    bool shows(const QString &kind, const QString &text) const {
        for (const QString &line : probe())
            if (line.startsWith(kind + u'\t') && line.contains(text))
                return true;
        return false;
    }
    // Field `field` of the probe's first line of this kind and name (any name when it is "" or "*").
    QString value(const QString &kind, const QString &name, int field = 2) const {
        const bool anyName = name.isEmpty() || name == QLatin1String("*");
        for (const QString &line : probe()) {
            const QStringList f = line.split(u'\t');
            if (f.size() > field && f[0] == kind && (anyName || f[1] == name))
                return f[field];
        }
        return {};
    }
    // Where the window titled `title` is on the screen (null while it is not shown).
    QRect windowPlace(const QString &title) const {
        for (const QString &line : probe()) {
            const QStringList f = line.split(u'\t');
            if (f.size() >= 4 && f[0] == "window" && f[2] == title)
                return rectOf(f[3]);
        }
        return {};
    }
    bool windowShown(const QString &title) const {
        for (const QString &line : probe()) {
            const QStringList f = line.split(u'\t');
            if (f.size() >= 3 && f[0] == "window" && f[2] == title)
                return true;
        }
        return false;
    }
    // The title of the window that holds the keyboard focus, "" when none of the program's has it.
    QString focusWindow() const { return value("focus", QString()); }

    // Set for the programs on top of the session's own (a test's session may need more).
    std::vector<std::pair<QString, QString>> extraEnvironment;
    QTemporaryDir dir;
    QProcess xvfb;
    QProcess wm;
    QString display;
    QString probeFile;
    std::vector<std::unique_ptr<QProcess>> programs;
};

// The same session with openbox managing the windows: frames, placement and activation as on a
// user's desktop.
class RealXDesktop : public RealX {
  protected:
    bool withWindowManager() const override { return true; }
};

} // namespace realx
