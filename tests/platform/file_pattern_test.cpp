#include "file_pattern.h"
#include "native_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace filepattern;

namespace {

// Creates an empty file. A failed ASSERT here returns only from this helper, not from the test.
void Touch(const QString &path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Sorts a copy, so comparisons do not depend on the order in which entries are listed.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

TEST(Wildcard, KeepsTheWindowsMeaning) {
    struct Case {
        const char *name, *pattern;
        bool match;
    };
    // "*.*" also matches a name without a dot ("README"), and "x.*" matches a bare "x" but not
    // "xy". Letter case is ignored, and "*.mid" must reach the end of the name, so "a.mid.txt"
    // fails.
    const Case cases[] = {
        {"a.mid", "*.*", true},      {"README", "*.*", true},      {"SONG.MID", "*.mid", true},
        {"song.mid", "*.MID", true}, {"a.wav", "*.mid", false},    {"a.mid.txt", "*.mid", false},
        {"ab.mid", "a?.mid", true},  {"abc.mid", "a?.mid", false}, {"x", "x.*", true},
        {"x.y", "x.*", true},        {"xy", "x.*", false},         {"", "*", true},
        {"Live", "*.mid", false},    {"a.b.c", "*.c", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(PathParts, FolderNameAndExtension) {
    EXPECT_EQ(PatternFolder("/m/Live/*.mid"), "/m/Live/");
    EXPECT_EQ(PatternFolder("/m/a*b/x*.mid"), "/m/a*b/"); // the last separator, not the first "*"
    EXPECT_EQ(PatternFolder("*.mid"), "");
    EXPECT_EQ(FileNamePart("/m/a.mid"), "a.mid");
    // A dot in a folder name is not an extension; only the last element counts.
    EXPECT_EQ(ExtensionOf("/m.d/readme"), "");
    EXPECT_EQ(ExtensionOf("/m/a.b.MID"), ".MID");
}

TEST(PathParts, PlayableAndFolderEntries) {
    EXPECT_TRUE(IsPlayablePath("/m/a.mid"));
    EXPECT_TRUE(IsPlayablePath("/m/b.wav"));
    // Unlike wildcard matching, this check goes by letter case: "SONG.MID" is not playable while
    // "a.mid" is.
    EXPECT_FALSE(IsPlayablePath("/m/SONG.MID"));
    EXPECT_FALSE(IsPlayablePath("/m/notes.txt"));
    EXPECT_FALSE(IsPlayablePath("/m/Live/*.mid")); // a folder entry ends in .mid but is no file
    EXPECT_FALSE(IsPlayablePath(""));
    EXPECT_TRUE(IsFolderPattern("/m/Live/*.*"));
}

TEST(UpSearch, GoesOneFolderUpToTheRoot) {
    struct Case {
        const char *text, *ext, *up;
    };
    const Case cases[] = {
        {"/Music/Live/*.mid", ".*", "/Music/*.*"},
        {"/Music/a.mid", ".*", "/Music/*.*"}, // a file path gives its own folder
        {"/Music/*.*", ".*", "/*.*"},
        {"/*.*", ".*", "/*.*"}, // the root stays
        {"/", ".*", "/"},
        {"/Music", ".*", "/Music"}, // a folder of the root names the root's only element
        {"/a/b/*.wav", ".wav", "/a/*.wav"},
        {"*.mid", ".*", "*.mid"}, // nothing above a bare pattern
        {"", ".*", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(upSearchPattern(c.text, c.ext), c.up) << c.text;
}

TEST(ChangeExt, ReplacesOnlyInTheLastElement) {
    EXPECT_EQ(ChangeExtension("/Music/*.*", ".mid"), "/Music/*.mid");
    // With no extension in the last element, the new one is appended; the dot in "a.b" is left
    // alone.
    EXPECT_EQ(ChangeExtension("/a.b/*", ".wav"), "/a.b/*.wav");
    EXPECT_EQ(ChangeExtension("/a/x.y.mid", ".*"), "/a/x.y.*");
}

class ListPatternTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path() + "/";
        QDir(root).mkpath("Live");
        // Checks that a folder is listed as a folder entry even when its name matches a file
        // pattern.
        QDir(root).mkpath("Old.mid"); // a folder whose name looks like a file
        Touch(root + "a.mid");
        Touch(root + "SONG.MID");
        Touch(root + "b.wav");
        Touch(root + "notes");
    }
    QTemporaryDir tmp;
    QString root;
};

TEST_F(ListPatternTest, FilesMatchFoldersAlwaysListed) {
    EXPECT_EQ(Sorted(ListPattern(root + "*.mid", ".*")),
              Sorted({root + "Live/*.*", root + "Old.mid/*.*", root + "SONG.MID", root + "a.mid"}));
    EXPECT_EQ(Sorted(ListPattern(root + "*.*", ".wav")),
              Sorted({root + "Live/*.wav", root + "Old.mid/*.wav", root + "SONG.MID", root + "a.mid",
                      root + "b.wav", root + "notes"}));
}

TEST_F(ListPatternTest, PatternWithoutWildcard) {
    EXPECT_EQ(ListPattern(root + "a.mid", ".*"), QStringList{root + "a.mid"});
    // The lookup ignores letter case but returns the name as it is stored on disk.
    EXPECT_EQ(ListPattern(root + "song.mid", ".*"), QStringList{root + "SONG.MID"});
    // A folder path without a trailing separator gives that folder's own entry.
    EXPECT_EQ(ListPattern(tmp.path() + "/Live", ".*"), QStringList{root + "Live/*.*"});
    EXPECT_TRUE(ListPattern(root + "missing.mid", ".*").isEmpty());
    // "?" alone is a wildcard too: each match is listed under its own name.
    const QStringList folders{root + "Live/*.*", root + "Old.mid/*.*"};
    // "?" stands for exactly one character, so "SONG.MID" drops out while the folders stay listed.
    EXPECT_EQ(Sorted(ListPattern(root + "?.mid", ".*")), Sorted(folders + QStringList{root + "a.mid"}));
    EXPECT_EQ(Sorted(ListPattern(root + "?.???", ".*")),
              Sorted(folders + QStringList{root + "a.mid", root + "b.wav"}));
}

TEST_F(ListPatternTest, BadPatternsGiveAnEmptyList) {
    EXPECT_TRUE(ListPattern("", ".*").isEmpty());
    // A pattern ending in a separator has an empty name part and lists nothing.
    EXPECT_TRUE(ListPattern(root, ".*").isEmpty());
    EXPECT_TRUE(ListPattern(root + "nowhere/*.*", ".*").isEmpty());
    // A wildcard in the folder part is not expanded and lists nothing.
    EXPECT_TRUE(ListPattern(root + "*/x.mid", ".*").isEmpty());
}

TEST(RootList, StartsWithTheRoot) {
    const QStringList roots = RootPatterns();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), "/*.*");
    for (const QString &r : roots)
        EXPECT_TRUE(r.endsWith("/*.*")) << r.toStdString();
}

TEST(CommandLine, TheFileArgumentKeepsItsBytes) {
    // argv[1] holds bytes that are not valid UTF-8. Encoding the returned name must give those
    // bytes back unchanged.
    const char *argv[] = {"VexmoraPlayer", "/music/a\xff\x82\xa0.mid", nullptr};
    EXPECT_EQ(NativeName::encode(filepattern::CommandLineFile(2, argv)), QByteArray(argv[1]));
    const char *utf8[] = {"VexmoraPlayer", "/music/曲.mid", nullptr};
    EXPECT_EQ(filepattern::CommandLineFile(2, utf8), QString::fromUtf8("/music/曲.mid"));
    // With argc 1 there is no file argument, so the result is empty.
    EXPECT_TRUE(filepattern::CommandLineFile(1, argv).isEmpty());
}
