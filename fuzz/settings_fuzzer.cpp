// libFuzzer target: arbitrary bytes as a program's settings file. Opening the store, reading
// every value, writing one and saving must end on any bytes; what was read is read back the same
// from the file the store writes.
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "settings_store.h"

namespace {

// The settings folder of this run, named to the stores through the environment as the programs
// read it.
QString root() {
    static const QString path = [] {
        const QString folder =
            QStringLiteral("%1/vexmora-settings-fuzz-%2")
                .arg(access("/dev/shm", W_OK) == 0 ? QStringLiteral("/dev/shm") : QStringLiteral("/tmp"))
                .arg(getpid());
        qputenv("VEXMORA_CONFIG_DIR", folder.toLocal8Bit());
        return folder;
    }();
    return path;
}

const QString kKey = QStringLiteral("Software\\VexmoraEditor\\Fuzz");

struct Value {
    QString section, ident, text;
};

QList<Value> everything() {
    SettingsStore ini(kKey);
    QList<Value> values;
    for (const QString &section : ini.ReadSections()) {
        for (const QString &ident : ini.ReadSection(section)) {
            values.append({section, ident, ini.ReadString(section, ident, QString())});
            (void)ini.ReadInteger(section, ident, 7);
            (void)ini.ReadBool(section, ident, true);
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16)
        return 0;
    (void)root();
    const QString file = SettingsStore::fileForKey(kKey);
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    const QList<Value> first = everything();
    {
        SettingsStore ini(kKey);
        ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Touched"), QStringLiteral("1"));
        if (!ini.UpdateFile())
            std::abort();
    }
    // Everything read from the damaged file is read the same from the file written after it.
    SettingsStore ini(kKey);
    for (const Value &v : first) {
        if (ini.ReadString(v.section, v.ident, QString()) != v.text)
            std::abort();
    }
    if (ini.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Touched"), QString()) != QStringLiteral("1"))
        std::abort();
    return 0;
}
