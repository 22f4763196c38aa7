#include "settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString& configRootOverride()
{
    static QString root;
    return root;
}

// QSettings treats '/' and '\' as group separators and is picky about a few other
// characters; section and ident names of the programs contain such characters
// ("CoolBar1->Bands[0]"), so every name is stored in an escaped form that QSettings
// keeps literally, and unescaped when listed.
QString escapeName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           u == '_' || u == '-' || u == '.' || u == '>' || u == '[' || u == ']' || u == ' ' ||
                           u >= 0x80;
        if (plain) {
            out += c;
        } else {
            out += u'%' + QString::number(int(u), 16).rightJustified(2, u'0');
        }
    }
    // An empty name would address the parent group.
    if (out.isEmpty()) out = QStringLiteral("%");
    return out;
}

QString unescapeName(const QString& stored)
{
    if (stored == QStringLiteral("%")) return QString();
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] == u'%' && i + 2 < stored.size()) {
            bool ok = false;
            const int v = stored.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(v));
                i += 2;
                continue;
            }
        }
        out += stored[i];
    }
    return out;
}

bool parseDecimal(const QString& text, int& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-') i = 1;
    if (i == t.size()) return false;
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k] < u'0' || t[k] > u'9') return false;
    }
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok) return false;
    value = v;
    return true;
}

} // namespace

void SettingsStore::setConfigRoot(const QString& folder) { configRootOverride() = folder; }

QString SettingsStore::configRoot()
{
    if (!configRootOverride().isEmpty()) return configRootOverride();
    const QByteArray env = qgetenv("VEXMORA_CONFIG_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString SettingsStore::fileForKey(const QString& key)
{
    QString k = key;
    k.replace(u'/', u'\\');
    QStringList parts = k.split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty()) parts << QStringLiteral("Vexmora");
    for (QString& p : parts) {
        if (p == QStringLiteral(".") || p == QStringLiteral("..")) p = QStringLiteral("_");
    }
    return QDir(configRoot()).filePath(parts.join(u'/') + QStringLiteral(".ini"));
}

SettingsStore::SettingsStore(const QString& key)
    : key_(key)
{
    const QString file = fileForKey(key);
    QDir().mkpath(QFileInfo(file).absolutePath());
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

SettingsStore::~SettingsStore() { settings_->sync(); }

QString SettingsStore::findSection(const QString& section) const
{
    const QString esc = escapeName(section);
    const QStringList groups = settings_->childGroups();
    if (groups.contains(esc)) return esc;
    for (const QString& g : groups) {
        if (unescapeName(g).compare(section, Qt::CaseInsensitive) == 0) return g;
    }
    return QString();
}

QString SettingsStore::findIdent(const QString& storedSection, const QString& ident) const
{
    if (storedSection.isEmpty()) return QString();
    settings_->beginGroup(storedSection);
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    const QString esc = escapeName(ident);
    if (keys.contains(esc)) return esc;
    for (const QString& k : keys) {
        if (unescapeName(k).compare(ident, Qt::CaseInsensitive) == 0) return k;
    }
    return QString();
}

QString SettingsStore::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    // The name as written is the usual case; the scan without regard to case only runs
    // when it is not there.
    QString path = escapeName(section) + u'/' + escapeName(ident);
    if (!settings_->contains(path)) {
        const QString s = findSection(section);
        const QString k = findIdent(s, ident);
        if (k.isEmpty()) return def;
        path = s + u'/' + k;
    }
    const QVariant v = settings_->value(path);
    // A hand-edited value with commas comes back as a list; keep it as the text it was.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',');
    if (!v.canConvert<QString>()) return def;
    return v.toString();
}

int SettingsStore::ReadInteger(const QString& section, const QString& ident, int def) const
{
    if (!ValueExists(section, ident)) return def;
    int v = 0;
    return parseDecimal(ReadString(section, ident, QString()), v) ? v : def;
}

bool SettingsStore::ReadBool(const QString& section, const QString& ident, bool def) const
{
    if (!ValueExists(section, ident)) return def;
    int v = 0;
    return parseDecimal(ReadString(section, ident, QString()), v) ? v != 0 : def;
}

void SettingsStore::WriteString(const QString& section, const QString& ident, const QString& value)
{
    QString s = findSection(section);
    if (s.isEmpty()) s = escapeName(section);
    QString k = findIdent(s, ident);
    if (k.isEmpty()) k = escapeName(ident);
    settings_->setValue(s + u'/' + k, value);
}

void SettingsStore::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void SettingsStore::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::SectionExists(const QString& section) const { return !findSection(section).isEmpty(); }

bool SettingsStore::ValueExists(const QString& section, const QString& ident) const
{
    if (settings_->contains(escapeName(section) + u'/' + escapeName(ident))) return true;
    return !findIdent(findSection(section), ident).isEmpty();
}

QStringList SettingsStore::ReadSection(const QString& section) const
{
    const QString s = findSection(section);
    if (s.isEmpty()) return {};
    settings_->beginGroup(s);
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    QStringList out;
    for (const QString& k : keys) out << unescapeName(k);
    return out;
}

QStringList SettingsStore::ReadSections() const
{
    QStringList out;
    for (const QString& g : settings_->childGroups()) out << unescapeName(g);
    return out;
}

void SettingsStore::DeleteKey(const QString& section, const QString& ident)
{
    const QString s = findSection(section);
    const QString k = findIdent(s, ident);
    if (!k.isEmpty()) settings_->remove(s + u'/' + k);
}

void SettingsStore::EraseSection(const QString& section)
{
    const QString s = findSection(section);
    if (!s.isEmpty()) settings_->remove(s);
}

bool SettingsStore::UpdateFile()
{
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString SettingsStore::FileName() const { return settings_->fileName(); }
