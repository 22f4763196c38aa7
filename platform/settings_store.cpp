/*
 * Keeps settings in memory in QSettings' INI format, one file per key under the config root. Every
 * store opened for the same absolute file shares one Data, found through a mutex-guarded registry
 * of weak pointers. Data loads the file once and keeps sections and values in file order, with
 * case-folded indexes. It writes the file through SafeFile only after a change, when UpdateFile is
 * called or a store is destroyed. A file that exists but could not be read is never overwritten,
 * and only the first failure after a reporter is set reaches that reporter.
 */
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

#include <cctype>
#include <cstring>
#include <utility>

namespace {

// Accepts an optional sign and then ASCII digits only, after trimming. toInt then rejects anything
// beyond int, so "12 " gives 12, while "2147483648", "+", "1e3" and "" fail and leave value
// untouched.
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

// Names match without regard to case; the folded name is the key of the indexes of sections and
// values, so that reading a file, and every read and write after it, takes one step per value
// however many the file holds.
QString nameKey(const QString &name) { return name.toCaseFolded(); }

// The file keeps the INI form QSettings writes, so that files of earlier builds read the
// same and the file reads the same in QSettings-based tools.
//
// Names are kept as given; in the file, every character but letters, digits, '_', '-' and
// '.' is written %XX (or %UXXXX beyond Latin-1), so any name survives a line of its own.
QByteArray encodeName(const QString &name) {
    // Example: "a b" becomes "a%20b", and a character above Latin-1 such as U+4E2D becomes
    // "%U4E2D".
    QByteArray out;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
            u == '-' || u == '.') {
            out += char(u);
        } else if (u <= 0xFF) {
            // Padding keeps two digits, so a tab (0x9) is written "%09" and decodeName reads it
            // back whole.
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
        }
    }
    return out;
}

// Collects text from raw UTF-8 bytes and single decoded characters.
struct TextBuilder {
    QString text;
    QByteArray raw;
    // Raw bytes are buffered and decoded together so that a multi-byte UTF-8 sequence is never
    // split; flushing before each single character keeps the order.
    void flush() {
        text += QString::fromUtf8(raw);
        raw.clear();
    }
    void add(char16_t u) {
        flush();
        text += QChar(u);
    }
    QString take() {
        flush();
        return text;
    }
};

// Fails when fewer than `digits` bytes remain or they do not parse as hex, so a stray '%' stays a
// plain byte.
bool hexValue(const QByteArray &s, qsizetype at, int digits, int &v) {
    if (at + digits > s.size())
        return false;
    bool ok = false;
    v = s.mid(at, digits).toInt(&ok, 16);
    return ok;
}

// "%U" with four hex digits is tried before '%' with two, so "%U4E2D" becomes one character rather
// than 'U' read as text.
QString decodeName(const QByteArray &stored) {
    TextBuilder b;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        int v = 0;
        // Here '%' is at i, 'U' at i+1 and the digits at i+2..i+5; adding 5 plus the loop's ++i
        // moves past them.
        if (c == '%' && i + 1 < stored.size() && stored[i + 1] == 'U' && hexValue(stored, i + 2, 4, v)) {
            b.add(char16_t(v));
            i += 5;
        } else if (c == '%' && hexValue(stored, i + 1, 2, v)) {
            b.add(char16_t(v));
            i += 2;
        } else if (c == '\\') {
            b.add(u'/'); // a group separator in files written by QSettings
        } else {
            b.raw += c;
        }
    }
    return b.take();
}

// Control characters, quotes and backslashes are escaped; a value with ',', ';' or '=' or with
// blanks at either end goes in quotes; a value starting with '@' gets a second one.
QByteArray encodeValue(const QString &value) {
    // quote is set by any ';', ',' or '=' in the value, so such characters survive decodeValue,
    // which ends an unquoted value at ';'.
    QByteArray out;
    bool quote = false;
    bool escapeNextIfDigit = false;
    // The value gets one '@' more; decodeValue strips one from a leading "@@", so "@x" is stored
    // as "@@x" and reads back as "@x".
    if (value.startsWith(u'@'))
        out += '@';
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const char16_t u = c.unicode();
        if (u == ';' || u == ',' || u == '=')
            quote = true;
        // After a \0 or \x escape, a following hex digit would be read into that escape, so it is
        // escaped too: NUL then "1" is written "\0\x31".
        if (escapeNextIfDigit && u < 0x80 && std::isxdigit(int(u))) {
            out += "\\x" + QByteArray::number(u, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (u) {
        case 0:
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(u);
            break;
        default:
            // A surrogate pair is written as one four-byte UTF-8 sequence.
            if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
                out += QStringView(value).mid(i, 2).toUtf8();
                ++i;
            } else if (u <= 0x1F || u == 0x7F || c.isSurrogate()) {
                // A lone surrogate (a file-name byte that is not UTF-8) has no UTF-8 form.
                out += "\\x" + QByteArray::number(u, 16);
                escapeNextIfDigit = true;
            } else {
                out += QString(c).toUtf8();
            }
        }
    }
    // Leading or trailing spaces need quotes because load trims each line and each value before
    // decoding.
    if (quote || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

// Quotes toggle and are dropped, so "a;b" in quotes reads back as a;b, while an unquoted ';'
// starts a comment.
QString decodeValue(const QByteArray &stored) {
    TextBuilder b;
    bool inQuotes = false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (c == ';' && !inQuotes)
            break; // a comment
        // A backslash as the very last byte is kept as itself.
        if (c != '\\' || i + 1 == stored.size()) {
            b.raw += c;
            continue;
        }
        const char e = stored[++i];
        static const char plain[] = "abfnrtv";
        static const char16_t meant[] = {u'\a', u'\b', u'\f', u'\n', u'\r', u'\t', u'\v'};
        // strchr also matches the terminating NUL when e is 0, so e must be nonzero to index
        // meant.
        if (const char *k = std::strchr(plain, e); k && e) {
            b.add(meant[k - plain]);
        } else if (e == 'x') {
            int v = 0;
            // Reads at most four hex digits after 'x'; with none it adds character 0.
            qsizetype j = i + 1;
            while (j < stored.size() && std::isxdigit(uchar(stored[j])) && j - i <= 4)
                v = v * 16 + QByteArray(1, stored[j++]).toInt(nullptr, 16);
            b.add(char16_t(v));
            i = j - 1;
        } else if (e >= '0' && e <= '7') {
            int v = 0;
            // Up to three octal digits, starting with the escaped byte itself: "\0" gives 0 and
            // "\101" gives 65 ('A').
            qsizetype j = i;
            while (j < stored.size() && j - i < 3 && stored[j] >= '0' && stored[j] <= '7')
                v = v * 8 + (stored[j++] - '0');
            b.add(char16_t(v));
            i = j - 1;
        } else {
            b.raw += e;
        }
    }
    // Undoes the '@' doubling done by encodeValue.
    QString text = b.take();
    if (text.startsWith(QStringLiteral("@@")))
        text.remove(0, 1);
    return text;
}

// Shared by every store; once set, reportFailure only logs until setFailureReporter clears it.
bool &failureTold() {
    static bool told = false;
    return told;
}

SettingsStore::FailureReporter &failureReporter() {
    static SettingsStore::FailureReporter reporter;
    return reporter;
}

} // namespace

// A name differing only in case is the same value and keeps the spelling it was first given.
struct SettingsStore::Section {
    QString name;
    QList<std::pair<QString, QString>> values;
    QHash<QString, qsizetype> index; // folded ident -> position in values

    std::pair<QString, QString> *find(const QString &ident) {
        const auto it = index.constFind(nameKey(ident));
        return it == index.constEnd() ? nullptr : &values[*it];
    }
    void add(const QString &ident, const QString &value) {
        index.insert(nameKey(ident), values.size());
        values.append({ident, value});
    }
    // Later positions shift down, so the whole index is rebuilt.
    void remove(qsizetype at) {
        values.removeAt(at);
        index.clear();
        for (qsizetype i = 0; i < values.size(); ++i)
            index.insert(nameKey(values[i].first), i);
    }
};

// The values of one file, shared by the stores of its key that are open at one time.
struct SettingsStore::Data {
    QString file;
    QList<Section> sections;
    bool dirty = false;
    // The file exists but could not be read: it is never overwritten with what we hold.
    QString readError;

    // A missing file leaves everything empty with no readError, so the first save creates it. An
    // open or read error sets readError, which blocks every save of this Data.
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
                // Without ']' the rest of the line is the name.
                QString name = decodeName(close > 0 ? line.mid(1, close - 1) : line.mid(1));
                // A section of this name is written "%General": plain "General" means no section
                // to QSettings.
                if (name.compare(QStringLiteral("%General"), Qt::CaseInsensitive) == 0)
                    name.remove(0, 1);
                current = section(name, true);
                continue;
            }
            // Lines before any section header and lines without '=' are skipped.
            const qsizetype eq = line.indexOf('=');
            if (eq < 0 || !current)
                continue;
            const QString ident = decodeName(line.left(eq).trimmed());
            QString value = decodeValue(line.mid(eq + 1).trimmed());
            if (value.size() > SettingsStore::kLongestValue)
                value.truncate(SettingsStore::kLongestValue);
            // A repeated name within a section keeps the last value read; a repeated section
            // header adds to the earlier section.
            if (auto *v = current->find(ident))
                v->second = value;
            else
                current->add(ident, value);
        }
    }

    QByteArray text() const {
        QByteArray out;
        for (const Section &s : sections) {
            if (!out.isEmpty())
                out += '\n';
            // Any-case "General" is written as "[%General]", which load turns back into the name
            // by dropping the '%'.
            const bool general = s.name.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0;
            out += '[' + (general ? '%' + s.name.toUtf8() : encodeName(s.name)) + "]\n";
            for (const auto &v : s.values)
                out += encodeName(v.first) + '=' + encodeValue(v.second) + '\n';
        }
        return out;
    }

    QHash<QString, qsizetype> sectionIndex; // folded name -> position in sections

    Section *section(const QString &name, bool create) {
        const QString key = nameKey(name);
        if (const auto it = sectionIndex.constFind(key); it != sectionIndex.constEnd())
            return &sections[*it];
        if (!create)
            return nullptr;
        // Appended at the end, so sections are written in the order they were first met or
        // created.
        sectionIndex.insert(key, sections.size());
        sections.append(Section{name, {}, {}});
        return &sections.back();
    }
    void removeSection(qsizetype at) {
        sections.removeAt(at);
        sectionIndex.clear();
        for (qsizetype i = 0; i < sections.size(); ++i)
            sectionIndex.insert(nameKey(sections[i].name), i);
    }

    // Writes the values when they changed; false (and told) on a failure.
    bool save() {
        // Nothing changed: the result only says whether the file could be read. On any failure
        // dirty stays set, so a later save tries again.
        if (!dirty)
            return readError.isEmpty();
        if (!readError.isEmpty()) {
            SettingsStore::reportFailure(
                QStringLiteral(
                    "Cannot save \"%1\": the file exists but cannot be read (%2); it is left as it is")
                    .arg(QDir::toNativeSeparators(file), readError));
            return false;
        }
        if (!SettingsStore::writeOwnFile(file, text()))
            return false;
        dirty = false;
        return true;
    }
};

namespace {

// Guards the registry, so opening and closing stores for one file from several threads still finds
// one Data.
QMutex &registryLock() {
    static QMutex lock;
    return lock;
}

// Weak pointers own nothing: a Data lives while some store holds it, and an expired entry leads to
// a fresh load.
QHash<QString, std::weak_ptr<SettingsStore::Data>> &registry() {
    static QHash<QString, std::weak_ptr<SettingsStore::Data>> open;
    return open;
}

} // namespace

void SettingsStore::setFailureReporter(FailureReporter reporter) {
    failureReporter() = std::move(reporter);
    failureTold() = false;
}

// Always logs; returns true only when the message went to the reporter.
bool SettingsStore::reportFailure(const QString &message) {
    qWarning().noquote() << message;
    if (failureTold() || !failureReporter())
        return false;
    failureTold() = true;
    failureReporter()(message);
    return true;
}

// A non-empty environment variable overrides the standard writable config location.
QString SettingsStore::configRoot() {
    const QByteArray env = qgetenv("VEXMORA_CONFIG_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The folder is made first so that the temporary file can be created beside the target.
bool SettingsStore::writeOwnFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (SafeFile::write(path, bytes, &error))
        return true;
    reportFailure(error);
    return false;
}

QString SettingsStore::fileBeside(const QString &key, const QString &name) {
    return QFileInfo(fileForKey(key)).absoluteDir().filePath(name);
}

// Example: "Software/Foo/Bar" or "Software\Foo\Bar" becomes "<root>/Foo/Bar.ini"; a leading
// "Software" in any case is dropped.
QString SettingsStore::fileForKey(const QString &key) {
    QString k = key;
    k.replace(u'/', u'\\');
    QStringList parts = k.split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        parts << QStringLiteral("Vexmora");
    // "." and ".." parts become "_", so a key cannot reach outside the config root.
    for (QString &p : parts) {
        if (p == QStringLiteral(".") || p == QStringLiteral(".."))
            p = QStringLiteral("_");
    }
    return QDir(configRoot()).filePath(parts.join(u'/') + QStringLiteral(".ini"));
}

SettingsStore::SettingsStore(const QString &key) : key_(key) {
    const QString file = QFileInfo(fileForKey(key)).absoluteFilePath();
    // Lookup and creation happen under one lock, so two stores opened at once for one file cannot
    // load it twice.
    QMutexLocker lock(&registryLock());
    data_ = registry().value(file).lock();
    if (!data_) {
        // The folder is there from the start, for those who put a file into it by hand.
        QDir().mkpath(QFileInfo(file).absolutePath());
        data_ = std::make_shared<Data>();
        data_->file = file;
        data_->load();
        registry().insert(file, data_);
    }
}

// Saves before unregistering; the count is checked under the lock so the last store removes the
// entry and the next opening reads the disk again.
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
    // A missing value reads as empty text, which is no number: the default comes back.
    int v = 0;
    // Example: "12 " gives 12; "1e3", empty or missing gives def.
    return parseDecimal(ReadString(section, ident, QString()), v) ? v : def;
}

// Any nonzero integer is true; text that is not a number yields def.
bool SettingsStore::ReadBool(const QString &section, const QString &ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

// Writing the value already held leaves dirty unchanged, so no file write follows.
void SettingsStore::WriteString(const QString &section, const QString &ident, const QString &value) {
    Section *s = data_->section(section, true);
    if (auto *v = s->find(ident)) {
        if (v->second == value)
            return;
        v->second = value;
    } else {
        s->add(ident, value);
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

// A missing section or name changes nothing; a section left empty stays and is still written.
void SettingsStore::DeleteKey(const QString &section, const QString &ident) {
    Section *s = findSection(section);
    if (!s)
        return;
    if (const auto it = s->index.constFind(nameKey(ident)); it != s->index.constEnd()) {
        s->remove(*it);
        data_->dirty = true;
    }
}

// Removes the section and all its values; positions of later sections are rebuilt by
// removeSection.
void SettingsStore::EraseSection(const QString &section) {
    if (const auto it = data_->sectionIndex.constFind(nameKey(section));
        it != data_->sectionIndex.constEnd()) {
        data_->removeSection(*it);
        data_->dirty = true;
    }
}

// False when saving failed; the values in memory stay as they are.
bool SettingsStore::UpdateFile() { return data_->save(); }

QString SettingsStore::FileName() const { return data_->file; }
