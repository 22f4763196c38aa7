/*
 * Tests the per-program INI store that SettingsStore keeps under a config root. The fixture points
 * that root at a fresh temporary folder before each test and restores it after, so no test sees
 * another's files. The tests check how names map to files, how values round-trip, and how numbers,
 * booleans and defaults are read. They also cover case-insensitive names, deleting, damaged or
 * overlong input, failed writes and their single report, and files that QSettings can read too.
 * Values show up in the file only after the stores of a key are gone or UpdateFile is called,
 * which is why many tests close a store inside a block before checking the disk.
 */
#include "settings_store.h"

#include "full_disk.h"
#include "safe_file.h"
#include "settings_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets its own config folder.
class SettingsStoreTest : public ::testing::Test {
  protected:
    // Must run before any store is made, because fileForKey resolves paths against the folder in
    // use at that moment.
    void SetUp() override { settingsFolder.use(dir.path()); }
    // Puts the previous folder back so later tests and suites do not write into a temporary
    // directory that is about to be deleted.
    void TearDown() override { settingsFolder.restore(); }
    QTemporaryDir dir;
    SettingsFolder settingsFolder;
    // Backslash-separated key whose last two parts become the folder and file name below the root.
    const QString key = QStringLiteral("Software\\VexmoraEditor\\Player");
};

} // namespace

// The path is built only from the key's segments after the first, so two programs of one vendor
// land side by side in one folder.
TEST_F(SettingsStoreTest, OneFilePerProgramUnderTheConfigRoot) {
    EXPECT_EQ(SettingsStore::fileForKey(key), dir.path() + QStringLiteral("/VexmoraEditor/Player.ini"));
    EXPECT_EQ(SettingsStore::fileForKey(QStringLiteral("Software\\VexmoraEditor\\Editor")),
              dir.path() + QStringLiteral("/VexmoraEditor/Editor.ini"));
    {
        // Writing alone is enough; closing the store at the end of the block is what puts the file
        // on disk.
        SettingsStore ini(key);
        ini.WriteString(QStringLiteral("Form1"), QStringLiteral("FileName"), QStringLiteral("a.mid"));
    }
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/VexmoraEditor/Player.ini")));
}

// Each value is written by one store and read by a second one, so a pass means the text survived
// the file and was not just kept in memory.
TEST_F(SettingsStoreTest, NamesAndValuesRoundTripExactly) {
    struct Case {
        const char *section;
        const char *ident;
        QString value;
    };
    // Names and values hold characters that mean something in INI text or to QSettings:
    // separators, comment and section marks, quotes, line breaks, percent escapes, @Variant forms,
    // padding spaces, non-BMP characters and an empty value.
    const Case cases[] = {
        {"CoolBar1->Bands[0]", "Bands", QStringLiteral("1")},
        {"Form24", "fsItlic", QStringLiteral("0")},
        {"ComboBox1", "Text", QStringLiteral("c:\\*.*")},
        {"Odd/Section\\Name", "a b=c;d", QStringLiteral("x, y, z")},
        {"Form1", "FileName", QString::fromUtf8("C:\\曲\\テスト 1.mid")},
        {"Form1", "Empty", QString()},
        {"%41", "%", QStringLiteral("@Variant(junk)")},
        {"[Lead", " spaced ", QStringLiteral(" 5 ")},
        {";comment", "=x", QStringLiteral("two\nlines\r\n")},
        {"#hash", "[x]", QStringLiteral("\"quoted\" \\ \t")},
        {"Form1", "Beyond", QString::fromUtf8("\U0001F3B5 song")},
        // A file name with a byte that is not UTF-8 (see NativeName) keeps that byte.
        {"Form1", "NotUtf8", QStringLiteral("/music/a") + QChar(0xDCFF) + QStringLiteral("1.mid")},
    };
    {
        SettingsStore ini(key);
        for (const Case &c : cases)
            ini.WriteString(QString::fromUtf8(c.section), QString::fromUtf8(c.ident), c.value);
    }
    SettingsStore ini(key);
    for (const Case &c : cases) {
        EXPECT_EQ(
            ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.ident), QStringLiteral("def")),
            c.value)
            << c.section << " " << c.ident;
    }
    // Section names come back with their punctuation intact, not escaped or split at the slash.
    EXPECT_TRUE(ini.ReadSections().contains(QStringLiteral("CoolBar1->Bands[0]")));
    EXPECT_TRUE(ini.ReadSections().contains(QStringLiteral("Odd/Section\\Name")));
    // The identifier with '=' and ';' is listed as a single key, not split into a name and a
    // value.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Odd/Section\\Name")), QStringList{QStringLiteral("a b=c;d")});
}

// Numbers and booleans are stored as plain decimal text, with true written as 1 and false as 0.
TEST_F(SettingsStoreTest, NumbersAndBooleansAreWrittenAsTextAndReadBackWithDefaults) {
    SettingsStore ini(key);
    ini.WriteInteger(QStringLiteral("Form1"), QStringLiteral("Left"), -12);
    ini.WriteBool(QStringLiteral("Form1"), QStringLiteral("Visible"), true);
    ini.WriteBool(QStringLiteral("Form1"), QStringLiteral("ShowHint"), false);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("Left"), QString()),
              QStringLiteral("-12"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("Visible"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("ShowHint"), QString()),
              QStringLiteral("0"));

    // Each stored text is read both as an integer with default 7 and as a boolean with default
    // true.
    struct Case {
        QString stored;
        int asInt;
        bool asBool;
    };
    // Default 7 / true: a text that is not a decimal number gives them back.
    const Case cases[] = {
        {QStringLiteral("42"), 42, true},         {QStringLiteral(" 5 "), 5, true},
        {QStringLiteral("0"), 0, false},          {QStringLiteral("+3"), 3, true},
        {QStringLiteral("abc"), 7, true},         {QStringLiteral("1.5"), 7, true},
        {QStringLiteral("$10"), 7, true},         {QString(), 7, true},
        {QStringLiteral("99999999999"), 7, true}, {QStringLiteral("-"), 7, true},
    };
    for (const Case &c : cases) {
        ini.WriteString(QStringLiteral("T"), QStringLiteral("v"), c.stored);
        // " 5 " gives 5 because the padding is trimmed; "1.5", "$10" and "99999999999" (above the
        // int range) are not whole decimals in range, so 7 comes back.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("T"), QStringLiteral("v"), 7), c.asInt)
            << c.stored.toStdString();
        // "0" is the only case that reads as false; other numbers such as "+3" read true, and text
        // that is not a number falls back to the default true.
        EXPECT_EQ(ini.ReadBool(QStringLiteral("T"), QStringLiteral("v"), true), c.asBool)
            << c.stored.toStdString();
    }
    // A section that was never written gives back each caller's default.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Missing"), QStringLiteral("v"), 9), 9);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Missing"), QStringLiteral("v"), false));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Missing"), QStringLiteral("v"), QStringLiteral("d")),
              QStringLiteral("d"));
}

// Names written in different cases address the same entry.
TEST_F(SettingsStoreTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
    SettingsStore ini(key);
    ini.WriteString(QStringLiteral("Form1"), QStringLiteral("Height"), QStringLiteral("100"));
    // Replaces the value of the entry written above instead of adding a second key.
    ini.WriteString(QStringLiteral("FORM1"), QStringLiteral("height"), QStringLiteral("200"));
    // Reads 200, the later write, under a third spelling.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("form1"), QStringLiteral("HEIGHT"), 0), 200);
    // Listing shows the spelling used by the first write, not the latest one.
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Form1")});
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Form1")), QStringList{QStringLiteral("Height")});
}

TEST_F(SettingsStoreTest, DeleteAndErase) {
    SettingsStore ini(key);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("3"));
    // Deleting a key or section that does not exist must be a silent no-op.
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("x"));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("absent"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("y")));
    // EraseSection removes the whole section with all of its keys.
    ini.EraseSection(QStringLiteral("B"));
    ini.EraseSection(QStringLiteral("absent"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("A")));
    // What stands after a removed name is still found, under any case.
    ini.WriteString(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("4"));
    // Lookups still match after entries before them were removed, both in a surviving section and
    // in one added afterwards.
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("Y"), QString()), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("c"), QStringLiteral("W"), QString()), QStringLiteral("4"));
    // Sections are listed in the order they were first written, with the erased B gone.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}

// A value longer than any the programs write is damage: it is cut, the rest of the file reads.
TEST_F(SettingsStoreTest, AnOverlongValueIsCut) {
    // The file is written by hand to model damage that the store itself would never produce.
    const QString file = SettingsStore::fileForKey(key);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // FileName is 100 characters past the limit, and Top comes after it to show that parsing goes
    // on past the long line.
    f.write("[Form1]\nFileName=" + QByteArray(SettingsStore::kLongestValue + 100, 'a') + "\nTop=7\n");
    f.close();
    SettingsStore ini(key);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("FileName"), QString()),
              QString(SettingsStore::kLongestValue, u'a'));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Form1"), QStringLiteral("Top"), 0), 7);
}

// Only a crash or a wrong value would fail here; each bad line must simply give back the default.
TEST_F(SettingsStoreTest, AHandEditedOrDamagedFileNeverCrashes) {
    const QString file = SettingsStore::fileForKey(key);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines with a non-number, a comma list, a @Variant-looking value, a line of control bytes and
    // an unclosed section header.
    f.write("[Form1]\nHeight=abc\nWidth=1,2,3\nTop=@Variant(\\0\\0\\0\\x7f)\n\x01\xff "
            "garbage\n[PlayMode\nMode=2\n");
    f.close();
    SettingsStore ini(key);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Form1"), QStringLiteral("Height"), 5), 5);
    // Width is not an integer, yet it still reads back as its raw text.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Form1"), QStringLiteral("Width"), 6), 6);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("Width"), QString()),
              QStringLiteral("1,2,3"));
    // Text in QSettings' @Variant form is not decoded as a number here, so the default 8 comes
    // back.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Form1"), QStringLiteral("Top"), 8), 8);
    // The result after the unclosed header is not checked; the call only has to return.
    ini.ReadString(QStringLiteral("PlayMode"), QStringLiteral("Mode"), QString());
}

TEST_F(SettingsStoreTest, AFileThatCannotBeWrittenIsReported) {
    // A folder where the file should be stands in for a place that cannot be written.
    QDir().mkpath(SettingsStore::fileForKey(key));
    // With a directory at the file's path the store cannot create the file when it saves.
    SettingsStore ini(key);
    ini.WriteString(QStringLiteral("Form1"), QStringLiteral("Top"), QStringLiteral("1"));
    // UpdateFile reports the failure through its return value.
    EXPECT_FALSE(ini.UpdateFile());
    // The value stays readable from memory after the failed save.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("Top"), QString()), QStringLiteral("1"));
}

// A write that fails (here every write refused, as on a full disk) leaves the old file whole, keeps the
// values for a later try, and is told once per run however often it fails.
TEST_F(SettingsStoreTest, AFailedWriteKeepsTheOldFileAndIsToldOnce) {
    const QString file = SettingsStore::fileForKey(key);
    {
        SettingsStore ini(key);
        ini.WriteString(QStringLiteral("Form1"), QStringLiteral("Top"), QStringLiteral("10"));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Keeps the file's bytes so that, after the refused writes, it can be shown to be untouched.
    const QByteArray old = f.readAll();
    f.close();

    QStringList told;
    // The lambda holds a reference to this local list, so it must be cleared before the test
    // returns.
    SettingsStore::setFailureReporter([&](const QString &m) { told << m; });
    // Writes are refused from here until full is reset below.
    auto full = std::make_unique<FileSizeLimit>();
    {
        SettingsStore ini(key);
        ini.WriteString(QStringLiteral("Form1"), QStringLiteral("Top"), QStringLiteral("20"));
        EXPECT_FALSE(ini.UpdateFile());
        // A store for another key, and so another file, that will also fail when it closes.
        SettingsStore other(QStringLiteral("Software\\VexmoraEditor\\Keyboard"));
        other.WriteString(QStringLiteral("Form1"), QStringLiteral("Left"), QStringLiteral("1"));
    } // both fail again here
    // Three failures across two files (one UpdateFile call and two closing stores) produce a
    // single report.
    ASSERT_EQ(told.size(), 1);
    // The one message names the first file that could not be written.
    EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed write left the earlier content byte for byte.
    EXPECT_EQ(f.readAll(), old);
    f.close();

    full.reset();
    {
        SettingsStore ini(key);
        ini.WriteString(QStringLiteral("Form1"), QStringLiteral("Top"), QStringLiteral("30"));
        // Once writes are allowed again, the next save succeeds.
        EXPECT_TRUE(ini.UpdateFile());
    }
    SettingsStore::setFailureReporter({});
    // 30, not the 20 from the failed run, is what reaches the disk.
    EXPECT_EQ(SettingsStore(key).ReadInteger(QStringLiteral("Form1"), QStringLiteral("Top"), 0), 30);
}

TEST_F(SettingsStoreTest, AFullDiskLeavesTheSettingsFileWhole) {
    // A small mounted file system that the test can fill up.
    const FullFileSystem disk(dir.filePath(QStringLiteral("small")), 64);
    // Mounting can fail where it is not allowed, so the test is skipped instead of failed.
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    // Moves the config root onto the small file system, so the store's file lives there.
    settingsFolder.use(disk.path(QStringLiteral("config")));
    const QString file = SettingsStore::fileForKey(key);
    {
        SettingsStore ini(key);
        // First writes a file of 100 entries that fits, to serve as the copy that must survive.
        for (int i = 0; i < 100; ++i)
            ini.WriteInteger(QStringLiteral("History"), QString::number(i), i);
    }
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 0);
    // Leaves no free space, so any larger rewrite must fail.
    disk.fill();
    // A reporter that does nothing keeps the expected failure from reaching the default reporter.
    SettingsStore::setFailureReporter([](const QString &) {});
    {
        SettingsStore ini(key);
        // 2000 entries make the new file larger than the old one, so it cannot fit in the space
        // left.
        for (int i = 0; i < 2000; ++i)
            ini.WriteInteger(QStringLiteral("History"), QString::number(i), -i);
        EXPECT_FALSE(ini.UpdateFile());
    }
    SettingsStore::setFailureReporter({});
    // The old file keeps its size rather than being truncated or half written.
    EXPECT_EQ(QFileInfo(file).size(), size);
    // Reads 99 from the intact old file, not -99 from the refused write.
    EXPECT_EQ(SettingsStore(key).ReadInteger(QStringLiteral("History"), QStringLiteral("99"), -1), 99);
}

// Stores of one key open at one time share their values; a store that only reads writes nothing.
TEST_F(SettingsStoreTest, OpenStoresShareValuesAndReadingWritesNothing) {
    {
        SettingsStore a(key);
        SettingsStore b(key);
        a.WriteString(QStringLiteral("Form1"), QStringLiteral("Top"), QStringLiteral("5"));
        // A second store of the same key sees the first store's write before anything is saved.
        EXPECT_EQ(b.ReadInteger(QStringLiteral("Form1"), QStringLiteral("Top"), 0), 5);
        // Nothing is written while either store of the key is still open.
        EXPECT_FALSE(QFile::exists(SettingsStore::fileForKey(key)));
    }
    const QDateTime written = QFileInfo(SettingsStore::fileForKey(key)).lastModified();
    {
        SettingsStore ini(key);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Form1"), QStringLiteral("Top"), 0), 5);
        // Writing a value equal to the stored one must not count as a change.
        ini.WriteInteger(QStringLiteral("Form1"), QStringLiteral("Top"), 5); // the same value
    }
    // An unchanged modification time shows the file was not rewritten.
    EXPECT_EQ(QFileInfo(SettingsStore::fileForKey(key)).lastModified(), written);
}

// The file keeps the form QSettings reads and writes: files of earlier builds read the same,
// and what the store writes reads the same in QSettings.
TEST_F(SettingsStoreTest, FilesReadTheSameInQSettings) {
    // The cases carry text that QSettings quotes or escapes in INI files: padding, quotes,
    // backslashes, control characters, @Variant text, the special General group and a non-ASCII
    // section name.
    struct Case {
        const char *section;
        const char *ident;
        QString value;
    };
    const Case cases[] = {
        {"CoolBar1->Bands[0]", "Width", QStringLiteral("400")},
        {"Form1", "FileName", QString::fromUtf8("/home/user/曲 1.mid")},
        {"ComboBox1", "Text", QStringLiteral("x, y; z=1")},
        {"Odd", "spaced", QStringLiteral("  both ends  ")},
        {"Odd", "quotes", QStringLiteral("\"q\" \\ back\\slash")},
        {"Odd", "lines",
         QStringLiteral("a\nb\r\tc\x01"
                        "d")},
        {"Odd", "at", QStringLiteral("@Variant(not one)")},
        {"General", "Plain", QStringLiteral("1")},
        {"節", "Key", QString()},
    };
    const QString file = SettingsStore::fileForKey(key);
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        // QSettings writes the file first, and its destructor saves it before the store opens it.
        QSettings theirs(file, QSettings::IniFormat);
        for (const Case &c : cases)
            theirs.setValue(QString::fromUtf8(c.section) + u'/' + QString::fromUtf8(c.ident), c.value);
    }
    {
        // The store must decode QSettings' quoting and escapes to the same strings.
        SettingsStore ini(key);
        for (const Case &c : cases) {
            EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.ident),
                                     QStringLiteral("def")),
                      c.value)
                << c.section << " " << c.ident;
        }
        // A new key forces the store to rewrite the whole file in its own form when it closes.
        ini.WriteString(QStringLiteral("Form1"), QStringLiteral("Changed"), QStringLiteral("1"));
    }
    // A new QSettings object reads the file the store wrote.
    QSettings theirs(file, QSettings::IniFormat);
    for (const Case &c : cases) {
        EXPECT_EQ(theirs.value(QString::fromUtf8(c.section) + u'/' + QString::fromUtf8(c.ident)).toString(),
                  c.value)
            << c.section << " " << c.ident;
    }
    // The key added by the store is visible to QSettings as well.
    EXPECT_EQ(theirs.value(QStringLiteral("Form1/Changed")).toString(), QStringLiteral("1"));
}
