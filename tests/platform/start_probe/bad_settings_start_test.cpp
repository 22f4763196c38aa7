// A settings file is outside input: whatever bytes it holds, each program comes up with its
// window, in bounded time and memory. Every program is started as the user starts it (its own
// binary, offscreen), with a damaged file in place of its settings; the preloaded start probe
// reports once the window is up and ends the program.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

// Generous: a start takes a second or two here, even with other tests beside it. Only a hang
// or an unbounded read goes past these.
constexpr int kStartSeconds = 120;
constexpr qint64 kMemoryLimitKb = 1200 * 1024;

struct Program {
    const char *binary;
    const char *settingsFile; // below the settings root
};

const Program kPrograms[] = {
    {"VexmoraEditor", "VexmoraEditor/Editor.ini"},
    {"VexmoraPlayer", "VexmoraEditor/Player.ini"},
    {"VexmoraKeyboard", "VexmoraEditor/Keyboard.ini"},
};

// Sections and idents the three programs read (windows, histories, texts, numbers).
QList<QByteArray> sectionNames() {
    QList<QByteArray> names;
    for (int i = 1; i <= 24; ++i)
        names << "Form" + QByteArray::number(i);
    names << "ComboBox1"
          << "TrackBar1"
          << "PlayMode"
          << "PlayLoop"
          << "PlayNumber"
          << "StatusBar1"
          << "CoolBar1-%3EBands%5B0%5D"
          << "Option"
          << "Editor"
          << "Font";
    return names;
}

const char *const kIdents[] = {"Items",     "Items1",  "Items2",    "ComboBox1", "ComboBox2", "Text",
                               "Edit1",     "Height",  "Left",      "Top",       "Width",     "InitPos",
                               "Visible",   "Mode",    "Loop",      "Number",    "Position",  "FileName",
                               "RichEdit1", "UpDown1", "CheckBox1", "Splitter",  "Name",      "Size"};

// Every known ident of every known section set to one value.
QByteArray everyValue(const QByteArray &value) {
    QByteArray out;
    for (const QByteArray &section : sectionNames()) {
        out += '[' + section + "]\n";
        for (const char *ident : kIdents)
            out += QByteArray(ident) + '=' + value + '\n';
    }
    return out;
}

// The texts and lists that the find windows, the player and the keyboard keep, set to one value.
QByteArray textValues(const QByteArray &value) {
    QByteArray out;
    for (const char *section : {"Form1", "Form4", "Form15", "Form16", "ComboBox1"}) {
        out += QByteArray("[") + section + "]\n";
        for (const char *ident : {"Items", "Items1", "Items2", "ComboBox1", "Text", "FileName"})
            out += QByteArray(ident) + '=' + value + '\n';
    }
    return out;
}

struct BadFile {
    const char *name;
    std::function<QByteArray()> bytes;
};

const BadFile kBadFiles[] = {
    // A NUL (the file's escape for it) in a stored history, and everywhere else.
    {"nul in a history", [] { return QByteArray("[Form4]\nItems1=\\0\n"); }},
    {"nul everywhere", [] { return everyValue("\\0") + everyValue("a,\\0,b"); }},
    // Many keys: the file is read in one pass, not once per key.
    {"400000 keys",
     [] {
         QByteArray out = "[Form1]\n";
         for (int i = 0; i < 400000; ++i)
             out += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + '\n';
         return out + everyValue("1");
     }},
    // Values far longer than any the programs write.
    {"long values",
     [] { return textValues(QByteArray(1200 * 1024, 'a')) + everyValue(QByteArray(4096, 'a')); }},
    {"long lists", [] { return textValues("\"" + QByteArray(1200 * 1024, ',') + "\""); }},
    {"numbers out of range",
     [] { return everyValue("99999999999999999999") + everyValue("-2147483648") + everyValue("+"); }},
    {"escapes and broken text",
     [] {
         return everyValue("\\xd800\\xdfff\\x\\777\"\\") + "[%U12\n[\n=\n%ZZ=\\\n" +
                everyValue("\xff\xfe\xc0\x80\xed\xa0\x80");
     }},
    {"random bytes",
     [] {
         QByteArray out(1 << 20, 0);
         QRandomGenerator gen(32);
         for (char &c : out)
             c = char(gen.bounded(256));
         return out;
     }},
    {"one line without an end", [] { return "[Form1]\nItems=" + QByteArray(4 << 20, 'x'); }},
};

qint64 residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

struct StartResult {
    bool started = false;
    qint64 peakKb = 0;
    QString failure;
};

StartResult startWith(const Program &program, const QByteArray &settings) {
    StartResult result;
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    const QString file = QDir(config).filePath(QString::fromLatin1(program.settingsFile));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(settings) != settings.size()) {
        result.failure = QStringLiteral("cannot write the settings file");
        return result;
    }
    f.close();

    const QString bin = QCoreApplication::applicationDirPath();
    const QString probe = QDir(bin).filePath(QStringLiteral("../tests/lib/vexmora_start_probe.so"));
    const QString report = home.filePath(QStringLiteral("probe.txt"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VEXMORA_AUDIO"), QStringLiteral("none"));
    env.insert(QStringLiteral("VEXMORA_CONFIG_DIR"), config);
    env.insert(QStringLiteral("VEXMORA_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("LD_PRELOAD"), probe);
    env.insert(QStringLiteral("VEXMORA_START_PROBE"), report);
    // A stored "Visible" may show the web preview at start; its browser refuses to run as root
    // inside its sandbox.
    if (::geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QDir(bin).filePath(QString::fromLatin1(program.binary)), {});
    if (!p.waitForStarted(10000)) {
        result.failure = QStringLiteral("the program did not start: ") + p.errorString();
        return result;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 peak = 0;
    while (!p.waitForFinished(50)) {
        peak = qMax(peak, residentKb(p.processId()));
        if (peak > kMemoryLimitKb) {
            result.failure =
                QStringLiteral("took more than %1 MB before its window was up").arg(kMemoryLimitKb / 1024);
            break;
        }
        if (clock.elapsed() > kStartSeconds * 1000) {
            result.failure = QStringLiteral("no window after %1 s").arg(kStartSeconds);
            break;
        }
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(10000);
        result.peakKb = peak;
        return result;
    }
    QFile r(report);
    if (!r.open(QIODevice::ReadOnly)) {
        result.failure = QStringLiteral("ended (exit code %1) without showing its window").arg(p.exitCode());
        return result;
    }
    const QList<QByteArray> words = r.readAll().trimmed().split(' ');
    result.started = words.value(0) == "started";
    result.peakKb = qMax(peak, words.value(1).toLongLong());
    if (result.peakKb > kMemoryLimitKb)
        result.failure = QStringLiteral("peak memory %1 MB").arg(result.peakKb / 1024);
    return result;
}

class BadSettingsStart : public ::testing::TestWithParam<Program> {};

TEST_P(BadSettingsStart, EveryDamagedFileStillBringsTheWindowUp) {
    const Program &program = GetParam();
    for (const BadFile &bad : kBadFiles) {
        const StartResult r = startWith(program, bad.bytes());
        EXPECT_TRUE(r.started && r.failure.isEmpty())
            << program.binary << " with " << bad.name << ": " << r.failure.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, BadSettingsStart, ::testing::ValuesIn(kPrograms),
                         [](const auto &info) { return std::string(info.param.binary); });

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
