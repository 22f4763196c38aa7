// Page files without a window: the name rules, the checked reading of a file into a page, the read-only
// attribute and the project include scan.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/types.h>

#include "model/page_files.h"

using namespace vexmora::editor;

namespace {

struct NameCase {
    const char *path, *fileName, *folder, *extension, *pageExt, *backup, *smf;
};

// Each row gives one path and what every name function must return for it. For "/x/a.tar.gz" only
// the last dot starts the extension, so the extension is ".gz" and the backup is "/x/a.tar.bak".
// For the empty path there is no extension to replace, so the SMF path comes out as the bare
// ".mid".
TEST(PageFileNames, FollowOneRuleForEveryPart) {
    const NameCase cases[] = {
        {"/songs/a.mml", "a.mml", "/songs/", ".mml", ".mml", "/songs/a.bak", "/songs/a.mid"},
        // A dot in a folder name is no extension: it is appended to.
        {"/a.b/readme", "readme", "/a.b/", "", "", "/a.b/readme.bak", "/a.b/readme.mid"},
        // Capitals keep their spelling in the paths; the page extension is lower case.
        {"/songs/SONG.MML", "SONG.MML", "/songs/", ".MML", ".mml", "/songs/SONG.bak", "/songs/SONG.mid"},
        {"/x/a.tar.gz", "a.tar.gz", "/x/", ".gz", ".gz", "/x/a.tar.bak", "/x/a.tar.mid"},
        {"name.txt", "name.txt", "", ".txt", ".txt", "name.bak", "name.mid"},
        {"", "", "", "", "", "", ".mid"},
    };
    // SCOPED_TRACE puts the path of the row into each failure message, since a single row checks
    // six functions.
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(fileNamePart(path), QString::fromUtf8(c.fileName));
        EXPECT_EQ(folderPart(path), QString::fromUtf8(c.folder));
        EXPECT_EQ(extensionOf(path), QString::fromUtf8(c.extension));
        EXPECT_EQ(pageExtension(path), QString::fromUtf8(c.pageExt));
        EXPECT_EQ(backupPathOf(path), QString::fromUtf8(c.backup));
        EXPECT_EQ(smfPathOf(path), QString::fromUtf8(c.smf));
    }
}

// smfPathForPage returns an empty string when no conversion target is allowed. For an untitled
// page, smfPathOf would give the hidden name ".mid". For "song.mid", the target would be the page
// itself.
TEST(PageFileNames, AConversionNeverTargetsThePageItselfOrAHiddenFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(smfPathForPage(QString()), QString()); // untitled: no "./.mid"
    EXPECT_EQ(smfPathForPage(dir.filePath("song.mid")), QString());
    EXPECT_EQ(smfPathForPage(dir.filePath("song.mml")), dir.filePath("song.mid"));
    // A link named like the SMF file that points at the page is the page.
    QFile page(dir.filePath("song.MID"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    ASSERT_TRUE(QFile::link(dir.filePath("song.MID"), dir.filePath("song.mid")));
    EXPECT_EQ(smfPathForPage(dir.filePath("song.MID")), QString());
}

// The fixture gives each test its own temporary folder, which is removed with the fixture.
class PageFileRead_ : public ::testing::Test {
  protected:
    // The QFile closes when write returns, so the bytes are on disk before the test reads them. A
    // failed open is reported, but the path is still returned.
    QString write(const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// The bytes must come back unchanged: no decoding from CP932, no change to CRLF or the lone CR,
// and no loss of the unmappable byte. A writable file carries no attribute bits.
TEST_F(PageFileRead_, ReadsCp932WithCrlfAsItIs) {
    // "ド" and "表" (whose second byte is a backslash), CRLF, a lone CR, a byte CP932 cannot map.
    const QByteArray bytes("\x83\x68\x95\x5c\r\nc d e\r\x80\xff\r\n", 15);
    const PageFileRead read = readPageFile(write("a.mml", bytes), 1048576);
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_EQ(read.attributes, 0);
}

// The limit (1048576, one mebibyte) is inclusive. A file of exactly that size is read whole. One
// byte more gives TooLarge, no bytes, and a message that names the file. An empty file is still
// read successfully.
TEST_F(PageFileRead_, TakesAFileOfTheLimitAndRefusesOneByteMore) {
    const qint64 limit = 1048576;
    const PageFileRead full = readPageFile(write("full.txt", QByteArray(limit, 'a')), limit);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.bytes.size(), limit);
    const QString big = write("big.txt", QByteArray(limit + 1, 'a'));
    const PageFileRead over = readPageFile(big, limit);
    EXPECT_EQ(over.status, PageFileRead::TooLarge);
    EXPECT_TRUE(over.bytes.isEmpty());
    EXPECT_TRUE(over.message.contains(big));
    EXPECT_TRUE(readPageFile(write("empty.txt", QByteArray()), limit).ok());
}

// The file type must be checked before any read. A FIFO with no writer would block, /dev/zero
// would never end, and a folder is not a file. Only a path that does not exist gives CannotOpen.
// Every status carries a message with the path.
TEST_F(PageFileRead_, RefusesWhatIsNoRegularFileWithoutReadingIt) {
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    struct Case {
        QString path;
        PageFileRead::Status status;
    } cases[] = {
        {fifo, PageFileRead::NotRegular},        // would block a plain open and read
        {"/dev/zero", PageFileRead::NotRegular}, // would never end
        {dir.path(), PageFileRead::NotRegular},
        {dir.filePath("missing.txt"), PageFileRead::CannotOpen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const PageFileRead read = readPageFile(c.path, 1048576);
        EXPECT_EQ(read.status, c.status);
        EXPECT_TRUE(read.message.contains(c.path)) << read.message.toStdString();
    }
}

// Mode 0444 removes every write bit, so the read-only attribute is set, both from fileAttributesOf
// and in the result of readPageFile. Mode 0600 gives 0.
TEST_F(PageFileRead_, ReadOnlyMeansNoWriteBitInTheMode) {
    const QString path = write("a.txt", "x");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_EQ(fileAttributesOf(path) & kReadOnlyAttribute, kReadOnlyAttribute);
    EXPECT_EQ(readPageFile(path, 16).attributes, kReadOnlyAttribute);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(fileAttributesOf(path), 0);
    EXPECT_EQ(fileAttributesOf(dir.filePath("missing")), -1); // every bit set: closed to editing
}

// Each expected include pairs the name with a flag: true for a "quoted" name, false for an
// <angled> one.
struct ScanCase {
    const char *name;
    const char *text;
    std::vector<ProjectInclude> includes;
};

// Only the text after the first "<mtrk>" (lower case only) is scanned, up to the first "</mtrk>".
// Comments are skipped, and so is the rest of a line after "//" or after a "*" that follows code.
// Some cases end the whole scan and drop the later includes: a name that is not quoted or angled,
// a blank in the name, a line break before the name, or text that ends inside a name. A name may
// run over a CRLF up to its closing quote.
TEST(ProjectScan, FindsTheIncludesOfTheFirstTrackBlock) {
    const ScanCase cases[] = {
        {"QuotedCommentedAndBracketed",
         "<smf>\r\n<mtrk>\r\n#include \"a.mml\"\r\n/* #include \"b.mml\" "
         "*/\r\n#include\t<c.mml>\r\n</mtrk></smf>",
         {{"a.mml", true}, {"c.mml", false}}},
        {"NoTrackBlock", "#include \"a.mml\"\r\n", {}},
        {"BeforeTheTrackBlock", "#include \"a.mml\"\r\n<mtrk>\r\n#include \"b.mml\"", {{"b.mml", true}}},
        {"AfterTheFirstTrackBlock", "<mtrk>#include \"a\"</mtrk><mtrk>#include \"b\"", {{"a", true}}},
        {"AfterAnAsteriskOnTheLine", "<mtrk>\r\nc4 * #include \"a\"\r\n#include \"b\"", {{"b", true}}},
        {"AfterSlashes", "<mtrk>// #include \"a\"\r\n#include \"b\"", {{"b", true}}},
        {"NoQuoteEndsTheScan", "<mtrk>#include a.mml\r\n#include \"b\"", {}},
        {"ABlankInTheNameEndsTheScan", "<mtrk>#include \"a b\"\r\n#include \"c\"", {}},
        {"ALineBreakBeforeTheNameEndsTheScan", "<mtrk>#include\r\n\"a\"", {}},
        {"AnOpenCommentEndsTheScan", "<mtrk>#include \"a\" /* #include \"b\"", {{"a", true}}},
        {"ACommentWithoutLineEndEndsTheScan", "<mtrk>#include \"a\" // x", {{"a", true}}},
        {"TheNameRunsToTheNextQuoteOverLines", "<mtrk>#include \"a\r\nb\"", {{"a\r\nb", true}}},
        {"TheTextEndsInTheName", "<mtrk>#include <a", {}},
        {"TwoOnOneLine", "<mtrk>#include \"a\"#include <b>", {{"a", true}, {"b", false}}},
        {"CaseMatters", "<MTRK>#include \"a\"", {}},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanProjectIncludes(QByteArray(c.text)), c.includes);
    }
}

// A 5000-byte name is kept whole, and the scan still goes on to the include that follows it.
TEST(ProjectScan, NamesHaveNoLengthLimit) {
    const QByteArray name(5000, 'n');
    const auto includes = scanProjectIncludes("<mtrk>#include \"" + name + "\"\r\n#include <x>");
    ASSERT_EQ(includes.size(), 2u);
    EXPECT_EQ(includes[0].name, name);
    EXPECT_EQ(includes[1].name, "x");
}

} // namespace
