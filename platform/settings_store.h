#pragma once
// SettingsStore: the per-user settings of one program, in the shape of an ini-style
// registry wrapper: a key per program ("Software\VexmoraEditor\Editor"), a section per
// subkey, an ident per value, every value stored as a string and every read given a default.
//
// Storage: one INI file per program, in the form QSettings writes and reads (UTF-8,
// "[section]" headers, "ident=value" lines, names %-escaped, values quoted and escaped), at
//   <config root>/<key path without "Software">.ini
// e.g. "Software\VexmoraEditor\Player" -> <config root>/VexmoraEditor/Player.ini.
// The config root is the folder named by the environment variable VEXMORA_CONFIG_DIR (read at
// every use), else QStandardPaths::GenericConfigLocation (with
// QStandardPaths::setTestModeEnabled(true) that is ~/.qttest/config).
//
// Section and ident names are kept exactly as given ("CoolBar1->Bands[0]", "fsItlic",
// names holding '/' or '\'); like the registry, they are matched without regard to case,
// and a write to an existing name keeps the spelling first stored.
// Numbers are written as decimal text, booleans as "1" / "0". A stored text that is not a
// decimal number reads as the default for ReadInteger and ReadBool (never a crash).
//
// Usage (one object per open/close of the store, as the programs do):
//   SettingsStore ini("Software\\VexmoraEditor\\Keyboard");
//   int h = ini.ReadInteger("Form1", "Height", height());
//   ini.WriteString("ComboBox1", "Text", combo->currentText());
// Values reach the file at the latest when the object is destroyed (or on UpdateFile()),
// and only when something was changed. The file is written through SafeFile: a failed write
// (a full disk, a folder that cannot be written) leaves the old file whole, and a file that
// exists but cannot be read is never overwritten. Stores of one key open at the same time in
// a program share their values.
//
// A failed write is told once per run through the reporter the program sets
// (ShowSettingsFailuresOnce in failure_notice.h); later failures are only logged.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class SettingsStore {
  public:
    // Opens the store of the given registry-style key (see above for where it lives).
    explicit SettingsStore(const QString &key);
    // Writes pending values to the file.
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // A value read from the file is cut to this many characters. Every text the programs keep
    // comes from a page or a field of at most a page (1 MB), so nothing they write is longer; a
    // longer value is damage, and cutting it keeps a damaged file from filling the memory.
    static constexpr qsizetype kLongestValue = 1 << 20;

    // The stored text, or def when the value is absent.
    QString ReadString(const QString &section, const QString &ident, const QString &def) const;
    // The stored decimal number (optional sign, blanks around allowed), else def.
    int ReadInteger(const QString &section, const QString &ident, int def) const;
    // The stored number read as "not 0", else def.
    bool ReadBool(const QString &section, const QString &ident, bool def) const;

    void WriteString(const QString &section, const QString &ident, const QString &value);
    // Written as decimal text.
    void WriteInteger(const QString &section, const QString &ident, int value);
    // Written as "1" or "0".
    void WriteBool(const QString &section, const QString &ident, bool value);

    // True when the section (subkey) exists.
    bool SectionExists(const QString &section) const;
    // True when the value exists in the section.
    bool ValueExists(const QString &section, const QString &ident) const;
    // The idents of a section, in their stored spelling.
    QStringList ReadSection(const QString &section) const;
    // The section names of the store, in their stored spelling.
    QStringList ReadSections() const;
    // Removes one value; nothing when absent.
    void DeleteKey(const QString &section, const QString &ident);
    // Removes a section with all its values; nothing when absent.
    void EraseSection(const QString &section);

    // Writes pending values to the file now; false when the file cannot be written (a
    // read-only folder, a full disk) or its text cannot be read. A failure goes to the reporter.
    bool UpdateFile();
    // The full path of the INI file behind this store.
    QString FileName() const;
    // The key this store was opened with.
    QString Key() const { return key_; }

    // The folder under which the INI files are kept now.
    static QString configRoot();
    // The INI file that holds the given key, without opening it.
    static QString fileForKey(const QString &key);
    // A file the program keeps beside the settings of the given key (a layout file): in the
    // user's configuration folder, as the folder above an installed program is not the user's.
    static QString fileBeside(const QString &key, const QString &name);
    // Writes a file the program keeps for itself (its settings, a layout file) through SafeFile,
    // making its folder first; a failure is reported as a settings failure.
    static bool writeOwnFile(const QString &path, const QByteArray &bytes);

    // Receives the first failure to write settings (or another file the program keeps for
    // itself, such as a layout file) of this run, as a text naming the file and the cause.
    using FailureReporter = std::function<void(const QString &message)>;
    // Sets the reporter; setting one also makes the next failure the first one again.
    static void setFailureReporter(FailureReporter reporter);
    // Tells a failure: the first one of the run to the reporter, every one to the log.
    // Returns true when this call reached the reporter.
    static bool reportFailure(const QString &message);

    struct Data;

  private:
    struct Section;
    Section *findSection(const QString &section) const;
    QString key_;
    std::shared_ptr<Data> data_;
};
