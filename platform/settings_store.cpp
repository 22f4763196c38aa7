#include "settings_store.h"

#include "safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QStandardPaths>
#include <QtDebug>

#include <utility>

namespace {

QString &configRootOverride() {
    static QString root;
    return root;
}

bool parseDecimal(const QString &text, int &value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-')
        i = 1;
    if (i == t.size())
        return false;
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k] < u'0' || t[k] > u'9')
            return false;
    }
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return false;
    value = v;
    return true;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Names are kept as given; in the file a few characters are written as %XX so that any name
// survives a line of its own: '%', '=', control characters, blanks at either end, and a
// first character that would start a header or a comment.
QByteArray encodeName(const QString &name) {
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        const bool edge = i == 0 || i == name.size() - 1;
        const bool escape = u == u'%' || u == u'=' || u < 0x20 || u == 0x7f || (edge && u == u' ') ||
                            (i == 0 && (u == u'[' || u == u';' || u == u'#'));
        if (escape)
            out += u'%' + QString::number(int(u), 16).toUpper().rightJustified(2, u'0');
        else
            out += name[i];
    }
    return out.toUtf8();
}

QString decodeName(const QByteArray &stored) {
    QByteArray out;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] == '%' && i + 2 < stored.size()) {
            bool ok = false;
            const int v = stored.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 2;
                continue;
            }
        }
        out += stored[i];
    }
    return QString::fromUtf8(out);
}

// A value is written as it is, unless it has blanks at either end, a control character or a
// leading quote: then it goes in quotes with \-escapes.
QByteArray encodeValue(const QString &value) {
    bool quote =
        !value.isEmpty() && (value.front().isSpace() || value.back().isSpace() || value.front() == u'"');
    for (QChar c : value)
        quote = quote || c.unicode() < 0x20 || c.unicode() == 0x7f;
    if (!quote)
        return value.toUtf8();
    QString out = QStringLiteral("\"");
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\')
            out += u'\\' + QString(c);
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x") + QString::number(int(u), 16).rightJustified(2, u'0');
        else
            out += c;
    }
    out += u'"';
    return out.toUtf8();
}

QString decodeValue(const QByteArray &stored) {
    if (stored.size() < 2 || !stored.startsWith('"') || !stored.endsWith('"'))
        return QString::fromUtf8(stored);
    const QString inner = QString::fromUtf8(stored.mid(1, stored.size() - 2));
    QString out;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] != u'\\' || i + 1 == inner.size()) {
            out += inner[i];
            continue;
        }
        const QChar e = inner[++i];
        if (e == u'n')
            out += u'\n';
        else if (e == u'r')
            out += u'\r';
        else if (e == u't')
            out += u'\t';
        else if (e == u'x' && i + 2 < inner.size()) {
            bool ok = false;
            const int v = inner.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(v));
                i += 2;
            } else {
                out += e;
            }
        } else
            out += e;
    }
    return out;
}

bool &failureTold() {
    static bool told = false;
    return told;
}

SettingsStore::FailureReporter &failureReporter() {
    static SettingsStore::FailureReporter reporter;
    return reporter;
}

} // namespace

struct SettingsStore::Section {
    QString name;
    QList<std::pair<QString, QString>> values;

    std::pair<QString, QString> *find(const QString &ident) {
        for (auto &v : values) {
            if (sameName(v.first, ident))
                return &v;
        }
        return nullptr;
    }
};

// The values of one file, shared by the stores of its key that are open at one time.
struct SettingsStore::Data {
    QString file;
    QList<Section> sections;
    bool dirty = false;
    // The file exists but could not be read: it is never overwritten with what we hold.
    QString readError;

    void load() {
        QFile f(file);
        if (!f.exists())
            return;
        if (!f.open(QIODevice::ReadOnly)) {
            readError = f.errorString();
            return;
        }
        const QByteArray all = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            readError = f.errorString();
            return;
        }
        Section *current = nullptr;
        for (QByteArray line : all.split('\n')) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
                continue;
            if (line.startsWith('[')) {
                const qsizetype close = line.lastIndexOf(']');
                const QString name = decodeName(close > 0 ? line.mid(1, close - 1) : line.mid(1));
                current = section(name, true);
                continue;
            }
            const qsizetype eq = line.indexOf('=');
            if (eq < 0 || !current)
                continue;
            const QString ident = decodeName(line.left(eq).trimmed());
            const QString value = decodeValue(line.mid(eq + 1).trimmed());
            if (auto *v = current->find(ident))
                v->second = value;
            else
                current->values.append({ident, value});
        }
    }

    QByteArray text() const {
        QByteArray out;
        for (const Section &s : sections) {
            if (!out.isEmpty())
                out += '\n';
            out += '[' + encodeName(s.name) + "]\n";
            for (const auto &v : s.values)
                out += encodeName(v.first) + '=' + encodeValue(v.second) + '\n';
        }
        return out;
    }

    Section *section(const QString &name, bool create) {
        for (Section &s : sections) {
            if (sameName(s.name, name))
                return &s;
        }
        if (!create)
            return nullptr;
        sections.append(Section{name, {}});
        return &sections.back();
    }

    // Writes the values when they changed; false (and told) on a failure.
    bool save() {
        if (!dirty)
            return readError.isEmpty();
        QString error;
        if (!readError.isEmpty()) {
            error = QStringLiteral(
                        "Cannot save \"%1\": the file exists but cannot be read (%2); it is left as it is")
                        .arg(QDir::toNativeSeparators(file), readError);
        } else {
            QDir().mkpath(QFileInfo(file).absolutePath());
            if (SafeFile::write(file, text(), &error)) {
                dirty = false;
                return true;
            }
        }
        SettingsStore::reportFailure(error);
        return false;
    }
};

namespace {

QMutex &registryLock() {
    static QMutex lock;
    return lock;
}

QHash<QString, std::weak_ptr<SettingsStore::Data>> &registry() {
    static QHash<QString, std::weak_ptr<SettingsStore::Data>> open;
    return open;
}

} // namespace

void SettingsStore::setFailureReporter(FailureReporter reporter) {
    failureReporter() = std::move(reporter);
    failureTold() = false;
}

bool SettingsStore::reportFailure(const QString &message) {
    qWarning().noquote() << message;
    if (failureTold() || !failureReporter())
        return false;
    failureTold() = true;
    failureReporter()(message);
    return true;
}

void SettingsStore::setConfigRoot(const QString &folder) { configRootOverride() = folder; }

QString SettingsStore::configRoot() {
    if (!configRootOverride().isEmpty())
        return configRootOverride();
    const QByteArray env = qgetenv("VEXMORA_CONFIG_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString SettingsStore::fileForKey(const QString &key) {
    QString k = key;
    k.replace(u'/', u'\\');
    QStringList parts = k.split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        parts << QStringLiteral("Vexmora");
    for (QString &p : parts) {
        if (p == QStringLiteral(".") || p == QStringLiteral(".."))
            p = QStringLiteral("_");
    }
    return QDir(configRoot()).filePath(parts.join(u'/') + QStringLiteral(".ini"));
}

SettingsStore::SettingsStore(const QString &key) : key_(key) {
    const QString file = QFileInfo(fileForKey(key)).absoluteFilePath();
    QMutexLocker lock(&registryLock());
    data_ = registry().value(file).lock();
    if (!data_) {
        data_ = std::make_shared<Data>();
        data_->file = file;
        data_->load();
        registry().insert(file, data_);
    }
}

SettingsStore::~SettingsStore() {
    data_->save();
    QMutexLocker lock(&registryLock());
    if (data_.use_count() == 1)
        registry().remove(data_->file);
}

SettingsStore::Section *SettingsStore::findSection(const QString &section) const {
    return data_->section(section, false);
}

QString SettingsStore::ReadString(const QString &section, const QString &ident, const QString &def) const {
    Section *s = findSection(section);
    const auto *v = s ? s->find(ident) : nullptr;
    return v ? v->second : def;
}

int SettingsStore::ReadInteger(const QString &section, const QString &ident, int def) const {
    if (!ValueExists(section, ident))
        return def;
    int v = 0;
    return parseDecimal(ReadString(section, ident, QString()), v) ? v : def;
}

bool SettingsStore::ReadBool(const QString &section, const QString &ident, bool def) const {
    if (!ValueExists(section, ident))
        return def;
    int v = 0;
    return parseDecimal(ReadString(section, ident, QString()), v) ? v != 0 : def;
}

void SettingsStore::WriteString(const QString &section, const QString &ident, const QString &value) {
    Section *s = data_->section(section, true);
    if (auto *v = s->find(ident)) {
        if (v->second == value)
            return;
        v->second = value;
    } else {
        s->values.append({ident, value});
    }
    data_->dirty = true;
}

void SettingsStore::WriteInteger(const QString &section, const QString &ident, int value) {
    WriteString(section, ident, QString::number(value));
}

void SettingsStore::WriteBool(const QString &section, const QString &ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::SectionExists(const QString &section) const { return findSection(section) != nullptr; }

bool SettingsStore::ValueExists(const QString &section, const QString &ident) const {
    Section *s = findSection(section);
    return s && s->find(ident);
}

QStringList SettingsStore::ReadSection(const QString &section) const {
    QStringList out;
    if (const Section *s = findSection(section)) {
        for (const auto &v : s->values)
            out << v.first;
    }
    return out;
}

QStringList SettingsStore::ReadSections() const {
    QStringList out;
    for (const Section &s : data_->sections)
        out << s.name;
    return out;
}

void SettingsStore::DeleteKey(const QString &section, const QString &ident) {
    Section *s = findSection(section);
    if (!s)
        return;
    for (qsizetype i = 0; i < s->values.size(); ++i) {
        if (sameName(s->values[i].first, ident)) {
            s->values.removeAt(i);
            data_->dirty = true;
            return;
        }
    }
}

void SettingsStore::EraseSection(const QString &section) {
    for (qsizetype i = 0; i < data_->sections.size(); ++i) {
        if (sameName(data_->sections[i].name, section)) {
            data_->sections.removeAt(i);
            data_->dirty = true;
            return;
        }
    }
}

bool SettingsStore::UpdateFile() { return data_->save(); }

QString SettingsStore::FileName() const { return data_->file; }
